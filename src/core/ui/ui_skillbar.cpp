/*
 * Redraws the hot-key bar and the skills window from the player's components every frame, so a
 * change of player, skills or items needs no notice. Both first bring the number of slot children
 * into line through BalancePrefabs, then fill the slots one by one. The bar resolves each entry's
 * name to a skill, an inventory item or a piece of equipment, while the window takes skill i for
 * slot i. Skill clicks in both end in TryCast, which checks everything again at that moment.
 */
#include "core/ui/ui_skillbar.h"

#include <string>

#include "core/player.h"
#include "core/rpg/extensions.h"
#include "core/rpg/player_equipment.h"
#include "core/rpg/player_inventory.h"
#include "core/skills/scriptable_skill.h"
#include "core/skills/skillbar.h"
#include "core/skills/skills.h"
#include "core/ui/skill_view.h"
#include "core/ui/ui_utils.h"
#include "platform/input.h"

namespace game {

namespace {

void Show(engine::GameObject* g, bool shown) {
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

// Hides or shows the overlay but sets the fill in either case, so a slot that changes its content
// does not keep an old circle.
void SetCooldown(UISkillbarSlot& slot, bool shown, float fill) {
    Show(slot.cooldownOverlay.get(), shown);
    if (engine::Image* c = slot.cooldownCircle.get()) c->SetFillAmount(fill);
}

// Switching the component off also removes an open tip through its OnDisable. The old text stays
// in it, unused until the tooltip is on again.
void SetTooltip(UIShowToolTip* tip, bool on, const std::string& text) {
    if (!tip) return;
    tip->SetEnabled(on);
    if (on) tip->text = text;
}

void SetDragable(UIDragAndDropable* drag, bool value) {
    if (drag) drag->dragable = value;
}

// An empty slot gets a fully transparent colour besides losing its sprite, so its image stays
// invisible.
void SetIcon(engine::Image* img, std::shared_ptr<engine::Sprite> sprite, bool opaque) {
    if (!img) return;
    img->color = opaque ? engine::Color::white : engine::Color(0, 0, 0, 0);
    img->sprite = std::move(sprite);
}

// Casts skill i when it can be cast now (clicks and hot keys alike).
void TryCast(PlayerSkills* skills, engine::GameObject* caster, int index) {
    // The index was captured when the click was bound and the list may have shrunk since, so the
    // range is tested before the skill is read.
    if (!skills || index < 0 || index >= static_cast<int>(skills->skills.size())) return;
    if (skills->skills[static_cast<std::size_t>(index)].CanCast(caster)) skills->StartCast(index);
}

}  // namespace

void UISkillbar::Update() {
    engine::GameObject* caster = Player::player.get();
    // Done before the early return, or the panel would stay on screen after the player is gone.
    Show(panel.get(), caster != nullptr);
    if (!caster) return;
    auto* bar = caster->GetComponent<Skillbar>();
    auto* skills = caster->GetComponent<PlayerSkills>();
    auto* inventory = caster->GetComponent<PlayerInventory>();
    auto* equipment = caster->GetComponent<PlayerEquipment>();
    engine::Transform* parent = content.get();
    const UISkillbarSlot* prefab = slotPrefab.get();
    if (!bar || !parent) return;
    UIUtils::BalancePrefabs(prefab ? prefab->gameObject() : nullptr, Skillbar::kSlotCount, parent);

    const engine::Ref<engine::GameObject> casterRef(caster);
    // Without a prefab no children are added, so there may be fewer of them than entries; the
    // child count bounds the loop too.
    for (int i = 0; i < Skillbar::kSlotCount && i < parent->childCount(); ++i) {
        auto* slot = parent->GetChild(i)->gameObject()->GetComponent<UISkillbarSlot>();
        if (!slot) continue;
        SkillbarEntry& entry = bar->slots[static_cast<std::size_t>(i)];
        if (UIDragAndDropable* drag = slot->dragAndDropable.get())
            drag->gameObject()->SetName(std::to_string(i));
        // An entry holds just a name, looked up anew in each list. A negative index means that the
        // name was not found or that the player lacks the component.
        const int skillIndex = skills ? skills->GetSkillIndexByName(entry.reference) : -1;
        const int invIndex = inventory ? inventory->GetItemIndexByName(entry.reference) : -1;
        const int equipIndex = equipment ? equipment->GetItemIndexByName(entry.reference) : -1;
        engine::Button* button = slot->button.get();
        // A hot key counts only while no text field has the focus, so typing its letter does not
        // set the slot off.
        const bool keyDown = engine::Input::GetKeyDown(entry.hotKey) && !UIUtils::AnyInputActive();

        // The order of the branches decides when a name is in several lists: skill, then
        // inventory, then equipment. A skillIndex of 0 or more also proves that skills is not
        // null.
        if (skillIndex >= 0 &&
            skill_view::Known(skills->skills[static_cast<std::size_t>(skillIndex)])) {
            const Skill& skill = skills->skills[static_cast<std::size_t>(skillIndex)];
            const bool canCast = skill.CanCast(caster);
            if (keyDown && canCast) skills->StartCast(skillIndex);
            if (button) {
                button->SetInteractable(canCast);
                // The handler outlives this frame, so it keeps Refs and resolves them on the click
                // instead of holding the raw pointers.
                engine::Ref<PlayerSkills> who(skills);
                Extensions::SetListener(button->onClick, [who, casterRef, skillIndex] {
                    TryCast(who.get(), casterRef.get(), skillIndex);
                });
            }
            SetTooltip(slot->tooltip.get(), true, skill.ToolTip(false));
            SetDragable(slot->dragAndDropable.get(), true);
            SetIcon(slot->image.get(), skill.image(), true);
            const float remaining = skill.CooldownRemaining();
            SetCooldown(*slot, remaining > 0, skill_view::CooldownFill(skill));
            if (engine::Text* t = slot->cooldownText.get())
                t->text = skill_view::WholeSeconds(remaining);
            // The slot may have shown an item before, whose amount overlay would otherwise stay
            // on.
            Show(slot->amountOverlay.get(), false);
            continue;
        }

        const ItemSlot* itemSlot = nullptr;
        if (invIndex >= 0) {
            itemSlot = &inventory->slots[static_cast<std::size_t>(invIndex)];
        } else if (equipIndex >= 0) {
            itemSlot = &equipment->slots[static_cast<std::size_t>(equipIndex)];
        }
        if (itemSlot && skill_view::KnownItem(itemSlot->item.name)) {
            if (invIndex >= 0) {
                if (keyDown) inventory->UseItem(invIndex);
                if (button) {
                    engine::Ref<PlayerInventory> inv(inventory);
                    Extensions::SetListener(button->onClick, [inv, invIndex] {
                        if (PlayerInventory* p = inv.get()) p->UseItem(invIndex);
                    });
                }
            } else if (button) {
                // An equipped item has no action here: its click gets an empty handler, though the
                // button stays interactable like that of an inventory item.
                Extensions::SetListener(button->onClick, [] {});
            }
            if (button) button->SetInteractable(true);
            SetTooltip(slot->tooltip.get(), true, itemSlot->ToolTip());
            SetDragable(slot->dragAndDropable.get(), true);
            SetIcon(slot->image.get(), itemSlot->item.image(), true);
            SetCooldown(*slot, false, 0);
            // A single item shows no number: amount 1 hides the overlay, amount 2 shows it. The
            // text is written either way.
            Show(slot->amountOverlay.get(), itemSlot->amount > 1);
            if (engine::Text* t = slot->amountText.get())
                t->text = std::to_string(itemSlot->amount);
            continue;
        }

        // Nothing known has this name, so the player's own entry is cleared, not just its picture.
        // An item that leaves the lists loses its place for good, even if it is gained again
        // later. The lists therefore have to be filled before this runs.
        entry.reference.clear();
        if (button) button->onClick.RemoveAllListeners();
        SetTooltip(slot->tooltip.get(), false, {});
        SetDragable(slot->dragAndDropable.get(), false);
        SetIcon(slot->image.get(), nullptr, false);
        SetCooldown(*slot, false, 0);
        Show(slot->amountOverlay.get(), false);
    }
}

// Does nothing without a player or skills, so the slots then keep what they last showed.
void UISkills::Update() {
    engine::GameObject* caster = Player::player.get();
    if (!caster) return;
    auto* skills = caster->GetComponent<PlayerSkills>();
    engine::Transform* parent = content.get();
    if (!skills || !parent) return;
    const UISkillSlot* prefab = slotPrefab.get();
    const int count = static_cast<int>(skills->skills.size());
    UIUtils::BalancePrefabs(prefab ? prefab->gameObject() : nullptr, count, parent);

    const engine::Ref<engine::GameObject> casterRef(caster);
    const engine::Ref<PlayerSkills> who(skills);
    for (int i = 0; i < count && i < parent->childCount(); ++i) {
        auto* slot = parent->GetChild(i)->gameObject()->GetComponent<UISkillSlot>();
        const Skill& skill = skills->skills[static_cast<std::size_t>(i)];
        if (!slot || !skill_view::Known(skill)) continue;
        // A passive skill is told by the type of its data. It can be neither cast from its button
        // nor dragged.
        const bool passive = dynamic_cast<const PassiveSkill*>(skill.data().get()) != nullptr;
        const bool canCast = skill.CanCast(caster);
        if (UIDragAndDropable* drag = slot->dragAndDropable.get()) {
            drag->gameObject()->SetName(std::to_string(i));
            drag->dragable = !passive && skill.level > 0;
        }
        if (engine::Button* b = slot->button.get()) {
            b->SetInteractable(skill.level >= 1 && !passive && canCast);
            Extensions::SetListener(
                b->onClick, [who, casterRef, i] { TryCast(who.get(), casterRef.get(), i); });
        }
        if (engine::Image* img = slot->image.get()) {
            // White is set only once the skill is learned; at level 0 the image keeps the colour
            // it had, such as a tint from the template.
            if (skill.level > 0) img->color = engine::Color::white;
            img->sprite = skill.image();
        }
        if (engine::Text* t = slot->nameText.get())
            t->text = skill.name + " Lvl " + std::to_string(skill.level);
        if (engine::Text* t = slot->descriptionText.get()) t->text = skill.ToolTip(false);
        if (engine::Button* up = slot->upgradeButton.get()) {
            // CanUpgrade is asked only below the maximum level; a skill at its maximum has its
            // button hidden without that call.
            const bool can = skill.level < skill.maxLevel() && skills->CanUpgrade(skill);
            Show(up->gameObject(), can);
            if (can) {
                if (auto* caption = up->GetComponentInChildren<engine::Text>(true))
                    caption->text = skill.level > 0 ? "Upgrade" : "Learn";
                // The click only upgrades. The caption, level and visibility follow when the next
                // Update reads the skill again.
                Extensions::SetListener(up->onClick, [who, i] {
                    if (PlayerSkills* p = who.get()) p->Upgrade(i);
                });
            }
        }
        Show(slot->unlockedOverlay.get(), skill.level < 1);
        const float remaining = skill.CooldownRemaining();
        // The level is tested too, so an unlearned skill shows no cooldown overlay whatever time
        // remains.
        Show(slot->cooldownOverlay.get(), remaining > 0 && skill.level > 0);
        if (engine::Text* t = slot->cooldownText.get())
            t->text = skill_view::WholeSeconds(remaining);
        if (engine::Image* c = slot->cooldownCircle.get())
            c->SetFillAmount(skill_view::CooldownFill(skill));
    }
}

}  // namespace game
