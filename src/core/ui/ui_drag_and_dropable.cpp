/*
 * Runs a drag from one slot to another through a temporary image. OnBeginDrag creates the copy,
 * OnDrag moves it to the pointer, OnDrop marks the source slot and reports the pair, and OnEndDrag
 * removes the copy and reports a clear if no slot took it. The source's draggedToSlot flag links
 * the last two, so OnDrop has to run before OnEndDrag.
 */
#include "core/ui/ui_drag_and_dropable.h"

#include <string>

#include "core/player.h"
#include "core/rpg/extensions.h"
#include "core/ui/ui_show_tool_tip.h"
#include "platform/engine.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/messages.h"
#include "platform/ui/selectable.h"

namespace game {

int UIDragAndDropable::SlotIndex() const {
    return Extensions::ToInt(gameObject()->name(), 0);
}

void UIDragAndDropable::SetButtonInteractable(bool value) {
    if (auto* b = GetComponent<engine::Button>()) b->SetInteractable(value);
}

void UIDragAndDropable::RemoveDragged() {
    if (engine::GameObject* copy = currentlyDragged.get()) {
        // Off at once, so that nothing under the pointer is hidden by it for the rest of the
        // frame.
        copy->SetActive(false);
        engine::Destroy(copy);
    }
    currentlyDragged = nullptr;
}

void UIDragAndDropable::OnBeginDrag(engine::PointerEventData& data) {
    if (!dragable || data.button != button) return;
    // Drops a copy left by an earlier drag, since only one is tracked.
    RemoveDragged();
    if (const engine::GameObject* prefab = drageePrefab.get()) {
        engine::GameObject* copy = engine::Instantiate(prefab, transform()->root());
        if (copy) {
            PlaceOnTop(copy, transform()->position());
            auto* own = GetComponent<engine::Image>();
            if (auto* img = copy->GetComponent<engine::Image>(); img && own)
                img->sprite = own->sprite;
            // The dragged image never takes the pointer: the slot under it must receive the drop.
            for (engine::Graphic* g : copy->GetComponentsInChildren<engine::Graphic>(true))
                g->raycastTarget = false;
            currentlyDragged = copy;
        }
    }
    SetButtonInteractable(false);
}

void UIDragAndDropable::OnDrag(engine::PointerEventData& data) {
    if (!dragable || data.button != button) return;
    engine::GameObject* copy = currentlyDragged.get();
    if (!copy) return;
    const engine::Vector3 at(data.position.x, data.position.y, 0);
    if (auto* rt = copy->GetComponent<engine::RectTransform>()) {
        rt->SetWorldPosition(at);
    } else {
        copy->transform()->SetPosition(at);
    }
}

void UIDragAndDropable::OnEndDrag(engine::PointerEventData& data) {
    // Comes before the checks, so the copy goes even if dragable was switched off during the drag.
    RemoveDragged();
    if (!dragable || data.button != button) return;
    if (!draggedToSlot && !engine::EventSystem::IsPointerOverUI(data.pointerId)) {
        engine::Messages::Send(Player::player.get(), "OnDragAndClear_" + gameObject()->tag(),
                               SlotIndex());
    }
    // Reset for the next drag; left set, it would keep a later drop on empty space from being
    // reported.
    draggedToSlot = false;
    SetButtonInteractable(true);
}

void UIDragAndDropable::OnDrop(engine::PointerEventData& data) {
    if (!dropable || data.button != button) return;
    engine::GameObject* dragged = data.pointerDrag.get();
    auto* source = dragged ? dragged->GetComponent<UIDragAndDropable>() : nullptr;
    if (!source || !source->dragable) return;
    // Set before the self check, so a slot dropped on itself sends neither a drop nor a clear.
    source->draggedToSlot = true;
    if (source == this) return;
    // Slot "3" tagged Bag dropped on slot "7" tagged Belt sends "OnDragAndDrop_Bag_Belt" with (3,
    // 7).
    engine::Messages::Send(Player::player.get(),
                           "OnDragAndDrop_" + dragged->tag() + "_" + gameObject()->tag(),
                           std::make_pair(source->SlotIndex(), SlotIndex()));
}

}  // namespace game
