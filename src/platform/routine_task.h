#pragma once

#include <cstdint>

#include "platform/routine.h"

namespace engine {

class Script;

// One started routine: the outermost coroutine, the innermost one running, and its wait.
struct RoutineTask {
    std::uint64_t id = 0;
    Script* owner = nullptr;
    Routine::Handle root;
    Routine::Handle current;
    WaitState wait;
    bool done = false;
    bool stopped = false;
    bool running = false;
};

}  // namespace engine
