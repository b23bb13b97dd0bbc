#include "platform/prefs_backend.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include "platform/log.h"

namespace engine {
namespace fs = std::filesystem;

// ---- MemoryPrefsBackend ----

bool MemoryPrefsBackend::Open(std::vector<PrefsEntry>& entries, std::string& error) {
    entries.clear();
    if (fail_open_) {
        error = "memory backend set to fail on open";
        return false;
    }
    entries.reserve(saved_.size());
    for (const auto& [key, value] : saved_)
        entries.push_back({key, value});
    return true;
}

bool MemoryPrefsBackend::Write(const PrefsChanges& changes, std::string& error) {
    ++write_count_;
    if (fail_writes_) {
        error = "memory backend set to fail writes";
        return false;
    }
    if (changes.delete_all) saved_.clear();
    for (std::string_view key : changes.deletes) {
        if (auto it = saved_.find(key); it != saved_.end()) saved_.erase(it);
    }
    for (const PrefsUpsert& u : changes.upserts) {
        if (auto it = saved_.find(u.key); it != saved_.end()) {
            it->second = *u.value;
        } else {
            saved_.emplace(std::string(u.key), *u.value);
        }
    }
    return true;
}

// ---- SqlitePrefsBackend ----

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

const char* TypeName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "INTEGER";
        case SQLITE_FLOAT:
            return "REAL";
        case SQLITE_TEXT:
            return "TEXT";
        case SQLITE_BLOB:
            return "BLOB";
        default:
            return "NULL";
    }
}

// Errors that say the file itself is not a usable prefs file, as opposed to the file being busy,
// read-only or on a failing disk. Only these make us move the file aside.
bool MeansUnreadable(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

bool PathTaken(const fs::path& p) {
    std::error_code ec;
    // Anything we cannot stat counts as taken, so a rename never lands on it.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

fs::path WithSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

// Runs a statement answering one text value (a pragma); SQLITE_OK or the error code.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        out = text ? text : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc;
}

// Reads one row as an entry; false with the reason when the row does not fit the format.
bool ReadRow(sqlite3_stmt* s, PrefsEntry& out, std::string& why) {
    const int kind_type = sqlite3_column_type(s, 1);
    const int value_type = sqlite3_column_type(s, 2);
    if (kind_type != SQLITE_INTEGER) {
        why = fmt::format("kind is {}, not an INTEGER", TypeName(kind_type));
        return false;
    }
    const sqlite3_int64 kind = sqlite3_column_int64(s, 1);
    auto mismatch = [&](const char* wanted) {
        why =
            fmt::format("kind {} needs {} but the value is {}", kind, wanted, TypeName(value_type));
        return false;
    };
    switch (kind) {
        case static_cast<int>(PrefsKind::Int): {
            if (value_type != SQLITE_INTEGER) return mismatch("INTEGER");
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                why = fmt::format("{} does not fit a 32-bit int", v);
                return false;
            }
            out.value = static_cast<std::int32_t>(v);
            return true;
        }
        case static_cast<int>(PrefsKind::Float): {
            if (value_type != SQLITE_FLOAT) return mismatch("REAL");
            const double v = sqlite3_column_double(s, 2);
            if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
                why = fmt::format("{} is not a finite 32-bit float", v);
                return false;
            }
            // We write floats widened to double, so narrowing gives the same bits back.
            out.value = static_cast<float>(v);
            return true;
        }
        case static_cast<int>(PrefsKind::String): {
            if (value_type != SQLITE_TEXT) return mismatch("TEXT");
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            const int bytes = sqlite3_column_bytes(s, 2);
            out.value = std::string(text ? text : "", text ? static_cast<size_t>(bytes) : 0);
            return true;
        }
        default:
            why = fmt::format("unknown kind {}", kind);
            return false;
    }
}

}  // namespace

SqlitePrefsBackend::SqlitePrefsBackend(fs::path file) : file_(std::move(file)) {}

SqlitePrefsBackend::~SqlitePrefsBackend() {
    Close();
}

std::string SqlitePrefsBackend::DbError() const {
    if (!db_) return "no database";
    return fmt::format("{} (code {})", sqlite3_errmsg(db_), sqlite3_extended_errcode(db_));
}

bool SqlitePrefsBackend::Open(std::vector<PrefsEntry>& entries, std::string& error) {
    Close();
    entries.clear();

    std::error_code ec;
    const fs::path folder = file_.parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec || !fs::is_directory(folder, ec)) {
            error = fmt::format("cannot create the data folder {}: {}", Quoted(folder),
                                ec ? ec.message() : "not a directory");
            return false;
        }
    }

    const bool existed = PathTaken(file_);
    std::string reason;
    Fault fault = TryOpen(entries, reason);
    if (fault == Fault::None) return true;
    CloseDb(false);
    entries.clear();
    if (fault == Fault::Unavailable || !existed) {
        error = fmt::format("cannot use the prefs file {}: {}", Quoted(file_), reason);
        return false;
    }

    fs::path moved;
    std::string move_error;
    if (!MoveAside(moved, move_error)) {
        error = fmt::format("the prefs file {} is unreadable ({}) and could not be moved aside: {}",
                            Quoted(file_), reason, move_error);
        return false;
    }
    Debug::LogError(
        fmt::format("Prefs: {} could not be read ({}); moved it to {} and starting from defaults",
                    Quoted(file_), reason, Quoted(moved)));

    if (TryOpen(entries, reason) != Fault::None) {
        CloseDb(false);
        entries.clear();
        error = fmt::format("cannot create a fresh prefs file {}: {}", Quoted(file_), reason);
        return false;
    }
    return true;
}

SqlitePrefsBackend::Fault SqlitePrefsBackend::TryOpen(std::vector<PrefsEntry>& entries,
                                                      std::string& reason) {
    auto failed = [&](int rc, std::string_view what) {
        reason = fmt::format("{}: {}", what, db_ ? DbError() : std::string(sqlite3_errstr(rc)));
        return MeansUnreadable(rc) ? Fault::Unreadable : Fault::Unavailable;
    };

    // Settle "not a database" before SQLite opens it: with a -wal beside it SQLite would already
    // rewrite the -shm, and we move such files aside exactly as found.
    {
        static constexpr char kMagic[16] = "SQLite format 3";  // NUL-terminated, 16 bytes
        char head[sizeof kMagic] = {};
        std::ifstream in(file_, std::ios::binary);
        in.read(head, sizeof head);
        const auto got = in.gcount();
        if (got > 0 && (got < static_cast<std::streamsize>(sizeof head) ||
                        std::memcmp(head, kMagic, sizeof head) != 0)) {
            reason = "not an SQLite database";
            return Fault::Unreadable;
        }
    }

    int rc =
        sqlite3_open_v2(file_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "open failed");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);

    // Reads the header first (not a database) and finds a damaged page anywhere now rather than
    // at a later save. The full check: the quick one passes keys out of order, which read back
    // twice and make later saves fail.
    std::string answer;
    rc = QueryText(db_, "PRAGMA integrity_check(1)", answer);
    if (rc != SQLITE_OK) {
        // The first statement on the file is fixed text: a plain error here comes from the file
        // itself (a header naming a file format this build does not know), so it is unreadable.
        const Fault fault = failed(rc, "integrity check failed");
        return (rc & 0xff) == SQLITE_ERROR ? Fault::Unreadable : fault;
    }
    if (answer != "ok") {
        // The report spans lines; the log wants one.
        std::replace(answer.begin(), answer.end(), '\n', ' ');
        reason = fmt::format("integrity check failed: {}", answer);
        return Fault::Unreadable;
    }

    // An older or foreign table of the same name: same columns in the same order, keyed by key.
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &s, nullptr);
        if (rc != SQLITE_OK) return failed(rc, "cannot read the table layout");
        static constexpr std::string_view kColumns[] = {"key", "kind", "value"};
        std::string layout;
        bool fits = true;
        int n = 0;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            const std::string_view column = name ? name : "";
            const bool pk = sqlite3_column_int(s, 5) != 0;
            layout += fmt::format("{}{}{}", n ? ", " : "", column, pk ? " (key)" : "");
            if (n >= 3 || column != kColumns[n] || pk != (n == 0)) fits = false;
            ++n;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) return failed(rc, "cannot read the table layout");
        // No table at all is a fresh file (or one from before the table existed).
        if (n > 0 && (!fits || n != 3)) {
            reason = fmt::format("table prefs has the wrong columns: {}", layout);
            return Fault::Unreadable;
        }
    }

    // Only now change the file: one that is not ours must be moved aside exactly as it was.
    // journal_mode answers with the mode it ended up in.
    rc = QueryText(db_, "PRAGMA journal_mode=WAL", answer);
    if (rc != SQLITE_OK) return failed(rc, "cannot set the journal mode");
    if (answer != "wal") {
        Debug::LogWarning(fmt::format("Prefs: {} runs in journal mode '{}' instead of wal",
                                      Quoted(file_), answer));
    }
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "cannot set synchronous");

    rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "cannot create the prefs table");

    struct Prepared {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Prepared prepared[] = {{&begin_, "BEGIN IMMEDIATE"},
                                 {&commit_, "COMMIT"},
                                 {&rollback_, "ROLLBACK"},
                                 {&upsert_, kUpsert},
                                 {&delete_, "DELETE FROM prefs WHERE key = ?1"},
                                 {&delete_all_, "DELETE FROM prefs"}};
    for (const Prepared& p : prepared) {
        rc = sqlite3_prepare_v3(db_, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.stmt, nullptr);
        if (rc != SQLITE_OK) return failed(rc, fmt::format("cannot prepare '{}'", p.sql));
    }

    sqlite3_stmt* s = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &s, nullptr);
    if (rc != SQLITE_OK) return failed(rc, "cannot read the prefs table");
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        PrefsEntry entry;
        std::string why;
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
            Debug::LogWarning(fmt::format("Prefs: skipped a saved row whose key is {}",
                                          TypeName(sqlite3_column_type(s, 0))));
            continue;
        }
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        entry.key.assign(key ? key : "", key ? static_cast<size_t>(sqlite3_column_bytes(s, 0)) : 0);
        if (!ReadRow(s, entry, why)) {
            Debug::LogWarning(fmt::format("Prefs: skipped saved key '{}': {}", entry.key, why));
            continue;
        }
        entries.push_back(std::move(entry));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return failed(rc, "cannot read the prefs table");
    return Fault::None;
}

bool SqlitePrefsBackend::MoveAside(fs::path& moved_to, std::string& reason) {
    static constexpr std::string_view kCompanions[] = {"-wal", "-shm"};
    for (int n = 1; n < 100000; ++n) {
        const fs::path target = WithSuffix(file_, fmt::format(".corrupt-{}", n));
        if (PathTaken(target) || PathTaken(WithSuffix(target, "-wal")) ||
            PathTaken(WithSuffix(target, "-shm"))) {
            continue;
        }
        std::error_code ec;
        fs::rename(file_, target, ec);
        if (ec) {
            reason = fmt::format("rename to {} failed: {}", Quoted(target), ec.message());
            return false;
        }
        // A stale WAL left beside a fresh file would be replayed into it, so these must go too.
        for (std::string_view suffix : kCompanions) {
            const fs::path from = WithSuffix(file_, suffix);
            if (!PathTaken(from)) continue;
            fs::rename(from, WithSuffix(target, suffix), ec);
            if (ec) {
                reason = fmt::format("rename of {} failed: {}", Quoted(from), ec.message());
                return false;
            }
        }
        moved_to = target;
        return true;
    }
    reason = "no free name to move it to";
    return false;
}

void SqlitePrefsBackend::CloseDb(bool checkpoint) {
    for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &upsert_, &delete_, &delete_all_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (!db_) return;
    // Leave a damaged file's WAL exactly as found so it moves aside intact.
    if (!checkpoint) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const int rc = sqlite3_close_v2(db_);
    if (rc != SQLITE_OK && checkpoint) {
        Debug::LogError(
            fmt::format("Prefs: closing {} failed: {}", Quoted(file_), sqlite3_errstr(rc)));
    }
    db_ = nullptr;
}

void SqlitePrefsBackend::Close() {
    CloseDb(true);
}

bool SqlitePrefsBackend::Write(const PrefsChanges& changes, std::string& error) {
    if (!db_) {
        error = fmt::format("the prefs file {} is not open", Quoted(file_));
        return false;
    }
    // `key` only names the row in the error; nothing is formatted on the good path.
    auto step = [&](sqlite3_stmt* s, std::string_view what, std::string_view key = {}) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            error = key.empty() ? fmt::format("{}: {}", what, DbError())
                                : fmt::format("{} '{}': {}", what, key, DbError());
        }
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    auto bind_text = [](sqlite3_stmt* s, int index, std::string_view text) {
        return sqlite3_bind_text64(s, index, text.data() ? text.data() : "", text.size(),
                                   SQLITE_STATIC, SQLITE_UTF8);
    };
    auto fail = [&]() {
        if (!sqlite3_get_autocommit(db_)) {
            const int rc = sqlite3_step(rollback_);
            sqlite3_reset(rollback_);
            if (rc != SQLITE_DONE) error += fmt::format("; rollback failed: {}", DbError());
        }
        sqlite3_clear_bindings(upsert_);
        sqlite3_clear_bindings(delete_);
        return false;
    };

    error.clear();
    if (!step(begin_, "cannot begin the transaction")) return fail();
    if (changes.delete_all && !step(delete_all_, "cannot delete all keys")) return fail();
    for (std::string_view key : changes.deletes) {
        bind_text(delete_, 1, key);
        if (!step(delete_, "cannot delete", key)) return fail();
    }
    for (const PrefsUpsert& u : changes.upserts) {
        bind_text(upsert_, 1, u.key);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(KindOf(*u.value)));
        switch (KindOf(*u.value)) {
            case PrefsKind::Int:
                sqlite3_bind_int(upsert_, 3, std::get<0>(*u.value));
                break;
            case PrefsKind::Float:
                sqlite3_bind_double(upsert_, 3, static_cast<double>(std::get<1>(*u.value)));
                break;
            case PrefsKind::String:
                bind_text(upsert_, 3, std::get<2>(*u.value));
                break;
        }
        if (!step(upsert_, "cannot write", u.key)) return fail();
    }
    if (!step(commit_, "cannot commit")) return fail();
    // The bound texts point into the store; do not keep them past this call.
    sqlite3_clear_bindings(upsert_);
    sqlite3_clear_bindings(delete_);
    return true;
}

}  // namespace engine
