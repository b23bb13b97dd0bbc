#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine is waiting for.
struct WaitState {
    enum class Kind { NextFrame, GameTime, RealTime, FixedUpdate, Until, While };
    Kind kind = Kind::NextFrame;
    std::int64_t untilMicros = 0;  // game or real clock target
    std::int64_t frame = 0;        // frame in which the wait began
    std::int64_t fixedStep = 0;    // fixed step count when the wait began
    std::function<bool()> predicate;
};

struct RoutineTask;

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
// Suspends the awaiting routine with the given wait.
struct WaitAwaiter {
    WaitState wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Game-time wait (scaled; does not advance while the time scale is 0).
struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const;
};
struct WaitForSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const;
};
struct NextFrame {
    detail::WaitAwaiter operator co_await() const;
};
struct WaitForFixedUpdate {
    detail::WaitAwaiter operator co_await() const;
};
struct WaitUntil {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const;
};
struct WaitWhile {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const;
};

}  // namespace engine
