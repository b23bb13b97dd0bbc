#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/game_object.h"
#include "platform/object.h"
#include "platform/per_run.h"

namespace engine {

class AnimalController;

// Plays the animal's footsteps while it walks on the ground: one step every `stepDistance`
// metres, cycling through its clips, at the controller's step volume.
class FootstepEmitter : public Script {
  public:
    using MixerGroupHook = std::function<std::shared_ptr<AudioMixerGroup>()>;
    // Set by the game's audio service: the group a source made by an emitter plays through.
    static inline PerRun<MixerGroupHook> MixerGroup;

    FootstepEmitter() = default;
    FootstepEmitter(const FootstepEmitter&) = default;

    Ref<AnimalController> animal;  // found among the parents when not set
    Ref<AudioSource> source;       // its own object's source when not set; made when missing
    std::vector<std::shared_ptr<AudioClip>> clips;
    float stepDistance = 1.2f;

    // Plays the next step now; false without a source or clips.
    bool PlayStep();
    int stepCount() const { return steps_; }

    void Awake() override;
    void Update() override;

  private:
    float travelled_ = 0.0f;
    Vector3 last_;
    bool hasLast_ = false;
    int steps_ = 0;
    std::size_t nextClip_ = 0;
};

}  // namespace engine
