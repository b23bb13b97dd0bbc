/*
 * Delivers string messages to listeners registered for an exact message and parameter pair. All
 * registrations sit in one shared Bus, in the order they were added. Sending walks that list by
 * index, so removals during a send only mark entries, and the outermost send erases them when it
 * ends.
 */
#include "platform/quests/message_system.h"

#include <algorithm>

#include "platform/per_run.h"

namespace engine {
namespace {

struct Registration {
    MessageListener* listener;
    std::string message;
    std::string parameter;
    bool removed = false;
};

struct Bus {
    std::vector<Registration> entries;
    // Number of sends in progress; a handler that sends again raises it to 2.
    int depth = 0;
    bool dirty = false;

    void Compact() {
        std::erase_if(entries, [](const Registration& r) { return r.removed; });
        dirty = false;
    }
    template <class Pred>
    void Remove(Pred pred) {
        for (auto& r : entries) {
            if (!r.removed && pred(r)) {
                r.removed = true;
                dirty = true;
            }
        }
        // Erasing during a send would shift later entries down and make the loop skip one, so
        // compaction waits until depth is 0.
        if (depth == 0 && dirty) Compact();
    }
};

// Never destroyed: listeners that outlive the run (held by statics) may still unregister at exit.
Bus& TheBus() {
    static Bus* bus = [] {
        auto* b = new Bus;
        ResetRegistry::Add([b] {
            b->entries.clear();
            b->depth = 0;
            b->dirty = false;
        });
        return b;
    }();
    return *bus;
}

// Made at start-up, so no reset is added while the resets run.
[[maybe_unused]] Bus& gBusAtStart = TheBus();

}  // namespace

MessageListener::~MessageListener() {
    MessageSystem::RemoveAllListeners(this);
}

void MessageSystem::AddListener(MessageListener* listener, std::string message,
                                std::string parameter) {
    // The check must come before the strings are moved. It ignores entries marked removed, so a
    // handler can remove a pair and add it again; the new entry goes to the end.
    if (!listener || IsListening(listener, message, parameter)) return;
    TheBus().entries.push_back({listener, std::move(message), std::move(parameter)});
}

void MessageSystem::RemoveListener(MessageListener* listener, std::string_view message,
                                   std::string_view parameter) {
    TheBus().Remove([&](const Registration& r) {
        return r.listener == listener && r.message == message && r.parameter == parameter;
    });
}

void MessageSystem::RemoveAllListeners(MessageListener* listener) {
    TheBus().Remove([&](const Registration& r) { return r.listener == listener; });
}

bool MessageSystem::IsListening(const MessageListener* listener, std::string_view message,
                                std::string_view parameter) {
    for (const auto& r : TheBus().entries) {
        if (!r.removed && r.listener == listener && r.message == message &&
            r.parameter == parameter)
            return true;
    }
    return false;
}

// Counts registrations, not distinct listeners: one listener with three pairs counts as 3.
int MessageSystem::ListenerCount() {
    int n = 0;
    for (const auto& r : TheBus().entries)
        n += r.removed ? 0 : 1;
    return n;
}

void MessageSystem::SendMessageWithTarget(Object* sender, Object* target, std::string_view message,
                                          std::string_view parameter,
                                          std::span<const MessageValue> values) {
    Bus& bus = TheBus();
    // The texts may point into a registration that a handler removes: keep copies.
    const std::string msg(message), param(parameter);
    const MessageArgs args{sender, target, msg, param, values};
    ++bus.depth;
    // Fixing the count here leaves out entries that handlers append. With 3 entries at the start,
    // a fourth added by a handler is not reached by this loop, though a nested send would take its
    // own count and include it.
    const std::size_t count = bus.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Index, not reference: a handler that registers may move the entries.
        if (bus.entries[i].removed || bus.entries[i].message != msg ||
            bus.entries[i].parameter != param)
            continue;
        bus.entries[i].listener->OnMessage(args);
    }
    // A nested send brings depth from 2 to 1 and leaves the marked entries alone, so the outer
    // loop's index and count still fit the list.
    if (--bus.depth == 0 && bus.dirty) bus.Compact();
}

}  // namespace engine
