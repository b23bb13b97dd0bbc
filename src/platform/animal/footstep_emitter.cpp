/*
 * Turns the distance an animal covers into one-shot footstep sounds. Awake settles the animal and
 * the audio source; Update then adds up horizontal movement while the animal is grounded in
 * Locomotion and calls PlayStep when a stride is full. PlayStep can also be called directly and
 * leaves the distance alone.
 */
#include "platform/animal/footstep_emitter.h"

#include "platform/animal/animal_controller.h"
#include "platform/animal/states.h"

namespace engine {

void FootstepEmitter::Awake() {
    if (!animal) animal = GetComponentInParent<AnimalController>(true);
    if (!source) source = GetComponent<AudioSource>();
    if (!source) {
        // A source of our own goes through the game's sound-effects group, so footsteps follow
        // the sound volume; a source that was already there keeps its routing.
        AudioSource* made = gameObject()->AddComponent<AudioSource>();
        made->playOnAwake = false;
        if (const MixerGroupHook& group = MixerGroup.get()) made->outputAudioMixerGroup = group();
        source = made;
    }
    AudioSource* s = source.get();
    s->spatialBlend = 1.0f;
    if (AnimalController* a = animal.get()) s->volume = a->StepVolume;
}

bool FootstepEmitter::PlayStep() {
    AudioSource* s = source.get();
    if (!s || clips.empty()) return false;
    if (AnimalController* a = animal.get()) s->volume = a->StepVolume;
    const std::shared_ptr<AudioClip>& clip = clips[nextClip_ % clips.size()];
    // Moves on even past an empty slot, which so costs one silent step instead of blocking the
    // clips after it.
    ++nextClip_;
    if (!clip) return false;
    s->PlayOneShot(clip);
    ++steps_;
    return true;
}

void FootstepEmitter::Update() {
    AnimalController* a = animal.get();
    if (!a) return;
    const Vector3 here = a->transform()->position();
    const bool walking = a->ActiveStateID() == StateId::Locomotion && a->Grounded();
    if (hasLast_ && walking) {
        Vector3 step = here - last_;
        step.y = 0.0f;
        travelled_ += step.magnitude();
        if (stepDistance > 0.0f && travelled_ >= stepDistance) {
            // Keeps the remainder so strides stay even: 1.3 m at a stride of 1.2 leaves 0.1 for
            // the next.
            travelled_ -= stepDistance;
            PlayStep();
        }
    } else if (!walking) {
        travelled_ = 0.0f;
    }
    last_ = here;
    hasLast_ = true;
}

}  // namespace engine
