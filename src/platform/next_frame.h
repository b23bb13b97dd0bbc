#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine.h"

namespace engine {

// Actions to run on the main thread at the start of the next frame (before Update). An action
// queued during frame N runs in frame N+1, never in the frame that queued it.
class NextFrameActions : public EngineService {
  public:
    static constexpr int kRank = kRankNextFrame;
    static void Run(std::function<void()> action);
    std::size_t Pending() const { return queue_.size(); }
    void BeforeUpdate() override;

  private:
    struct Entry {
        std::int64_t frame;
        std::function<void()> action;
    };
    std::vector<Entry> queue_;
};

}  // namespace engine
