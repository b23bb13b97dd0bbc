#pragma once

#include <memory>
#include <string_view>

#include "creatures/creature_ai.h"

namespace engine {
class AudioClip;
}

namespace game {

// The species driver of a large biped: every physics step the needs, the height hold and the
// forces and sound cues of the current animation state; every frame after the other updates
// the recoil, the ground placement and the decision step. Its animator's states are named
// "Rex|" + state.
class SpinosaurusAI : public CreatureAI {
  public:
    // The sound cues, by the names PlaySound takes.
    enum class Cue { Growl, Bite, Repose, Die, Step, Atk, Sniff, Food };

    SpinosaurusAI() = default;
    SpinosaurusAI(const SpinosaurusAI&) = default;

    std::shared_ptr<engine::AudioClip> Waterflush, Hit_jaw, Hit_head, Hit_tail, Bigstep,
        Largesplash, Largestep, Idlecarn, Bite, Swallow, Sniff1, Rex1, Rex2, Rex3, Rex4, Rex5;
    engine::Ref<engine::Transform> Head;
    float moveSpeed = 1.0f;

    // Plays the named cue when the frame counter is on `time` and it has not sounded on this
    // frame yet; other names do nothing.
    void PlaySound(std::string_view name, int time);
    void PlayCue(Cue cue, int time);

    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionStay(const engine::Collision& collision) override;

  private:
    // The state-driven motion and cues of one physics step.
    void Drive();
    void Push(const engine::Vector3& direction, float k);
};

}  // namespace game
