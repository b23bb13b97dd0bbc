/*
 * Start applies the order once, adding a canvas to the object if an interface element has none;
 * later changes to order have no effect here.
 */
#include "core/ui/ui_depth.h"

#include "platform/renderer.h"
#include "platform/ui/canvas.h"

namespace game {

void UIDepth::Start() {
    if (isUI) {
        engine::Canvas* canvas = GetComponent<engine::Canvas>();
        if (!canvas) canvas = gameObject()->AddComponent<engine::Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = order;
        return;
    }
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true))
        r->sortingOrder = order;
}

}  // namespace game
