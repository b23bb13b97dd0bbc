#pragma once

#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/tab.h"
#include "platform/ui/text.h"

namespace game {

// Whenever enabled, switches every tab off and then the first one on.
class ToggleGroupController : public engine::Script {
  public:
    ToggleGroupController() = default;
    ToggleGroupController(const ToggleGroupController&) = default;

    std::vector<engine::Ref<engine::Tab>> tabs;

    void OnEnable() override;
};

// Colours a label by its toggle's state; bound to the toggle's change notification.
class ToggleText : public engine::Script {
  public:
    ToggleText() = default;
    ToggleText(const ToggleText&) = default;

    engine::Color SelectColor = engine::Color::black;
    engine::Color NormalColor = engine::Color::white;
    engine::Ref<engine::Text> TargetText;
    engine::Ref<engine::Tab> TabText;  // optional

    void OnValueChanged(bool value);
};

}  // namespace game
