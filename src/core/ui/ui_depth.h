#pragma once

#include "platform/game_object.h"

namespace game {

// Sets the drawing order of an interface element (its own canvas sorting) or of every renderer
// under its object.
class UIDepth : public engine::Script {
  public:
    UIDepth() = default;
    UIDepth(const UIDepth&) = default;

    int order = 0;
    bool isUI = true;

    void Start() override;
};

}  // namespace game
