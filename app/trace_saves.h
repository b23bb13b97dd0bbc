#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/prefs_backend.h"

namespace host {

// `--trace-saves FILE`: JSON lines appended to FILE, each by one unbuffered write, so a run
// killed at any moment leaves every earlier line whole.
class SaveTrace {
  public:
    // Nothing, with the reason in `error`, when the file cannot be opened for appending.
    static std::shared_ptr<SaveTrace> Open(const std::string& path, std::string& error);
    ~SaveTrace();
    SaveTrace(const SaveTrace&) = delete;
    SaveTrace& operator=(const SaveTrace&) = delete;

    void Line(const nlohmann::json& line);
    // Once the inventory has loaded: {"inventory": {"coins": N, "stacks": [{"id", "quantity"}]}}.
    void Inventory();

  private:
    explicit SaveTrace(int fd) : fd_(fd) {}
    int fd_;
};

// The store's back end with every write traced: before it, {"write": n, "deleteAll", "delete":
// [keys], "set": [{"key", "kind", "value"}]} with the exact values; after it, {"write": n, "ok",
// "error"}.
class TracingPrefsBackend final : public engine::PrefsBackend {
  public:
    TracingPrefsBackend(std::shared_ptr<engine::PrefsBackend> inner,
                        std::shared_ptr<SaveTrace> trace)
        : inner_(std::move(inner)), trace_(std::move(trace)) {}

    bool Open(std::vector<engine::PrefsEntry>& entries, std::string& error) override {
        return inner_->Open(entries, error);
    }
    bool Write(const engine::PrefsChanges& changes, std::string& error) override;
    void Close() override { inner_->Close(); }

  private:
    std::shared_ptr<engine::PrefsBackend> inner_;
    std::shared_ptr<SaveTrace> trace_;
    int writes_ = 0;
};

}  // namespace host
