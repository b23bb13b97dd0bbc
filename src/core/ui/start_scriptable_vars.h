#pragma once

#include "platform/game_object.h"
#include "platform/ui/ui_event.h"

namespace game {

// Raises OnStart when its object starts (scene-bound set-up of shared values).
class StartScriptableVars : public engine::Script {
  public:
    StartScriptableVars() = default;
    StartScriptableVars(const StartScriptableVars&) = default;

    bool active = true;
    engine::UIEvent<> OnStart;

    void Start() override {
        if (active) OnStart.Invoke();
    }
};

}  // namespace game
