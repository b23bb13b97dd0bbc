#include "platform/routine.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/routine_task.h"

namespace engine {

// ---------------------------------------------------------------- frames

namespace {

// Coroutine frames by size class, carved from blocks and reused: a game starts and ends routines
// all the time, and frames packed without allocator headers keep the per-frame pass over them
// dense. Routines run on the engine's thread only, so the pool takes no lock. It lives as long as
// the process (a frame may outlive any other static). Under the address sanitizer frames come
// from the heap, so that a frame used after its routine ended is still reported.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif

class FramePool {
  public:
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 512;  // bigger frames go to the heap
    static constexpr std::size_t kBlock = 64 * 1024;

    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (!free_[c]) Refill(c);
        Node* n = free_[c];
        free_[c] = n->next;
        return n;
    }
    void Give(void* frame, std::size_t size) { Push(frame, ClassOf(size)); }

  private:
    struct Node {
        Node* next;
    };
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }
    void Push(void* frame, std::size_t c) {
        auto* n = static_cast<Node*>(frame);
        n->next = free_[c];
        free_[c] = n;
    }
    void Refill(std::size_t c) {
        const std::size_t bytes = c * kGrain;
        blocks_.push_back(std::make_unique<std::byte[]>(kBlock));
        std::byte* block = blocks_.back().get();
        // Handed out from the front of the block first.
        for (std::size_t off = (kBlock / bytes) * bytes; off >= bytes; off -= bytes)
            Push(block + off - bytes, c);
    }
    Node* free_[kLargest / kGrain + 1] = {};
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
};

FramePool& Pool() {
    static FramePool& pool = *new FramePool;
    return pool;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (!kPoolFrames || size > FramePool::kLargest) return ::operator new(size);
    return Pool().Take(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!kPoolFrames || size > FramePool::kLargest) {
        ::operator delete(frame, size);
        return;
    }
    Pool().Give(frame, size);
}

// ---------------------------------------------------------------- awaiting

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
