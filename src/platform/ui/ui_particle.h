#pragma once

#include "platform/game_object.h"

namespace engine {

// A particle effect drawn on a canvas (a sparkle on a hovered slot, a burst on a store tile).
// Headless: it keeps whether it plays and how often it was started, for the screens and tests.
class UIParticle : public Behaviour {
  public:
    UIParticle() = default;
    // A copy starts stopped, with no plays counted.
    UIParticle(const UIParticle& other) : Behaviour(other), playOnEnable(other.playOnEnable) {}

    bool playOnEnable = false;

    void Play();
    void Stop() { playing_ = false; }
    // Playing while it was started, not stopped since, and its object is active.
    bool isPlaying() const;
    int playCount() const { return playCount_; }

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace engine
