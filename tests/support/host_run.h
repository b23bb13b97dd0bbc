#pragma once

// For tests that run the host program `animal-life` on a data folder of their own and read what
// it left: the store file and the report.

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with its contents.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "animal-test-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

// Runs the host with the arguments, its output thrown away; its exit code.
inline int RunHost(const std::string& args) {
    const std::string cmd = std::string(ANIMAL_HOST_BINARY) + " " + args + " > /dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    return WEXITSTATUS(rc);
}

// Starts the host with the arguments, its output thrown away, without waiting for it; its
// process id (waitpid and kill are the caller's), or -1.
inline pid_t StartHost(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string binary = ANIMAL_HOST_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Every row of a store file with its kind, as {"kind": k, "value": v} (v as SQLite holds it:
// a whole number, a double or a text); empty when the file cannot be read.
inline std::map<std::string, nlohmann::json> ReadStoreValues(const std::filesystem::path& file) {
    std::map<std::string, nlohmann::json> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            nlohmann::json value;
            switch (sqlite3_column_type(st, 2)) {
                case SQLITE_INTEGER:
                    value = sqlite3_column_int64(st, 2);
                    break;
                case SQLITE_FLOAT:
                    value = sqlite3_column_double(st, 2);
                    break;
                default:
                    value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)),
                                        static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
            }
            rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = {
                {"kind", sqlite3_column_int(st, 1)}, {"value", value}};
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// What `PRAGMA integrity_check` answers for the file ("ok" when it is sound).
inline std::string IntegrityCheck(const std::filesystem::path& file) {
    std::string answer = "cannot open";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        answer.clear();
        while (st && sqlite3_step(st) == SQLITE_ROW)
            answer += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return answer;
}

// Every row of a store file, read the way any SQLite tool would; empty when it cannot be read.
inline std::map<std::string, std::string> ReadStore(const std::filesystem::path& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr);
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// A store file holding these whole numbers and texts (as a run of the game would have saved
// them), over the rows it already has.
inline bool SeedStore(const std::filesystem::path& file, const std::map<std::string, int>& ints,
                      const std::map<std::string, std::string>& texts = {}) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return false;
    bool ok = sqlite3_exec(db,
                           "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind "
                           "INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?, ?, ?)", -1, &st, nullptr);
    for (const auto& [key, value] : ints) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, 0);
        sqlite3_bind_int(st, 3, value);
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    for (const auto& [key, value] : texts) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, 2);
        sqlite3_bind_text(st, 3, value.c_str(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(st) == SQLITE_DONE;
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ok;
}

// A JSON file (a report); a discarded value when it is missing or not JSON.
inline nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str(), nullptr, false);
}

}  // namespace testing_support
