// The store's reader on rows of any SQLite type and on whole files. Every row is kept with the
// type its kind names or skipped with one warning; an unreadable file is moved aside exactly as
// it was; and whatever was read, written to a fresh store, reopens equal.
#include <sqlite3.h>
#include <stdlib.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs_backend.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsEntry;
using engine::PrefsValue;

// Reads the fuzz input piece by piece; runs dry with zeros.
struct Bytes {
    // The unread rest of the input: p moves on as n falls, so p is never read once n is 0.
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t Byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    template <class T>
    T Value() {
        // Copied through a byte array, so the input needs no alignment and any bit pattern can
        // come out, NaN included. With three bytes left, an int64 takes those three and five
        // zeros.
        T v{};
        unsigned char raw[sizeof(T)] = {};
        for (auto& b : raw)
            b = Byte();
        std::memcpy(&v, raw, sizeof v);
        return v;
    }
    std::string Text() {
        std::string s;
        // One length byte, then at most that many characters, so 255 at the longest. The bytes 5,
        // 'a', 'b' at the end of the input give "ab", as the loop also stops when the input runs
        // dry.
        for (std::size_t len = Byte(); len > 0 && n > 0; --len)
            s.push_back(static_cast<char>(Byte()));
        return s;
    }
};

const fs::path& Folder() {
    // Made once per process. mkdtemp fills in the X's in place with a unique name, so fuzzers
    // running side by side do not touch each other's files.
    static const fs::path folder = [] {
        std::string base =
            (fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()).string() +
            "/prefs-fuzz-XXXXXX";
        const char* made = ::mkdtemp(base.data());
        if (!made) __builtin_trap();
        return fs::path(made);
    }();
    return folder;
}

void Clear() {
    std::error_code ec;
    // Each input must start from an empty folder: FuzzFile reads the mere presence of the
    // moved-aside file as the result of its own Open, and WritesBackEqual expects its store to be
    // new.
    for (const auto& e : fs::directory_iterator(Folder(), ec))
        fs::remove_all(e.path(), ec);
}

using Rows = std::map<std::string, PrefsValue>;

Rows AsMap(const std::vector<PrefsEntry>& entries) {
    // Sorting by key lets Same compare two sets whatever order the store returned them in.
    Rows m;
    for (const auto& e : entries) {
        if (!m.emplace(e.key, e.value).second) __builtin_trap();  // a key read twice
    }
    return m;
}

bool SameValue(const PrefsValue& a, const PrefsValue& b) {
    if (a.index() != b.index()) return false;
    // Floats are compared by their bits: 0.0 and -0.0 count as different here, though == calls
    // them equal. The index check above guarantees that b holds a float too.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

bool Same(const Rows& a, const Rows& b) {
    if (a.size() != b.size()) return false;
    // Equal sizes and sorted keys let one loop walk both maps in step, and keep ib from running
    // past its end.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !SameValue(ia->second, ib->second)) return false;
    }
    return true;
}

// What was read, written to a fresh store in one transaction, reads back the same.
void WritesBackEqual(const Rows& rows) {
    const fs::path file = Folder() / "again.sqlite";
    {
        // The inner scope ends this backend before the second one opens the file, so the
        // comparison uses what was stored and not what the writer still held.
        engine::SqlitePrefsBackend backend(file);
        std::vector<PrefsEntry> none;
        std::string error;
        if (!backend.Open(none, error) || !none.empty()) __builtin_trap();
        engine::PrefsChanges changes;
        // Values are handed over by address, so `rows` must stay alive and unchanged until Write
        // returns.
        for (const auto& [key, value] : rows)
            changes.upserts.push_back({key, &value});
        if (!backend.Write(changes, error)) __builtin_trap();
    }
    engine::SqlitePrefsBackend backend(file);
    std::vector<PrefsEntry> again;
    std::string error;
    if (!backend.Open(again, error) || !Same(AsMap(again), rows)) __builtin_trap();
}

// The reader's rule for one stored row, written out plainly: the value kept, or nothing.
std::optional<PrefsValue> Expected(sqlite3_stmt* s) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER)
        return std::nullopt;
    // The type is taken before any value is fetched, because SQLite leaves it undefined once a
    // column has been converted.
    const int type = sqlite3_column_type(s, 2);
    switch (sqlite3_column_int64(s, 1)) {
        case 0: {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            // Kept only when it fits 32 bits: 2147483647 passes and 2147483648 is skipped.
            if (type != SQLITE_INTEGER || v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            return PrefsValue(static_cast<std::int32_t>(v));
        }
        case 1: {
            const double v = sqlite3_column_double(s, 2);
            // A finite double can still be too large for a float: 1e39 is skipped, while 0.1 is
            // kept, rounded to the nearest float.
            if (type != SQLITE_FLOAT || !std::isfinite(v) || std::fabs(v) > FLT_MAX)
                return std::nullopt;
            return PrefsValue(static_cast<float>(v));
        }
        case 2: {
            if (type != SQLITE_TEXT) return std::nullopt;
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            // The length comes from SQLite and not from a terminator, so text with zero bytes
            // inside stays whole.
            return PrefsValue(
                std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2))));
        }
        default:
            return std::nullopt;
    }
}

void Bind(sqlite3_stmt* s, int index, Bytes& in) {
    // One byte picks the storage class and the payload follows: 7 gives 7 % 5 = 2, a double from
    // the next eight bytes. A dry input yields 0, so missing columns become NULL.
    switch (in.Byte() % 5) {
        case 0:
            sqlite3_bind_null(s, index);
            break;
        case 1:
            sqlite3_bind_int64(s, index, in.Value<std::int64_t>());
            break;
        case 2:
            sqlite3_bind_double(s, index, in.Value<double>());
            break;
        case 3: {
            const std::string t = in.Text();
            // SQLITE_TRANSIENT makes SQLite take its own copy; `t` is gone before the statement is
            // stepped.
            sqlite3_bind_text(s, index, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const std::string b = in.Text();
            sqlite3_bind_blob(s, index, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

// Rows of any type in key, kind and value, put into a store file as any SQLite tool could.
void FuzzRows(Bytes in) {
    const fs::path file = Folder() / "prefs.sqlite";
    {
        // The backend creates the file first, so the rows below go into the table it really uses.
        // It is out of scope before the raw connection opens.
        engine::SqlitePrefsBackend made(file);
        std::vector<PrefsEntry> none;
        std::string error;
        if (!made.Open(none, error)) __builtin_trap();
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) __builtin_trap();
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)",
                       -1, &insert, nullptr);
    for (int row = 0; row < 16 && in.n > 0; ++row) {
        for (int col = 1; col <= 3; ++col)
            Bind(insert, col, in);
        sqlite3_step(insert);  // a NULL the table refuses is simply not a row
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);

    // What to expect is worked out from the stored rows, not from the bound values: SQLite may
    // convert a value to suit its column, and OR REPLACE can drop an earlier row.
    Rows expected;
    int skipped = 0;
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &all, nullptr);
    while (sqlite3_step(all) == SQLITE_ROW) {
        if (auto v = Expected(all)) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
            expected.emplace(std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(all, 0))),
                             *v);
        } else {
            ++skipped;
        }
    }
    sqlite3_finalize(all);
    sqlite3_close(db);

    // Capturing starts before Open, since the warnings counted below are logged while it reads.
    engine::LogCapture log;
    engine::SqlitePrefsBackend backend(file);
    std::vector<PrefsEntry> entries;
    std::string error;
    if (!backend.Open(entries, error)) __builtin_trap();
    const Rows read = AsMap(entries);
    if (!Same(read, expected)) __builtin_trap();
    if (log.Count(engine::LogLevel::Warning, "Prefs: skipped") != skipped) __builtin_trap();
    backend.Close();
    WritesBackEqual(read);
}

std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A whole store file of any bytes: read, or moved aside untouched and replaced by a fresh one.
void FuzzFile(const std::uint8_t* data, std::size_t size) {
    const fs::path file = Folder() / "prefs.sqlite";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::SqlitePrefsBackend backend(file);
    std::vector<PrefsEntry> entries;
    std::string error;
    if (!backend.Open(entries, error)) __builtin_trap();
    const fs::path aside = Folder() / "prefs.sqlite.corrupt-1";
    if (fs::exists(aside)) {
        // Moving the file aside means that nothing was read from it, and the bytes set aside must
        // equal the input exactly.
        if (!entries.empty()) __builtin_trap();
        if (Contents(aside) != std::string(reinterpret_cast<const char*>(data), size))
            __builtin_trap();
    }
    const Rows read = AsMap(entries);
    backend.Close();
    WritesBackEqual(read);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Clear();
    // A leading 'R' selects row mode and is not passed on. A real SQLite file begins with 'S', so
    // it goes to FuzzFile, as does empty input.
    if (size > 0 && data[0] == 'R') {
        FuzzRows(Bytes{data + 1, size - 1});
    } else {
        FuzzFile(data, size);
    }
    return 0;
}
