/*
 * Measures what the engine spends resuming a routine against resuming a bare C++ coroutine that
 * does the same counting. The median frame of an engine without routines is taken first and later
 * subtracted, so only the extra time of a loaded frame is charged to the routines. Both sides then
 * do the same number of resumes per round, and the medians over the rounds are reported as
 * counters.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <vector>

#include "platform/engine.h"

namespace {

using Clock = std::chrono::steady_clock;

// The least coroutine there is: suspends at its start and at every await, resumed by hand.
struct Bare {
    struct promise_type {
        Bare get_return_object() {
            return Bare{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        // Creating a coroutine counts nothing; its first resume runs to the first increment.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    // There is no destructor and copies share one coroutine frame, so it must be destroyed by
    // hand, exactly once.
    std::coroutine_handle<promise_type> handle;
};

// The coroutine frame keeps the reference, so the counter must neither move nor die while the
// coroutine can still be resumed.
Bare BareLoop(std::int64_t& n) {
    for (;;) {
        ++n;
        co_await std::suspend_always{};
    }
}

// k routines on one script, each counting its frames.
class Loops : public engine::Script {
  public:
    // Must be sized before a routine starts, since Loop indexes it unchecked.
    std::vector<std::int64_t> counts;
    engine::Routine Loop(std::size_t i) {
        for (;;) {
            ++counts[i];
            co_await engine::NextFrame{};
        }
    }
};

// Takes a copy because nth_element reorders it. An even count gives the upper middle value: of
// four, the third smallest.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

double Nanos(Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count();
}

// A routine resume (a frame less an empty engine's frame, over k) beside a bare coroutine
// resume. Each iteration is one round: 20,000 / k frames, then as many loops over the bare
// coroutines, the other way round in the next round. "ratio" is the median of the rounds'.
void BM_RoutineResumeVsBareCoroutine(benchmark::State& state) {
    const auto k = static_cast<std::size_t>(state.range(0));
    // Keeps a round at 20,000 resumes per side: 200 frames for k = 100, 2 for k = 10,000. A k
    // above 20,000 would give zero frames and break the divisions below.
    const int frames = static_cast<int>(20000 / k);
    engine::Engine e;
    auto* loops = engine::GameObject::Create("loops")->AddComponent<Loops>();
    std::vector<double> empty;
    for (int i = 0; i < 2000; ++i) {
        const auto t0 = Clock::now();
        e.Step(16667);
        empty.push_back(Nanos(Clock::now() - t0));
    }
    // Must be measured before the routines start, or their cost would be subtracted from itself.
    const double emptyFrame = Median(empty);
    loops->counts.assign(k, 0);
    for (std::size_t i = 0; i < k; ++i)
        loops->StartRoutine(loops->Loop(i));
    std::vector<std::int64_t> bareCounts(k, 0);
    std::vector<Bare> bare;
    bare.reserve(k);
    for (std::size_t i = 0; i < k; ++i)
        bare.push_back(BareLoop(bareCounts[i]));

    std::vector<double> ratios, routineNs, bareNs;
    bool routinesFirst = true;
    for (auto _ : state) {
        const std::vector<std::int64_t> before = loops->counts;
        Clock::duration routineTime{}, bareTime{};
        for (int pass = 0; pass < 2; ++pass) {
            // With routinesFirst true, pass 0 runs the routines and pass 1 the bare loops; with
            // false, the reverse.
            const bool routines = (pass == 0) == routinesFirst;
            const auto t0 = Clock::now();
            if (routines) {
                for (int f = 0; f < frames; ++f)
                    e.Step(16667);
            } else {
                for (int f = 0; f < frames; ++f) {
                    for (Bare& b : bare)
                        b.handle.resume();
                }
            }
            (routines ? routineTime : bareTime) += Clock::now() - t0;
        }
        routinesFirst = !routinesFirst;
        for (std::size_t i = 0; i < k; ++i) {
            if (loops->counts[i] - before[i] != frames) {
                state.SkipWithError("a routine missed a frame");
                break;
            }
        }
        // For k = 100, a 5,000 ns frame over a 1,000 ns empty one gives 40 ns each. Noise can put
        // the difference below zero, hence the clamp.
        const double perRoutine =
            std::max(0.0, Nanos(routineTime) / frames - emptyFrame) / static_cast<double>(k);
        const double perBare = Nanos(bareTime) / frames / static_cast<double>(k);
        routineNs.push_back(perRoutine);
        bareNs.push_back(perBare);
        ratios.push_back(perBare > 0 ? perRoutine / perBare : 0.0);
    }
    benchmark::DoNotOptimize(bareCounts.data());
    for (Bare& b : bare)
        b.handle.destroy();
    state.counters["ratio"] = Median(ratios);
    state.counters["routine_ns"] = Median(routineNs);
    state.counters["bare_ns"] = Median(bareNs);
}
BENCHMARK(BM_RoutineResumeVsBareCoroutine)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
