#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine is waiting for: plain fields the engine reads every frame.
struct WaitState {
    enum class Kind { NextFrame, GameTime, RealTime, FixedUpdate, Until, While };
    Kind kind = Kind::NextFrame;
    std::int64_t untilMicros = 0;  // game or real clock target
    std::int64_t frame = 0;        // frame in which the wait began
    std::int64_t fixedStep = 0;    // fixed step count when the wait began
    // WaitUntil / WaitWhile: their condition, which lives in the routine's own frame for as long
    // as the routine waits on it (never copied).
    const std::function<bool()>* predicate = nullptr;
};

class Script;

// One started routine as the engine keeps it: the outermost coroutine, the innermost one
// running, and its wait.
struct RoutineTask {
    // What the engine reads for every routine in every frame, first.
    std::coroutine_handle<> current;
    WaitState wait;
    bool done = false;
    bool stopped = false;
    bool running = false;
    std::uint64_t id = 0;
    Script* owner = nullptr;
    std::coroutine_handle<> root;
};

// A routine: a C++20 coroutine run by the engine. Start it with Script::StartRoutine; inside it,
// co_await WaitForSeconds{2}, NextFrame{}, another Routine, ...
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        RoutineTask* task = nullptr;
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
// and fixed step the wait begins in when it resumed the routine.
struct WaitAwaiter {
    WaitState::Kind kind = WaitState::Kind::NextFrame;
    std::int64_t untilMicros = 0;
    const std::function<bool()>* predicate = nullptr;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        RoutineTask* task = h.promise().task;
        if (!task) return;
        task->wait.kind = kind;
        if (kind != WaitState::Kind::NextFrame) {  // the others read a target or a condition
            task->wait.untilMicros = untilMicros;
            task->wait.predicate = predicate;
        }
        task->current = h;
    }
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
        return {WaitState::Kind::GameTime,
                detail::GameMicrosNow() + detail::SecondsToWaitMicros(seconds)};
    }
};
struct WaitForSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const {
        return {WaitState::Kind::RealTime,
                detail::RealMicrosNow() + detail::SecondsToWaitMicros(seconds)};
    }
};
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {WaitState::Kind::NextFrame}; }
};
struct WaitForFixedUpdate {
    // Also tells the engine that the fixed steps have a routine to resume.
    detail::WaitAwaiter operator co_await() const;
};
struct WaitUntil {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const {
        return {WaitState::Kind::Until, 0, &predicate};
    }
};
struct WaitWhile {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const {
        return {WaitState::Kind::While, 0, &predicate};
    }
};

}  // namespace engine
