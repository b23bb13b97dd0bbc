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
        if (p.task) p.task->engine->SlotOf(*p.task).current = p.continuation;
        return p.continuation;
    }
    if (p.task) p.task->engine->EndTask(*p.task);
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
    if (child.task) child.task->engine->SlotOf(*child.task).current = handle_;
    return handle_;
}

detail::WaitAwaiter WaitForFixedUpdate::operator co_await() const {
    Engine& engine = Engine::Current();
    engine.AddFixedWaiter();
    return {WaitKind::FixedUpdate, 0, nullptr, engine.fixedStepCount()};
}

namespace detail {
void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    task->untilMicros = untilMicros;
    task->predicate = predicate;
    task->fixedStep = fixedStep;
    task->engine->SlotOf(*task).SetKind(kind);
}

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
