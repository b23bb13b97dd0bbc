#pragma once

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace engine {

class PickUp;

// An item of the animal controller that an animal can carry (its carried flag and carrier).
// While carried it rides under the carrier's hold point.
class Pickable : public Script {
  public:
    Pickable() = default;
    Pickable(const Pickable& other)
        : Script(other), dropsKeepWorldPlace(other.dropsKeepWorldPlace) {}

    bool dropsKeepWorldPlace = true;

    bool IsPicked() const { return carrier_.get() != nullptr; }
    PickUp* Carrier() const { return carrier_.get(); }

    Event<PickUp&> OnPicked;
    Event<PickUp&> OnDropped;

  private:
    friend class PickUp;
    Ref<PickUp> carrier_;
};

// The carrying side on an animal: holds one item at a time.
class PickUp : public Script {
  public:
    PickUp() = default;
    PickUp(const PickUp& other) : Script(other), holdPoint(other.holdPoint) {}

    Ref<Transform> holdPoint;  // the carrier's own transform when not set

    Pickable* Item() const { return item_.get(); }
    bool HasItem() const { return item_.get() != nullptr; }
    // Takes the item (dropping what it held); false for none or an item another carrier holds.
    bool PickItem(Pickable* item);
    // Lets the item go where it is; nothing when it holds none.
    void DropItem();

    void OnDestroy() override;

  private:
    Ref<Pickable> item_;
};

}  // namespace engine
