/*
 * Declares the skin browsing panel, the card it creates for a skin, and the text helpers that both
 * draw with. A card holds a copy of its skin and reports clicks through an event; the panel
 * subscribes to it and owns the selection, the filters and the trial set. Awake wires the controls
 * and Start subscribes to the skin manager, after which ShowCharacterSkins opens the panel for a
 * character.
 */
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/particle_system.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "screens/skin_manager.h"

namespace game {

// The forward declaration is enough for the Ref member below; code that uses the widget's members
// must include its own header.
class CenterScaleSnapScroll;

// The name term "Char_{i}_Skin_{id}_Name" and the description term "..._Des".
std::string SkinNameTerm(int characterIndex, const std::string& skinId);
std::string SkinDescriptionTerm(int characterIndex, const std::string& skinId);
// The term's text from the start menu's skin source, else from the global translations, else
// the fallback.
std::string LocalizedSkinText(const std::string& term, const std::string& fallback);
// Writes the rarity on a label: as a term (prefix + rarity name) when the label localises itself,
// else as the plain rarity name.
void ShowRarity(engine::Text* label, SkinRarity rarity, const std::string& termPrefix);

// One card of the skin row: icon, name, rarity, lock, price and tags.
class SkinItemUI : public engine::Script,
                   public engine::IPointerClickHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler {
  public:
    SkinItemUI() = default;
    SkinItemUI(const SkinItemUI&) = default;

    engine::Ref<engine::Image> skinIcon;
    engine::Ref<engine::Text> skinNameText;
    engine::Ref<engine::Text> rarityText;
    engine::Ref<engine::Image> rarityBorder;
    engine::Ref<engine::Image> lockIcon;
    engine::Ref<engine::Image> selectedFrame;
    engine::Ref<engine::Image> priceIcon;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::GameObject> newTag;
    engine::Ref<engine::GameObject> limitedTag;
    engine::Ref<engine::GameObject> premiumTag;
    engine::Ref<engine::ParticleSystem> hoverEffect;
    engine::Ref<engine::Animator> itemAnimator;
    // Optional: without it a click plays the shared button sound.
    std::shared_ptr<engine::AudioClip> clickSound;
    std::shared_ptr<engine::AudioClip> hoverSound;
    // The currency pictures for the price icon. If one is missing, the icon keeps its present
    // picture.
    std::shared_ptr<engine::Sprite> coinSprite;
    std::shared_ptr<engine::Sprite> gemSprite;

    // Empty until a skin is set; drawing then does nothing, and a click raises no event.
    std::optional<SkinInfo> skinInfo;
    int characterIndex = 0;
    bool isSelected = false;
    // Put in front of the rarity name to form the translation term, so it must match the prefix of
    // the translation entries.
    std::string rarityTermPrefix = "Rarity_";
    // Raised with a copy of the skin, so listeners may destroy the card while handling it.
    engine::Event<const SkinInfo&> OnSkinClicked;

    void Setup(const SkinInfo& skin, int charIndex);
    void UpdateDisplay();
    // Takes ownership from the caller; UpdateDisplay passes the value that it also used for the
    // lock.
    void UpdatePriceDisplay(bool isUnlocked);
    void UpdateTags();
    // Changes just the highlight. The panel decides which card is selected and sets this on its
    // cards.
    void SetSelected(bool value);
    void UpdateSelectedState();
    std::string GetRarityTermKey(SkinRarity rarity) const;
    // "Character_{i}_Skin_{id}_IsNew".
    static std::string NewKey(int characterIndex, const std::string& skinId);

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnPointerEnter(engine::PointerEventData& data) override;
    void OnPointerExit(engine::PointerEventData& data) override;
};

// The skin panel of one character: a snapping row of cards whose centred card is the selected
// skin, its details and preview, filters, collection progress, and the ownership buttons.
class SkinSelectUI : public engine::Script {
  public:
    SkinSelectUI() = default;
    SkinSelectUI(const SkinSelectUI&) = default;

    engine::Ref<engine::GameObject> skinPanel;
    engine::Ref<engine::Transform> skinContainer;
    engine::Ref<engine::GameObject> skinItemPrefab;  // a template carrying a SkinItemUI
    engine::Ref<engine::ScrollRect> skinScrollRect;
    engine::Ref<engine::Image> skinIcon;
    engine::Ref<engine::Text> skinNameText;
    engine::Ref<engine::Text> skinDescriptionText;
    engine::Ref<engine::Text> skinRarityText;
    engine::Ref<engine::Image> skinRarityBg;
    engine::Ref<engine::Text> skinPriceText;
    engine::Ref<engine::Image> skinPriceIcon;
    // Used for the price in the detail area; the cards have their own pair.
    std::shared_ptr<engine::Sprite> coinSprite;
    std::shared_ptr<engine::Sprite> gemSprite;
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::Button> purchaseButton;
    engine::Ref<engine::Button> unlockButton;
    engine::Ref<engine::Button> previewButton;
    engine::Ref<engine::Button> backButton;
    engine::Ref<engine::Button> nextButton;
    engine::Ref<engine::Button> tryItButton;
    engine::Ref<engine::Dropdown> rarityFilter;
    engine::Ref<engine::Dropdown> collectionFilter;
    engine::Ref<engine::Toggle> unlockedOnlyToggle;
    engine::Ref<engine::Slider> collectionProgress;
    engine::Ref<engine::Text> collectionProgressText;
    engine::Ref<engine::Text> unlockedCountText;
    engine::Ref<engine::Transform> previewTransform;
    engine::Ref<engine::Camera> previewCamera;  // no logic reads it
    engine::Ref<engine::ParticleSystem> unlockEffect;
    engine::Ref<engine::Animator> panelAnimator;

    // Part of terms, ownership checks and trial keys, so it must be set before the row is built.
    int currentCharacterIndex = 0;
    // Shared with the manager's list. Null before the first character is shown and when a
    // character has no data.
    std::shared_ptr<const CharacterSkinData> currentSkinData;
    // A copy, so it stays valid while the row is rebuilt, and may name a skin that the filter now
    // hides.
    std::optional<SkinInfo> selectedSkin;
    // Runs parallel to currentFilteredSkins: card k shows entry k.
    std::vector<engine::Ref<SkinItemUI>> skinItems;
    // The model instance made by UpdatePreview, which destroys it before making another;
    // CloseSkinPanel destroys it too.
    engine::Ref<engine::GameObject> currentPreviewObject;
    engine::Ref<CenterScaleSnapScroll> centerSnap;
    // The list that the snap widget's centre index refers to. Replace it only together with the
    // cards.
    std::vector<SkinInfo> currentFilteredSkins;
    // Keys of the form "{character}_{skin}" for skins granted by a rewarded ad. They count as
    // owned in the panel without being unlocked.
    std::set<std::string> temporaryUnlockedSkins;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The entry point. It logs an error and leaves the panel's visibility unchanged if the
    // character has no skin data.
    void ShowCharacterSkins(int characterIndex);
    void RefreshUI();
    void RefreshSkinList();
    void RefreshProgress();
    // Selects for viewing; wearing the skin is a separate step behind the select button.
    void SelectSkin(const SkinInfo& skin);
    void SnapToSkin(const SkinInfo& skin);
    void UpdateSkinDetails();
    void UpdatePriceDisplay();
    void UpdateButtonStates();
    void UpdatePreview();
    void CloseSkinPanel();
    bool IsTemporarilyUnlocked(const SkinInfo& skin) const;
    void AddTemporaryUnlock(const SkinInfo& skin);
    std::vector<SkinInfo> GetFilteredSkins() const;
    static std::string GetCollectionName(SkinCollection collection);
    // May be called repeatedly; the widget is set up the first time a scroll view is available.
    void EnsureCenterSnapAttached();

    void OnSelectButtonClick();
    void OnPurchaseButtonClick();
    void OnUnlockButtonClick();
    void OnPreviewButtonClick();
    void OnBackButtonClick();
    void OnNextButtonClick();
    void OnTryItButtonClick();
    // The rewarded ad's reward for the skin whose try-it button was pressed.
    void OnTrialRewarded(int characterIndex, const std::string& skinId);
    void OnRarityFilterChanged(int value);
    void OnCollectionFilterChanged(int value);
    void OnUnlockedOnlyToggleChanged(bool value);
    void OnSkinUnlocked(int characterIndex, const SkinInfo& skin);
    void OnSkinSelected(int characterIndex, const SkinInfo& skin);
    // Called by the snap widget with a row index; an index out of range is ignored.
    void HandleCenterIndexChanged(int index);
    void OnItemClicked(const SkinInfo& skin);

  private:
    void CreateSkinItem(const SkinInfo& skin);
    // The live catalogue record of a skin of the panel's character.
    const SkinInfo* Live(const std::string& skinId) const;
    // True for unlocked skins and for those on trial.
    bool Owned(const SkinInfo& skin) const;

    // Held for the life of the panel; OnDestroy resets them.
    engine::Subscription unlocked_, selected_, dataUpdated_;
    // Click subscriptions of the present cards, cleared on each rebuild of the row.
    std::vector<engine::Subscription> cardClicks_;
};

}  // namespace game
