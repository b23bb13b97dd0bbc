#pragma once

#include <map>
#include <string>

#include "platform/game_object.h"

namespace engine {

// Animation parameters and the name of the state playing. Headless: nothing is posed; the game and
// the tests read what was asked of it. The data-driven state machine will sit behind Play().
class Animator : public Behaviour {
  public:
    Animator() = default;
    Animator(const Animator&) = default;

    // Playback rate of every state (1 = authored speed).
    float speed = 1.0f;

    // A trigger stays set until ResetTrigger (no state machine consumes it yet).
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetTrigger(const std::string& name) const;
    // How many times the trigger was set since the animator was created.
    int TriggerCount(const std::string& name) const;

    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    bool GetBool(const std::string& name) const;
    void SetInteger(const std::string& name, int value) { ints_[name] = value; }
    int GetInteger(const std::string& name) const;
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name) const;
    // Whether any parameter of that name was ever written.
    bool HasParameter(const std::string& name) const;

    // Starts the named state from its beginning.
    void Play(const std::string& stateName);
    const std::string& currentState() const { return state_; }
    // Back to the bind pose; parameters are kept.
    void Rebind() {}

  private:
    std::map<std::string, bool> triggers_;
    std::map<std::string, int> triggerCounts_;
    std::map<std::string, bool> bools_;
    std::map<std::string, int> ints_;
    std::map<std::string, float> floats_;
    std::string state_;
};

}  // namespace engine
