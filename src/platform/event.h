#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/per_run.h"

namespace engine {

// Unsubscribes when dropped. Copying gives an empty subscription, so components that hold one
// can still be cloned from templates (templates never subscribe).
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<void> state, void (*unsubscribe)(void*, std::uint64_t),
                 std::uint64_t id)
        : state_(std::move(state)), unsubscribe_(unsubscribe), id_(id) {}
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription& other) {
        if (this != &other) Reset();
        return *this;
    }
    Subscription(Subscription&& other) noexcept { Swap(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            Swap(other);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto s = state_.lock()) unsubscribe_(s.get(), id_);
        state_.reset();
        unsubscribe_ = nullptr;
        id_ = 0;
    }
    bool Active() const { return !state_.expired(); }

  private:
    void Swap(Subscription& o) {
        std::swap(state_, o.state_);
        std::swap(unsubscribe_, o.unsubscribe_);
        std::swap(id_, o.id_);
    }
    std::weak_ptr<void> state_;
    void (*unsubscribe_)(void*, std::uint64_t) = nullptr;
    std::uint64_t id_ = 0;
};

// A process-wide or per-object event. Subscribing, unsubscribing and destroying a listener while
// the event is being raised are safe: listeners added during a raise wait for the next one, and
// removed listeners are not called again.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    Event() : state_(std::make_shared<State>()) {}
    // A copied event starts without listeners: listeners belong to the original.
    Event(const Event&) : state_(std::make_shared<State>()) {}
    Event& operator=(const Event&) { return *this; }

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        std::uint64_t id = ++state_->nextId;
        state_->slots.push_back({id, std::move(handler), false});
        return Subscription(std::weak_ptr<void>(std::static_pointer_cast<void>(state_)),
                            &Event::Unsubscribe, id);
    }

    template <class... CallArgs>
    void Raise(CallArgs&&... args) const {
        std::shared_ptr<State> keep = state_;
        ++keep->depth;
        const std::size_t count = keep->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (keep->slots[i].removed) continue;
            Handler h = keep->slots[i].handler;  // the slot may move if a handler subscribes
            h(args...);
        }
        if (--keep->depth == 0 && keep->dirty) keep->Compact();
    }
    template <class... CallArgs>
    void operator()(CallArgs&&... args) const {
        Raise(std::forward<CallArgs>(args)...);
    }

    std::size_t ListenerCount() const {
        std::size_t n = 0;
        for (auto& s : state_->slots)
            n += s.removed ? 0 : 1;
        return n;
    }
    void Clear() {
        for (auto& s : state_->slots)
            s.removed = true;
        state_->dirty = true;
        if (state_->depth == 0) state_->Compact();
    }

  private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool removed;
    };
    struct State {
        std::vector<Slot> slots;
        std::uint64_t nextId = 0;
        int depth = 0;
        bool dirty = false;
        void Compact() {
            std::erase_if(slots, [](const Slot& s) { return s.removed; });
            dirty = false;
        }
    };
    static void Unsubscribe(void* raw, std::uint64_t id) {
        auto* state = static_cast<State*>(raw);
        for (auto& s : state->slots) {
            if (s.id == id && !s.removed) {
                s.removed = true;
                state->dirty = true;
            }
        }
        if (state->depth == 0 && state->dirty) state->Compact();
    }
    std::shared_ptr<State> state_;
};

// A static event of a game class: loses its listeners with every new engine.
template <class... Args>
class StaticEvent : public Event<Args...> {
  public:
    StaticEvent() {
        ResetRegistry::Add([this] { this->Clear(); });
    }
    StaticEvent(const StaticEvent&) = delete;
    StaticEvent& operator=(const StaticEvent&) = delete;
};

}  // namespace engine
