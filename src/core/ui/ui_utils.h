#pragma once

#include "platform/game_object.h"

namespace game {

class UIUtils {
  public:
    UIUtils() = delete;

    // Keeps exactly `amount` children under parent: adds copies of the template (keeping its
    // local layout) while there are fewer, removes from the last one down while there are more.
    // Removed children go at once, so the count is right for the rest of the frame.
    static void BalancePrefabs(const engine::GameObject* prefab, int amount,
                               engine::Transform* parent);
    // True while some text input field has the keyboard focus.
    static bool AnyInputActive();
};

}  // namespace game
