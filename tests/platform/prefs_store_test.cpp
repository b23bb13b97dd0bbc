/*
 * Checks the preferences store at two levels. Tests on a memory backend cover value types, change
 * tracking, closing and failed writes; tests on real SQLite files cover what reaches the disk and
 * how damaged files and rows are met. The usual path is to set values, call Save, then look at the
 * result through a second store on the same backend or file, or through a raw SQLite connection
 * that bypasses the store. Log output is captured around the step under test, because the number
 * and level of messages is part of the expected behaviour.
 */
#include "platform/prefs_store.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/prefs_backend.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Floats are compared by bit pattern where sign matters: == treats -0.0 and +0.0 as equal, though
// their bits are 0x80000000 and 0x00000000.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string,
// since the stream iterator is at its end at once.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file, so no tail of longer old content remains. The parent folder must exist,
// as the stream creates only the file.
void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A raw connection, to plant rows and to look at the file behind the store's back.
class RawDb {
  public:
    // SQLite creates a missing file here but not a missing folder, so the parent must exist.
    // EXPECT is used because the fatal ASSERT macros cannot be used in a constructor.
    explicit RawDb(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // Tests use this connection while a store has the same file open, so a lock is waited out
        // for up to 2 seconds before the call fails as busy.
        sqlite3_busy_timeout(db_, 2000);
    }
    // A temporary such as RawDb(file_).Rows() closes at the end of its statement and so holds no
    // lock during the store's next save.
    ~RawDb() { sqlite3_close(db_); }
    // A copy would make two destructors close the same handle.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    void Exec(const std::string& sql) {
        char* err = nullptr;
        // The streamed text is built only when the check fails, after the call has filled err.
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << sql << ": " << (err ? err : "");
        // The message is allocated by SQLite and has to go back through its own free, which also
        // accepts null.
        sqlite3_free(err);
    }
    // "key=kind:value" per row, sorted by key.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        sqlite3_stmt* s = nullptr;
        // If this fails, s stays null, the loop ends at once and the caller gets an empty list
        // besides the reported failure.
        EXPECT_EQ(sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &s,
                                     nullptr),
                  SQLITE_OK);
        while (sqlite3_step(s) == SQLITE_ROW) {
            // SQLite converts the value to text, so an integer 1 of kind 0 under "a" becomes
            // "a=0:1". The pointers last only until the next step, so they are formatted right
            // away. Rows must hold no NULL key or value, which would come back as a null pointer.
            rows.push_back(fmt::format("{}={}:{}", (const char*)sqlite3_column_text(s, 0),
                                       sqlite3_column_int(s, 1),
                                       (const char*)sqlite3_column_text(s, 2)));
        }
        sqlite3_finalize(s);
        return rows;
    }

  private:
    sqlite3* db_ = nullptr;
};

// A fresh folder per test under the system temp dir, removed afterwards.
class PrefsSqliteTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart, and the counter keeps repeats of one test
        // within a process apart.
        dir_ = fs::temp_directory_path() /
               fmt::format("prefs_test_{}_{}_{}", info->name(), getpid(), ++counter_);
        // A process id can come round again, so leftovers of an earlier run are cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The "data" folder is deliberately not created: opening a store has to make it. Tests
        // that plant a file themselves create it first.
        file_ = dir_ / "data" / "prefs.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, so a failed clean-up cannot fail the test.
        fs::remove_all(dir_, ec);
    }
    // Each call makes a new backend, so values seen after a second Open came from the file and not
    // from the first store's memory.
    std::unique_ptr<PrefsStore> Open(const fs::path& file) {
        return std::make_unique<PrefsStore>(std::make_shared<SqlitePrefsBackend>(file));
    }
    std::unique_ptr<PrefsStore> Open() { return Open(file_); }

    // Static because googletest builds a new fixture object for each test; a plain member would
    // start at 0 every time.
    static inline int counter_ = 0;
    fs::path dir_;
    fs::path file_;
};

// The defaults passed to the getters differ from the values the tests store, so a getter that
// falls back to its default fails the check. The numbered std::get calls rely on the variant's
// order: int, float, string. A failed ASSERT leaves only this helper, not the calling test.
void ExpectHolds(const PrefsStore& store, const std::string& key, const PrefsValue& value) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(store.HasKey(key));
    switch (KindOf(value)) {
        case PrefsKind::Int:
            EXPECT_EQ(store.GetInt(key, 12345), std::get<0>(value));
            break;
        case PrefsKind::Float:
            EXPECT_EQ(Bits(store.GetFloat(key, 42.0f)), Bits(std::get<1>(value)));
            break;
        case PrefsKind::String:
            EXPECT_EQ(store.GetString(key, "<none>"), std::get<2>(value));
            break;
    }
}

// Picks the setter from the value's kind, so one table of mixed values can drive the whole test.
void Set(PrefsStore& store, const std::string& key, const PrefsValue& value) {
    switch (KindOf(value)) {
        case PrefsKind::Int:
            store.SetInt(key, std::get<0>(value));
            break;
        case PrefsKind::Float:
            store.SetFloat(key, std::get<1>(value));
            break;
        case PrefsKind::String:
            store.SetString(key, std::get<2>(value));
            break;
    }
}

// Runs the cases through three states: saved under a wrong type, replaced in memory, then read by
// a new store from the file.
TEST_F(PrefsSqliteTest, ValuesReadBackBitForBitAfterReopen) {
    struct Case {
        std::string key;
        PrefsValue value;
    };
    // The values sit at the edges of their types. -1.1754942e-38f lies just below FLT_MIN in
    // magnitude, so it is a denormal; 0.1f has no exact binary form, so storing too few digits
    // would change its bits. The inner NUL needs the explicit length 3, or the string would end
    // after "a".
    const std::vector<Case> cases = {
        {"int.zero", 0},
        {"int.min", std::numeric_limits<std::int32_t>::min()},
        {"int.max", std::numeric_limits<std::int32_t>::max()},
        {"float.neg_zero", -0.0f},
        {"float.denorm_min", std::numeric_limits<float>::denorm_min()},
        {"float.denormal", -1.1754942e-38f},
        {"float.min_normal", FLT_MIN},
        {"float.max", FLT_MAX},
        {"float.lowest", -FLT_MAX},
        {"float.tenth", 0.1f},
        {"str.empty", std::string()},
        {"str.utf8", std::string("Grüße, 世界 🐾")},
        {"str.inner_nul", std::string("a\0b", 3)},
        {"str.long", std::string(100000, 'x')},
        {"key with spaces/ü", std::string("odd key")},
    };
    {
        auto store = Open();
        // A store that had fallen back to memory would pass the checks before the reopen, so this
        // is settled first.
        ASSERT_TRUE(store->IsPersistent());
        // Saved first under another type, so the rows must change kind; and -0.0 first as +0.0,
        // which compares equal but is a different value to keep.
        for (const Case& c : cases) {
            if (KindOf(c.value) == PrefsKind::String) {
                store->SetInt(c.key, 7);
            } else {
                store->SetString(c.key, "old");
            }
        }
        store->SetFloat("float.neg_zero", 0.0f);
        ASSERT_TRUE(store->Save());
        for (const Case& c : cases)
            Set(*store, c.key, c.value);
        // Checked before the save as well: pending values must be readable at once.
        for (const Case& c : cases)
            ExpectHolds(*store, c.key, c.value);
        ASSERT_TRUE(store->Save());
        store->Close();
    }
    // Capture starts before the open, so a warning raised while loading any of these rows would be
    // seen.
    LogCapture cap;
    auto store = Open();
    for (const Case& c : cases)
        ExpectHolds(*store, c.key, c.value);
    std::vector<std::string> keys;
    for (const Case& c : cases)
        keys.push_back(c.key);
    // Keys() returns sorted keys and the table is not in that order. Comparing whole lists also
    // rules out extra keys.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(store->Keys(), keys);
    EXPECT_TRUE(cap.Records().empty());
}

// The last setter decides the type. A getter of another type returns the caller's default without
// converting: 5 stored as int reads as 1.5f through GetFloat("k", 1.5f), not as 5.0f.
TEST(PrefsStoreTest, KeyHoldsOneTypeAndOtherTypesReadAsDefault) {
    auto backend = std::make_shared<MemoryPrefsBackend>();
    {
        PrefsStore store(backend);
        EXPECT_EQ(store.GetInt("missing"), 0);
        EXPECT_EQ(Bits(store.GetFloat("missing")), Bits(0.0f));
        EXPECT_EQ(store.GetString("missing"), "");

        store.SetInt("k", 5);
        EXPECT_EQ(Bits(store.GetFloat("k", 1.5f)), Bits(1.5f));
        EXPECT_EQ(store.GetString("k", "d"), "d");
        store.SetString("k", "x");
        EXPECT_EQ(store.GetInt("k", 9), 9);
        EXPECT_EQ(store.GetString("k"), "x");
        store.SetFloat("k", 2.5f);
        EXPECT_EQ(store.GetString("k", "d"), "d");
        EXPECT_EQ(store.GetInt("k", 9), 9);
        EXPECT_EQ(store.Keys(), std::vector<std::string>{"k"});
        ASSERT_TRUE(store.Save());
    }
    // The first store is gone but the shared backend lives on, so this one sees just what was
    // saved, which is the float.
    PrefsStore reopened(backend);
    EXPECT_EQ(reopened.GetFloat("k"), 2.5f);
    EXPECT_EQ(reopened.GetInt("k", 9), 9);
}

// A refused value leaves the old one in place, creates no key and marks nothing as changed; the
// warning names the key.
TEST(PrefsStoreTest, NonFiniteFloatsAreRefused) {
    auto backend = std::make_shared<MemoryPrefsBackend>();
    PrefsStore store(backend);
    store.SetFloat("volume", 0.5f);
    // Saved first so that nothing is pending; otherwise the HasUnsavedChanges check below would
    // say nothing about the refused values.
    ASSERT_TRUE(store.Save());
    for (float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
          -std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(bad);
        // A new capture per round, so a warning from an earlier value cannot satisfy this one's
        // checks.
        LogCapture cap;
        store.SetFloat("volume", bad);
        store.SetFloat("fresh", bad);
        EXPECT_TRUE(cap.Contains(LogLevel::Warning, "'volume'"));
        EXPECT_TRUE(cap.Contains(LogLevel::Warning, "'fresh'"));
        EXPECT_EQ(store.GetFloat("volume"), 0.5f);
        EXPECT_FALSE(store.HasKey("fresh"));
        EXPECT_FALSE(store.HasUnsavedChanges());
    }
}

TEST(PrefsStoreTest, SaveWritesOneTransactionOnlyWhenSomethingChanged) {
    auto backend = std::make_shared<MemoryPrefsBackend>();
    PrefsStore store(backend);
    // With nothing pending, Save succeeds without calling the backend.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(backend->WriteCount(), 0);

    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "three");
    EXPECT_TRUE(store.Save());
    // Three changed keys cost one write, not three.
    EXPECT_EQ(backend->WriteCount(), 1);
    EXPECT_EQ(backend->Saved().size(), 3u);

    EXPECT_TRUE(store.Save());
    // Setting what is already stored is not a change.
    store.SetInt("a", 1);
    store.SetString("c", "three");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(backend->WriteCount(), 1);
}

// After each save the table is read through a separate connection, so the checks see committed
// rows and not the store's own memory.
TEST_F(PrefsSqliteTest, DeletesAndDeleteAllReachTheFile) {
    auto store = Open();
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetString("c", "x");
    ASSERT_TRUE(store->Save());

    store->DeleteKey("b");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(RawDb(file_).Rows(), (std::vector<std::string>{"a=0:1", "c=2:x"}));

    // Set and deleted within one save, plus a delete of a saved key.
    store->SetInt("new", 5);
    // "new" never reached the file, so this delete has no row to remove and must still not fail
    // the save.
    store->DeleteKey("new");
    store->DeleteKey("a");
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(RawDb(file_).Rows(), std::vector<std::string>{"c=2:x"});

    // The wipe has to come before the write of "d" within the same save, or "d" would be lost with
    // the rest.
    store->DeleteAll();
    store->SetInt("d", 4);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(RawDb(file_).Rows(), std::vector<std::string>{"d=0:4"});
    // The DeleteAll was spent by that save; this one must not wipe "d".
    store->SetInt("e", 5);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(RawDb(file_).Rows(), (std::vector<std::string>{"d=0:4", "e=0:5"}));
    store->Close();

    EXPECT_EQ(Open()->Keys(), (std::vector<std::string>{"d", "e"}));
}

TEST_F(PrefsSqliteTest, CloseLeavesEverythingInTheMainFile) {
    auto store = Open();
    store->SetInt("level", 3);
    ASSERT_TRUE(store->Save());
    store->Close();

    const fs::path wal = fs::path(file_.string() + "-wal");
    // SQLite removes the WAL when the last connection closes cleanly; an empty one is accepted
    // too, as it holds no data.
    EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0);
    // The main file alone, without its WAL, must hold the data.
    const fs::path copy = dir_ / "copy.sqlite";
    fs::copy_file(file_, copy);
    EXPECT_EQ(RawDb(copy).Rows(), std::vector<std::string>{"level=0:3"});
}

// Each case plants a file the store cannot use. Opening must move it and its companions to a
// numbered name, log one error and carry on with a new, empty, persistent database.
TEST_F(PrefsSqliteTest, UnreadableFileIsMovedAsideWithItsWalAndShm) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        // When true, ".corrupt-1" is already taken and the move has to go to ".corrupt-2".
        bool occupy_first_name;
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const fs::path& f) {
             WriteFile(f, std::string(8192, 'z'));
             // The companions must move too, or they would lie beside the new database made under
             // the old name.
             WriteFile(f.string() + "-wal", "stale wal");
             WriteFile(f.string() + "-shm", "stale shm");
         },
         true},
        {"wrong columns",
         [](const fs::path& f) {
             // A well-formed database with a foreign schema. The connection closes when the lambda
             // returns, before the store opens the file.
             RawDb db(f);
             db.Exec("CREATE TABLE prefs (name TEXT, data BLOB)");
             db.Exec("INSERT INTO prefs VALUES ('a', x'01')");
         },
         false},
        {"damaged table page",
         [this](const fs::path& f) {
             {
                 // The inner scope destroys the store before the bytes are read and changed, so
                 // nothing writes to the file afterwards.
                 auto store = Open(f);
                 for (int i = 0; i < 50; ++i)
                     store->SetInt(fmt::format("key{}", i), i);
                 ASSERT_TRUE(store->Save());
             }
             std::string bytes = ReadFile(f);
             ASSERT_GE(bytes.size(), 8192u);
             // With 4096-byte pages this is the whole second page. The first, with the header and
             // schema, stays intact, so the damage shows only when the table is read.
             std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xa5');
             WriteFile(f, bytes);
         },
         false},
        {"keys out of order",
         [this](const fs::path& f) {
             {
                 auto store = Open(f);
                 store->SetInt("alpha_key", 1);
                 store->SetInt("omega_key", 2);
                 ASSERT_TRUE(store->Save());
             }
             // One letter changed in place: the page stays well-formed, its keys do not.
             std::string bytes = ReadFile(f);
             const auto at = bytes.find("omega_key");
             ASSERT_NE(at, std::string::npos);
             // Both words have five bytes, so no length or offset changes. The entry found becomes
             // a second "alpha_key", although keys must be unique and in order.
             bytes.replace(at, 5, "alpha");
             WriteFile(f, bytes);
         },
         false},
        {"unknown file format",
         [this](const fs::path& f) {
             {
                 auto store = Open(f);
                 store->SetInt("level", 3);
                 ASSERT_TRUE(store->Save());
             }
             // The header's schema format number (bytes 44-47, big-endian): 1 to 4 are known.
             std::string bytes = ReadFile(f);
             ASSERT_GE(bytes.size(), 48u);
             // The explicit length is needed because the literal starts with NULs: without it the
             // string would be empty and the replace would cut four bytes out. 5 is one past the
             // known range.
             bytes.replace(44, 4, std::string("\0\0\0\5", 4));
             WriteFile(f, bytes);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty folder, so files moved by the previous one cannot shift
        // the expected number.
        fs::remove_all(file_.parent_path());
        fs::create_directories(file_.parent_path());
        c.make(file_);
        const std::string f = file_.string();
        if (c.occupy_first_name) WriteFile(f + ".corrupt-1", "earlier");
        const std::string moved = f + (c.occupy_first_name ? ".corrupt-2" : ".corrupt-1");
        std::vector<std::pair<std::string, std::string>> originals;  // moved name -> bytes
        // The suffix follows the number, as in "prefs.sqlite.corrupt-2-wal". The bytes are read
        // now because the open below moves the files.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (fs::exists(f + suffix)) originals.push_back({moved + suffix, ReadFile(f + suffix)});
        }

        // Started after make, which may open stores of its own, so only the recovery is counted.
        LogCapture cap;
        {
            auto store = Open();
            EXPECT_TRUE(store->IsPersistent());
            EXPECT_TRUE(store->Keys().empty());
            EXPECT_EQ(cap.Count(LogLevel::Error), 1);
            EXPECT_EQ(cap.Count(LogLevel::Error, moved), 1);
            store->SetInt("after", 1);
            EXPECT_TRUE(store->Save());
        }
        // Checked after the new store has saved, to show that it left the moved files alone.
        // Comparing inside EXPECT_TRUE prints the name on failure, not thousands of raw bytes.
        for (const auto& [name, bytes] : originals)
            EXPECT_TRUE(ReadFile(name) == bytes) << name;
        if (c.occupy_first_name) {
            EXPECT_EQ(ReadFile(f + ".corrupt-1"), "earlier");
        }
        // The replacement is a sound database: a second open finds the saved value and adds no
        // error.
        EXPECT_EQ(Open()->GetInt("after"), 1);
        EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    }
}

TEST_F(PrefsSqliteTest, BadRowsAreSkippedAloneWithAWarning) {
    fs::create_directories(file_.parent_path());
    {
        // Looser than ours so NULLs can be planted too.
        RawDb db(file_);
        // The value column has no declared type, so SQLite stores each value as given: 3 stays an
        // integer and '0.5' stays text. A REAL column would turn both into floats and spoil those
        // cases.
        db.Exec(
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER, value) WITHOUT "
            "ROWID");
        // 4294967296 is 2^32 and would become 0 if cut to 32 bits; 1e300 is far above FLT_MAX,
        // about 3.4e38.
        db.Exec(
            "INSERT INTO prefs VALUES ('good.int', 0, -5), ('good.float', 1, 0.25), "
            "('good.str', 2, 'ok'), ('unknown.kind', 7, 1), ('int.as.text', 0, 'five'), "
            "('int.as.real', 0, 1.5), ('int.too.big', 0, 4294967296), "
            "('float.as.text', 1, '0.5'), ('float.as.int', 1, 3), ('float.huge', 1, 1e300), "
            "('string.as.int', 2, 42), ('string.as.blob', 2, x'00ff'), "
            "('kind.as.text', 'x', 1), ('null.kind', NULL, 1), ('null.value', 0, NULL)");
    }
    const std::vector<std::string> bad = {"unknown.kind", "int.as.text",   "int.as.real",
                                          "int.too.big",  "float.as.text", "float.as.int",
                                          "float.huge",   "string.as.int", "string.as.blob",
                                          "kind.as.text", "null.kind",     "null.value"};

    LogCapture cap;
    auto store = Open();
    ASSERT_TRUE(store->IsPersistent());
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"good.float", "good.int", "good.str"}));
    EXPECT_EQ(store->GetInt("good.int"), -5);
    EXPECT_EQ(store->GetFloat("good.float"), 0.25f);
    EXPECT_EQ(store->GetString("good.str"), "ok");
    // Twelve bad rows give twelve warnings, so the three good ones raise none.
    EXPECT_EQ(cap.Count(LogLevel::Warning), static_cast<int>(bad.size()));
    for (const std::string& key : bad) {
        EXPECT_TRUE(cap.Contains(LogLevel::Warning, "'" + key + "'")) << key;
    }
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    // Bad rows alone do not make the file unreadable, so it stays where it is.
    EXPECT_FALSE(fs::exists(file_.string() + ".corrupt-1"));
}

TEST_F(PrefsSqliteTest, UnwritableFolderRunsInMemoryAndKeepsChanges) {
    // A regular file in place of a folder blocks creation even for root, whom permission bits
    // would not stop. The two paths cover a file directly below it and one that also needs a
    // folder made.
    const fs::path blocker = dir_ / "blocker";
    WriteFile(blocker, "a file where a folder should be");
    for (const fs::path& file : {blocker / "prefs.sqlite", blocker / "data" / "prefs.sqlite"}) {
        SCOPED_TRACE(file.string());
        LogCapture cap;
        auto store = Open(file);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_EQ(cap.Count(LogLevel::Error, "memory"), 1);
        store->SetInt("a", 1);
        EXPECT_FALSE(store->Save());
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(store->GetInt("a"), 1);
        EXPECT_TRUE(store->HasUnsavedChanges());
        // The error at opening is the only one: the two failed saves return false without logging
        // another.
        EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    }
    EXPECT_TRUE(fs::is_regular_file(blocker));
}

TEST(PrefsStoreTest, WritesAfterCloseAreRefused) {
    auto backend = std::make_shared<MemoryPrefsBackend>();
    PrefsStore store(backend);
    store.SetInt("a", 1);
    store.SetString("s", "x");
    ASSERT_TRUE(store.Save());
    store.Close();
    EXPECT_TRUE(store.IsClosed());

    // The name is also the text expected in the warning. The new values differ from the stored
    // ones, so a write that slipped through would show in the reads after each operation.
    const std::vector<std::pair<const char*, std::function<void()>>> ops = {
        {"SetInt", [&] { store.SetInt("a", 2); }},
        {"SetFloat", [&] { store.SetFloat("f", 1.0f); }},
        {"SetString", [&] { store.SetString("s", "y"); }},
        {"DeleteKey", [&] { store.DeleteKey("a"); }},
        {"DeleteAll", [&] { store.DeleteAll(); }},
        {"Save", [&] { EXPECT_FALSE(store.Save()); }},
    };
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        LogCapture cap;
        op();
        EXPECT_EQ(cap.Count(LogLevel::Warning, name), 1);
        EXPECT_EQ(store.GetInt("a"), 1);
        EXPECT_EQ(store.GetString("s"), "x");
        EXPECT_FALSE(store.HasKey("f"));
    }
    // Still the one write from before Close.
    EXPECT_EQ(backend->WriteCount(), 1);
    PrefsStore reopened(backend);
    EXPECT_EQ(reopened.Keys(), (std::vector<std::string>{"a", "s"}));
}

TEST(PrefsStoreTest, FailedSaveKeepsChangesForTheNextSave) {
    auto backend = std::make_shared<MemoryPrefsBackend>();
    PrefsStore store(backend);
    store.SetInt("a", 1);
    store.SetString("b", "x");
    ASSERT_TRUE(store.Save());

    backend->SetFailWrites(true);
    // One change of each sort: an overwrite, a delete and a new key. All three must survive the
    // failures.
    store.SetInt("a", 2);
    store.DeleteKey("b");
    store.SetFloat("c", 0.5f);
    {
        LogCapture cap;
        EXPECT_FALSE(store.Save());
        EXPECT_FALSE(store.Save());
        EXPECT_EQ(cap.Count(LogLevel::Error, "save failed"), 2);
    }
    // The count includes failed attempts: one good save and two refused ones.
    EXPECT_EQ(backend->WriteCount(), 3);
    // The backend still has the old value while the store already reads the new one.
    EXPECT_EQ(std::get<std::int32_t>(backend->Saved().at("a")), 1);
    EXPECT_EQ(store.GetInt("a"), 2);
    EXPECT_FALSE(store.HasKey("b"));

    backend->SetFailWrites(false);
    // No setter is called again, so whatever arrives now was kept from the failed saves.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());
    EXPECT_EQ(std::get<std::int32_t>(backend->Saved().at("a")), 2);
    EXPECT_FALSE(backend->Saved().contains("b"));
    EXPECT_EQ(std::get<float>(backend->Saved().at("c")), 0.5f);

    // A pending DeleteAll survives a failed save too.
    backend->SetFailWrites(true);
    store.DeleteAll();
    store.SetInt("d", 4);
    EXPECT_FALSE(store.Save());
    backend->SetFailWrites(false);
    EXPECT_TRUE(store.Save());
    // If the pending DeleteAll had been lost, "a" and "c" would still be here beside "d".
    EXPECT_EQ(backend->Saved().size(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(backend->Saved().at("d")), 4);
}

TEST_F(PrefsSqliteTest, FailedSqliteSaveRollsBackAndRetries) {
    auto store = Open();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Save());

    RawDb raw(file_);
    // The trigger makes SQLite itself refuse one key, so the save fails inside a real transaction.
    raw.Exec(
        "CREATE TRIGGER refuse_boom BEFORE INSERT ON prefs WHEN NEW.key = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
    // Saved together with "boom", so this change must be undone with it, even if its own write
    // succeeded first.
    store->SetInt("a", 2);
    store->SetInt("boom", 1);
    {
        LogCapture cap;
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(cap.Contains(LogLevel::Error, "refused by the test"));
    }
    EXPECT_EQ(raw.Rows(), std::vector<std::string>{"a=0:1"});

    raw.Exec("DROP TRIGGER refuse_boom");
    // With the trigger gone, the retry writes both kept changes without setting them again.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(raw.Rows(), (std::vector<std::string>{"a=0:2", "boom=0:1"}));
}

}  // namespace
}  // namespace engine
