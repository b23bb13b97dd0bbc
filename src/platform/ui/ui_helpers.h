#pragma once

#include <string>
#include <string_view>

#include "platform/game_object.h"

namespace engine {

class Canvas;
class RectTransform;

// A new UI object with its box, under `parent` (kept in the parent's space).
GameObject* CreateUIObject(std::string name, Transform* parent = nullptr);
// A new root object with a box, a screen-space canvas and a scaler.
Canvas* CreateCanvas(std::string name = "Canvas");

// The object at a path like "Canvas/Panel/PlayBtn": the first name is an active object found
// anywhere, the rest are children below it (inactive ones too). Null when nothing is there.
GameObject* UIFind(std::string_view path);
template <class T>
T* UIFind(std::string_view path) {
    GameObject* go = UIFind(path);
    return go ? go->GetComponent<T>() : nullptr;
}

// Clicks the button (or toggle) at the path as the player would: nothing happens when it is
// inactive or not interactable. Logs a warning and returns false when there is nothing to click.
bool UIClick(std::string_view path);
// The text of the Text at the path; empty (with a warning) when there is none.
std::string UIText(std::string_view path);

}  // namespace engine
