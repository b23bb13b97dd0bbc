/*
 * Draws two upgrade panels from the saved progress and the live player's skills, and carries out
 * the purchases made on them. On the attribute side a purchase compares price and coins, writes
 * the new level and the payment to the save, hands the change to the live player and redraws; a
 * coin-change subscription redraws the rows as well. On the skill side the player and two of its
 * components are looked up and kept in refs, and nothing is drawn until both components are there.
 * An upgrade button raises its skill and then redraws the slots, which sets the buttons up again.
 */
#include "screens/upgrade_panels.h"

#include "core/player.h"
#include "core/save_store.h"
#include "core/skills/skillbar.h"
#include "core/skills/skills.h"
#include "core/ui/ui_skill_slots.h"
#include "items/shop_ui.h"
#include "platform/localization.h"
#include "platform/number_text.h"
#include "platform/quests/quest.h"
#include "platform/resources.h"
#include "progression/save_quest.h"
#include "screens/game_scene_ui.h"
#include "screens/screen_calls.h"
#include "screens/start_scene_ui.h"

namespace game {

using screens::Show;

namespace {

// A label that is not set is skipped, so a panel may leave some of them out.
void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* t = label.get()) t->text = std::move(text);
}

// The search goes on behind the inserted text, so a translation that contains the word itself,
// such as "Damage" for "Damage", is not matched again; searching from the same place would never
// end. An empty word is turned away because it would match at every position.
void ReplaceAll(std::string& text, std::string_view word, const std::string& with) {
    if (word.empty()) return;
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + with.size())) {
        text.replace(at, word.size(), with);
    }
}

}  // namespace

// ---------------------------------------------------------------- attributes

void AttributesContentUI::Start() {
    if (engine::Image* icon = animalIcon.get()) {
        if (auto sprite = engine::Resources::Load<engine::Sprite>("UI/AnimalIcon"))
            icon->sprite = sprite;
    }
    SetStatistics();
    UpdateAttributUI();
    engine::Ref<AttributesContentUI> self(this);
    // The callback holds a ref instead of the bare pointer, so a call that comes when the panel is
    // gone finds null and does nothing.
    coinChanged_ = SaveStore::OnCoinChanged.Subscribe([self] {
        if (AttributesContentUI* p = self.get()) p->UpdateAttributUI();
    });
}

void AttributesContentUI::OnDestroy() {
    coinChanged_.Reset();
}

void AttributesContentUI::SetStatistics() {
    SetText(levelText, std::to_string(SaveStore::PlayerLevel()));
    SetText(experienceText, SaveStore::ExperienceTextString());
    SetText(huntedAnimalsText, std::to_string(SaveStore::KillEnemy()));
    SetText(healthText, std::to_string(SaveStore::MaxHealth()));
    SetText(moveSpeedText, engine::FloatText(SaveStore::MaxSpeed()));
    SetText(damageText, engine::FloatText(SaveStore::MaxAttack()));
}

void AttributesContentUI::UpdateAttributUI() {
    const int coins = SaveStore::GetGameCoins();
    for (std::size_t i = 0; i < attributUIs.size(); ++i) {
        const int level = SaveStore::GetAttributeLevel(static_cast<int>(i));
        const int price = SaveStore::GetAttUpgradeCoins(level);
        SetText(attributUIs[i].levelText, std::to_string(level));
        if (engine::Text* t = attributUIs[i].upgradeCoinText.get()) {
            t->text = std::to_string(price);
            // A price equal to the coins counts as affordable, the same test as in
            // UpgradeAttribute: 100 coins against a price of 100 keep the normal colour, 99 coins
            // do not.
            t->color = coins < price ? colorNoCoin : colorNormal;
        }
    }
}

void AttributesContentUI::UpgradeAttribute(int id) {
    // The price depends on the current level, so it is read before the level is raised; read
    // afterwards, it would be the price of the following level.
    const int price = SaveStore::GetAttUpgradeCoins(SaveStore::GetAttributeLevel(id));
    if (SaveStore::GetGameCoins() < price) {
        ShowCoinStorePanel();
        return;
    }
    screens::ButtonSound();
    SaveStore::UpgradeAttribute(id);
    SaveStore::AddGameCoins(-price);
    screens::Resource(engine::FlowType::Sink, "Gold", price, "Attribute",
                      "UpgradeAttribute" + std::to_string(id));
    // Without a live player the purchase still stands in the save; only the update of the player
    // and its HUD is left out.
    if (Player* p = Player::Instance.get()) {
        p->UpdatePlayerAttribute();
        p->UpdateMainUI();
    }
    UpdateAttributUI();
    SetStatistics();
    SendQuestMessages(message.get(), true);
}

// The in-game HUD is asked first and the start menu only when there is no HUD. With neither, or a
// menu without a store panel, nothing opens.
void AttributesContentUI::ShowCoinStorePanel() {
    if (GameSceneUI* hud = GameSceneUI::Instance.get()) {
        hud->ShowStorePanel("Coin_1");
        return;
    }
    StartSceneUI* menu = StartSceneUI::main.get();
    if (ShopUI* store = menu ? menu->m_StorePanel.get() : nullptr) store->ShowStorePanel("Coin_1");
}

// ---------------------------------------------------------------- skills

std::string SkillContentUI::TipsText(const std::string& toolTip) {
    std::string out;
    std::size_t start = 0;
    for (int line = 0; start <= toolTip.size(); ++line) {
        std::size_t end = toolTip.find('\n', start);
        if (end == std::string::npos) end = toolTip.size();
        if (line >= 2) out.append(toolTip, start, end - start).push_back('\n');
        if (end == toolTip.size()) break;
        start = end + 1;
    }
    using engine::LocalizationManager;
    // Each replacement works on the result of the one before and matches upper and lower case
    // exactly, so the tooltip must spell these words as they are written here.
    ReplaceAll(out, "Damage", LocalizationManager::GetTranslation("Skills_Damage", "Damage"));
    ReplaceAll(out, "Cooldown", LocalizationManager::GetTranslation("Skills_Cooldown", "Cooldown"));
    ReplaceAll(out, "Effect duration",
               LocalizationManager::GetTranslation("Skills_EffectDuration", "Effect duration"));
    ReplaceAll(out, "Speed Boost",
               LocalizationManager::GetTranslation("Skills_SpeedBoost", "Speed Boost"));
    return out;
}

void SkillContentUI::FindPlayer() {
    if (!player) player = Player::player.get();
    // Done before the early return, so that the panel is also hidden when there is no player.
    Show(panel, static_cast<bool>(player));
    engine::GameObject* p = player.get();
    if (!p) return;
    if (!skillbar) skillbar = p->GetComponent<Skillbar>();
    if (!skills) skills = p->GetComponent<PlayerSkills>();
}

void SkillContentUI::Start() {
    FindPlayer();
    UpdateSkill();
}

void SkillContentUI::OnEnable() {
    // Once a player is held there is nothing to look up; until then each enabling tries again, for
    // a panel that was enabled before the player existed.
    if (player) return;
    FindPlayer();
    UpdateSkill();
}

// Needs the skills ref to be set, which UpdateSkill checks first. A skill that can be upgraded
// shows the button; otherwise level 0 shows the overlay and level 1 or more the condition text, so
// only one of the three is visible at a time.
void SkillContentUI::ShowSlot(UISkillPanelSlot& slot, const Skill& skill, int upgradeTarget) {
    PlayerSkills* list = skills.get();
    const bool canUpgrade = list->CanUpgrade(skill);
    const std::string required = std::to_string(skill.upgradeRequiredLevel());
    if (engine::Image* image = slot.image.get()) image->sprite = skill.image();
    Show(slot.unlernedOverlay, skill.level <= 0 && !canUpgrade);
    SetText(slot.unlernedCondition, required);
    if (engine::Text* condition = slot.upgradeConditionText.get()) {
        condition->gameObject()->SetActive(skill.level > 0 && !canUpgrade);
        if (auto* params = condition->GetComponent<engine::LocalizeParams>())
            params->SetParameterValue("Level", required);
    }
    if (engine::Button* button = slot.upgradeButton.get()) {
        button->gameObject()->SetActive(canUpgrade);
        // The slot is drawn again after each upgrade, so old listeners go first; if they piled up,
        // one click would upgrade several times.
        button->onClick.RemoveAllListeners();
        if (canUpgrade) {
            engine::Ref<SkillContentUI> self(this);
            button->onClick.AddListener([self, upgradeTarget] {
                SkillContentUI* panelUi = self.get();
                // The skills are fetched at the time of the click, so a click after the panel or
                // the skills have gone does nothing.
                PlayerSkills* s = panelUi ? panelUi->skills.get() : nullptr;
                if (!s) return;
                s->Upgrade(upgradeTarget);
                panelUi->UpdateSkill();
            });
        }
    }
    // Takes the plain level, not a fraction, so the slider's own range has to cover the skill's
    // levels.
    if (engine::Slider* slider = slot.amountSlider.get())
        slider->SetValue(static_cast<float>(skill.level));
    SetText(slot.amountText, std::to_string(skill.level) + "/" + std::to_string(skill.maxLevel()));
    SetText(slot.tipsText, TipsText(skill.ToolTip()));
}

void SkillContentUI::UpdateSkill() {
    PlayerSkills* list = skills.get();
    Skillbar* bar = skillbar.get();
    if (!list || !bar) return;
    for (std::size_t i = 0; i < skillPanelSlots.size(); ++i) {
        UISkillPanelSlot* slot = skillPanelSlots[i].get();
        // A slot past the bar, or showing no skill of the list, is left as it was.
        if (!slot || i >= bar->slots.size()) continue;
        if (slot->skillIndex < 0 ||
            static_cast<std::size_t>(slot->skillIndex) >= list->skills.size())
            continue;
        // The skill drawn comes from the slot's skillIndex, but the one upgraded is found by the
        // name in the bar's slot i. Both must mean the same skill for the button to raise what the
        // slot shows.
        const int target = list->GetSkillIndexByName(bar->slots[i].reference);
        ShowSlot(*slot, list->skills[static_cast<std::size_t>(slot->skillIndex)], target);
    }
}

}  // namespace game
