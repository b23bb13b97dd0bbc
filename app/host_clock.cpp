/*
 * Keeps the host's elapsed frame time as whole microseconds, so adding many steps gathers no
 * rounding error.
 */
#include "host_clock.h"

#include "platform/per_run.h"

namespace host {
namespace {
engine::PerRun<std::int64_t> hostMicros{0};
}  // namespace

double HostSeconds() {
    return static_cast<double>(hostMicros.get()) / 1e6;
}

void AdvanceHostClock(std::int64_t frameMicros) {
    hostMicros.get() += frameMicros;
}

}  // namespace host
