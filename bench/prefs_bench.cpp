/*
 * Times the preference store at two levels: single reads and writes against a backend in memory,
 * and saving 100 rows to an SQLite file next to the same rows written by direct SQLite calls. The
 * memory benchmarks share MemoryFixture, which prepares every key in advance so that the loops do
 * not time string building. The two file benchmarks share their rows, their warm-up and their kind
 * of folder, so a change to the rows of one must be made in the other too.
 */
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs_backend.h"
#include "platform/prefs_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMemoryKeys = 256;  // a power of two, to wrap with a mask
constexpr int kSavedKeys = 100;
// Enough commits for the WAL to reach its checkpoint size and wrap once, so both SQLite
// benchmarks are timed in the same steady state instead of while the WAL file still grows.
constexpr int kWarmupRounds = 400;

// The zero-padded number gives all keys the same length up to n = 1000.
std::vector<std::string> MakeKeys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(fmt::format("settings.section.option_{:03}", i));
    return keys;
}

// A folder of its own for each run. The process id separates programs running at once, and the
// counter separates repeated runs within one process, since the library may call a benchmark
// function several times.
class TempFolder {
  public:
    TempFolder() {
        static int counter = 0;
        path_ = fs::temp_directory_path() / fmt::format("prefs_bench_{}_{}", getpid(), ++counter);
        // An earlier process with the same id may have left a folder behind, and old rows would
        // change the work being timed.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    // The error_code overload reports failure without throwing a filesystem error, which must not
    // escape a destructor.
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

  private:
    fs::path path_;
};

// The view vectors point into the strings of keys, float_names and string_names, so those must
// stay unchanged once the constructor is done. A copied fixture would hold views into the
// original's strings.
struct MemoryFixture {
    MemoryFixture()
        : store(std::make_shared<engine::MemoryPrefsBackend>()), keys(MakeKeys(kMemoryKeys)) {
        for (int i = 0; i < kMemoryKeys; ++i) {
            // Each key gets three entries under different names, so the store holds 768 entries
            // and no name changes its type.
            store.SetInt(keys[i], i);
            store.SetFloat(keys[i] + ".f", static_cast<float>(i));
            store.SetString(keys[i] + ".s", "short");
        }
        for (const std::string& k : keys) {
            float_names.push_back(k + ".f");
            string_names.push_back(k + ".s");
        }
        // Views are taken only once the string vectors are complete, because a push_back that
        // reallocates could leave earlier views dangling.
        int_keys.assign(keys.begin(), keys.end());
        float_keys.assign(float_names.begin(), float_names.end());
        string_keys.assign(string_names.begin(), string_names.end());
    }
    engine::PrefsStore store;
    std::vector<std::string> keys;
    std::vector<std::string_view> int_keys;
    std::vector<std::string> float_names;
    std::vector<std::string> string_names;
    std::vector<std::string_view> float_keys;
    std::vector<std::string_view> string_keys;
};

void BM_PrefsGetInt(benchmark::State& state) {
    MemoryFixture f;
    std::int64_t sum = 0;
    std::uint32_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index: 300 & 255 is 44. The running sum keeps the compiler from
        // dropping the reads.
        sum += f.store.GetInt(f.int_keys[i++ & (kMemoryKeys - 1)]);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsGetString(benchmark::State& state) {
    MemoryFixture f;
    std::size_t total = 0;
    std::uint32_t i = 0;
    for (auto _ : state) {
        total += f.store.GetString(f.string_keys[i++ & (kMemoryKeys - 1)]).size();
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsGetString);

void BM_PrefsSetInt(benchmark::State& state) {
    MemoryFixture f;
    std::uint32_t i = 0;
    for (auto _ : state) {
        // The first pass writes the values the fixture already stored; from the second pass on
        // each write changes one, as when key 44 goes from 44 to 300.
        f.store.SetInt(f.int_keys[i & (kMemoryKeys - 1)], static_cast<std::int32_t>(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsSetFloat(benchmark::State& state) {
    MemoryFixture f;
    std::uint32_t i = 0;
    for (auto _ : state) {
        // Key 3 starts at 3.0, gets 1.5 in the first pass and 129.5 in the second.
        f.store.SetFloat(f.float_keys[i & (kMemoryKeys - 1)], static_cast<float>(i) * 0.5f);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsSetFloat);

// The 100 rows both SQLite benchmarks write: a third each of ints, floats and strings, with values
// that change every round so every row really is rewritten.
struct SaveWorkload {
    // Two sets of strings, picked by the lowest bit of the round, make the text differ from the
    // round before without any formatting in the timed loop.
    SaveWorkload() : keys(MakeKeys(kSavedKeys)) {
        for (int i = 0; i < kSavedKeys; ++i) {
            strings[0].push_back(fmt::format("value-a-{}", i));
            strings[1].push_back(fmt::format("value-b-{}", i));
        }
    }
    std::vector<std::string> keys;
    std::vector<std::string> strings[2];
};

void BM_PrefsSave100(benchmark::State& state) {
    // Declared before the store so that it is destroyed after it, and the folder is deleted last.
    TempFolder folder;
    SaveWorkload w;
    engine::PrefsStore store(
        std::make_shared<engine::SqlitePrefsBackend>(folder.Path() / "prefs.sqlite"));
    // Without a file behind the store the figures would say nothing about saving, so the run is
    // marked as failed.
    if (!store.IsPersistent()) state.SkipWithError("prefs file did not open");
    // Round 5 stores 500 in row 0, 5.25 in row 1 and "value-b-2" in row 2. Over the 100 rows that
    // makes 34 ints, 33 floats and 33 strings.
    auto save_round = [&](std::int32_t round) {
        for (int i = 0; i < kSavedKeys; ++i) {
            switch (i % 3) {
                case 0:
                    store.SetInt(w.keys[i], round * kSavedKeys + i);
                    break;
                case 1:
                    store.SetFloat(w.keys[i], static_cast<float>(round) + 0.25f * i);
                    break;
                default:
                    store.SetString(w.keys[i], w.strings[round & 1][i]);
                    break;
            }
        }
        return store.Save();
    };
    // The timed loop carries on from the warm-up's count, so its first round is 401 and differs
    // from what is stored.
    std::int32_t round = 0;
    while (round < kWarmupRounds)
        save_round(++round);
    for (auto _ : state) {
        if (!save_round(++round)) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * kSavedKeys);
}
// Real time, because a commit waits for the disk and CPU time would not show that wait.
BENCHMARK(BM_PrefsSave100)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same rows written straight through the SQLite API: the floor our Save is measured against.
void BM_RawSqliteTransaction100(benchmark::State& state) {
    TempFolder folder;
    SaveWorkload w;
    sqlite3* db = nullptr;
    const std::string file = (folder.Path() / "prefs.sqlite").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        state.SkipWithError("open failed");
    }
    // These two settings decide what a commit costs: in WAL mode it appends to the log, and FULL
    // syncs that log at each commit. The comparison with Save holds only while both sides use the
    // same settings.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    // WITHOUT ROWID keeps each row in the primary key's own tree, so an upsert touches one tree.
    // The value column has no declared type and therefore keeps ints, floats and text as they were
    // bound.
    sqlite3_exec(
        db,
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
        "NULL, value NOT NULL) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    // The first warm-up round inserts the rows, so the timed rounds only update existing ones.
    // Preparing the statements once keeps SQL parsing out of the timing.
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) ON CONFLICT(key) "
                       "DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, &upsert, nullptr);
    auto write_round = [&](std::int32_t round) {
        bool ok = sqlite3_step(begin) == SQLITE_DONE;
        sqlite3_reset(begin);
        for (int i = 0; i < kSavedKeys; ++i) {
            const std::string& key = w.keys[i];
            // SQLITE_STATIC makes SQLite use the bytes without copying them, which works because
            // the strings in w outlive every step.
            sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_int(upsert, 2, i % 3);
            switch (i % 3) {
                case 0:
                    sqlite3_bind_int(upsert, 3, round * kSavedKeys + i);
                    break;
                case 1:
                    sqlite3_bind_double(upsert, 3, static_cast<float>(round) + 0.25f * i);
                    break;
                default: {
                    const std::string& v = w.strings[round & 1][i];
                    sqlite3_bind_text(upsert, 3, v.data(), static_cast<int>(v.size()),
                                      SQLITE_STATIC);
                    break;
                }
            }
            // The step stands before "&& ok" so that it still runs after an earlier failure; the
            // other way round, one failed row would skip the remaining rows and the commit.
            ok = sqlite3_step(upsert) == SQLITE_DONE && ok;
            // A statement must be reset before it can be bound again. The old bindings survive a
            // reset, but the loop replaces all three for each row.
            sqlite3_reset(upsert);
        }
        ok = sqlite3_step(commit) == SQLITE_DONE && ok;
        sqlite3_reset(commit);
        return ok;
    };
    std::int32_t round = 0;
    while (round < kWarmupRounds)
        write_round(++round);
    for (auto _ : state) {
        if (!write_round(++round)) state.SkipWithError("write failed");
    }
    // Statements are finalized first, since sqlite3_close refuses to close a connection that still
    // has some.
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kSavedKeys);
}
BENCHMARK(BM_RawSqliteTransaction100)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
