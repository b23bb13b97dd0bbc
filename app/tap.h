#pragma once

// The one way the host touches a screen: a tap as a finger makes it. The event system's pointer
// moves to the centre of the control's on-screen rectangle, presses, releases and lifts; the
// raycast decides what is hit. A tap is made when the hit lands on the control (or on a part of
// it that is no control of its own); it is missed when the control is missing, inactive or not
// interactable, when there is no event system, or when the hit lands on anything else (another
// control, a blocking panel, nothing). Every tap is kept for its module's report section, and a
// miss is logged with what was hit; a miss retried later stays a miss (the retry is a tap of its
// own).
//
// One tap is one UI action: callers keep to the scheduler's one action per frame.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/math.h"

namespace engine {
class GameObject;
}

namespace host {

struct TapRecord {
    std::string scene;  // the active scene at the tap
    std::string path;   // of the control, from its root object ("UICanvas/SkillPanel/...")
    double second = 0;  // host seconds
};

struct TapLog {
    std::vector<TapRecord> made;
    std::vector<TapRecord> missed;
};

// Taps the control for `module`; true when it was made. The tap reaches the input layer's
// mouse too (its position, and the primary button pressed and released).
bool Tap(std::string_view module, engine::GameObject* control);
// The same at a point of the control's rectangle other than its centre: `at` runs from (0, 0)
// at the lower left to (1, 1) at the upper right (the end of a slider, a spot on a map).
bool TapAt(std::string_view module, engine::GameObject* control, engine::Vector2 at);
// Taps the control at a path as engine::UIFind reads it ("Canvas/Panel/PlayBtn"). A path that
// names nothing is a miss.
bool Tap(std::string_view module, std::string_view path);

// The taps a module has made this run.
const TapLog& Taps(std::string_view module);
// The same in the report's shape: {"made": [{"scene", "path", "second"}], "missed": [...]}.
nlohmann::json TapsJson(std::string_view module);

// The path of an object from its root: names joined by "/".
std::string PathOf(const engine::GameObject* go);

}  // namespace host
