#pragma once

#include <array>
#include <string>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/object.h"

namespace game {

class PlayerSkills;

struct SkillbarEntry {
    std::string reference;  // a skill name
    engine::KeyCode hotKey = engine::KeyCode::None;
};

// The six hot-key slots the HUD's skill buttons show: slot i names skill i.
class Skillbar : public engine::Script {
  public:
    static constexpr int kSlotCount = 6;

    Skillbar();
    Skillbar(const Skillbar&) = default;

    engine::Ref<PlayerSkills> skills;
    std::array<SkillbarEntry, kSlotCount> slots;

    void LoadSkillbar();
    // Writes each slot's reference under the object's name + "_skillbar_" + slot index.
    void SaveSkillbar() const;

    void Start() override;
};

}  // namespace game
