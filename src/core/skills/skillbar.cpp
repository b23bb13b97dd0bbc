/*
 * Ties six hot-key slots to the owner's skill records: the keys are set at construction, the names
 * are copied in on Start, and saving writes the names to the preferences. Slot and skill share one
 * index, so the order of the skill list decides which key goes with which skill.
 */
#include "core/skills/skillbar.h"

#include "core/skills/skills.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace game {

Skillbar::Skillbar() {
    using engine::KeyCode;
    const KeyCode keys[kSlotCount] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3,
                                      KeyCode::Alpha4, KeyCode::Alpha5, KeyCode::Alpha6};
    for (int i = 0; i < kSlotCount; ++i)
        slots[static_cast<std::size_t>(i)].hotKey = keys[i];
}

void Skillbar::Start() {
    LoadSkillbar();
}

void Skillbar::LoadSkillbar() {
    PlayerSkills* owner = skills.get();
    if (!owner) return;
    const std::size_t count = owner->skills.size();
    if (count > slots.size()) {
        engine::Debug::LogWarning("[Skillbar] " + name() + " shows the first " +
                                  std::to_string(slots.size()) + " of " + std::to_string(count) +
                                  " skills");
    }
    // With eight skills, records 0 to 5 fill the slots; with four, slots 4 and 5 keep the
    // reference they had.
    for (std::size_t i = 0; i < count && i < slots.size(); ++i)
        slots[i].reference = owner->skills[i].name;
}

void Skillbar::SaveSkillbar() const {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        engine::Prefs::SetString(gameObject()->name() + "_skillbar_" + std::to_string(i),
                                 slots[i].reference);
    }
}

}  // namespace game
