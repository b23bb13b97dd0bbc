#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

// The skills part of the host's report: each skill's level and whether it cools down, and the
// casts and upgrades made in this run.
class SkillsReport {
  public:
    static void CountCast(int skillIndex);
    static void CountUpgrade(int skillIndex);
    static int Casts();
    static int Upgrades();
    static nlohmann::json Summary();
};

}  // namespace game
