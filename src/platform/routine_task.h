#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/routine.h"

namespace engine {

class Engine;
class Script;

// What the engine reads of a started routine in every frame: the coroutine to resume and one
// word holding the frame its wait began in (low 48 bits), the wait kind and the flags (top
// byte). A routine waiting for the next frame with no flag set has a word equal to its frame,
// so one compare against the frame count finds the common case (48 bits of frames outlast any
// session). The engine keeps these by value in one array, in start order.
struct RoutineSlot {
    static constexpr int kKindShift = 48;
    static constexpr int kFlagShift = 56;
    static constexpr std::uint64_t kFrameMask = (std::uint64_t{1} << kKindShift) - 1;
    static constexpr std::uint64_t kKindMask = std::uint64_t{0xff} << kKindShift;
    static constexpr std::uint64_t kDone = std::uint64_t{1} << kFlagShift;
    static constexpr std::uint64_t kStopped = std::uint64_t{2} << kFlagShift;
    static constexpr std::uint64_t kEnded = kDone | kStopped;

    std::coroutine_handle<> current;  // the innermost coroutine of the routine: where it resumes
    std::uint64_t state = 0;

    std::uint64_t frame() const { return state & kFrameMask; }
    WaitKind kind() const { return static_cast<WaitKind>((state & kKindMask) >> kKindShift); }
    bool ended() const { return (state & kEnded) != 0; }
    void SetKind(WaitKind k) {
        state = (state & ~kKindMask) | (static_cast<std::uint64_t>(k) << kKindShift);
    }
};

// The rest of a started routine, read only by the waits that need it. It keeps its address for
// as long as the routine lives (the promises of its coroutines point at it); its slot moves
// when the engine drops ended routines, and the engine keeps `slot` up to date.
struct RoutineTask {
    Engine* engine = nullptr;
    std::size_t slot = 0;
    std::uint64_t id = 0;
    Script* owner = nullptr;
    std::coroutine_handle<> root;
    std::int64_t untilMicros = 0;  // game or real clock target
    std::int64_t fixedStep = 0;    // fixed step count when a fixed-update wait began
    // WaitUntil / WaitWhile: their condition, which lives in the routine's own frame for as long
    // as the routine waits on it (never copied).
    const std::function<bool()>* predicate = nullptr;
};

}  // namespace engine
