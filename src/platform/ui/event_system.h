#pragma once

#include <map>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/per_run.h"
#include "platform/ui/pointer_events.h"

namespace engine {

// A graphic under a screen point, topmost first in RaycastAll.
struct RaycastResult {
    Ref<GameObject> gameObject;
    int sortingOrder = 0;  // of the canvas it is drawn on
    int drawIndex = 0;     // draw order within all canvases; higher is on top
    Vector2 screenPosition;
};

// Routes the pointers to the UI. Headless: the input layer (or a test) reports each pointer's
// screen position, or simply the object it is over, and its presses; the event system hits the
// UI graphics under it and sends enter/exit, down/up/click and drag/drop events. Everything is
// sent at once, on the call.
class EventSystem : public Script {
  public:
    EventSystem() = default;
    // A copy starts without pointers or selection.
    EventSystem(const EventSystem& other)
        : Script(other),
          pixelDragThreshold(other.pixelDragThreshold),
          firstSelectedGameObject(other.firstSelectedGameObject) {}

    // The first enabled event system; null when there is none.
    static EventSystem* current() { return current_->get(); }

    // Pixels a pressed pointer must move before a drag begins.
    float pixelDragThreshold = 10.0f;
    Ref<GameObject> firstSelectedGameObject;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // The control that last took a press (a press elsewhere clears it), or what code selected.
    void SetSelectedGameObject(GameObject* go);

    // ---- pointers reported by the input layer ----
    // Moves the pointer; what it is over is found by a raycast through the UI.
    void SetPointerPosition(const Vector2& screenPosition, int pointerId = -1);
    // Puts the pointer over an object (null: over nothing) without a raycast; the pointer's
    // position moves to the object's centre when it has a box.
    void SetPointerOver(GameObject* target, int pointerId = -1);
    void PointerDown(int pointerId = -1,
                     PointerEventData::InputButton button = PointerEventData::InputButton::Left);
    void PointerUp(int pointerId = -1);
    // A scroll wheel turn (or a two-finger scroll) over what the pointer is over.
    void Scroll(const Vector2& delta, int pointerId = -1);
    // The pointer goes away (a touch lifts): releases it and sends the exits.
    void RemovePointer(int pointerId = -1);

    // True while that pointer is over a live, active object (a UI graphic hit by the raycast,
    // or the object it was put over).
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // The same on the current event system; false when there is none.
    static bool IsPointerOverUI(int pointerId = -1);
    GameObject* GetPointerTarget(int pointerId = -1) const;
    // Null for a pointer that has not been reported.
    const PointerEventData* GetPointerData(int pointerId = -1) const;

    // The raycast targets under a screen point on the screen-space canvases, topmost first.
    // Graphics with raycastTarget off and subtrees of canvas groups that do not block raycasts
    // are passed through.
    static std::vector<RaycastResult> RaycastAll(const Vector2& screenPosition);

    // Sends one event to the first object from target upward that handles it, as a tap of the
    // mouse pointer would; returns that object (null when nothing handled it).
    static GameObject* ExecutePointerClick(GameObject* target);
    static GameObject* ExecutePointerDown(GameObject* target);
    static GameObject* ExecutePointerUp(GameObject* target);
    // Enter and exit go to the target alone.
    static bool ExecutePointerEnter(GameObject* target);
    static bool ExecutePointerExit(GameObject* target);

    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Pointer {
        PointerEventData data;
        bool forced = false;  // put over an object rather than moved
        bool pressed = false;
    };
    Pointer& GetPointer(int pointerId);
    GameObject* TargetOf(const Pointer& p) const;
    void UpdateHover(Pointer& p, GameObject* target);
    void ProcessDrag(Pointer& p);

    static inline PerRun<Ref<EventSystem>> current_;
    std::map<int, Pointer> pointers_;
    Ref<GameObject> selected_;
};

}  // namespace engine
