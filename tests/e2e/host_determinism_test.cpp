// A run is a function of its options: the same seed and start time on a fresh data folder give
// the same report, another seed another one.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/host_run.h"

namespace {

using testing_support::ReadJson;
using testing_support::RunHost;
using testing_support::TempFolder;

nlohmann::json Play(int seed) {
    TempFolder dir;
    const std::string report = (dir.path() / "report.json").string();
    EXPECT_EQ(RunHost("--seconds 60 --seed " + std::to_string(seed) +
                      " --start-time 2026-06-01T12:00:00Z --data-dir " +
                      (dir.path() / "data").string() + " --report " + report),
              0);
    return ReadJson(report);
}

TEST(HostDeterminism, TheSameSeedGivesTheSameRunAnotherSeedAnother) {
    const nlohmann::json first = Play(7);
    ASSERT_TRUE(first.is_object());
    ASSERT_EQ(first["activeScene"], "Scenes/Scene_1/GameScene") << "it got to play";
    EXPECT_EQ(Play(7), first);
    const nlohmann::json other = Play(8);
    ASSERT_TRUE(other.is_object());
    EXPECT_NE(other, first);
    EXPECT_NE(other["player"]["position"], first["player"]["position"]);
}

}  // namespace
