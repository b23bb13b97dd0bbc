// What the host's own ad calls wait for.
#include "autopilot_ads.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "full_screen_ad.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "scheduler.h"

namespace host {
namespace {

class AdsHostTest : public testing_support::EngineTest {};

TEST_F(AdsHostTest, AdCallsWaitForEveryScreenDialogGameAdAndTheTimeScale) {
    struct Case {
        const char* name;
        std::optional<BlockerKind> blocker;
        bool visit;
        bool adUp;
        float timeScale;
        bool mayStart;
    };
    // Each row after the first changes one thing from it, so a refusal can be put down to that one
    // cause.
    const Case cases[] = {
        {"nothing in the way", std::nullopt, false, false, 1.0f, true},
        {"a screen is open", BlockerKind::Screen, false, false, 1.0f, false},
        {"a dialog waits", BlockerKind::Dialog, false, false, 1.0f, false},
        {"a mini-game runs", BlockerKind::MiniGame, false, false, 1.0f, false},
        {"a visit runs", std::nullopt, true, false, 1.0f, false},
        {"a full-screen ad is up", std::nullopt, false, true, 1.0f, false},
        {"the game is paused", std::nullopt, false, false, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        engine::SceneManager::RegisterScene("Game", [] {});
        engine::SceneManager::LoadScene("Game");
        Scheduler s;
        if (c.blocker)
            s.AddBlocker(
                {.module = "t", .name = "b", .kind = *c.blocker, .up = [] { return true; }});
        // The step never finishes, so the visit is still running when the question is asked.
        if (c.visit)
            s.AddVisit({.module = "t", .name = "v", .scene = "", .step = [](VisitStep&) {}});
        // Copied by value, because the registered check is kept outside this loop body and must
        // not refer to the row.
        const bool up = c.adUp;
        AddFullScreenAdTest("t", [up] { return up; });
        engine::Time::SetTimeScale(c.timeScale);
        // A visit begins only in a tick, so without this one the row with a running visit would
        // find nothing in the way.
        s.Tick();
        EXPECT_EQ(AdCallsMayStart(s), c.mayStart);
    }
}

}  // namespace
}  // namespace host
