/*
 * Pointer enter schedules CreateToolTip, which puts one copy of the prefab under the root and
 * keeps it in current; pointer exit, disabling and destruction cancel the pending call and destroy
 * the copy.
 */
#include "core/ui/ui_show_tool_tip.h"

#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

void PlaceOnTop(engine::GameObject* go, const engine::Vector3& world) {
    engine::Transform* t = go->transform();
    t->SetRotation(engine::Quaternion::identity);
    t->SetLocalScale(engine::Vector3(1, 1, 1));
    t->SetAsLastSibling();
    if (auto* rt = go->GetComponent<engine::RectTransform>()) {
        rt->SetWorldPosition(world);
    } else {
        t->SetPosition(world);
    }
}

void UIShowToolTip::ShowToolTip(float delay) {
    Invoke(&UIShowToolTip::CreateToolTip, delay);
}

void UIShowToolTip::CreateToolTip() {
    const engine::GameObject* prefab = tooltipPrefab.get();
    // A second call while a copy exists does nothing, so current never loses track of a tip that
    // is still on screen.
    if (!prefab || current.get()) return;
    engine::Transform* anchor = tipPosition.get() ? tipPosition.get() : transform();
    engine::GameObject* tip = engine::Instantiate(prefab, transform()->root());
    if (!tip) return;
    PlaceOnTop(tip, anchor->position());
    current = tip;
}

void UIShowToolTip::DestroyToolTip() {
    // Cancelled as well, or a pointer that leaves within the hover delay would still get a tip.
    CancelInvoke(&UIShowToolTip::CreateToolTip);
    if (engine::GameObject* tip = current.get()) engine::Destroy(tip);
    current = nullptr;
}

void UIShowToolTip::OnPointerEnter(engine::PointerEventData&) {
    ShowToolTip(kHoverSeconds);
}

void UIShowToolTip::OnPointerExit(engine::PointerEventData&) {
    DestroyToolTip();
}

void UIShowToolTip::Update() {
    engine::GameObject* tip = current.get();
    if (!tip) return;
    // Written every frame, so a new text also reaches a tip that is already open.
    if (auto* label = tip->GetComponentInChildren<engine::Text>(true)) label->text = text;
}

}  // namespace game
