/*
 * Keeps skin ownership and the worn skin in engine::Prefs, under keys built from character index
 * and skin id, and looks skins up in catalogues loaded by Awake. Unlocking and buying both end in
 * CompleteUnlock, which stores ownership, equips the skin, raises the events and counts the
 * unlock; buying first takes the coins or gems and unlocks the character if needed. Ad trials are
 * held in memory and lapse with the run, though a once-only trial also leaves a stored mark. Awake
 * has to run before lookups, since it sets Instance and fills the catalogue list.
 */
#include "screens/skin_manager.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include <fmt/format.h>

#include "core/audio_manager.h"
#include "core/save_store.h"
#include "items/shop_ui.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "progression/achievement_system.h"
#include "screens/character_select.h"
#include "screens/screen_calls.h"
#include "screens/start_scene_ui.h"

namespace game {

namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Without a clip or an AudioManager this does nothing, so sounds are optional for callers.
void PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip) return;
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound(clip);
}

// Adds one to a counter key, saturating at the int range.
void Increment(const std::string& key, int defaultValue) {
    // The default is the count assumed before the first write: an absent "UnlockCharacter" starts
    // at 1 and becomes 2, an absent "Skins_Unlocked" starts at 0 and becomes 1.
    const int value = engine::Prefs::GetInt(key, defaultValue);
    engine::Prefs::SetInt(key, value == std::numeric_limits<int>::max() ? value : value + 1);
}

}  // namespace

// ---------------------------------------------------------------- records

bool RendererMaterialOverride::Matches(std::string_view rendererName) const {
    // An empty text is found in every string, so without this line a blank override would match
    // all renderers.
    if (rendererNameContains.empty()) return false;
    // Both sides are lowered, so "body" matches a renderer called "Hero_Body_01".
    return Lower(rendererName).find(Lower(rendererNameContains)) != std::string::npos;
}

// Only a stored 1 means owned. The isDefault fallback applies while the key is absent, so default
// skins need no write to be owned.
bool SkinInfo::IsUnlocked(int characterIndex) const {
    return engine::Prefs::GetInt(SkinManager::UnlockedKey(characterIndex, skinId),
                                 isDefault ? 1 : 0) == 1;
}

void SkinInfo::UnlockSkin(int characterIndex) const {
    engine::Prefs::SetInt(SkinManager::UnlockedKey(characterIndex, skinId), 1);
}

// Compares against the stored choice alone and does not check ownership, so it can differ from
// GetCurrentSkin, which falls back to the default skin. With no stored choice, the catalogue's
// default skin counts as selected.
bool SkinInfo::IsSelected(int characterIndex) const {
    std::string fallback;
    if (SkinManager* m = SkinManager::Instance.get()) {
        if (const CharacterSkinData* data = m->GetCharacterSkinData(characterIndex))
            fallback = data->defaultSkinId;
    }
    return engine::Prefs::GetString(SkinManager::CurrentSkinKey(characterIndex), fallback) ==
           skinId;
}

// Writes the choice without any ownership check; SkinManager::SelectSkin makes that check before
// it gets here.
void SkinInfo::SelectSkin(int characterIndex) const {
    engine::Prefs::SetString(SkinManager::CurrentSkinKey(characterIndex), skinId);
}

// The pointers refer to elements of skins, so they hold only while that vector is not changed. The
// same goes for the other lookups of this class.
std::vector<const SkinInfo*> CharacterSkinData::GetUnlockedSkins() const {
    std::vector<const SkinInfo*> out;
    for (const SkinInfo& s : skins) {
        if (s.IsUnlocked(characterIndex)) out.push_back(&s);
    }
    return out;
}

// With duplicate ids the first entry wins; an unknown id gives nullptr.
const SkinInfo* CharacterSkinData::GetSkinById(std::string_view skinId) const {
    for (const SkinInfo& s : skins) {
        if (s.skinId == skinId) return &s;
    }
    return nullptr;
}

const SkinInfo* CharacterSkinData::GetCurrentSkin() const {
    const std::string stored =
        engine::Prefs::GetString(SkinManager::CurrentSkinKey(characterIndex), defaultSkinId);
    // A skin chosen during a trial fails both tests in the next run, because the trial set starts
    // empty. The default is then returned, while the stored choice stays as it was.
    if (const SkinInfo* s = GetSkinById(stored)) {
        SkinManager* m = SkinManager::Instance.get();
        if (s->IsUnlocked(characterIndex) ||
            (m && m->IsTemporarilyUnlocked(characterIndex, s->skinId)))
            return s;
    }
    return GetSkinById(defaultSkinId);
}

std::map<SkinRarity, std::vector<const SkinInfo*>> CharacterSkinData::GetSkinsByRarity() const {
    std::map<SkinRarity, std::vector<const SkinInfo*>> out;
    // Indexing creates the entry, so rarities without skins still appear with an empty list.
    for (int r = 0; r <= static_cast<int>(SkinRarity::Mythic); ++r)
        out[static_cast<SkinRarity>(r)];
    for (const SkinInfo& s : skins)
        out[s.rarity].push_back(&s);
    return out;
}

std::map<SkinCollection, std::vector<const SkinInfo*>> CharacterSkinData::GetSkinsByCollection()
    const {
    std::map<SkinCollection, std::vector<const SkinInfo*>> out;
    // Seeds an empty list for each collection, Default through Community, as for the rarities
    // above.
    for (int c = 0; c <= static_cast<int>(SkinCollection::Community); ++c)
        out[static_cast<SkinCollection>(c)];
    for (const SkinInfo& s : skins)
        out[s.collection].push_back(&s);
    return out;
}

float CharacterSkinData::GetCollectionProgress() const {
    // Avoids dividing by zero. Otherwise, 3 owned skins of 12 give 0.25; trial skins do not count.
    if (skins.empty()) return 0.0f;
    return static_cast<float>(GetUnlockedSkins().size()) / static_cast<float>(skins.size());
}

// ---------------------------------------------------------------- the service

std::string SkinManager::UnlockedKey(int characterIndex, std::string_view skinId) {
    return fmt::format("Character_{0}_Skin_{1}_Unlocked", characterIndex, skinId);
}
// There is one such key per character, so storing a new choice replaces the previous one.
std::string SkinManager::CurrentSkinKey(int characterIndex) {
    return fmt::format("Character_{0}_CurrentSkin", characterIndex);
}
std::string SkinManager::TrialKey(int characterIndex, std::string_view skinId) {
    return fmt::format("Skin_Trial_{0}_{1}_Used", characterIndex, skinId);
}
// Used for entries in the in-memory sets, not for Prefs; character 2 with "Gold" gives "2_Gold".
std::string SkinManager::SessionKey(int characterIndex, std::string_view skinId) {
    return fmt::format("{0}_{1}", characterIndex, skinId);
}

void SkinManager::Awake() {
    // A second manager removes its whole game object and returns before loading anything, so the
    // first one keeps its trials and event listeners.
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(this);
    characterSkinDatas = engine::Resources::LoadAll<CharacterSkinData>("SkinData");
    for (const auto& data : characterSkinDatas) {
        // The colour is copied into each skin once, here; changing the palette later does not
        // repaint skins already loaded.
        for (SkinInfo& s : data->skins)
            s.rarityColor = GetRarityColor(s.rarity);
    }
}

const CharacterSkinData* SkinManager::GetCharacterSkinData(int characterIndex) const {
    for (const auto& data : characterSkinDatas) {
        if (data && data->characterIndex == characterIndex) return data.get();
    }
    return nullptr;
}

const SkinInfo* SkinManager::GetCurrentSkin(int characterIndex) const {
    const CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    return data ? data->GetCurrentSkin() : nullptr;
}

void SkinManager::Equip(int characterIndex, const SkinInfo& skin) {
    // Stored before the event is raised, so a listener that reads the selection already finds the
    // new skin.
    skin.SelectSkin(characterIndex);
    PlayClip(skinSelectSound);
    OnSkinSelected.Raise(characterIndex, skin);
    screens::Design(fmt::format("skin:select:{0}:{1}", characterIndex, skin.skinId));
}

bool SkinManager::SelectSkin(int characterIndex, const std::string& skinId) {
    const CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    const SkinInfo* skin = data ? data->GetSkinById(skinId) : nullptr;
    // A trial is not enough to pass here; the skin must be owned.
    if (!skin || !skin->IsUnlocked(characterIndex)) return false;
    Equip(characterIndex, *skin);
    return true;
}

// Only tests the condition and takes no currency. For a Purchase skin either balance suffices:
// with price 150 and gemPrice 20, a player with 100 coins and 20 gems passes.
bool SkinManager::CanUnlockSkin(const SkinInfo& skin) const {
    switch (skin.unlockType) {
        case SkinUnlockType::Free:
        case SkinUnlockType::Event:
        case SkinUnlockType::LimitedTime:
        case SkinUnlockType::Premium:
            return true;
        case SkinUnlockType::Purchase:
            // The gems count only for a skin that has a gem price: a coin skin is not free.
            return SaveStore::GetGameCoins() >= skin.price ||
                   (skin.gemPrice > 0 && SaveStore::GetGameGems() >= skin.gemPrice);
        case SkinUnlockType::Achievement:
            return engine::Prefs::GetInt("Achievement_" + skin.requiredAchievement, 0) == 1;
        case SkinUnlockType::Level:
            return SaveStore::PlayerLevel() >= skin.requiredLevel;
    }
    return false;
}

// Callers have already checked the conditions and taken any payment. Ownership is written first
// because Equip raises OnSkinSelected, and a listener asking GetCurrentSkin would otherwise be
// given the default skin. OnSkinSelected therefore fires before OnSkinUnlocked.
void SkinManager::CompleteUnlock(int characterIndex, const SkinInfo& skin) {
    skin.UnlockSkin(characterIndex);
    // The skin's own sound takes precedence over the manager's general one.
    PlayClip(skin.unlockSound ? skin.unlockSound : skinUnlockSound);
    Equip(characterIndex, skin);
    OnSkinUnlocked.Raise(characterIndex, skin);
    OnSkinDataUpdated.Raise();
    Increment("Skins_Unlocked", 0);
    CheckAchievements();
    screens::Design(fmt::format("skin:unlock:{0}:{1}", characterIndex, skin.skinId));
    engine::Debug::Log(
        fmt::format("[SkinManager] unlocked {0} for character {1}", skin.skinName, characterIndex));
}

// Returns false, changing nothing, for an unknown skin, one already owned or one whose condition
// is not met.
bool SkinManager::UnlockSkin(int characterIndex, const std::string& skinId) {
    const CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    const SkinInfo* skin = data ? data->GetSkinById(skinId) : nullptr;
    if (!skin || skin->IsUnlocked(characterIndex) || !CanUnlockSkin(*skin)) return false;
    CompleteUnlock(characterIndex, *skin);
    return true;
}

bool SkinManager::PurchaseSkin(int characterIndex, const std::string& skinId, bool useGems) {
    const CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    const SkinInfo* skin = data ? data->GetSkinById(skinId) : nullptr;
    // Refusing owned skins before touching a balance keeps a repeated call from charging twice.
    if (!skin || skin->IsUnlocked(characterIndex)) return false;
    const char* currency = nullptr;
    int amount = 0;
    if (useGems) {
        amount = skin->gemPrice;
        // When the balance is short, the shop opens and nothing has been spent or unlocked.
        if (SaveStore::GetGameGems() < amount) {
            TryOpenStore(true);
            return false;
        }
        SaveStore::AddGameGems(-amount);
        currency = "Gems";
    } else {
        amount = skin->price;
        if (SaveStore::GetGameCoins() < amount) {
            // Short of coins, the player is sent to the gem tab if the skin also has a gem price,
            // otherwise to the coin tab.
            TryOpenStore(skin->gemPrice > 0);
            return false;
        }
        SaveStore::AddGameCoins(-amount);
        currency = "Gold";
    }
    // The amount is reported as a positive number: a 150 coin skin adds -150 to the balance and
    // reports a sink of 150.
    screens::Resource(engine::FlowType::Sink, currency, amount, "Skin", "Purchase_" + skinId);
    // The character is unlocked before the skin, and selection comes last, so the selection screen
    // refreshes when both are already stored as owned.
    AutoUnlockCharacter(characterIndex);
    CompleteUnlock(characterIndex, *skin);
    AutoSelectCharacterAndSkin(characterIndex, skinId);
    return true;
}

void SkinManager::TryOpenStore(bool preferGemsTab) {
    StartSceneUI* menu = StartSceneUI::main.get();
    ShopUI* store = menu ? menu->m_StorePanel.get() : nullptr;
    if (!store) return;  // the game scene, say
    store->ShowStorePanel(preferGemsTab ? "Gem_1" : "Coin_1");
    // Reached only when the shop has been opened, so the characters stay visible if there is no
    // shop.
    screens::Show(menu->m_characterParent, false);
}

bool SkinManager::CanTrySkin(int characterIndex, const std::string& skinId) const {
    const CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    if (!data || !data->enableAdTrial) return false;
    const SkinInfo* skin = data->GetSkinById(skinId);
    if (!skin || skin->IsUnlocked(characterIndex)) return false;
    switch (skin->trialMode) {
        case SkinTrialMode::AdTrialUnlimited:
            return true;
        case SkinTrialMode::AdTrialOnce:
            // The set covers this run and the stored mark covers later ones, where the set starts
            // empty again.
            return currentSessionTrials.count(SessionKey(characterIndex, skinId)) == 0 &&
                   engine::Prefs::GetInt(TrialKey(characterIndex, skinId), 0) != 1;
        case SkinTrialMode::NoTrial:
            break;
    }
    return false;
}

// Does not ask CanTrySkin again, so callers should do so before showing the ad. The skin becomes
// wearable for this run, but the stored selection is not changed here.
void SkinManager::TrySkinAfterAd(int characterIndex, const std::string& skinId) {
    const CharacterSkinData* data = GetCharacterSkinData(characterIndex);
    const SkinInfo* skin = data ? data->GetSkinById(skinId) : nullptr;
    if (!skin) return;
    AddTemporaryUnlock(characterIndex, skinId);
    // Only the once mode is marked as used; an unlimited trial can be granted again in each run.
    if (skin->trialMode == SkinTrialMode::AdTrialOnce) {
        currentSessionTrials.insert(SessionKey(characterIndex, skinId));
        engine::Prefs::SetInt(TrialKey(characterIndex, skinId), 1);
    }
    engine::Debug::Log(fmt::format("[SkinManager] trying {0} on character {1} (mode {2})",
                                   skin->skinName, characterIndex,
                                   static_cast<int>(skin->trialMode)));
}

void SkinManager::AddTemporaryUnlock(int characterIndex, const std::string& skinId) {
    temporaryUnlockedSkins.insert(SessionKey(characterIndex, skinId));
}

bool SkinManager::IsTemporarilyUnlocked(int characterIndex, const std::string& skinId) const {
    return temporaryUnlockedSkins.count(SessionKey(characterIndex, skinId)) > 0;
}

void SkinManager::AutoUnlockCharacter(int characterIndex) {
    engine::Debug::Log(fmt::format("[SkinManager] AutoUnlockCharacter {0}", characterIndex));
    const std::string key = "PlayerState" + std::to_string(characterIndex);
    // Any value above 0 means the character is already unlocked. Returning here keeps
    // "UnlockCharacter" from counting the same character twice.
    if (engine::Prefs::GetInt(key, 0) > 0) return;
    engine::Prefs::SetInt(key, 1);
    Increment("UnlockCharacter", 1);
    screens::Design(fmt::format("character:autoUnlockFromSkin:{0}", characterIndex));
}

// The preferences are written first and hold the result even when no CharacterSelectMgr exists;
// the manager part only brings an open selection screen up to date.
void SkinManager::AutoSelectCharacterAndSkin(int characterIndex, const std::string& skinId) {
    engine::Prefs::SetInt("CurrentPlayer", characterIndex);
    engine::Prefs::SetString(CurrentSkinKey(characterIndex), skinId);
    if (CharacterSelectMgr* mgr = CharacterSelectMgr::m_Mgr.get()) {
        mgr->SelectCharacter(characterIndex);
        mgr->RefreshCharacterUnlockState();
        CharacterSelectMgr::OnPlayerChanged.Raise();
    }
    screens::Design(fmt::format("character:autoSelectFromSkin:{0}:{1}", characterIndex, skinId));
    engine::Debug::Log(
        fmt::format("[SkinManager] character {0} now wears {1}", characterIndex, skinId));
}

engine::Color SkinManager::GetRarityColor(SkinRarity rarity) const {
    switch (rarity) {
        case SkinRarity::Uncommon:
            return uncommonColor;
        case SkinRarity::Rare:
            return rareColor;
        case SkinRarity::Epic:
            return epicColor;
        case SkinRarity::Legendary:
            return legendaryColor;
        case SkinRarity::Mythic:
            return mythicColor;
        // Common leaves the switch and shares the final return with values outside the
        // enumeration.
        case SkinRarity::Common:
            break;
    }
    return commonColor;
}

std::string SkinManager::GetRarityName(SkinRarity rarity) {
    switch (rarity) {
        case SkinRarity::Uncommon:
            return "Uncommon";
        case SkinRarity::Rare:
            return "Rare";
        case SkinRarity::Epic:
            return "Epic";
        case SkinRarity::Legendary:
            return "Legendary";
        case SkinRarity::Mythic:
            return "Mythic";
        case SkinRarity::Common:
            break;
    }
    return "Common";
}

// The labels are Chinese display text; a value outside the enumeration gets the last one, meaning
// "unknown".
std::string SkinManager::GetUnlockTypeDescription(SkinUnlockType type) {
    switch (type) {
        case SkinUnlockType::Free:
            return "免费";
        case SkinUnlockType::Purchase:
            return "购买";
        case SkinUnlockType::Achievement:
            return "成就解锁";
        case SkinUnlockType::Level:
            return "等级解锁";
        case SkinUnlockType::Event:
            return "活动获得";
        case SkinUnlockType::Premium:
            return "高级专属";
        case SkinUnlockType::LimitedTime:
            return "限时获取";
    }
    return "未知";
}

// Averages the characters' fractions, so each character weighs the same whatever its number of
// skins: 1 of 2 and 1 of 10 give (0.5 + 0.1) / 2 = 0.3, not 2 / 12.
float SkinManager::GetTotalCollectionProgress() const {
    if (characterSkinDatas.empty()) return 0.0f;
    float sum = 0.0f;
    for (const auto& data : characterSkinDatas)
        sum += data->GetCollectionProgress();
    return sum / static_cast<float>(characterSkinDatas.size());
}

// Counts owned skins, default ones included, but not those on trial.
int SkinManager::GetTotalUnlockedSkinsCount() const {
    int n = 0;
    for (const auto& data : characterSkinDatas)
        n += static_cast<int>(data->GetUnlockedSkins().size());
    return n;
}

int SkinManager::GetTotalSkinsCount() const {
    int n = 0;
    for (const auto& data : characterSkinDatas)
        n += static_cast<int>(data->skins.size());
    return n;
}

// Character 0 is the answer until a choice has been stored.
int SkinManager::GetCurrentPlayerIndex() {
    return engine::Prefs::GetInt("CurrentPlayer", 0);
}

// Diagnostic only: it logs whether the stored character and the selection screen agree, and
// corrects neither.
void SkinManager::VerifyCurrentPlayerSetting() const {
    const int stored = GetCurrentPlayerIndex();
    std::string line = fmt::format("[SkinManager] CurrentPlayer {0}", stored);
    if (CharacterSelectMgr* mgr = CharacterSelectMgr::m_Mgr.get()) {
        line += fmt::format(", selection shows {0} ({1})", mgr->SelectedIndex(),
                            mgr->SelectedIndex() == stored ? "in step" : "out of step");
    }
    engine::Debug::Log(line);
}

}  // namespace game
