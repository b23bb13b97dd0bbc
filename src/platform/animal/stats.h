#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"

namespace engine {

// Identifies a stat across templates and game code: one shared asset per kind of stat.
// JSON: {"type": "StatId", "id": 3}; its name is the file's base name.
class StatId : public Asset {
  public:
    int ID = 0;
};

// One named quantity of an animal (health, hunger, thirst, air, ...), kept between MinValue and
// MaxValue. An inactive stat neither changes nor ticks until it is enabled again.
class Stat {
  public:
    Stat() = default;
    Stat(std::string name, float value, float maxValue);
    // A copy takes the settings and the value; listeners stay with the original.
    Stat(const Stat&) = default;
    Stat& operator=(const Stat&) = default;

    std::string Name;
    std::shared_ptr<StatId> ID;
    float Value = 100.0f;
    float MaxValue = 100.0f;
    float MinValue = 0.0f;
    float ResetValue = 100.0f;  // what Reset() restores
    bool Active = true;
    bool Regenerate = false;
    float RegenRate = 0.0f;  // per second of game time
    bool Degenerate = false;
    float DegenRate = 0.0f;  // per second of game time

    Event<float> OnValueChange;            // the new value
    Event<float> OnValueChangeNormalized;  // the new value / MaxValue
    Event<> OnStatEmpty;                   // once, when the value reaches MinValue from above

    // Sets the value, clamped to the bounds; nothing happens while inactive or when it does not
    // change. Listeners hear of every change.
    void SetValue(float value);
    // Changes the value by an amount (negative lowers it), with SetValue's rules.
    void Modify(float delta) { SetValue(Value + delta); }
    // Back to ResetValue.
    void Reset() { SetValue(ResetValue); }
    void SetActive(bool active) { Active = active; }
    // A lower maximum also lowers a value above it; a higher one leaves the value alone.
    void SetMax(float maxValue);
    // Applies regeneration and degeneration for `dt` seconds.
    void Tick(float dt);

    int IdValue() const { return ID ? ID->ID : 0; }
    float NormalizedValue() const { return MaxValue > 0.0f ? Value / MaxValue : 0.0f; }
    bool IsEmpty() const { return Value <= MinValue; }

  private:
    void Notify(float previous);
};

// The stat set of an animal. Stats are added once by the template; their addresses stay valid.
class Stats : public Script {
  public:
    Stats() = default;
    Stats(const Stats& other);

    Stat& Add(Stat stat);
    // Null when the set has no stat of that name or identifier.
    Stat* Stat_Get(std::string_view name) const;
    Stat* Stat_Get(int id) const;
    Stat* Stat_Get(const StatId& id) const { return Stat_Get(id.ID); }
    Stat* Stat_Get(const std::shared_ptr<StatId>& id) const;
    // Every stat back to its reset value.
    void ResetAll();

    std::size_t size() const { return stats_.size(); }
    Stat& at(std::size_t i) const { return *stats_.at(i); }

    void Update() override;

  private:
    std::vector<std::unique_ptr<Stat>> stats_;
};

}  // namespace engine
