// The host killed at random moments of play: the store file stays sound and holds exactly what
// the traced writes say reached it, and the next run starts from that.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "items/inventory_save_format.h"
#include "support/host_run.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::map<std::string, nlohmann::json>;
using testing_support::IntegrityCheck;
using testing_support::ReadStoreValues;
using testing_support::StartHost;
using testing_support::TempFolder;

// Parses without exceptions, so an incomplete line comes back as discarded and is left out. This
// also covers reading while the host is still writing. A file that does not exist yet gives an
// empty list.
std::vector<nlohmann::json> TraceLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded()) lines.push_back(std::move(j));  // a line cut by the kill
    }
    return lines;
}

// The order matters: clear everything, then the single deletes, then the sets. A key that is both
// deleted and set in one write therefore ends up set, and after a deleteAll only the keys of the
// same write remain.
void Apply(Rows& rows, const nlohmann::json& write) {
    if (write["deleteAll"].get<bool>()) rows.clear();
    for (const auto& key : write["delete"])
        rows.erase(key.get<std::string>());
    for (const auto& set : write["set"])
        rows[set["key"].get<std::string>()] = {{"kind", set["kind"]}, {"value", set["value"]}};
}

// The store as the trace has it: `before`, then every write that reported success; and, when
// the kill came between a write and its result, the same with that last write too.
struct Rebuilt {
    Rows without;
    // Empty unless the trace ends on a write whose result line is missing.
    std::optional<Rows> with;
};
// A trace line with "write" and "set" is the write itself; one with "write" alone is its result,
// matched by number. If write 7 reports ok and write 8 has no result, `without` holds the effect
// of 7 and `with` that of 7 and 8.
Rebuilt Rebuild(Rows before, const std::vector<nlohmann::json>& trace) {
    std::optional<nlohmann::json> pending;
    for (const auto& line : trace) {
        if (!line.contains("write")) continue;
        if (line.contains("set")) {
            pending = line;
        } else if (pending && line["write"] == (*pending)["write"]) {
            // A write that reported failure is dropped and must leave no mark on the rows.
            if (line["ok"].get<bool>()) Apply(before, *pending);
            pending.reset();
        }
    }
    Rebuilt r{before, std::nullopt};
    if (pending) {
        r.with = before;
        Apply(*r.with, *pending);
    }
    return r;
}

// Gives the first inventory line, or nothing while the host has not written it yet, which lets the
// test poll with it.
std::optional<nlohmann::json> InventoryLine(const fs::path& trace) {
    for (const auto& line : TraceLines(trace)) {
        if (line.contains("inventory")) return line["inventory"];
    }
    return std::nullopt;
}

// What the stored rows say the game holds: {"coins", "stacks"} in the trace's form.
nlohmann::json HeldBy(const Rows& rows) {
    // A store without a GameCoins row counts as 200 coins, which is what the host has to report
    // when it starts from such a store.
    const auto coins = rows.find("GameCoins");
    nlohmann::json stacks = nlohmann::json::array();
    if (const auto inv = rows.find("EnhancedInventory"); inv != rows.end()) {
        const auto data = game::ReadInventoryJson(inv->second["value"].get<std::string>());
        EXPECT_TRUE(data) << "the game's reader refuses the stored inventory";
        if (data) {
            for (const auto& s : data->items)
                stacks.push_back({{"id", s.id}, {"quantity", s.quantity}});
        }
    }
    return {{"coins", coins != rows.end() ? coins->second["value"] : nlohmann::json(200)},
            {"stacks", stacks}};
}

std::vector<std::string> Args(const fs::path& data, const fs::path& trace, double seconds) {
    return {"--data-dir", data.string(),           "--seed",        "21",
            "--seconds",  std::to_string(seconds), "--trace-saves", trace.string()};
}

// Folds both ways of ending into one number: an exit code is zero or more, a signal is negative,
// so a run ended by SIGKILL gives -9. It also reaps the child, so it can be called once per
// process.
int WaitExit(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST(HostCrashSafety, AKilledRunLeavesTheStoreItsTraceDescribes) {
    TempFolder dir;
    const fs::path data = dir.path() / "data";
    const fs::path store = data / "prefs.sqlite";
    // An undisturbed run comes first, so that the killed runs start from a store with content.
    ASSERT_EQ(WaitExit(StartHost(Args(data, dir.path() / "clean.jsonl", 20))), 0);

    const unsigned seed = 21;
    SCOPED_TRACE("delays drawn from seed " + std::to_string(seed));
    std::mt19937 draw(seed);
    std::uniform_int_distribution<int> delayMs(0, 400);
    // Carried from run to run: what the store holds after one kill is what the next run must
    // report as loaded.
    std::optional<nlohmann::json> expectedHeld = HeldBy(ReadStoreValues(store));
    int killed = 0;
    constexpr int kRuns = 10;
    for (int run = 0; run < kRuns; ++run) {
        const int delay = delayMs(draw);
        SCOPED_TRACE("run " + std::to_string(run) + ", killed " + std::to_string(delay) +
                     " ms after its inventory line");
        // Read before the host starts, since the trace lists only changes and needs the rows they
        // apply to.
        const Rows before = ReadStoreValues(store);
        const fs::path trace = dir.path() / ("run" + std::to_string(run) + ".jsonl");
        const pid_t pid = StartHost(Args(data, trace, 120));
        ASSERT_GT(pid, 0);

        // Its inventory line, then the kill.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int status = 0;
        bool exited = false;
        while (!InventoryLine(trace) && std::chrono::steady_clock::now() < deadline) {
            // With WNOHANG the call returns 0 while the host is running and its pid once it has
            // ended. In the second case the child is already reaped and must not be waited for
            // again.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_FALSE(exited) << "the run ended before loading its inventory";
        const auto held = InventoryLine(trace);
        ASSERT_TRUE(held) << "no inventory line within 30 s";
        EXPECT_EQ(*held, *expectedHeld) << "not the state the last run left";
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // kill also succeeds on a child that has ended but is not yet reaped, so only the wait
        // status tells whether the signal ended it. Waiting here also makes sure that the process
        // is gone before the store is read.
        if (::kill(pid, SIGKILL) == 0 && WaitExit(pid) == -SIGKILL) ++killed;

        ASSERT_EQ(IntegrityCheck(store), "ok");
        const Rows after = ReadStoreValues(store);
        const Rebuilt rebuilt = Rebuild(before, TraceLines(trace));
        EXPECT_TRUE(after == rebuilt.without || (rebuilt.with && after == *rebuilt.with))
            << "the store holds " << nlohmann::json(after).dump() << "\nthe trace says "
            << nlohmann::json(rebuilt.without).dump();
        // Taken from the store and not from the trace, because a write without a result may or may
        // not have landed.
        expectedHeld = HeldBy(after);
    }
    // Some runs may end by themselves before the signal, but at least 5 of the 10 must really have
    // been killed for the test to mean anything.
    EXPECT_GE(killed, kRuns / 2);

    const fs::path last = dir.path() / "last.jsonl";
    // The last run is left to finish, which shows that the store still carries a whole run after
    // the final kill.
    ASSERT_EQ(WaitExit(StartHost(Args(data, last, 10))), 0);
    const auto held = InventoryLine(last);
    ASSERT_TRUE(held);
    EXPECT_EQ(*held, *expectedHeld);
}

}  // namespace
