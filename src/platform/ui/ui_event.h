#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace engine {

// The event of a UI control (a click, a new value). It keeps two kinds of listeners apart:
//  - persistent listeners, bound by the scene or template builder. They are plain data of the
//    component: they are copied when a template is cloned (a bound target inside the cloned tree
//    is pointed at its copy) and RemoveAllListeners leaves them alone.
//  - code listeners, added at run time with AddListener. A copy starts without them, like
//    engine::Event, because they usually capture the original's objects.
// Invoke calls the persistent listeners, then the code listeners, each from a snapshot: listeners
// added or removed while it runs take effect on the next Invoke, and a listener may destroy the
// control that raised the event.
template <class... Args>
class UIEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    class PersistentListener {
      public:
        // Any callable taking the event's arguments.
        template <class F>
        requires(std::is_invocable_v<std::decay_t<F>&, Args...> &&
                 !std::is_same_v<std::decay_t<F>, PersistentListener>)
            PersistentListener(F&& fn)  // NOLINT: implicit so that lambdas can be pushed directly
            : call_([f = std::forward<F>(fn)](Object*, Args... args) mutable { f(args...); }) {}

        // A method of a scene object; skipped once that object is destroyed.
        template <class T>
        PersistentListener(T* target, void (T::*method)(Args...))
            : target_(target),
              targeted_(true),
              call_([method](Object* o, Args... args) { (static_cast<T*>(o)->*method)(args...); }) {
        }
        template <class T>
        requires(sizeof...(Args) > 0) PersistentListener(T* target, void (T::*method)())
            : target_(target),
              targeted_(true),
              call_([method](Object* o, Args...) { (static_cast<T*>(o)->*method)(); }) {}

        // The bound object (null for plain callables and for destroyed targets).
        Object* target() const { return target_.get(); }
        bool hasTarget() const { return targeted_; }

        void operator()(Args... args) const {
            Object* o = target_.get();
            if (targeted_ && !o) return;
            call_(o, args...);
        }

      private:
        Ref<Object> target_;
        bool targeted_ = false;
        std::function<void(Object*, Args...)> call_;
    };

    UIEvent() = default;
    UIEvent(const UIEvent& other) : persistent(other.persistent) {}
    UIEvent& operator=(const UIEvent& other) {
        persistent = other.persistent;
        return *this;
    }

    // Bound by scene builders; see the class comment.
    std::vector<PersistentListener> persistent;

    void AddPersistentListener(PersistentListener listener) {
        persistent.push_back(std::move(listener));
    }
    template <class T, class M>
    void AddPersistentListener(T* target, M method) {
        persistent.emplace_back(target, method);
    }
    std::size_t persistentCount() const { return persistent.size(); }

    ListenerId AddListener(Listener fn) {
        const ListenerId id = ++nextId_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    bool RemoveListener(ListenerId id) {
        return std::erase_if(listeners_, [id](const Slot& s) { return s.id == id; }) > 0;
    }
    // Code listeners only; persistent ones stay.
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        const std::vector<PersistentListener> bound = persistent;
        std::vector<Slot> added = listeners_;
        for (const auto& p : bound)
            p(args...);
        for (auto& s : added)
            s.fn(args...);
    }

  private:
    struct Slot {
        ListenerId id;
        Listener fn;
    };
    std::vector<Slot> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace engine
