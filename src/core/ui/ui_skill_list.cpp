/*
 * Builds the skill panel in ResetPlayerSkill and keeps it current with a repeating UpdateDate. The
 * reset stores the player, its skills and its skillbar, which the refresh and the button clicks
 * then read, so it has to run again whenever the player changes. The refresh goes from a slot to
 * the skillbar entry at the same position and from that entry's name to the skill. Clicks look
 * their target up again before they act.
 */
#include "core/ui/ui_skill_list.h"

#include <string>

#include "core/player.h"
#include "core/rpg/extensions.h"
#include "core/skills/skillbar.h"
#include "core/skills/skills.h"
#include "core/ui/skill_view.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui/rect_transform.h"

namespace game {

namespace {

// Calls SetActive only on a real change, so a refresh leaves an object that is already right
// alone; null is ignored.
void Show(engine::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}
void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    Show(go.get(), shown);
}

}  // namespace

void UISkillList::ClearSlots() {
    for (auto& slot : skillBarSlots) {
        if (UISkillbarSlot* s = slot.get()) {
            // Off at once: the old slots must not show or take clicks until they are gone.
            s->gameObject()->SetActive(false);
            engine::Destroy(s->gameObject());
        }
    }
    skillBarSlots.clear();
}

void UISkillList::ResetPlayerSkill() {
    // The timer stops before anything else, so the early returns below leave no refresh running
    // and a full rebuild does not start a second one beside it.
    CancelInvoke(&UISkillList::UpdateDate);
    ClearSlots();
    player = Player::player.get();
    if (engine::GameObject* p = panel.get()) p->SetActive(player.get() != nullptr);
    if (!player.get()) return;
    // Visibility follows Player::player, while the skills come from Player::Instance. When the
    // second has no skills, the panel is on but has no slots and no refresh.
    Player* owner = Player::Instance.get();
    PlayerSkills* playerSkills = owner ? owner->mSkill.get() : nullptr;
    if (!playerSkills) return;
    skills = playerSkills;
    skillbar = playerSkills->GetComponent<Skillbar>();

    const UISkillbarSlot* prefab = slotPrefab.get();
    const int count = static_cast<int>(playerSkills->skills.size());
    for (int i = 0; i < count && prefab; ++i) {
        engine::Transform* parent = i < static_cast<int>(skillListTrans.size())
                                        ? skillListTrans[static_cast<std::size_t>(i)].get()
                                        : nullptr;
        if (!parent) {
            engine::Debug::LogWarning("[UISkillList] No parent for skill " + std::to_string(i) +
                                      " in skillListTrans; the panel shows " + std::to_string(i) +
                                      " of " + std::to_string(count) + " skills");
            // Stops at the first gap instead of skipping it, because UpdateDate finds a slot by
            // its position in skillBarSlots. With 5 skills and 3 parents, i = 3 ends the loop and
            // 3 slots remain.
            break;
        }
        engine::GameObject* copy = engine::Instantiate(prefab->gameObject(), parent);
        auto* slot = copy ? copy->GetComponent<UISkillbarSlot>() : nullptr;
        if (!slot) break;
        if (auto* rt = copy->GetComponent<engine::RectTransform>()) rt->ForceUpdateRectTransforms();
        slot->skillIndex = i;
        if (engine::Image* img = slot->image.get()) {
            img->color = engine::Color::white;
            const Skill& skill = playerSkills->skills[static_cast<std::size_t>(i)];
            // The image is asked for only when the skill is known; otherwise the template's sprite
            // stays.
            if (skill_view::Known(skill)) img->sprite = skill.image();
        }
        skillBarSlots.emplace_back(slot);
    }
    // The first refresh comes a full period later. Until then a new slot shows the template's
    // state, apart from its index and icon.
    InvokeRepeating(&UISkillList::UpdateDate, kRefreshSeconds, kRefreshSeconds);
}

// Shows the button only below the maximum level and while CanUpgrade agrees, and binds its click
// to this skill. skillIndex is not checked here: the caller must pass a valid index into skills.
void UISkillList::RefreshUpgradeButton(UISkillbarSlot& slot, int skillIndex) {
    PlayerSkills* s = skills.get();
    engine::Button* upgrade = slot.upgradeButton.get();
    if (!s || !upgrade) return;
    const Skill& skill = s->skills[static_cast<std::size_t>(skillIndex)];
    const bool can = skill.level < skill.maxLevel() && s->CanUpgrade(skill);
    Show(upgrade->gameObject(), can);
    if (!can) return;
    // The handler holds a Ref rather than a bare this and asks it again on the click, so a panel
    // that is gone by then is skipped.
    engine::Ref<UISkillList> self(this);
    Extensions::SetListener(upgrade->onClick, [self, skillIndex] {
        if (UISkillList* list = self.get()) list->UpgradeSkill(skillIndex);
    });
}

void UISkillList::UpgradeSkill(int skillIndex) {
    PlayerSkills* s = skills.get();
    if (!s || skillIndex < 0 || skillIndex >= static_cast<int>(s->skills.size())) return;
    const bool isUpgrade = s->Upgrade(skillIndex);
    engine::Debug::Log(std::string("==================isUpgrade : ") +
                       (isUpgrade ? "True" : "False"));
    if (!isUpgrade) return;
    // Read after Upgrade, so the test below sees the skill as the call left it. A skill now at its
    // maximum level loses its button at once instead of at the next refresh.
    const Skill& skill = s->skills[static_cast<std::size_t>(skillIndex)];
    const bool again = skill.level < skill.maxLevel() && s->CanUpgrade(skill);
    for (auto& ref : skillBarSlots) {
        UISkillbarSlot* slot = ref.get();
        if (!slot || slot->skillIndex != skillIndex) continue;
        if (engine::Button* b = slot->upgradeButton.get(); b && !again)
            b->gameObject()->SetActive(false);
    }
}

// Works on the references stored by ResetPlayerSkill. The skill in slot i is the one named by bar
// entry i, so index can differ from i, and the clicks are bound to index. A slot whose entry names
// no known skill is left as it was.
void UISkillList::UpdateDate() {
    engine::GameObject* caster = player.get();
    PlayerSkills* s = skills.get();
    if (!caster || !s) return;
    const Skillbar* bar = skillbar.get();
    const int count = static_cast<int>(s->skills.size());
    for (int i = 0; i < count; ++i) {
        // Skills, slots and bar entries can differ in number, so i is held within all three before
        // any of them is indexed.
        if (i >= static_cast<int>(skillBarSlots.size())) break;
        UISkillbarSlot* slot = skillBarSlots[static_cast<std::size_t>(i)].get();
        if (!slot || !bar || i >= Skillbar::kSlotCount) continue;
        const int index = s->GetSkillIndexByName(bar->slots[static_cast<std::size_t>(i)].reference);
        if (index < 0 || index >= count) continue;
        const Skill& skill = s->skills[static_cast<std::size_t>(index)];
        if (!skill_view::Known(skill)) continue;

        Show(slot->unlernedOverlay, skill.level == 0);
        Show(slot->amountOverlay, skill.level > 0);
        RefreshUpgradeButton(*slot, index);
        // An unlearned skill ends here: its cast button, tooltip and cooldown parts are not
        // touched.
        if (skill.level <= 0) continue;

        if (engine::Button* cast = slot->button.get()) {
            cast->SetInteractable(skill.CanCast(caster));
            engine::Ref<PlayerSkills> who(s);
            engine::Ref<engine::GameObject> casterRef(caster);
            // Checked again on the click: the refresh runs once a second, so the button can
            // still look ready after a cast started its cooldown.
            Extensions::SetListener(cast->onClick, [who, casterRef, index] {
                PlayerSkills* owner = who.get();
                if (!owner || index >= static_cast<int>(owner->skills.size())) return;
                if (owner->skills[static_cast<std::size_t>(index)].CanCast(casterRef.get()))
                    owner->StartCast(index);
            });
        }
        if (UIShowToolTip* tip = slot->tooltip.get()) {
            tip->SetEnabled(true);
            tip->text = skill.ToolTip(false);
        }
        // Sampled once per refresh, so the overlay can stay up to about a second after the
        // cooldown has run out.
        Show(slot->cooldownOverlay, skill.CooldownRemaining() > 0);
        if (engine::Image* circle = slot->cooldownCircle.get())
            circle->SetFillAmount(skill_view::CooldownFill(skill));
        if (engine::Text* amount = slot->amountText.get())
            amount->text = std::to_string(skill.level);
    }
}

}  // namespace game
