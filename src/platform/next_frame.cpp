/*
 * Queues callbacks, each stamped with the frame that queued it, and runs those from earlier frames
 * in BeforeUpdate.
 */
#include "platform/next_frame.h"

namespace engine {

void NextFrameActions::Run(std::function<void()> action) {
    if (!action) return;
    Engine& e = Engine::Current();
    e.Service<NextFrameActions>().queue_.push_back({e.frameCount(), std::move(action)});
}

void NextFrameActions::BeforeUpdate() {
    if (queue_.empty()) return;
    const std::int64_t now = Engine::Current().frameCount();
    std::vector<Entry> due;
    std::vector<Entry> later;
    for (auto& entry : queue_)
        (entry.frame < now ? due : later).push_back(std::move(entry));
    queue_ = std::move(later);
    // The queue was replaced above, so an action may call Run without disturbing this loop.
    for (auto& entry : due)
        entry.action();
}

}  // namespace engine
