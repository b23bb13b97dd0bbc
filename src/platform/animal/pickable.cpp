#include "platform/animal/pickable.h"

namespace engine {

bool PickUp::PickItem(Pickable* item) {
    if (!item || item == item_.get()) return item != nullptr;
    if (item->IsPicked()) return false;
    DropItem();
    item_ = item;
    item->carrier_ = this;
    Transform* hold = holdPoint.get() ? holdPoint.get() : transform();
    item->transform()->SetParent(hold, true);
    item->OnPicked.Raise(*this);
    return true;
}

void PickUp::DropItem() {
    Pickable* item = item_.get();
    item_ = nullptr;
    if (!item) return;
    item->carrier_ = nullptr;
    item->transform()->SetParent(nullptr, item->dropsKeepWorldPlace);
    item->OnDropped.Raise(*this);
}

void PickUp::OnDestroy() {
    // An item under a carrier that goes is dropped first, so it outlives the carrier.
    if (Pickable* item = item_.get(); item && !item->gameObject()->isMarkedForDestroy()) DropItem();
}

}  // namespace engine
