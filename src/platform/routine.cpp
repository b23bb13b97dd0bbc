#include "platform/routine.h"

#include <exception>

#include "platform/engine.h"
#include "platform/log.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.task) p.task->current = p.continuation;
        return p.continuation;
    }
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Debug::LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        Debug::LogError("Routine stopped by an unknown exception");
    }
}

std::coroutine_handle<> Routine::await_suspend(
    std::coroutine_handle<promise_type> caller) noexcept {
    promise_type& child = handle_.promise();
    child.continuation = caller;
    child.task = caller.promise().task;
    if (child.task) child.task->current = handle_;
    return handle_;
}

detail::WaitAwaiter WaitForFixedUpdate::operator co_await() const {
    Engine::Current().AddFixedWaiter();
    return {WaitState::Kind::FixedUpdate};
}

namespace detail {
std::int64_t GameMicrosNow() {
    return Engine::Current().gameMicros();
}
std::int64_t RealMicrosNow() {
    return Engine::Current().realMicros();
}
std::int64_t SecondsToWaitMicros(float seconds) {
    return static_cast<std::int64_t>(static_cast<double>(seconds) * 1e6 + 0.5);
}
}  // namespace detail

}  // namespace engine
