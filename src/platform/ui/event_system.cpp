/*
 * Turns pointer moves, presses, releases and scrolls into handler calls on UI objects. Each
 * pointer id has its own entry in pointers_, holding its position, hover chain, press and drag. A
 * move finds the target by raycast or takes a forced one, updates the hover chain and feeds a drag
 * if the pointer is down; PointerDown records who took the press, and PointerUp uses that record
 * to choose between click and drop. Handlers can destroy objects or the event system itself, so
 * objects are held through Ref and checked again after calls. The static Execute functions send
 * one-off events without touching any of this state.
 */
#include "platform/ui/event_system.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace engine {

namespace {

constexpr float kDoubleClickSeconds = 0.3f;

bool Live(const GameObject* go) {
    return go && go->activeInHierarchy() && !go->isMarkedForDestroy();
}

// Builds the event data for a synthetic tap at the center of the target's box. A target that is
// null or has no RectTransform leaves the positions at their defaults.
PointerEventData TapAt(GameObject* target) {
    PointerEventData data;
    if (auto* rt = target ? target->GetComponent<RectTransform>() : nullptr)
        data.position = data.pressPosition = rt->worldRect().center();
    data.pointerEnter = target;
    data.rawPointerPress = target;
    data.eligibleForClick = true;
    data.clickCount = 1;
    return data;
}

// Collects the raycast targets of a canvas subtree in draw order (parents under children,
// earlier siblings under later ones). Under a canvas whose raycaster is off nothing is hit,
// until a nested canvas brings an enabled raycaster of its own.
void CollectHits(Transform* t, int sortingOrder, bool hittable, const Vector2& point,
                 int& drawIndex, std::vector<RaycastResult>& out) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    bool canvasHere = false;
    for (Canvas* c : go->GetComponents<Canvas>()) {
        if (!c->enabled()) continue;
        canvasHere = true;
        // The order and the hittable flag are passed by value, so a change here reaches this
        // subtree but not its siblings.
        if (c->overrideSorting) sortingOrder = c->sortingOrder;
    }
    // A canvas without a raycaster keeps the state inherited from above; one with raycasters
    // replaces it, which can turn hits off or back on.
    if (canvasHere && GraphicRaycaster::Has(go)) hittable = GraphicRaycaster::AllowsHits(go);
    for (Graphic* g : go->GetComponents<Graphic>()) {
        if (!hittable || !g->enabled() || !g->raycastTarget) continue;
        // Counted before the position test. Gaps in the numbering do no harm, since only the order
        // of the indices is compared.
        ++drawIndex;
        RectTransform* rt = g->rectTransform();
        if (!rt || !rt->ContainsWorldPoint(point)) continue;
        if (!CanvasGroup::AllowsRaycasts(go)) continue;
        out.push_back({Ref<GameObject>(go), sortingOrder, drawIndex, point});
        // One hit per object is enough, since results name the object and not the graphic.
        break;
    }
    // Children come after their parent's own graphics and share the counter by reference, so they
    // get higher indices and win over the parent.
    for (Transform* child : t->children())
        CollectHits(child, sortingOrder, hittable, point, drawIndex, out);
}

}  // namespace

// ---------------------------------------------------------------- lifetime

void EventSystem::OnEnable() {
    // The first system enabled stays current; later ones do not displace it.
    if (!current_->get()) current_ = Ref<EventSystem>(this);
}

void EventSystem::OnDisable() {
    // Presses and drags in progress are dropped here without up, end-drag or exit events.
    pointers_.clear();
    if (current_->get() != this) return;
    current_ = Ref<EventSystem>();
    // Hands the role to another enabled system, so that current() does not go empty while one
    // remains.
    for (EventSystem* other : FindObjectsOfType<EventSystem>()) {
        if (other != this && other->isActiveAndEnabled()) {
            current_ = Ref<EventSystem>(other);
            break;
        }
    }
}

// ---------------------------------------------------------------- raycasts

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPosition) {
    std::vector<Canvas*> roots;
    for (Canvas* c : FindObjectsOfType<Canvas>()) {
        // Nested canvases are skipped here because CollectHits reaches them from their root;
        // listing them as well would report their graphics twice.
        if (c->isRootCanvas() && c->renderMode != RenderMode::WorldSpace) roots.push_back(c);
    }
    // Lower orders are walked first, so the shared draw index grows from back to front across
    // canvases too.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<RaycastResult> hits;
    int drawIndex = 0;
    for (Canvas* c : roots)
        CollectHits(c->transform(), c->sortingOrder, true, screenPosition, drawIndex, hits);
    // Topmost first: a hit with order 5 and index 2 comes before one with order 0 and index 9, and
    // at equal order index 9 comes before index 2.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.drawIndex > b.drawIndex;
    });
    return hits;
}

// ---------------------------------------------------------------- pointers

EventSystem::Pointer& EventSystem::GetPointer(int pointerId) {
    // An unknown id gets a fresh entry, so the first event from a pointer needs no registration.
    auto [it, added] = pointers_.try_emplace(pointerId);
    if (added) it->second.data.pointerId = pointerId;
    return it->second;
}

GameObject* EventSystem::TargetOf(const Pointer& p) const {
    // A forced pointer skips the raycast and keeps its given target, even one that is covered by
    // another graphic, until that target is inactive or marked for destruction.
    if (p.forced) {
        GameObject* go = p.data.pointerEnter.get();
        return Live(go) ? go : nullptr;
    }
    const auto hits = RaycastAll(p.data.position);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

// Compares the old and new chains from target to root and notifies the difference. Moving from
// Panel/A to Panel/B sends exit to A and enter to B, while Panel hears nothing because it is in
// both.
void EventSystem::UpdateHover(Pointer& p, GameObject* target) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = target ? target->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(t->gameObject());
    const auto contains = [](const std::vector<Ref<GameObject>>& list, GameObject* go) {
        return std::any_of(list.begin(), list.end(), [go](const auto& r) { return r == go; });
    };
    // The old chain is copied and the new one stored before any handler runs, so handlers see the
    // new hover state.
    const std::vector<Ref<GameObject>> before = p.data.hovered;
    p.data.pointerEnter = target;
    p.data.hovered = chain;
    for (const auto& old : before) {
        // A handle whose object is gone tests false, so objects destroyed since the last update
        // are skipped.
        if (old && !contains(chain, old.get()))
            ExecuteEvents::Execute<IPointerExitHandler>(old.get(), p.data,
                                                        &IPointerExitHandler::OnPointerExit);
    }
    for (const auto& now : chain) {
        if (now && !contains(before, now.get()))
            ExecuteEvents::Execute<IPointerEnterHandler>(now.get(), p.data,
                                                         &IPointerEnterHandler::OnPointerEnter);
    }
}

void EventSystem::SetPointerPosition(const Vector2& screenPosition, int pointerId) {
    Pointer& p = GetPointer(pointerId);
    // The delta must be taken before the stored position is overwritten.
    p.data.delta = screenPosition - p.data.position;
    p.data.position = screenPosition;
    // A real position ends an earlier SetPointerOver and returns the pointer to raycasting.
    p.forced = false;
    UpdateHover(p, TargetOf(p));
    if (p.pressed) ProcessDrag(p);
}

void EventSystem::SetPointerOver(GameObject* target, int pointerId) {
    Pointer& p = GetPointer(pointerId);
    p.forced = true;
    // A target without a RectTransform has no place on the screen, so the pointer keeps its last
    // position and delta.
    if (auto* rt = target ? target->GetComponent<RectTransform>() : nullptr) {
        const Vector2 at = rt->worldRect().center();
        p.data.delta = at - p.data.position;
        p.data.position = at;
    }
    UpdateHover(p, target);
    if (p.pressed) ProcessDrag(p);
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    GameObject* old = selected_.get();
    if (old == go) return;
    // Stored before the refreshes below, so that both controls see the new selection when they
    // recompute their state.
    selected_ = go;
    // The tints of the control left and the control taken show the change.
    if (old) {
        if (auto* s = old->GetComponent<Selectable>()) s->RefreshState();
    }
    if (go) {
        if (auto* s = go->GetComponent<Selectable>()) s->RefreshState();
    }
}

void EventSystem::PointerDown(int pointerId, PointerEventData::InputButton button) {
    Pointer& p = GetPointer(pointerId);
    // One press at a time per pointer: a second down before the release is ignored, whichever
    // button it names.
    if (p.pressed) return;
    // Handlers run from here on and may destroy what the pointer is over: handles only.
    const Ref<GameObject> over(TargetOf(p));
    UpdateHover(p, over.get());
    PointerEventData& d = p.data;
    p.pressed = true;
    d.button = button;
    // ProcessDrag measures the drag threshold from this point.
    d.pressPosition = d.position;
    d.delta = Vector2::zero;
    d.eligibleForClick = true;
    d.dragging = false;
    d.used = false;
    d.rawPointerPress = over;
    // A press off the selected control clears the selection; a control that takes the press
    // selects itself (Selectable::OnPointerDown).
    if (ExecuteEvents::GetEventHandler<Selectable>(over.get()) != selected_.get())
        SetSelectedGameObject(nullptr);

    // The handler is held before it runs: it may close itself, or load a scene that takes this
    // event system with it.
    const Ref<EventSystem> self(this);
    const Ref<GameObject> took(ExecuteEvents::GetEventHandler<IPointerDownHandler>(over.get()));
    if (took) {
        ExecuteEvents::Execute<IPointerDownHandler>(took.get(), d,
                                                    &IPointerDownHandler::OnPointerDown);
        // d lives inside this object's pointer table, so it must not be touched once the object is
        // gone.
        if (!self) return;
    }
    GameObject* press = took.get();
    // The click handler takes the press only when no down handler was found. If one was found but
    // destroyed itself, the press belongs to nobody and must not pass to an object behind it.
    if (!took.IsDestroyed() && !press)
        press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
    const float now = Time::unscaledTime();
    if (press && press == d.pointerPress.get() && now - d.clickTime < kDoubleClickSeconds) {
        ++d.clickCount;
    } else {
        d.clickCount = 1;
    }
    d.clickTime = now;
    d.pointerPress = press;
    // Looked up apart from the press, so a button inside a scrolling list can take the press while
    // the list takes the drag.
    d.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over.get());
}

void EventSystem::ProcessDrag(Pointer& p) {
    PointerEventData& d = p.data;
    GameObject* drag = d.pointerDrag.get();
    if (!drag) return;
    if (!d.dragging) {
        // Small movements stay part of a click. Once dragging is set, the distance is not tested
        // again, so moving back toward the start does not end the drag.
        if ((d.position - d.pressPosition).magnitude() < pixelDragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, d, &IBeginDragHandler::OnBeginDrag);
        // Set after the call, so OnBeginDrag still sees dragging as false.
        d.dragging = true;
        // A drag cancels the click of a pressed object that does not drag itself.
        if (GameObject* press = d.pointerPress.get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
            // Cleared so that PointerUp does not send this object a second up event.
            d.pointerPress = nullptr;
        }
        // Applies also when the pressed object is the one being dragged: releasing it after a drag
        // is not a click.
        d.eligibleForClick = false;
    }
    // The handle is read again because the handlers above may have destroyed the dragged object.
    // The move that starts a drag also delivers its first OnDrag.
    if (GameObject* still = d.pointerDrag.get())
        ExecuteEvents::Execute<IDragHandler>(still, d, &IDragHandler::OnDrag);
}

void EventSystem::PointerUp(int pointerId) {
    auto it = pointers_.find(pointerId);
    // A release without a matching press does nothing.
    if (it == pointers_.end() || !it->second.pressed) return;
    Pointer& p = it->second;
    PointerEventData& d = p.data;
    // Handlers run from here on and may destroy what the pointer is over: handles only.
    const Ref<GameObject> over(TargetOf(p));
    UpdateHover(p, over.get());
    // Cleared before the up, click and drop handlers, so a nested PointerUp for this pointer
    // returns at once.
    p.pressed = false;
    // A handler may load a scene that takes this event system with it.
    const Ref<EventSystem> self(this);

    if (GameObject* pressed = d.pointerPress.get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, d, &IPointerUpHandler::OnPointerUp);
        if (!self) return;
    }
    // Read again after the up handler, which may have destroyed the pressed object; the click is
    // then skipped.
    GameObject* press = d.pointerPress.get();
    GameObject* target = over.get();
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    // A click needs the press to end on the object that took it. Pressing one button and releasing
    // over another clicks neither.
    if (press && press == clickHandler && d.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(press, d,
                                                     &IPointerClickHandler::OnPointerClick);
    } else if (d.dragging) {
        // The drop goes to what lies under the pointer and comes before OnEndDrag, so the dragged
        // object can react to a drop that has already been handled.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(target, d, &IDropHandler::OnDrop);
    }
    if (!self) return;
    if (d.dragging) {
        if (GameObject* drag = d.pointerDrag.get())
            ExecuteEvents::Execute<IEndDragHandler>(drag, d, &IEndDragHandler::OnEndDrag);
        if (!self) return;
    }
    // The press is over, but the entry stays with its position and hover chain for the next move.
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
}

void EventSystem::Scroll(const Vector2& delta, int pointerId) {
    Pointer& p = GetPointer(pointerId);
    p.data.scrollDelta = delta;
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(TargetOf(p), p.data, &IScrollHandler::OnScroll);
    // The amount belongs to this one event and is reset so that later events do not carry it.
    p.data.scrollDelta = Vector2::zero;
}

void EventSystem::RemovePointer(int pointerId) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    const Ref<EventSystem> self(this);
    // Releasing first lets a pressed or dragged object receive its closing events before the
    // pointer vanishes.
    PointerUp(pointerId);
    if (!self) return;
    // Searched again because the release handlers may have changed the table.
    it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // A null target makes the new chain empty, so the objects still hovered receive an exit.
    UpdateHover(it->second, nullptr);
    // Erased by id and not by iterator, since an exit handler may already have removed the entry.
    pointers_.erase(pointerId);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Looks for the target afresh, so the answer reflects objects moved or hidden since the last
    // pointer event.
    return it != pointers_.end() && TargetOf(it->second) != nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    const EventSystem* es = current();
    return es && es->IsPointerOverGameObject(pointerId);
}

GameObject* EventSystem::GetPointerTarget(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : TargetOf(it->second);
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Points into the pointer table, so it must not be kept past RemovePointer or the disabling of
    // this system.
    return it == pointers_.end() ? nullptr : &it->second.data;
}

// ---------------------------------------------------------------- one-off events

GameObject* EventSystem::ExecutePointerClick(GameObject* target) {
    PointerEventData data = TapAt(target);
    // Goes through ExecuteHierarchy and returns an object, unlike enter and exit below, which use
    // Execute on the target and return a bool.
    return ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(
        target, data, &IPointerClickHandler::OnPointerClick);
}

GameObject* EventSystem::ExecutePointerDown(GameObject* target) {
    PointerEventData data = TapAt(target);
    return ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        target, data, &IPointerDownHandler::OnPointerDown);
}

GameObject* EventSystem::ExecutePointerUp(GameObject* target) {
    PointerEventData data = TapAt(target);
    return ExecuteEvents::ExecuteHierarchy<IPointerUpHandler>(target, data,
                                                              &IPointerUpHandler::OnPointerUp);
}

bool EventSystem::ExecutePointerEnter(GameObject* target) {
    PointerEventData data = TapAt(target);
    return ExecuteEvents::Execute<IPointerEnterHandler>(target, data,
                                                        &IPointerEnterHandler::OnPointerEnter);
}

bool EventSystem::ExecutePointerExit(GameObject* target) {
    PointerEventData data = TapAt(target);
    return ExecuteEvents::Execute<IPointerExitHandler>(target, data,
                                                       &IPointerExitHandler::OnPointerExit);
}

}  // namespace engine
