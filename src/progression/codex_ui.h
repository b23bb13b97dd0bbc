/*
 * Declares the codex panel, its cards and the detail page of one species. The panel creates the
 * cards and passes them an entry, a status and a click callback; the callback leads back to the
 * panel, which opens the detail page. Entries are shared through shared_ptr, so cards and page can
 * refer to the same one. Start connects the close buttons of the panel and the page, while
 * OnEnable refreshes the panel's contents.
 */
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/animal_types.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "progression/achievement_config.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {

// One codex card: picture in a rarity frame, stars and name, or "???" under a dark veil.
class CodexCardUI : public engine::Script {
  public:
    CodexCardUI() = default;
    CodexCardUI(const CodexCardUI& other);

    engine::Ref<engine::Image> frameImage;
    engine::Ref<engine::Image> illustrationImage;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> lockOverlay;
    // Lit by position, so the order of this list decides which stars come on first.
    std::vector<engine::Ref<engine::Image>> starIcons;
    // Indexed by rarity from lowest to highest. Setup clamps the index to 0..3, so adding a colour
    // means changing that limit too.
    static const std::array<engine::Color, 4> rarityColors;
    std::shared_ptr<CodexAnimalData> data;
    // Receives the card's own data, which lets one handler serve the whole grid.
    std::function<void(const std::shared_ptr<CodexAnimalData>&)> onClickCallback;

    void Setup(std::shared_ptr<CodexAnimalData> entry, int status,
               std::function<void(const std::shared_ptr<CodexAnimalData>&)> onClick);
    void UpdateStars();
    void OnClicked();
};

// The codex detail page of one species.
class CodexDetailUI : public engine::Script {
  public:
    CodexDetailUI() = default;
    // currentData is not copied, so a duplicated page starts with no entry, and its Start hides
    // the panel.
    CodexDetailUI(const CodexDetailUI& other);

    engine::Ref<engine::GameObject> detailPanel;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Image> illustrationImage;
    engine::Ref<engine::Text> killCountText, discoveryDateText, animalNameText, animalTypeText,
        dietTypeText, descriptionText, rarityText, healthText, damageText, experienceText,
        coinsText, hungerRateText, thirstRateText, staminaText, airText;
    engine::Ref<engine::GameObject> airGroup;
    engine::Ref<engine::Slider> killProgress1, killProgress2, killProgress3;
    engine::Ref<engine::Text> killProgressText1, killProgressText2, killProgressText3;
    engine::Ref<engine::GameObject> lockedOverlay;
    engine::Ref<engine::Text> lockedText;
    std::shared_ptr<CodexAnimalData> currentData;

    void Start() override;
    // Full stats need status 2; other values put the locked overlay on.
    void Show(std::shared_ptr<CodexAnimalData> entry, int status);
    void Hide();
    bool IsShown() const;

    static std::string GetAnimalTypeName(AnimalType type);
    static std::string GetRarityName(CodexRarity rarity);
    static std::string GetDietFallback(const std::string& diet);
    static std::string NameText(const CodexAnimalData& entry);
    static std::string DietText(const CodexAnimalData& entry);

    void ShowAttributes(const CodexAnimalData& entry);
    void ShowSurvivalStats(const CodexAnimalData& entry);
    void ShowKillProgress(const CodexAnimalData& entry);
    void ShowDiscoveryInfo(const CodexAnimalData& entry);
    // Static because it works purely on the slider and text passed in, which lets the three kill
    // goals share it.
    static void SetKillSlider(const engine::Ref<engine::Slider>& slider,
                              const engine::Ref<engine::Text>& text, int current, int target);
};

// The codex panel: the player's animal type, the discovered count and a grid of cards.
class CodexUI : public engine::Script {
  public:
    CodexUI() = default;
    // activeCards is not copied, so a duplicate's RefreshGrid cannot discard the cards of the
    // panel it was copied from.
    CodexUI(const CodexUI& other);

    engine::Ref<engine::Transform> tabContainer;
    engine::Ref<engine::Transform> cardGridContainer;
    engine::Ref<engine::GameObject> codexCardPrefab;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Slider> progressBar;
    engine::Ref<engine::Text> progressText;
    engine::Ref<engine::GameObject> tabPrefab;  // not used
    engine::Ref<CodexDetailUI> detailUI;
    std::vector<engine::Ref<CodexCardUI>> activeCards;
    // Land is just the value before the first OnEnable, which replaces it with the player's type.
    AnimalType currentPlayerType = AnimalType::Land;

    static std::string TypeName(AnimalType type);

    void OnEnable() override;
    void Start() override;

    void OnCardClicked(const std::shared_ptr<CodexAnimalData>& entry);
    void OnCloseClicked();
    AnimalType GetCurrentPlayerAnimalType() const;
    void HideTabContainer();
    void UpdateTitle();
    // Fills the grid for currentPlayerType, so set that field before calling.
    void RefreshGrid();
    void UpdateProgress();
};

}  // namespace game
