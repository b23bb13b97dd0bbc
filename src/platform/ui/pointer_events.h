#pragma once

#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"

namespace engine {

// What a pointer (the mouse, id -1, or a touch, ids from 0) is doing, handed to the handlers.
struct PointerEventData {
    enum class InputButton { Left, Right, Middle };

    int pointerId = -1;
    InputButton button = InputButton::Left;
    Vector2 position;       // screen pixels
    Vector2 delta;          // since the last move
    Vector2 pressPosition;  // where the press began
    Vector2 scrollDelta;
    int clickCount = 0;
    float clickTime = 0;  // unscaled time of the last click
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;

    Ref<GameObject> pointerEnter;     // the object under the pointer
    Ref<GameObject> pointerPress;     // the object that took the press
    Ref<GameObject> rawPointerPress;  // the object under the pointer at the press
    Ref<GameObject> pointerDrag;      // the object being dragged
    std::vector<Ref<GameObject>> hovered;

    void Use() { used = true; }
};

// Interfaces a component implements to receive pointer events.
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& data) = 0;
};

// Sends an event to the handlers on an object. Only handlers that are live take part: enabled
// behaviours on active objects (plain components on active objects).
class ExecuteEvents {
  public:
    template <class H>
    using Method = void (H::*)(PointerEventData&);

    template <class H>
    static bool CanHandle(const GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (const auto& c : go->components()) {
            if (ComponentAs<H>(c.get()) && Live(c.get())) return true;
        }
        return false;
    }

    // Every live handler on the target, in component order; false when there was none.
    template <class H>
    static bool Execute(GameObject* target, PointerEventData& data, Method<H> method) {
        if (!target || !target->activeInHierarchy()) return false;
        std::vector<std::pair<RefBase, H*>> handlers;
        for (const auto& c : target->components()) {
            if (H* h = ComponentAs<H>(c.get()); h && Live(c.get()))
                handlers.emplace_back(RefBase(c.get()), h);
        }
        for (auto& [ref, h] : handlers) {
            if (ref.raw()) (h->*method)(data);
        }
        return !handlers.empty();
    }

    // The first object from root upward that handles the event.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (Transform* t = root ? root->transform() : nullptr; t; t = t->parent()) {
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        }
        return nullptr;
    }

    // Sends the event to the first object from root upward that handles it; returns that object.
    template <class H>
    static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data,
                                        Method<H> method) {
        GameObject* handler = GetEventHandler<H>(root);
        if (handler) Execute<H>(handler, data, method);
        return handler;
    }

  private:
    static bool Live(const Component* c) {
        const auto* b = ComponentAs<Behaviour>(c);
        return !b || b->isActiveAndEnabled();
    }
};

}  // namespace engine
