#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine is waiting for.
enum class WaitKind : std::uint8_t { NextFrame, GameTime, RealTime, FixedUpdate, Until, While };

// A started routine as the engine keeps it (platform/routine_task.h).
struct RoutineTask;

// A routine: a C++20 coroutine run by the engine. Start it with Script::StartRoutine; inside it,
// co_await WaitForSeconds{2}, NextFrame{}, another Routine, ...
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        RoutineTask* task = nullptr;
        // Frames come from the routines' own pool (platform/routine.cpp).
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a routine runs it as a sub-routine and resumes the caller when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> caller) noexcept;
    void await_resume() const noexcept {}

  private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine, for StopRoutine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// Suspends the awaiting routine with the given wait. The engine has already written the frame
// the wait begins in, and set the wait to the next frame, when it resumed the routine.
struct WaitAwaiter {
    WaitKind kind = WaitKind::NextFrame;
    std::int64_t untilMicros = 0;
    const std::function<bool()>* predicate = nullptr;
    std::int64_t fixedStep = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    void await_resume() const noexcept {}
};
// The next frame needs nothing written: the engine set that wait before the resume, and the
// awaiting coroutine is already the routine's current one (only awaiting a sub-routine and
// ending one change that).
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type>) const noexcept {}
    void await_resume() const noexcept {}
};
// The game and real clocks in microseconds, for the timed waits.
std::int64_t GameMicrosNow();
std::int64_t RealMicrosNow();
std::int64_t SecondsToWaitMicros(float seconds);
}  // namespace detail

// Game-time wait (scaled; does not advance while the time scale is 0).
struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const {
        return {WaitKind::GameTime, detail::GameMicrosNow() + detail::SecondsToWaitMicros(seconds)};
    }
};
struct WaitForSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const {
        return {WaitKind::RealTime, detail::RealMicrosNow() + detail::SecondsToWaitMicros(seconds)};
    }
};
struct NextFrame {
    detail::NextFrameAwaiter operator co_await() const { return {}; }
};
struct WaitForFixedUpdate {
    // Also tells the engine that the fixed steps have a routine to resume.
    detail::WaitAwaiter operator co_await() const;
};
struct WaitUntil {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const { return {WaitKind::Until, 0, &predicate}; }
};
struct WaitWhile {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const { return {WaitKind::While, 0, &predicate}; }
};

}  // namespace engine
