#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Every static of the game that lives for one run registers a reset here; creating an engine
// runs them all, so each engine (each test) starts from the defaults.
class ResetRegistry {
  public:
    static void Add(std::function<void()> reset) { Resets().push_back(std::move(reset)); }
    static void ResetAll() {
        for (auto& r : Resets())
            r();
    }

  private:
    static std::vector<std::function<void()>>& Resets() {
        static std::vector<std::function<void()>> resets;
        return resets;
    }
};

// A per-run static value: starts at its initial value with every new engine.
template <class T>
class PerRun {
  public:
    PerRun() : PerRun(T{}) {}
    template <class U>
    PerRun(U&& initial) : value_(std::forward<U>(initial)) {
        ResetRegistry::Add([this, init = value_] { value_ = init; });
    }
    PerRun(const PerRun&) = delete;
    PerRun& operator=(const PerRun&) = delete;

    template <class U>
    PerRun& operator=(U&& v) {
        value_ = std::forward<U>(v);
        return *this;
    }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T& get() { return value_; }
    const T& get() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

  private:
    T value_;
};

}  // namespace engine
