/*
 * Connects the response to the shared event from enable to disable; without an event, nothing is
 * subscribed.
 */
#include "platform/animal/bool_event.h"

namespace engine {

void BoolEventListener::OnEnable() {
    if (!event) return;
    subscription_ = event->Subscribe([this](bool value) { response.Invoke(value); });
}

void BoolEventListener::OnDisable() {
    subscription_.Reset();
}

}  // namespace engine
