#include "platform/fs/tree/Trash.h"

#include "support/TestDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kv::fs {
namespace {

namespace stdfs = std::filesystem;

TEST(PercentEncodePath, KeepsUnreservedBytesAndSlashesAndEncodesTheRest) {
    EXPECT_EQ(PercentEncodePath("/home/me/a-b_c.d~e"), "/home/me/a-b_c.d~e");
    EXPECT_EQ(PercentEncodePath("/x/my file%.txt"), "/x/my%20file%25.txt");
    EXPECT_EQ(PercentEncodePath(std::string("/x/caf\xE9\n", 8)), "/x/caf%E9%0A");
    EXPECT_EQ(PercentEncodePath("/\xC3\xA9"), "/%C3%A9");
}

TEST(MoveToTrash, MovesANonUtf8NameWithItsTrashInfo) {
    test::TestDir dir;
    const std::string name("caf\xE9 #1.txt");
    const auto file = dir.Write(name, "data");
    TrashPlaces places{(dir.path() / "share/Trash").string(), ::getuid()};
    const std::time_t when = 1798106400; // some moment; the date is written in local time
    ASSERT_FALSE(MoveToTrash(file.string(), places, when));

    EXPECT_FALSE(stdfs::exists(file));
    EXPECT_EQ(dir.Read("share/Trash/files/" + name), "data");
    const std::string info = dir.Read("share/Trash/info/" + name + ".trashinfo");
    const std::string path = stdfs::canonical(dir.path()).string() + "/caf%E9%20%231.txt";
    EXPECT_EQ(info,
              "[Trash Info]\nPath=" + PercentEncodePath(stdfs::canonical(dir.path()).string()) +
                  "/caf%E9%20%231.txt\nDeletionDate=" + TrashDeletionDate(when) + "\n");
    EXPECT_NE(info.find(path.substr(path.rfind('/'))), std::string::npos);
    EXPECT_EQ(TrashDeletionDate(when).size(), 19u);
}

TEST(MoveToTrash, ASecondFileOfTheSameNameTakesTheNextFreeNameAndLinksStayLinks) {
    test::TestDir dir;
    TrashPlaces places{(dir.path() / "Trash").string(), ::getuid()};
    dir.Write("one/a.txt", "first");
    dir.Write("two/a.txt", "second");
    dir.Write("target", "t");
    stdfs::create_symlink(dir.path() / "target", dir.path() / "link");
    ASSERT_FALSE(MoveToTrash((dir.path() / "one/a.txt").string(), places));
    ASSERT_FALSE(MoveToTrash((dir.path() / "two/a.txt").string(), places));
    ASSERT_FALSE(MoveToTrash((dir.path() / "link").string(), places));
    EXPECT_EQ(dir.Read("Trash/files/a.txt"), "first");
    EXPECT_EQ(dir.Read("Trash/files/a.txt.2"), "second");
    EXPECT_NE(dir.Read("Trash/info/a.txt.2.trashinfo").find("/two/a.txt\n"), std::string::npos);
    EXPECT_TRUE(stdfs::is_symlink(dir.path() / "Trash/files/link"));
    EXPECT_EQ(dir.Read("target"), "t");
}

TEST(MoveToTrash, AFolderGoesWhole) {
    test::TestDir dir;
    TrashPlaces places{(dir.path() / "Trash").string(), ::getuid()};
    dir.Write("folder/sub/x", "x");
    ASSERT_FALSE(MoveToTrash((dir.path() / "folder/").string(), places));
    EXPECT_EQ(dir.Read("Trash/files/folder/sub/x"), "x");
    EXPECT_TRUE(stdfs::exists(dir.path() / "Trash/info/folder.trashinfo"));
}

TEST(MoveToTrash, AMissingFileIsAnErrorAndLeavesNoTrashInfo) {
    test::TestDir dir;
    TrashPlaces places{(dir.path() / "Trash").string(), ::getuid()};
    EXPECT_TRUE(MoveToTrash((dir.path() / "none").string(), places));
    EXPECT_FALSE(stdfs::exists(dir.path() / "Trash/info/none.trashinfo"));
}

} // namespace
} // namespace kv::fs
