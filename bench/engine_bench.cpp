/*
 * Times an engine step over many scripts, some overriding Update and some with no hook. Both
 * benchmarks create their objects and take one step before the timed loop.
 */
#include <benchmark/benchmark.h>

#include "platform/engine.h"

namespace {

class Ticker : public engine::Script {
  public:
    void Update() override { benchmark::DoNotOptimize(this); }
};

// No per-frame hook: must cost nothing in a frame.
class Idle : public engine::Script {};

void BM_FrameWithUpdatingScripts(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        engine::GameObject::Create("t")->AddComponent<Ticker>();
    // An untimed step keeps first-frame work for the new objects out of the measurement.
    e.Step(16667);
    for (auto _ : state)
        e.Step(16667);
    // Counts n items per frame, so the reported rate is per script.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithUpdatingScripts)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithIdleScripts(benchmark::State& state) {
    engine::Engine e;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        engine::GameObject::Create("i")->AddComponent<Idle>();
    e.Step(16667);
    for (auto _ : state)
        e.Step(16667);
}
// Arg 0 times a frame without scripts, the baseline for the 10,000 idle ones.
BENCHMARK(BM_FrameWithIdleScripts)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
