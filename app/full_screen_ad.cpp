/*
 * Combines the registered tests into one answer: the first that holds ends the search, an empty
 * list gives false, and an entry without a callable is skipped.
 */
#include "full_screen_ad.h"

#include <utility>
#include <vector>

#include "platform/per_run.h"

namespace host {
namespace {

struct AdTest {
    std::string name;
    std::function<bool()> up;
};
engine::PerRun<std::vector<AdTest>> tests;

}  // namespace

bool FullScreenAdUp() {
    for (const AdTest& t : tests.get()) {
        if (t.up && t.up()) return true;
    }
    return false;
}

void AddFullScreenAdTest(std::string name, std::function<bool()> up) {
    tests->push_back({std::move(name), std::move(up)});
}

}  // namespace host
