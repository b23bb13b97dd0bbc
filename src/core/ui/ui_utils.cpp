/*
 * Matches a parent's child count to a wanted number for panels that refill their slots, and tells
 * whether a text field has the focus.
 */
#include "core/ui/ui_utils.h"

#include "platform/engine.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

namespace game {

void UIUtils::BalancePrefabs(const engine::GameObject* prefab, int amount,
                             engine::Transform* parent) {
    if (!parent) return;
    if (amount < 0) amount = 0;
    while (prefab && parent->childCount() < amount) {
        engine::GameObject* copy = engine::Instantiate(prefab, parent);
        if (!copy) break;
        if (auto* rt = copy->GetComponent<engine::RectTransform>()) rt->ForceUpdateRectTransforms();
    }
    // Going down from the end keeps the lower indexes valid: with 8 children and amount 6,
    // children 7 and 6 go.
    for (int i = parent->childCount() - 1; i >= amount; --i)
        engine::DestroyImmediate(parent->GetChild(i)->gameObject());
}

bool UIUtils::AnyInputActive() {
    return engine::InputField::AnyFocused();
}

}  // namespace game
