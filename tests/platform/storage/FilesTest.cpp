/*
 * Checks reading, writing and existence of single files in a temporary folder. New contents are
 * renamed into place from a temporary file, so the tests look at the folder's entries as well as
 * at the contents. A failed write has to be logged; reading a missing file must not be.
 */
#include "platform/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"

namespace sb {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    test::TempFolder temp;
};

TEST_F(FilesTest, WriteTextCreatesTheFileAndItsFoldersAndLeavesNoTemporaryFile) {
    const fs::path file = temp.path() / "saves" / "slot1" / "game.json";
    ASSERT_TRUE(files::WriteText(file, "{\"money\": 250}\n"));
    EXPECT_EQ(files::ReadText(file), "{\"money\": 250}\n");
    EXPECT_TRUE(files::Exists(file));
    // Empty text still makes a file: reading it gives an empty string, where a missing file gives
    // nullopt.
    ASSERT_TRUE(files::WriteText(file, ""));
    EXPECT_EQ(files::ReadText(file), "");
    EXPECT_EQ(test::FolderEntries(file.parent_path()), std::vector<std::string>{"game.json"});
    EXPECT_TRUE(Log::Lines().empty());
}

// The new contents arrive by renaming a complete file over the old one: whoever still has the
// old file open reads it whole, never a mix.
TEST_F(FilesTest, WriteTextReplacesTheFileByRenamingNotByRewritingIt) {
    const fs::path file = temp.path() / "prefs.json";
    const std::string oldText(100000, 'o');
    ASSERT_TRUE(files::WriteText(file, oldText));
    // Held open across the write, this keeps the old file alive, so its inode number cannot be
    // reused and a different one below proves a new file.
    const int oldFd = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(oldFd, 0);
    struct stat before {};
    ASSERT_EQ(::fstat(oldFd, &before), 0);

    ASSERT_TRUE(files::WriteText(file, "new"));
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    // Ten bytes to spare, so that an old file that had grown would show in the count read.
    std::string seenByOld(oldText.size() + 10, '\0');
    const ssize_t n = ::pread(oldFd, seenByOld.data(), seenByOld.size(), 0);
    ::close(oldFd);
    ASSERT_EQ(n, static_cast<ssize_t>(oldText.size()));
    seenByOld.resize(static_cast<size_t>(n));
    EXPECT_EQ(seenByOld, oldText);
    EXPECT_EQ(files::ReadText(file), "new");
    EXPECT_EQ(test::FolderEntries(temp.path()), std::vector<std::string>{"prefs.json"});
}

TEST_F(FilesTest, AFailedWriteIsAnErrorAndLeavesNothingBehind) {
    // A plain file where a folder is needed makes creating the path fail, whatever rights the user
    // has.
    const fs::path blocker = temp.path() / "notAFolder";
    test::WriteFile(blocker, "x");
    EXPECT_FALSE(files::WriteText(blocker / "game.json", "data"));
    EXPECT_TRUE(test::LoggedError("game.json"));
    EXPECT_EQ(test::FolderEntries(temp.path()), std::vector<std::string>{"notAFolder"});
    EXPECT_EQ(test::ReadFile(blocker), "x");
}

TEST_F(FilesTest, ReadingAMissingFileIsNotAnError) {
    EXPECT_EQ(files::ReadText(temp.path() / "absent.json"), std::nullopt);
    EXPECT_FALSE(files::Exists(temp.path() / "absent.json"));
    EXPECT_FALSE(files::Exists(temp.path())) << "a folder is not a file";
    EXPECT_TRUE(Log::Lines().empty());
}

}  // namespace
}  // namespace sb
