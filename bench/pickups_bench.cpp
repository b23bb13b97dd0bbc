/*
 * Measures what 200 resting pickups add to a frame by timing single engine steps in one world,
 * before and after the pickups exist. The camera, item manager and player are present in both
 * phases, so the difference of the two medians is the pickups' share. The order matters: the
 * baseline comes first, then the pickups are spawned, left to settle and given a long lifetime
 * before the timed loop starts.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "content/content.h"
#include "core/player.h"
#include "items/dropped_item_pickup.h"
#include "items/item_manager.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes a copy because nth_element reorders its input. An even count gives the upper middle value:
// {4, 1, 3, 2} returns 3.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

// The simulated step is fixed at a sixtieth of a second; the result is the real time it took.
double StepMicros(engine::Engine& e) {
    const auto t0 = Clock::now();
    e.Step(16667);
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// A frame with 200 resting world pickups (the default world model with its drop effect), all
// 40 m or more from the player. share_us is the frame's median time less the median of the
// same world without them.
void BM_FrameWith200PickupsOutOfRange(benchmark::State& state) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    engine::Engine e;
    content::RegisterAll();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    auto* db = engine::GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
    engine::GameObject* player = engine::GameObject::Create("Player");
    player->SetTag("Player");
    player->AddComponent<game::Player>();

    std::vector<double> baseline;
    // Fifty simulated seconds, run before the benchmark loop so that they stay out of the
    // library's own timing.
    for (int i = 0; i < 3000; ++i)
        baseline.push_back(StepMicros(e));

    engine::GameObject* model = engine::Resources::Load<engine::GameObject>("Items/DroppedItem");
    if (!model) {
        state.SkipWithError("no world model template");
        return;
    }
    for (int i = 0; i < 200; ++i) {
        // The angle step is a two-hundredth of a full turn, so the pickups form one ring with
        // radii from 40 to 59 m. Pickup 50 is a quarter turn round at radius 50, close to (0, 0,
        // 50).
        const float a = static_cast<float>(i) * 0.0314159f;
        const float r = 40.0f + static_cast<float>(i % 20);
        const engine::Vector3 at(std::cos(a) * r, 0.0f, std::sin(a) * r);
        engine::GameObject* obj = engine::Instantiate(model, at, engine::Quaternion::identity);
        auto* pickup = obj->GetComponent<game::DroppedItemPickup>();
        pickup->Initialize(db->CreateItemInstance(1031, 1), 1, at);
    }
    // Two simulated seconds.
    for (int i = 0; i < 120; ++i)
        e.Step(16667);  // dropped, landed and pickable
    // Their configuration gave them 30 s: they stay for the whole run instead.
    for (const auto& p : game::DroppedItemPickup::Live())
        p->lifetime = 1e9f;
    // Together with the count after the loop, this shows that the measured frames carried the full
    // 200 pickups.
    if (game::DroppedItemPickup::Live().size() != 200) {
        state.SkipWithError("pickups missing");
        return;
    }

    std::vector<double> micros;
    // Room for 65,536 samples, so the vector seldom has to grow between frames.
    micros.reserve(1 << 16);
    for (auto _ : state)
        micros.push_back(StepMicros(e));
    const double with = Median(micros);
    state.counters["frame_median_us"] = with;
    state.counters["share_us"] = with - Median(baseline);
    int resting = 0;
    for (const auto& p : game::DroppedItemPickup::Live())
        if (!p->isPickedUp) ++resting;
    if (resting != 200) state.SkipWithError("pickups were taken or expired");
}
BENCHMARK(BM_FrameWith200PickupsOutOfRange)->Unit(benchmark::kMicrosecond);

}  // namespace
