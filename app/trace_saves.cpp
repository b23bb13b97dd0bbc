/*
 * Logs saves as JSON lines. TracingPrefsBackend::Write numbers a change set, logs it, passes it to
 * the wrapped back end and logs the outcome under the same number. Its lines and the inventory
 * snapshot both go through SaveTrace::Line, which writes to the descriptor that SaveTrace opens
 * and closes.
 */
#include "trace_saves.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "core/save_store.h"
#include "items/enhanced_inventory.h"

namespace host {

std::shared_ptr<SaveTrace> SaveTrace::Open(const std::string& path, std::string& error) {
    // O_APPEND puts each write at the file's current end, so lines from earlier runs stay.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + path + " for appending: " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<SaveTrace>(new SaveTrace(fd));
}

SaveTrace::~SaveTrace() {
    ::close(fd_);
}

void SaveTrace::Line(const nlohmann::json& line) {
    // Texts the game stores are UTF-8; anything else is shown replaced rather than refused.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // One write per line: nothing of it waits in a buffer when the process dies.
    [[maybe_unused]] const ssize_t written = ::write(fd_, text.data(), text.size());
}

void SaveTrace::Inventory() {
    nlohmann::json stacks = nlohmann::json::array();
    // With no inventory instance the stacks stay an empty array and the coins are still logged.
    if (const game::EnhancedInventory* inv = game::EnhancedInventory::Instance.get()) {
        for (const game::ItemSaveData& s : inv->ToSaveData().items)
            stacks.push_back({{"id", s.id}, {"quantity", s.quantity}});
    }
    Line({{"inventory", {{"coins", game::SaveStore::GetGameCoins()}, {"stacks", stacks}}}});
}

bool TracingPrefsBackend::Write(const engine::PrefsChanges& changes, std::string& error) {
    const int n = ++writes_;
    nlohmann::json deletes = nlohmann::json::array();
    for (std::string_view key : changes.deletes)
        deletes.push_back(key);
    nlohmann::json sets = nlohmann::json::array();
    for (const engine::PrefsUpsert& u : changes.upserts) {
        nlohmann::json value;
        // The visit assigns the held alternative itself, so a number stays a JSON number and a
        // string a JSON string.
        std::visit([&value](const auto& v) { value = v; }, *u.value);
        sets.push_back({{"key", u.key},
                        {"kind", static_cast<int>(engine::KindOf(*u.value))},
                        {"value", value}});
    }
    // Logged before the inner write, so a process that dies inside that write leaves a "write"
    // line with no result line.
    trace_->Line(
        {{"write", n}, {"deleteAll", changes.delete_all}, {"delete", deletes}, {"set", sets}});
    const bool ok = inner_->Write(changes, error);
    nlohmann::json result = {{"write", n}, {"ok", ok}};
    if (!ok) result["error"] = error;
    trace_->Line(result);
    return ok;
}

}  // namespace host
