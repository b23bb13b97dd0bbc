#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/prefs_backend.h"

namespace engine {

// The game's persistent key-value settings. Values live in memory and reach the backend only on
// Save, all pending changes in one transaction. A key holds one type at a time; reading it as
// another type gives the default. Not thread-safe: use it from the main thread.
class PrefsStore {
  public:
    // Opens the backend and loads what it holds. With no backend, or one whose Open fails, the
    // store runs in memory only (IsPersistent() false) and every Save returns false.
    explicit PrefsStore(std::shared_ptr<PrefsBackend> backend);
    // Closes without saving, like Close().
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = {}) const;

    void SetInt(std::string_view key, std::int32_t value);
    // NaN and infinities are refused with a warning and leave the key as it was.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Sorted, for reports.
    std::vector<std::string> Keys() const;

    // Writes every change since the last successful Save. True when they all reached storage (or
    // there was nothing to write); on failure the changes stay pending for the next Save.
    bool Save();
    bool HasUnsavedChanges() const { return delete_all_pending_ || !dirty_.empty(); }

    // The clock (microseconds) that dates pending changes for CommitIfDue.
    void SetClock(std::function<std::int64_t()> nowMicros) { clock_ = std::move(nowMicros); }
    // Saves once `delayMicros` have passed since the first change not yet on disk, so a crash
    // loses at most that much. A failed save waits as long again before it is retried.
    void CommitIfDue(std::int64_t delayMicros);

    // Releases the backend without saving (call Save first). Afterwards Sets, Deletes and Save are
    // refused with a warning; Gets still answer from memory.
    void Close();
    bool IsClosed() const { return closed_; }
    bool IsPersistent() const { return persistent_; }

  private:
    struct Slot {
        PrefsValue value;
        bool live = false;   // false: deleted, kept until saved so the delete reaches storage
        bool dirty = false;  // changed since the last successful Save
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Map = std::unordered_map<std::string, Slot, KeyHash, std::equal_to<>>;

    const Slot* FindLive(std::string_view key) const;
    Map::value_type& NodeFor(std::string_view key);
    void MarkDirty(Map::value_type& node);
    bool RefuseIfClosed(std::string_view what, std::string_view key) const;
    void NotePending();

    std::shared_ptr<PrefsBackend> backend_;
    Map values_;
    // Map nodes never move, so pointers stay valid until the node is erased (only on Save and
    // DeleteAll, which also reset this list).
    std::vector<Map::value_type*> dirty_;
    PrefsChanges changes_;  // reused across saves
    bool delete_all_pending_ = false;
    std::function<std::int64_t()> clock_;
    std::optional<std::int64_t> pendingSince_;  // when the oldest unsaved change was made
    bool persistent_ = false;
    bool closed_ = false;
};

}  // namespace engine
