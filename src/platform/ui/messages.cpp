/*
 * Delivers a named message by first collecting the object's receivers, then calling them one by
 * one and counting those that handled it.
 */
#include "platform/ui/messages.h"

#include <vector>

namespace engine {

int Messages::Send(GameObject* target, std::string_view name, const MessageArgument& argument) {
    if (!target || target->isMarkedForDestroy()) return 0;
    // Taken first: a handler may add or destroy components.
    std::vector<std::pair<Ref<Component>, IMessageReceiver*>> receivers;
    for (const auto& c : target->components()) {
        if (auto* r = ComponentAs<IMessageReceiver>(c.get())) receivers.emplace_back(c.get(), r);
    }
    int handled = 0;
    for (auto& [ref, r] : receivers) {
        // An earlier handler may have destroyed this component, so r is used only while ref still
        // yields it.
        if (!ref.get()) continue;
        const auto* b = ComponentAs<Behaviour>(ref.get());
        if (b && !b->enabled()) continue;
        if (r->ReceiveMessage(name, argument)) ++handled;
    }
    return handled;
}

}  // namespace engine
