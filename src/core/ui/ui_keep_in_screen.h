#pragma once

#include "platform/game_object.h"

namespace game {

// Keeps a panel (a tooltip, a dragged image) inside the screen every frame.
class UIKeepInScreen : public engine::Script {
  public:
    // The interface height of a non-overlay canvas, in units.
    static constexpr float kUnitsHigh = 720.0f;

    UIKeepInScreen() = default;
    UIKeepInScreen(const UIKeepInScreen&) = default;

    bool IsOverlay = false;

    void Update() override;
};

}  // namespace game
