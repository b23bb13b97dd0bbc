#pragma once

#include <exception>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"

namespace engine {

// A stored callback, optionally bound to a scene object. A bound callback whose object has since
// been destroyed is skipped with a log line instead of reaching into a dead object.
template <class... Args>
class Callback {
  public:
    Callback() = default;
    Callback(std::nullptr_t) {}
    // An unbound callback (a free function or a lambda that owns what it uses).
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, Args...> &&
                                                !std::is_same_v<std::decay_t<F>, Callback> &&
                                                !std::is_same_v<std::decay_t<F>, std::nullptr_t>>>
    Callback(F f) : fn_(std::move(f)) {}
    // A callback that runs only while `target` lives.
    template <class F>
    Callback(Object* target, F f, std::string label = {})
        : target_(target), fn_(std::move(f)), label_(std::move(label)) {}

    // `method` of `target`, skipped once the target is gone.
    template <class T>
    static Callback Bind(T* target, void (T::*method)(Args...), std::string label = {}) {
        return Callback(
            target, [target, method](Args... a) { (target->*method)(a...); }, std::move(label));
    }

    explicit operator bool() const { return static_cast<bool>(fn_); }
    // The callback was bound to an object that has been destroyed.
    bool TargetGone() const { return target_.IsDestroyed(); }
    const std::string& label() const { return label_; }

    // Runs the callback; false (with a log line) when its target is gone, false when empty.
    bool Invoke(Args... args) const {
        if (!fn_) return false;
        if (target_.IsDestroyed()) {
            Debug::Log("Callback " + (label_.empty() ? std::string("(unnamed)") : label_) +
                       " skipped: its target was destroyed");
            return false;
        }
        fn_(args...);
        return true;
    }
    bool operator()(Args... args) const { return Invoke(args...); }

  private:
    RefBase target_;
    std::function<void(Args...)> fn_;
    std::string label_;
};

// Several callbacks run in turn. Subscribers whose target is gone are dropped; an exception
// thrown by one is reported through `onError` (default: logged) and the others still run.
template <class... Args>
class CallbackList {
  public:
    CallbackList() = default;
    CallbackList(Callback<Args...> first) { Add(std::move(first)); }

    void Add(Callback<Args...> cb) {
        if (cb) items_.push_back(std::move(cb));
    }
    void Clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    std::size_t size() const { return items_.size(); }

    // Returns how many ran.
    int Invoke(Args... args) {
        std::erase_if(items_, [](const Callback<Args...>& c) {
            if (!c.TargetGone()) return false;
            Debug::Log("Callback " + c.label() + " dropped: its target was destroyed");
            return true;
        });
        const std::vector<Callback<Args...>> run = items_;  // a subscriber may change the list
        int ran = 0;
        for (const auto& c : run) {
            try {
                if (c.Invoke(args...)) ++ran;
            } catch (const std::exception& e) {
                ReportError(e.what());
            } catch (...) {
                ReportError("unknown error");
            }
        }
        return ran;
    }

    std::function<void(const std::string&)> onError;

  private:
    void ReportError(const std::string& what) {
        if (onError) {
            onError(what);
        } else {
            Debug::LogError("Error invoking callback: " + what);
        }
    }
    std::vector<Callback<Args...>> items_;
};

}  // namespace engine
