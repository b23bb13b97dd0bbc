#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/renderer.h"

namespace game {

enum class SkinRarity { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4, Mythic = 5 };
enum class SkinUnlockType {
    Free = 0,
    Purchase = 1,
    Achievement = 2,
    Level = 3,
    Event = 4,
    Premium = 5,
    LimitedTime = 6
};
enum class SkinCollection {
    Default = 0,
    Seasonal = 1,
    Holiday = 2,
    Premium = 3,
    Achievement = 4,
    Special = 5,
    Community = 6
};
enum class SkinTrialMode { NoTrial = 0, AdTrialOnce = 1, AdTrialUnlimited = 2 };

using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

// Materials for the renderers whose name contains a text (any letter case; empty matches none).
struct RendererMaterialOverride {
    std::string rendererNameContains;
    MaterialList materials;

    bool Matches(std::string_view rendererName) const;
};

// One skin of a character: its look, price, unlock rule and trial rule.
struct SkinInfo {
    std::string skinId;
    std::string skinName;
    std::string description;
    std::shared_ptr<engine::Sprite> icon;
    engine::Ref<engine::GameObject> skinPrefab;  // preview model (a template)
    SkinRarity rarity = SkinRarity::Common;
    engine::Color rarityColor = engine::Color(0, 0, 0, 0);  // painted at load
    int price = 0;
    int gemPrice = 0;  // above 0: bought with gems
    bool isLimitedTime = false;
    bool isPremium = false;
    SkinUnlockType unlockType = SkinUnlockType::Free;
    int requiredLevel = 0;
    std::string requiredAchievement;
    bool isDefault = false;
    bool hasSpecialEffect = false;
    engine::Ref<engine::GameObject> specialEffect;  // a template
    std::shared_ptr<engine::AudioClip> unlockSound;
    MaterialList overrideMaterialsForAll;
    std::vector<RendererMaterialOverride> materialOverrides;
    SkinCollection collection = SkinCollection::Default;
    int collectionOrder = 0;
    SkinTrialMode trialMode = SkinTrialMode::NoTrial;

    // Owned: "Character_{i}_Skin_{id}_Unlocked" is 1 (read with 1 as default for default skins).
    bool IsUnlocked(int characterIndex) const;
    void UnlockSkin(int characterIndex) const;
    bool IsSelected(int characterIndex) const;
    void SelectSkin(int characterIndex) const;
};

// The skin catalogue of one character, a data asset under "SkinData".
class CharacterSkinData : public engine::Asset {
  public:
    int characterIndex = 0;
    std::string characterName;
    std::vector<SkinInfo> skins;
    std::string defaultSkinId;
    bool enableAdTrial = false;

    std::vector<const SkinInfo*> GetUnlockedSkins() const;
    const SkinInfo* GetSkinById(std::string_view skinId) const;
    // The stored skin when it is owned or tried this run, else the default skin (or none).
    const SkinInfo* GetCurrentSkin() const;
    std::map<SkinRarity, std::vector<const SkinInfo*>> GetSkinsByRarity() const;
    std::map<SkinCollection, std::vector<const SkinInfo*>> GetSkinsByCollection() const;
    float GetCollectionProgress() const;
};

// Worn on the in-game player: the effect object of its skin, replaced when the skin changes.
class SkinAttachment : public engine::Script {
  public:
    SkinAttachment() = default;
    SkinAttachment(const SkinAttachment&) = default;

    engine::Ref<engine::GameObject> currentEffect;
};

// The skin service, kept across scene loads: ownership, the worn skin, unlocks and purchases,
// this run's ad trials, the rarity palette and the skin events.
class SkinManager : public engine::Script {
  public:
    // The first manager created; a later copy in another scene removes its own object.
    static inline engine::Ref<SkinManager> Instance;

    SkinManager() = default;
    SkinManager(const SkinManager&) = default;

    std::vector<std::shared_ptr<CharacterSkinData>> characterSkinDatas;
    engine::Color commonColor{0.0f, 0.898f, 1.0f, 1.0f};
    engine::Color uncommonColor{0.2f, 0.78f, 0.35f, 1.0f};
    engine::Color rareColor{0.16f, 0.475f, 1.0f, 1.0f};
    engine::Color epicColor{0.749f, 0.353f, 0.949f, 1.0f};
    engine::Color legendaryColor{1.0f, 0.839f, 0.039f, 1.0f};
    engine::Color mythicColor{1.0f, 0.215f, 0.373f, 1.0f};
    std::shared_ptr<engine::AudioClip> skinUnlockSound;
    std::shared_ptr<engine::AudioClip> skinSelectSound;

    engine::Event<int, const SkinInfo&> OnSkinUnlocked;
    engine::Event<int, const SkinInfo&> OnSkinSelected;
    engine::Event<> OnSkinDataUpdated;

    // "{character}_{skin}" entries, for this run only.
    std::set<std::string> temporaryUnlockedSkins;
    std::set<std::string> currentSessionTrials;

    void Awake() override;

    const CharacterSkinData* GetCharacterSkinData(int characterIndex) const;
    const SkinInfo* GetCurrentSkin(int characterIndex) const;
    bool SelectSkin(int characterIndex, const std::string& skinId);
    bool UnlockSkin(int characterIndex, const std::string& skinId);
    bool PurchaseSkin(int characterIndex, const std::string& skinId, bool useGems);
    bool CanUnlockSkin(const SkinInfo& skin) const;
    void TryOpenStore(bool preferGemsTab);

    bool CanTrySkin(int characterIndex, const std::string& skinId) const;
    void TrySkinAfterAd(int characterIndex, const std::string& skinId);
    void AddTemporaryUnlock(int characterIndex, const std::string& skinId);
    bool IsTemporarilyUnlocked(int characterIndex, const std::string& skinId) const;

    void AutoUnlockCharacter(int characterIndex);
    void AutoSelectCharacterAndSkin(int characterIndex, const std::string& skinId);

    engine::Color GetRarityColor(SkinRarity rarity) const;
    static std::string GetRarityName(SkinRarity rarity);
    static std::string GetUnlockTypeDescription(SkinUnlockType type);

    float GetTotalCollectionProgress() const;
    int GetTotalUnlockedSkinsCount() const;
    int GetTotalSkinsCount() const;
    static int GetCurrentPlayerIndex();
    void VerifyCurrentPlayerSetting() const;

    // The store keys of one skin.
    static std::string UnlockedKey(int characterIndex, std::string_view skinId);
    static std::string CurrentSkinKey(int characterIndex);
    static std::string TrialKey(int characterIndex, std::string_view skinId);
    static std::string SessionKey(int characterIndex, std::string_view skinId);

  private:
    // Steps 3 to 9 of an unlock: ownership, sounds, equip, events, counter, log.
    void CompleteUnlock(int characterIndex, const SkinInfo& skin);
    void Equip(int characterIndex, const SkinInfo& skin);
};

// Registers the reader of "CharacterSkinData" assets.
void RegisterSkinAssetType();

}  // namespace game
