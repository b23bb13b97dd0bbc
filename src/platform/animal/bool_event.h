#pragma once

#include "platform/assets.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ui/ui_event.h"

#include <memory>

namespace engine {

// A global event of the animal controller package: a shared asset raised with a bool; objects
// answer it through a listener component.
class BoolEvent : public Asset {
  public:
    void Raise(bool value) const { listeners_.Raise(value); }
    [[nodiscard]] Subscription Subscribe(std::function<void(bool)> handler) {
        return listeners_.Subscribe(std::move(handler));
    }
    std::size_t ListenerCount() const { return listeners_.ListenerCount(); }

  private:
    Event<bool> listeners_;
};

// Answers a global bool event while active: the template binds `response` to its handlers.
class BoolEventListener : public Script {
  public:
    BoolEventListener() = default;
    BoolEventListener(const BoolEventListener&) = default;

    std::shared_ptr<BoolEvent> event;
    UIEvent<bool> response;

    void OnEnable() override;
    void OnDisable() override;

  private:
    Subscription subscription_;
};

}  // namespace engine
