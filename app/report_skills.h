#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/object.h"
#include "platform/ui/ui_event.h"

namespace game {
class PlayerSkills;
}

namespace host {

// The skills section of the report, counted from the game itself: a cast is the player's
// onSkillCastStarted, an upgrade each level a skill has risen since the player's skills first
// started in the run (its stored levels loaded). Follows the player across scenes.
class SkillsReport {
  public:
    SkillsReport() = default;
    SkillsReport(const SkillsReport&) = delete;
    SkillsReport& operator=(const SkillsReport&) = delete;
    ~SkillsReport();

    // Once a frame: listens to a new player's skills, and reads the levels.
    void Tick();
    // {"skills": [{"name", "level", "coolingDown", "casts", "upgrades"}], "casts", "upgrades",
    //  "taps"}
    nlohmann::json Summary() const;

  private:
    void Follow(game::PlayerSkills* skills);

    engine::Ref<game::PlayerSkills> followed_;
    engine::UIEvent<>::ListenerId listener_ = 0;
    struct Entry {
        std::string name;
        int firstLevel = 0;  // when the player's skills first started in the run
        int level = 0;       // as last seen
        bool known = false;  // its levels have been read
        int casts = 0;
    };
    Entry& EntryFor(const std::string& name);

    std::vector<Entry> entries_;  // in the order the player's skills came
};

}  // namespace host
