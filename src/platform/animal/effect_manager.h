#pragma once

#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {

// One numbered effect of an animal (fly trails, a splash, a glow): an object under the animal that
// is switched on while the effect plays.
struct AnimalEffect {
    int ID = 0;
    std::string Name;
    Ref<GameObject> Instance;   // the effect's object; may be empty for a purely logical effect
    float life = 0.0f;          // seconds it plays before stopping by itself; 0: until stopped
    bool disableOnStop = true;  // switch the object off when the effect stops

    // Run time.
    bool playing = false;
    int playCount = 0;
    float stopAt = 0.0f;
};

// Plays and stops an animal's effects by number.
class EffectManager : public Script {
  public:
    EffectManager() = default;
    EffectManager(const EffectManager&) = default;

    std::vector<AnimalEffect> Effects;

    Event<int> OnEffectPlay;
    Event<int> OnEffectStop;

    // Starts every effect with that ID (its object on, its particle systems playing); false when
    // there is none.
    bool PlayEffect(int id);
    // Stops every effect with that ID; false when there is none.
    bool StopEffect(int id);
    void StopAll();
    bool IsPlaying(int id) const;
    AnimalEffect* Effect_Get(int id);

    void Update() override;

  private:
    void Stop(AnimalEffect& e);
};

}  // namespace engine
