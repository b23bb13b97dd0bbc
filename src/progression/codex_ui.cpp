/*
 * Fills the codex screens from CreatureCodex: the panel builds one card per entry of the player's
 * animal type, and a tapped card opens the detail page. A tap runs from the card's button through
 * the stored callback to the panel, which asks for the status and hands it to the page with the
 * entry. Status 0 hides the name and blocks the tap, 2 unlocks the stats, and other values open
 * the page with its locked overlay. Button listeners hold an engine::Ref and test it before use,
 * so they do nothing once their target is gone.
 */
#include "progression/codex_ui.h"

#include <algorithm>

#include "core/player.h"
#include "core/save_store.h"
#include "platform/number_text.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "progression/achievement_system.h"
#include "progression/creature_codex.h"
#include "progression/screen_parts.h"
#include "screens/game_scene_ui.h"
#include "screens/start_scene_ui.h"

namespace game {

using screen_parts::SetActive;
using screen_parts::SetText;

namespace {

std::string Term(const std::string& term, const std::string& fallback) {
    return AchievementLocalization::TermOrFallback(term, fallback);
}
// Works on its own copy, so the caller's string keeps its spaces. Tabs and other whitespace stay.
std::string WithoutSpaces(std::string s) {
    std::erase(s, ' ');
    return s;
}

}  // namespace

// ---------------------------------------------------------------- card

const std::array<engine::Color, 4> CodexCardUI::rarityColors = {
    engine::Color{0.9f, 0.9f, 0.9f, 1.0f}, engine::Color{0.3f, 0.6f, 1.0f, 1.0f},
    engine::Color{0.7f, 0.3f, 1.0f, 1.0f}, engine::Color{1.0f, 0.8f, 0.2f, 1.0f}};

// onClickCallback is left out, so a duplicated card ignores clicks until Setup gives it a callback
// of its own.
CodexCardUI::CodexCardUI(const CodexCardUI& o)
    : Script(o),
      frameImage(o.frameImage),
      illustrationImage(o.illustrationImage),
      nameText(o.nameText),
      lockOverlay(o.lockOverlay),
      starIcons(o.starIcons),
      data(o.data) {}

// May be called again on the same card. A null entry is stored along with the callback, but then
// the visuals and the button stay as they were.
void CodexCardUI::Setup(std::shared_ptr<CodexAnimalData> entry, int status,
                        std::function<void(const std::shared_ptr<CodexAnimalData>&)> onClick) {
    data = std::move(entry);
    onClickCallback = std::move(onClick);
    if (!data) return;
    SetText(nameText, status != 0 ? CodexDetailUI::NameText(*data) : std::string("???"));
    // White is the neutral tint, so the picture shows its own colours. An entry without an
    // illustration leaves the image untouched.
    if (engine::Image* pic = illustrationImage.get(); pic && data->illustration) {
        pic->sprite = data->illustration;
        pic->color = engine::Color::white;
    }
    SetActive(lockOverlay, status == 0);
    if (engine::GameObject* veil = lockOverlay.get()) {
        if (auto* image = veil->GetComponent<engine::Image>())
            image->color = engine::Color{0.0f, 0.0f, 0.0f, 0.6f};
    }
    // Keeps the index inside the four frame colours: a rarity value of 5 would use entry 3, and -1
    // would use entry 0.
    const int rarity = std::clamp(static_cast<int>(data->Rarity()), 0, 3);
    if (engine::Image* frame = frameImage.get()) frame->color = rarityColors[rarity];
    UpdateStars();
    if (auto* b = GetComponent<engine::Button>()) {
        // Without this a second Setup would add a second listener and one tap would run the
        // callback twice. It also drops listeners added to this button by other code.
        b->onClick.RemoveAllListeners();
        engine::Ref<CodexCardUI> self(this);
        b->onClick.AddListener([self] {
            if (CodexCardUI* card = self.get()) card->OnClicked();
        });
        b->SetInteractable(status != 0);
    }
}

void CodexCardUI::UpdateStars() {
    if (!data) return;
    const int r = std::clamp(static_cast<int>(data->Rarity()), 0, 3);
    // The comparison is inclusive, so the lowest rarity still lights one star: rarity 0 lights
    // index 0, rarity 2 lights indices 0 to 2. Since r stops at 3, a fifth star would stay off.
    for (std::size_t i = 0; i < starIcons.size(); ++i) {
        if (engine::Image* star = starIcons[i].get())
            star->gameObject()->SetActive(static_cast<int>(i) <= r);
    }
}

void CodexCardUI::OnClicked() {
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (onClickCallback) onClickCallback(data);
}

// ---------------------------------------------------------------- detail page

CodexDetailUI::CodexDetailUI(const CodexDetailUI& o)
    : Script(o),
      detailPanel(o.detailPanel),
      closeButton(o.closeButton),
      illustrationImage(o.illustrationImage),
      killCountText(o.killCountText),
      discoveryDateText(o.discoveryDateText),
      animalNameText(o.animalNameText),
      animalTypeText(o.animalTypeText),
      dietTypeText(o.dietTypeText),
      descriptionText(o.descriptionText),
      rarityText(o.rarityText),
      healthText(o.healthText),
      damageText(o.damageText),
      experienceText(o.experienceText),
      coinsText(o.coinsText),
      hungerRateText(o.hungerRateText),
      thirstRateText(o.thirstRateText),
      staminaText(o.staminaText),
      airText(o.airText),
      airGroup(o.airGroup),
      killProgress1(o.killProgress1),
      killProgress2(o.killProgress2),
      killProgress3(o.killProgress3),
      killProgressText1(o.killProgressText1),
      killProgressText2(o.killProgressText2),
      killProgressText3(o.killProgressText3),
      lockedOverlay(o.lockedOverlay),
      lockedText(o.lockedText) {}

std::string CodexDetailUI::GetAnimalTypeName(AnimalType type) {
    switch (type) {
        case AnimalType::Land:
            return Term("Codex_Land", "陆地");
        case AnimalType::Aquatic:
            return Term("Codex_Aquatic", "海洋");
        case AnimalType::Amphibians:
            return Term("Codex_Amphibians", "两栖");
        case AnimalType::Fly:
            return Term("Codex_Fly", "飞行");
    }
    // Reached by a value outside the enumerators above, which then shows as its number. With no
    // default case, compilers can warn when a new enumerator is not handled.
    return std::to_string(static_cast<int>(type));
}

std::string CodexDetailUI::GetRarityName(CodexRarity rarity) {
    switch (rarity) {
        case CodexRarity::Common:
            return Term("Codex_Rarity_Common", "普通");
        case CodexRarity::Rare:
            return Term("Codex_Rarity_Rare", "稀有");
        case CodexRarity::Epic:
            return Term("Codex_Rarity_Epic", "史诗");
        case CodexRarity::Legendary:
            return Term("Codex_Rarity_Legendary", "传说");
    }
    return std::to_string(static_cast<int>(rarity));
}

// An empty diet returns early, so the bare key "Codex_Diet_" is not looked up. For example, "Plant
// Eater" is looked up as "Codex_Diet_PlantEater" and falls back to "Plant Eater", with its space.
std::string CodexDetailUI::GetDietFallback(const std::string& diet) {
    if (diet.empty()) return diet;
    return Term("Codex_Diet_" + WithoutSpaces(diet), diet);
}

std::string CodexDetailUI::NameText(const CodexAnimalData& e) {
    return Term(e.nameTerm, e.displayName);
}

std::string CodexDetailUI::DietText(const CodexAnimalData& e) {
    if (!e.dietTerm.empty()) {
        // The empty fallback serves as a marker for a missing translation, which sends the lookup
        // on to the key built from dietType.
        const std::string text = Term(e.dietTerm, "");
        if (!text.empty()) return text;
    }
    return GetDietFallback(e.dietType);
}

void CodexDetailUI::Start() {
    if (engine::Button* b = closeButton.get()) {
        engine::Ref<CodexDetailUI> self(this);
        b->onClick.AddListener([self] {
            if (CodexDetailUI* d = self.get()) d->Hide();
        });
    }
    // A card tapped on the panel's first frame may have opened the page already.
    if (!currentData) SetActive(detailPanel, false);
}

// activeInHierarchy also takes the parents into account, so a page left open inside a closed panel
// counts as not shown.
bool CodexDetailUI::IsShown() const {
    const engine::GameObject* panel = detailPanel.get();
    return panel && panel->activeInHierarchy();
}

void CodexDetailUI::Show(std::shared_ptr<CodexAnimalData> entry, int status) {
    // Stored before the panel is activated, because Start hides the panel whenever currentData is
    // still null.
    currentData = std::move(entry);
    SetActive(detailPanel, true);
    if (!currentData) return;
    const CodexAnimalData& e = *currentData;
    SetText(animalNameText, NameText(e));
    SetText(animalTypeText, GetAnimalTypeName(e.animalType));
    SetText(dietTypeText, DietText(e));
    SetText(descriptionText, Term(e.descriptionTerm, e.description));
    SetText(rarityText, GetRarityName(e.Rarity()));
    if (engine::Image* pic = illustrationImage.get(); pic && e.illustration)
        pic->sprite = e.illustration;
    // The stats are written for status 2 alone; the kill bars and discovery lines further down are
    // filled for every status.
    if (status == 2) {
        ShowAttributes(e);
        ShowSurvivalStats(e);
    }
    SetActive(lockedOverlay, status != 2);
    SetText(lockedText,
            status == 2 ? std::string() : Term("Codex_LockTip", "击杀此动物以解锁详细信息"));
    ShowKillProgress(e);
    ShowDiscoveryInfo(e);
}

void CodexDetailUI::ShowAttributes(const CodexAnimalData& e) {
    SetText(healthText, engine::FixedText(e.health, 0));
    SetText(damageText, engine::FixedText(e.damage, 0));
    SetText(experienceText, engine::FixedText(e.experience, 0));
    SetText(coinsText, std::to_string(e.coins));
}

void CodexDetailUI::ShowSurvivalStats(const CodexAnimalData& e) {
    const std::string na = Term("Codex_NA", "N/A");
    // Zero and negative rates count as not applicable. A rate of 0.5 becomes "0.50/s".
    auto rate = [&](float v) { return v > 0 ? engine::FixedText(v, 2) + "/s" : na; };
    SetText(hungerRateText, rate(e.hungerRate));
    SetText(thirstRateText, rate(e.thirstRate));
    // The maximum decides whether stamina applies; the regeneration is not tested. A maximum of
    // 100 with 2.5 regeneration gives "100 (+2.5/s)".
    SetText(staminaText, e.staminaMax > 0 ? engine::FixedText(e.staminaMax, 0) + " (+" +
                                                engine::FixedText(e.staminaRegen, 1) + "/s)"
                                          : na);
    // One positive value is enough to show the group, so a maximum of 0 with a loss of 0.25 still
    // reads "0 (-0.25/s)".
    const bool air = e.airMax > 0 || e.airDegen > 0;
    SetActive(airGroup, air);
    if (air)
        SetText(airText,
                engine::FixedText(e.airMax, 0) + " (-" + engine::FixedText(e.airDegen, 2) + "/s)");
}

void CodexDetailUI::SetKillSlider(const engine::Ref<engine::Slider>& slider,
                                  const engine::Ref<engine::Text>& text, int current, int target) {
    // Caps the count so a passed goal reads as full: 37 kills against a target of 10 gives
    // "10/10".
    const int c = std::min(current, target);
    if (engine::Slider* s = slider.get()) {
        // The maximum goes in before the value, so a slider that limits its value to its range
        // does so against the new target.
        s->SetMaxValue(static_cast<float>(target));
        s->SetValue(static_cast<float>(c));
    }
    SetText(text, std::to_string(c) + "/" + std::to_string(target));
}

// One kill count feeds three goals at once: 12 kills show as "1/1", "10/10" and "12/50". Without a
// codex instance the bars keep their previous state.
void CodexDetailUI::ShowKillProgress(const CodexAnimalData& e) {
    if (!CreatureCodex::Instance) return;
    const int k = CreatureCodex::GetKillCount(e.creatureName);
    SetKillSlider(killProgress1, killProgressText1, k, 1);
    SetKillSlider(killProgress2, killProgressText2, k, 10);
    SetKillSlider(killProgress3, killProgressText3, k, 50);
}

void CodexDetailUI::ShowDiscoveryInfo(const CodexAnimalData& e) {
    const CreatureCodex* codex = CreatureCodex::Instance.get();
    if (!codex) return;
    SetText(killCountText, Term("Codex_KillCount", "击杀次数") + ": " +
                               std::to_string(CreatureCodex::GetKillCount(e.creatureName)));
    // An empty date blanks the whole line, so the label does not appear with nothing after it.
    const std::string date = codex->GetDiscoveryDate(e.creatureName);
    SetText(discoveryDateText,
            date.empty() ? std::string() : Term("Codex_DiscoveryDate", "发现日期") + ": " + date);
}

void CodexDetailUI::Hide() {
    SetActive(detailPanel, false);
    // Gives up the page's share of the entry and restores the null state that Start reads as "not
    // opened".
    currentData.reset();
}

// ---------------------------------------------------------------- panel

CodexUI::CodexUI(const CodexUI& o)
    : Script(o),
      tabContainer(o.tabContainer),
      cardGridContainer(o.cardGridContainer),
      codexCardPrefab(o.codexCardPrefab),
      closeButton(o.closeButton),
      titleText(o.titleText),
      progressBar(o.progressBar),
      progressText(o.progressText),
      tabPrefab(o.tabPrefab),
      detailUI(o.detailUI),
      currentPlayerType(o.currentPlayerType) {}

// Returns fixed English words, not display text: UpdateTitle uses them both to build the lookup
// key and as the fallback. A value outside the enumerators gives an empty string.
std::string CodexUI::TypeName(AnimalType type) {
    switch (type) {
        case AnimalType::Land:
            return "Land";
        case AnimalType::Aquatic:
            return "Aquatic";
        case AnimalType::Fly:
            return "Fly";
        case AnimalType::Amphibians:
            return "Amphibians";
    }
    return {};
}

void CodexUI::Start() {
    if (engine::Button* b = closeButton.get()) {
        engine::Ref<CodexUI> self(this);
        b->onClick.AddListener([self] {
            if (CodexUI* ui = self.get()) ui->OnCloseClicked();
        });
    }
}

void CodexUI::OnEnable() {
    // Has to come first: the title, the grid and the progress count below all read
    // currentPlayerType.
    currentPlayerType = GetCurrentPlayerAnimalType();
    HideTabContainer();
    UpdateTitle();
    RefreshGrid();
    UpdateProgress();
}

// A live player takes precedence; without one, as may happen outside a game, the saved type is
// used.
AnimalType CodexUI::GetCurrentPlayerAnimalType() const {
    if (const Player* p = Player::Instance.get()) return p->animalType;
    return SaveStore::CurrentAnimalType();
}

void CodexUI::HideTabContainer() {
    if (engine::Transform* t = tabContainer.get()) t->gameObject()->SetActive(false);
}

void CodexUI::UpdateTitle() {
    const std::string n = TypeName(currentPlayerType);
    // With no translations found, Land gives "Land Creature Codex": the key "Codex_Land" falls
    // back to the type name.
    SetText(titleText, Term("Codex_" + n, n) + " " + Term("Creature Codex", "Creature Codex"));
}

// Rebuilds from scratch. Old cards are discarded before the codex and prefab are checked, so a
// missing codex leaves an empty grid and not stale cards.
void CodexUI::RefreshGrid() {
    for (const auto& card : activeCards) {
        if (CodexCardUI* c = card.get()) screen_parts::Discard(c->gameObject());
    }
    activeCards.clear();
    const CreatureCodex* codex = CreatureCodex::Instance.get();
    if (!codex || !codexCardPrefab) return;
    engine::Ref<CodexUI> self(this);
    for (const auto& entry : codex->GetEntriesByType(currentPlayerType)) {
        if (!entry) continue;
        engine::GameObject* card =
            engine::Instantiate(codexCardPrefab.get(), cardGridContainer.get());
        card->SetActive(true);
        auto* ui = card->GetComponent<CodexCardUI>();
        if (!ui) continue;
        // The callback captures a Ref to the panel, so a card that outlives the panel does nothing
        // when tapped.
        ui->Setup(entry, codex->GetStatus(entry->creatureName),
                  [self](const std::shared_ptr<CodexAnimalData>& e) {
                      if (CodexUI* panel = self.get()) panel->OnCardClicked(e);
                  });
        activeCards.emplace_back(ui);
    }
}

void CodexUI::UpdateProgress() {
    const CreatureCodex* codex = CreatureCodex::Instance.get();
    if (!codex) return;
    const int d = codex->GetDiscoveredCountByType(currentPlayerType);
    const int t = codex->GetTotalCountByType(currentPlayerType);
    if (engine::Slider* bar = progressBar.get()) {
        // As with the kill bars, the range is set before the value. With 7 of 40 found, the
        // fallback text reads "Discovered 7 / 40".
        bar->SetMaxValue(static_cast<float>(t));
        bar->SetValue(static_cast<float>(d));
    }
    SetText(progressText, Term("Codex_Discovered", "Discovered") + " " + std::to_string(d) + " / " +
                              std::to_string(t));
}

void CodexUI::OnCardClicked(const std::shared_ptr<CodexAnimalData>& entry) {
    CodexDetailUI* detail = detailUI.get();
    const CreatureCodex* codex = CreatureCodex::Instance.get();
    if (!detail || !codex || !entry) return;
    // The status is read at the moment of the tap, not kept from when the grid was built, so a
    // change since then is reflected on the page.
    detail->Show(entry, codex->GetStatus(entry->creatureName));
}

// Closing goes through the UI that hosts the panel: the in-game one if it exists, else the start
// menu. The panel switches itself off when neither is there.
void CodexUI::OnCloseClicked() {
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) {
        hud->HidePanel("CodexPanel");
    } else if (StartSceneUI* menu = StartSceneUI::main.get()) {
        menu->HideCodexPanel();
    } else {
        gameObject()->SetActive(false);
    }
}

}  // namespace game
