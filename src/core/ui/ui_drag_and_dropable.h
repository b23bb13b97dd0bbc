#pragma once

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/pointer_events.h"

namespace game {

// A slot that can be dragged onto another slot or onto empty space. The outcome goes by name to
// the player's object: "OnDragAndDrop_" + source tag + "_" + target tag with (source, target)
// indices, or "OnDragAndClear_" + tag with the index; a slot's index is its object's name.
class UIDragAndDropable : public engine::Script,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler,
                          public engine::IDropHandler {
  public:
    UIDragAndDropable() = default;
    // A copy carries no dragged image of its own.
    UIDragAndDropable(const UIDragAndDropable& other)
        : Script(other),
          button(other.button),
          drageePrefab(other.drageePrefab),
          dragable(other.dragable),
          dropable(other.dropable),
          UICam(other.UICam),
          SetVec(other.SetVec) {}

    engine::PointerEventData::InputButton button = engine::PointerEventData::InputButton::Left;
    engine::Ref<engine::GameObject> drageePrefab;
    engine::Ref<engine::GameObject> currentlyDragged;
    bool dragable = true;
    bool dropable = true;
    bool draggedToSlot = false;
    engine::Ref<engine::Camera> UICam;  // nothing reads it
    engine::Vector3 SetVec;             // nothing reads it

    // The object's name as a whole number, 0 when it is not one.
    int SlotIndex() const;

    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
    void OnDrop(engine::PointerEventData& data) override;

    void OnDisable() override { RemoveDragged(); }
    void OnDestroy() override { RemoveDragged(); }

  private:
    void RemoveDragged();
    void SetButtonInteractable(bool value);
};

}  // namespace game
