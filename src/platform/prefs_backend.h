#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The index of each alternative is the kind number stored on disk: 0 int, 1 float, 2 string.
using PrefsValue = std::variant<std::int32_t, float, std::string>;

enum class PrefsKind : int { Int = 0, Float = 1, String = 2 };

inline PrefsKind KindOf(const PrefsValue& value) {
    return static_cast<PrefsKind>(value.index());
}

struct PrefsEntry {
    std::string key;
    PrefsValue value;
};

struct PrefsUpsert {
    std::string_view key;
    const PrefsValue* value;
};

// Everything one Save hands to the backend. Applied in this order: delete_all, deletes, upserts.
// The views point into the store and are only valid during the Write call.
struct PrefsChanges {
    bool delete_all = false;
    std::vector<std::string_view> deletes;
    std::vector<PrefsUpsert> upserts;

    bool Empty() const { return !delete_all && deletes.empty() && upserts.empty(); }
    void Clear() {
        delete_all = false;
        deletes.clear();
        upserts.clear();
    }
};

// Where a PrefsStore keeps its values between runs. Used from one thread at a time.
class PrefsBackend {
  public:
    virtual ~PrefsBackend() = default;

    // Opens the storage and reads back everything saved in it. Rows that cannot be understood are
    // skipped (the backend warns about each one). False when the storage cannot be used at all,
    // with the reason in `error`; the store then runs in memory only.
    virtual bool Open(std::vector<PrefsEntry>& entries, std::string& error) = 0;
    // Applies the changes as one transaction: all of them or none. False with a reason otherwise.
    virtual bool Write(const PrefsChanges& changes, std::string& error) = 0;
    // Releases the storage. Open may be called again afterwards.
    virtual void Close() = 0;
};

// Keeps what was written in memory, so a test can open a second store over the same object and
// see what the first one saved. The switches let tests simulate a storage that fails.
class MemoryPrefsBackend final : public PrefsBackend {
  public:
    bool Open(std::vector<PrefsEntry>& entries, std::string& error) override;
    bool Write(const PrefsChanges& changes, std::string& error) override;
    void Close() override {}

    void SetFailOpen(bool fail) { fail_open_ = fail; }
    void SetFailWrites(bool fail) { fail_writes_ = fail; }
    // Number of Write calls that reached the backend, failed ones included.
    int WriteCount() const { return write_count_; }
    const std::map<std::string, PrefsValue, std::less<>>& Saved() const { return saved_; }

  private:
    std::map<std::string, PrefsValue, std::less<>> saved_;
    bool fail_open_ = false;
    bool fail_writes_ = false;
    int write_count_ = 0;
};

// One SQLite file, typically <data folder>/prefs.sqlite. An unreadable file is moved aside to
// "<file>.corrupt-N" and replaced by a fresh one; a folder that cannot be written makes Open fail.
class SqlitePrefsBackend final : public PrefsBackend {
  public:
    explicit SqlitePrefsBackend(std::filesystem::path file);
    ~SqlitePrefsBackend() override;
    SqlitePrefsBackend(const SqlitePrefsBackend&) = delete;
    SqlitePrefsBackend& operator=(const SqlitePrefsBackend&) = delete;

    bool Open(std::vector<PrefsEntry>& entries, std::string& error) override;
    bool Write(const PrefsChanges& changes, std::string& error) override;
    // Closing the last connection checkpoints the WAL into the main file.
    void Close() override;

    const std::filesystem::path& File() const { return file_; }
    bool IsOpen() const { return db_ != nullptr; }

  private:
    enum class Fault { None, Unreadable, Unavailable };
    Fault TryOpen(std::vector<PrefsEntry>& entries, std::string& reason);
    bool MoveAside(std::filesystem::path& moved_to, std::string& reason);
    void CloseDb(bool checkpoint);
    std::string DbError() const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* delete_all_ = nullptr;
};

}  // namespace engine
