/*
 * Keeps an animal's bounded quantities and tells listeners when they change. Stats::Update ticks
 * each stat with the frame time; Tick turns the rates into a delta that goes through Modify and
 * SetValue, where clamping happens, and Notify then raises the events.
 */
#include "platform/animal/stats.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/resources.h"
#include "platform/time.h"

namespace engine {

namespace {
// Stat identifiers may live as JSON assets beside the templates that use them.
const bool kStatIdRegistered = [] {
    AssetTypes::Register<StatId>(
        "StatId", [](const nlohmann::json& j, StatId& a) { a.ID = j.value("id", 0); });
    return true;
}();
}  // namespace

Stat::Stat(std::string name, float value, float maxValue)
    : Name(std::move(name)), Value(value), MaxValue(maxValue), ResetValue(value) {}

void Stat::SetValue(float value) {
    if (!Active) return;
    // The inner max keeps the upper bound from falling below the lower one, for which std::clamp
    // is undefined.
    const float clamped = std::clamp(value, MinValue, std::max(MinValue, MaxValue));
    if (clamped == Value) return;
    const float previous = Value;
    // Stored before Notify, so listeners that read the stat see the new value.
    Value = clamped;
    Notify(previous);
}

void Stat::SetMax(float maxValue) {
    MaxValue = maxValue;
    // Writes the value directly, so lowering the maximum also cuts an inactive stat.
    if (Value > maxValue) {
        const float previous = Value;
        Value = std::max(MinValue, maxValue);
        if (Value != previous) Notify(previous);
    }
}

void Stat::Tick(float dt) {
    if (!Active || dt <= 0.0f) return;
    float delta = 0.0f;
    if (Regenerate) delta += RegenRate * dt;
    if (Degenerate) delta -= DegenRate * dt;
    // Both rates may run together: regenerating 5 and degenerating 2 over 0.5 s makes one change
    // of +1.5.
    if (delta != 0.0f) Modify(delta);
}

void Stat::Notify(float previous) {
    OnValueChange.Raise(Value);
    OnValueChangeNormalized.Raise(NormalizedValue());
    if (Value <= MinValue && previous > MinValue) OnStatEmpty.Raise();
}

Stats::Stats(const Stats& other) : Script(other) {
    stats_.reserve(other.stats_.size());
    for (auto& s : other.stats_)
        stats_.push_back(std::make_unique<Stat>(*s));
}

Stat& Stats::Add(Stat stat) {
    // Each stat has its own allocation, so growing the vector does not move it.
    stats_.push_back(std::make_unique<Stat>(std::move(stat)));
    return *stats_.back();
}

Stat* Stats::Stat_Get(std::string_view name) const {
    for (auto& s : stats_) {
        if (s->Name == name) return s.get();
    }
    return nullptr;
}

Stat* Stats::Stat_Get(int id) const {
    for (auto& s : stats_) {
        // A stat without an identifier asset never matches, not even for 0, although its IdValue()
        // is 0.
        if (s->ID && s->ID->ID == id) return s.get();
    }
    return nullptr;
}

Stat* Stats::Stat_Get(const std::shared_ptr<StatId>& id) const {
    return id ? Stat_Get(id->ID) : nullptr;
}

void Stats::ResetAll() {
    for (auto& s : stats_)
        s->Reset();
}

void Stats::Update() {
    const float dt = Time::deltaTime();
    // By index: a listener may add a stat while another ticks.
    for (std::size_t i = 0; i < stats_.size(); ++i)
        stats_[i]->Tick(dt);
}

}  // namespace engine
