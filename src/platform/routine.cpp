#include "platform/routine.h"

#include <exception>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine_task.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.task) p.task->current = Handle::from_address(p.continuation.address());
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

namespace detail {
void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    task->wait = wait;
    Engine& e = Engine::Current();
    task->wait.frame = e.frameCount();
    task->wait.fixedStep = e.fixedStepCount();
    task->current = h;
}
}  // namespace detail

namespace {
std::int64_t ToMicros(float seconds) {
    return static_cast<std::int64_t>(static_cast<double>(seconds) * 1e6 + 0.5);
}
detail::WaitAwaiter Make(WaitState::Kind kind) {
    detail::WaitAwaiter a;
    a.wait.kind = kind;
    return a;
}
}  // namespace

detail::WaitAwaiter WaitForSeconds::operator co_await() const {
    auto a = Make(WaitState::Kind::GameTime);
    a.wait.untilMicros = Engine::Current().gameMicros() + ToMicros(seconds);
    return a;
}
detail::WaitAwaiter WaitForSecondsRealtime::operator co_await() const {
    auto a = Make(WaitState::Kind::RealTime);
    a.wait.untilMicros = Engine::Current().realMicros() + ToMicros(seconds);
    return a;
}
detail::WaitAwaiter NextFrame::operator co_await() const {
    return Make(WaitState::Kind::NextFrame);
}
detail::WaitAwaiter WaitForFixedUpdate::operator co_await() const {
    return Make(WaitState::Kind::FixedUpdate);
}
detail::WaitAwaiter WaitUntil::operator co_await() const {
    auto a = Make(WaitState::Kind::Until);
    a.wait.predicate = predicate;
    return a;
}
detail::WaitAwaiter WaitWhile::operator co_await() const {
    auto a = Make(WaitState::Kind::While);
    a.wait.predicate = predicate;
    return a;
}

}  // namespace engine
