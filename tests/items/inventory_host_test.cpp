// The inventory as the host leaves it in a real data folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <string>

#include "items_fixture.h"

namespace {

using items_testing::TempFolder;

int RunHost(const std::string& args) {
    const std::string cmd = std::string(ANIMAL_HOST_BINARY) + " " + args + " > /dev/null 2>&1";
    const int rc = std::system(cmd.c_str());
    return WEXITSTATUS(rc);
}

std::map<std::string, std::string> ReadStore(const std::string& file) {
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

TEST(InventoryHostTest, FirstRunStoresTheStarterItemsOnce) {
    TempFolder dir;
    const std::string data = (dir.path() / "D").string();
    const std::string starter =
        R"({"items":[{"id":1001,"quantity":2},{"id":1011,"quantity":1},{"id":1021,"quantity":2}]})";
    ASSERT_EQ(RunHost("--seconds 30 --data-dir " + data), 0);
    auto rows = ReadStore(data + "/prefs.sqlite");
    EXPECT_EQ(rows["EnhancedInventory"], starter);
    EXPECT_EQ(rows["InventoryStorageMode"], "0");
    EXPECT_EQ(rows["ItemTypes_Collected"], "3");

    // A second run loads them: nothing is given twice.
    ASSERT_EQ(RunHost("--seconds 5 --data-dir " + data), 0);
    rows = ReadStore(data + "/prefs.sqlite");
    EXPECT_EQ(rows["EnhancedInventory"], starter);
}

}  // namespace
