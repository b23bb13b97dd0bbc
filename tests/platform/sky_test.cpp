/*
 * Runs the weather cycle and the flock's flight against game time. MakeSky builds a sky from
 * preset names and an interval, and the tests then advance the engine and read the current preset,
 * the change count and the events. Since the cycle counts game time, a time scale of zero must
 * hold it still. The flock test moves one object towards a target and checks its speed, its
 * heading and where it stops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/flock.h"
#include "platform/sky.h"

namespace {

using engine::GameObject;
using engine::SkySystem;
using engine::Vector3;

class SkySystemTest : public testing_support::EngineTest {
  protected:
    SkySystem* MakeSky(std::vector<std::string> names, float interval) {
        // The scope stays open until the function returns, so the presets and the interval are in
        // place before it closes.
        engine::BuildScope scope;
        auto* sky = GameObject::Create("Sky")->AddComponent<SkySystem>();
        for (auto& n : names)
            sky->presets.push_back({n});
        sky->changeInterval = interval;
        return sky;
    }
};

TEST_F(SkySystemTest, TurnsToTheNextPresetEveryIntervalOfGameTime) {
    SkySystem* sky = MakeSky({"Clear", "Rain", "Cloudy"}, 1.0f);
    std::vector<std::string> seen;
    auto sub = sky->OnWeatherChanged.Subscribe(
        [&](const engine::WeatherPreset& p) { seen.push_back(p.name); });
    EXPECT_EQ(SkySystem::instance.get(), sky);
    EXPECT_TRUE(sky->available());
    EXPECT_EQ(sky->currentWeather()->name, "Clear");
    Run(0.9);
    EXPECT_TRUE(seen.empty());
    engine().SetTimeScale(0.0f);  // game time stands still
    Run(5.0);
    EXPECT_TRUE(seen.empty());
    engine().SetTimeScale(1.0f);
    Run(2.2);  // 3.1 s of game time
    // Changes fall at 1, 2 and 3 s; the third goes past the last preset and wraps round to the
    // first.
    EXPECT_EQ(seen, (std::vector<std::string>{"Rain", "Cloudy", "Clear"}));
    EXPECT_EQ(sky->changes(), 3);

    // A named preset is taken at once and restarts the interval; an unknown name is refused.
    EXPECT_TRUE(sky->SetWeather("Cloudy"));
    // Names are compared with their case: "rain" is not "Rain", and the weather stays as it was.
    EXPECT_FALSE(sky->SetWeather("rain"));
    EXPECT_EQ(sky->currentWeather()->name, "Cloudy");
    EXPECT_EQ(seen.back(), "Cloudy");
}

TEST_F(SkySystemTest, WithoutPresetsItIsUnavailable) {
    SkySystem* sky = MakeSky({}, 1.0f);
    Run(3.0);
    EXPECT_FALSE(sky->available());
    EXPECT_EQ(sky->currentWeather(), nullptr);
    EXPECT_EQ(sky->changes(), 0);
    EXPECT_TRUE(log_.Contains("no weather presets"));
    SkySystem* off = MakeSky({"Clear"}, 0.0f);
    off->SetEnabled(false);
    EXPECT_FALSE(off->available());
}

TEST_F(SkySystemTest, FlockControllerFliesToItsTarget) {
    GameObject* flock = GameObject::Create("Flock");
    auto* c = flock->AddComponent<engine::FlockController>();
    c->speed = 5.0f;
    Run(1.0);  // no target: it stays
    EXPECT_EQ(flock->transform()->position(), Vector3::zero);
    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition({20, 0, 0});
    c->target = player->transform();
    Run(1.0);
    // 5 units per second for one second along +x, with the flock also turned to face that way.
    EXPECT_NEAR(flock->transform()->position().x, 5.0f, 0.1f);
    EXPECT_GT(flock->transform()->forward().x, 0.99f);
    // Ten seconds at this speed would cover 50 units, far more than the 15 left, so it has to stop
    // by itself.
    Run(10.0);  // it stops short of the target
    EXPECT_NEAR(flock->transform()->position().x, 20.0f - c->arriveDistance, 1e-3f);
}

}  // namespace
