// The engine's data-folder file access, as the inventory file relies on it.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine_fixture.h"
#include "items_fixture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using items_testing::ReadText;
using items_testing::WriteText;
using testing_support::TempFolder;

// Gives the engine a temporary folder of its own as data path, so the tests touch no real save
// data and leave nothing to one another.
class ItemFileSystemTest : public testing_support::EngineTest {
  protected:
    // dir_ is a member, so it already exists when the constructor body passes its path to Reset.
    ItemFileSystemTest() {
        EngineOptions o;
        o.dataPath = dir_.str();
        Reset(std::move(o));
    }
    TempFolder dir_;
};

TEST_F(ItemFileSystemTest, PathsInTheDataFolder) {
    EXPECT_EQ(FileSystem::DataPath("SaveData/inventory.dat"),
              (dir_.path() / "SaveData/inventory.dat").string());
    // One separator is put between the parts, none is doubled, and an empty first part adds none.
    // "a/" and "a" therefore give the same path.
    EXPECT_EQ(FileSystem::Combine("a", "b"), "a/b");
    EXPECT_EQ(FileSystem::Combine("a/", "b"), "a/b");
    EXPECT_EQ(FileSystem::Combine("", "b"), "b");
    Reset();  // no data folder
    // Without a data folder the path is empty and writing to it fails, instead of landing in the
    // working directory.
    EXPECT_EQ(FileSystem::DataPath("SaveData/inventory.dat"), "");
    EXPECT_FALSE(FileSystem::WriteAllText(FileSystem::DataPath("x"), "text"));
    EXPECT_FALSE(FileSystem::CreateDirectory(""));
}

TEST_F(ItemFileSystemTest, WholeTextRoundTrip) {
    // SaveData does not exist yet either, so CreateDirectory has to make the missing parent as
    // well.
    const std::string folder = FileSystem::DataPath("SaveData/deeper");
    EXPECT_FALSE(FileSystem::DirectoryExists(folder));
    ASSERT_TRUE(FileSystem::CreateDirectory(folder));
    EXPECT_TRUE(FileSystem::CreateDirectory(folder));  // already there
    EXPECT_TRUE(FileSystem::DirectoryExists(folder));

    const std::string file = FileSystem::Combine(folder, "a.txt");
    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // The 34 bytes include seven Chinese characters of three bytes apiece.
    const std::string text("{\"名\":\"小型经验药水\"}\n\0tail", 34);
    ASSERT_TRUE(FileSystem::WriteAllText(file, text));
    EXPECT_TRUE(FileSystem::FileExists(file));
    // FileExists answers for files only, so a folder of that path gives false.
    EXPECT_FALSE(FileSystem::FileExists(folder));
    std::string back;
    ASSERT_TRUE(FileSystem::ReadAllText(file, back));
    EXPECT_EQ(back, text);
    // Replacing leaves no temporary file behind.
    ASSERT_TRUE(FileSystem::WriteAllText(file, "short"));
    EXPECT_EQ(ReadText(file), "short");
    int entries = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    // A byte-order mark is not part of the text.
    WriteText(file, "\xEF\xBB\xBFhello");
    ASSERT_TRUE(FileSystem::ReadAllText(file, back));
    EXPECT_EQ(back, "hello");
}

TEST_F(ItemFileSystemTest, CopyOverwritesAndDeleteIsQuietForMissingFiles) {
    const std::string a = FileSystem::DataPath("a.dat");
    const std::string b = FileSystem::DataPath("b.dat");
    ASSERT_TRUE(FileSystem::WriteAllText(a, "new"));
    // Longer than the new text, so a copy that failed to cut the target would leave a tail.
    ASSERT_TRUE(FileSystem::WriteAllText(b, "old and longer"));
    ASSERT_TRUE(FileSystem::Copy(a, b));
    EXPECT_EQ(ReadText(b), "new");
    EXPECT_EQ(ReadText(a), "new");

    const FileResult missing = FileSystem::Copy(FileSystem::DataPath("none"), b);
    // A failed copy names the missing source in its error and leaves the target's content alone.
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("none"), std::string::npos);
    EXPECT_EQ(ReadText(b), "new");

    EXPECT_TRUE(FileSystem::Delete(a));
    EXPECT_FALSE(FileSystem::FileExists(a));
    // Deleting what is already gone counts as success.
    EXPECT_TRUE(FileSystem::Delete(a));
    std::string out = "unchanged";
    EXPECT_FALSE(FileSystem::ReadAllText(a, out));
    // A failed read does not clear the caller's string.
    EXPECT_EQ(out, "unchanged");
}

TEST_F(ItemFileSystemTest, FailuresAreReportedNotThrown) {
    // An ordinary file standing where a folder is needed makes the calls below fail without
    // relying on access rights.
    const std::string blocker = FileSystem::DataPath("blocker");
    ASSERT_TRUE(FileSystem::WriteAllText(blocker, "x"));
    const FileResult folder = FileSystem::CreateDirectory(FileSystem::Combine(blocker, "sub"));
    EXPECT_FALSE(folder);
    EXPECT_FALSE(folder.error.empty());
    const FileResult write = FileSystem::WriteAllText(FileSystem::Combine(blocker, "f"), "x");
    EXPECT_FALSE(write);
    EXPECT_NE(write.error.find("blocker"), std::string::npos);
    // A folder is never replaced by a file, nor deleted as one.
    EXPECT_FALSE(FileSystem::WriteAllText(dir_.str(), "x"));
    EXPECT_FALSE(FileSystem::Delete(dir_.str()));
    EXPECT_TRUE(fs::is_directory(dir_.path()));
}

}  // namespace
}  // namespace engine
