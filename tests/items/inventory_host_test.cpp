// The inventory as the host leaves it in a real data folder.
#include <gtest/gtest.h>

#include <string>

#include "support/host_run.h"

namespace {

using testing_support::ReadStore;
using testing_support::RunHost;
using testing_support::TempFolder;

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
