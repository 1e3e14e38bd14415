/*
 * Checks on a real file system that saving an INI file ends with either the new content or the
 * old, and leaves no stray temporary file. The normal path writes a temporary file beside the
 * target and renames it over; where the folder allows no new file, the content is rewritten in
 * place. Each test starts from the same small file, brings about one obstacle such as a size
 * limit, missing permissions or a symbolic link, and then compares both the bytes and the folder
 * listing. Process-wide limits and signal handlers have to be put back before a test goes on.
 */
#include "settings/atomicfile.h"

#include <algorithm>
#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/inifile.h"
#include "support/filepermissions.h"
#include "support/tempdir.h"

namespace zorvek {
namespace {

namespace fs = std::filesystem;
using testkit::ReadBytes;
using testkit::TempDir;
using testkit::WriteBytes;

const std::string kOldFile = "[Settings]\r\nMyCall=W1AW\r\nRate=45\r\n";

// Sorted because a directory iterator gives no fixed order. Hidden names are listed too, so a
// leftover temporary file, whose name starts with a dot, makes a comparison fail.
std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SafeReplaceTest : public ::testing::Test {
protected:
    void SetUp() override { WriteBytes(ini_, kOldFile); }

    // The old file is whole and no temporary file is left beside it.
    void ExpectOldFileUntouched()
    {
        EXPECT_EQ(ReadBytes(ini_), kOldFile);
        EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"zorvek.ini"});
    }

    TempDir dir_;
    // Needs dir_ to exist already, so it has to stay declared after it.
    std::string ini_ = dir_.File("zorvek.ini");
};

TEST_F(SafeReplaceTest, InterruptionBeforeTheRenameLeavesTheOldFile)
{
    bool sawOldFile = false;
    // The callback runs between the finished temporary file and the rename. Returning false gives
    // the save up, and the temporary file has to go as well.
    EXPECT_FALSE(ReplaceFileAtomically(ini_, "[Settings]\r\nMyCall=NEW\r\n", [&] {
        sawOldFile = ReadBytes(ini_) == kOldFile;  // new content is complete but not yet in place
        return false;
    }));
    EXPECT_TRUE(sawOldFile);
    ExpectOldFileUntouched();

    EXPECT_TRUE(ReplaceFileAtomically(ini_, "new", [] { return true; }));
    EXPECT_EQ(ReadBytes(ini_), "new");
    EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"zorvek.ini"});
}

// A disk that fills up in the middle of the write, simulated with the file-size limit
// (which holds for root too).
TEST_F(SafeReplaceTest, TemporaryFilesLeftByAKilledSaveAreRemovedByTheNextSave)
{
    // A temporary name is a dot, the INI file's name, 16 hex digits and .tmp. Each name in others
    // misses one part: the hex digits, the right file name or the leading dot.
    const std::string killed = dir_.File(".zorvek.ini.00c0ffee12345678.tmp");
    const std::string inProgress = dir_.File(".zorvek.ini.abcdef0123456789.tmp");
    WriteBytes(killed, "[Settings]\r\nMyCa");
    WriteBytes(inProgress, "[Settings]\r\n");
    // Not temporary files of this INI file's saves: left alone.
    const std::vector<std::string> others = {".zorvek.ini.xyz.tmp", ".other.ini.00c0ffee12345678.tmp",
                                             "zorvek.ini.00c0ffee12345678.tmp"};
    for (const std::string& name : others) WriteBytes(dir_.File(name), "x");
    // Another program's save, still writing, holds its lock.
    const int held = ::open(inProgress.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file description, not to the process, so the save below meets
    // this lock as if another program held it.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(ReplaceFileAtomically(ini_, "[Settings]\r\n"));
    ::close(held);
    // Of the two matching files only the unlocked one is gone; the locked one stays although its
    // name fits the pattern.
    std::vector<std::string> want = others;
    want.push_back(".zorvek.ini.abcdef0123456789.tmp");
    want.push_back("zorvek.ini");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(FolderEntries(dir_.path()), want);
}

TEST_F(SafeReplaceTest, DiskFullInTheMiddleLeavesTheOldFile)
{
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);  // make write() fail with EFBIG
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without special rights. The value
    // written below has 10000 characters, so the write fails after a part of it has fitted.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    // The result is stored and checked later, so the limit and the signal handler are back before
    // a check can report anything.
    const bool written = WriteStringToIniFile(ini_, "Settings", "QBF", std::string(10000, 'Q'));

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_FALSE(written);
    ExpectOldFileUntouched();
}

// Permission bits hold for the rest of the test, also under root; skips where they cannot.
#define REQUIRE_FILE_PERMISSIONS(dir)                                     \
    testkit::FilePermissionsHold permissionsHold(dir);                    \
    if (!permissionsHold.Hold()) GTEST_SKIP() << permissionsHold.WhyNot()

void MakeReadOnlyFolder(const fs::path& folder)
{
    // Without write permission on the folder no entry can be created, renamed or removed, while
    // files in it can still be opened by name.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
}

TEST_F(SafeReplaceTest, ReadOnlyFileIsLeftAsItIs)
{
    REQUIRE_FILE_PERMISSIONS(dir_.path());
    // A rename needs rights on the folder only and would succeed here, so the refusal has to come
    // from looking at the file's own permissions.
    fs::permissions(ini_, fs::perms::owner_read);
    EXPECT_FALSE(WriteStringToIniFile(ini_, "Settings", "MyCall", "NEW"));
    // The result is an error code, which is false on success; that is why a successful save is
    // checked with EXPECT_FALSE further down.
    EXPECT_EQ(SaveFileContent(ini_, "new"), std::errc::permission_denied);
    ExpectOldFileUntouched();

    MakeReadOnlyFolder(dir_.path());
    EXPECT_FALSE(WriteStringToIniFile(ini_, "Settings", "MyCall", "NEW")) << "read-only file in a read-only folder";
    ExpectOldFileUntouched();
}

TEST_F(SafeReplaceTest, WritableFileInAReadOnlyFolderIsRewrittenInPlace)
{
    REQUIRE_FILE_PERMISSIONS(dir_.path());
    struct stat before {};
    ASSERT_EQ(::stat(ini_.c_str(), &before), 0);
    MakeReadOnlyFolder(dir_.path());
    EXPECT_FALSE(ReplaceFileAtomically(ini_, "new")) << "no temporary file can be made here";

    // Makes the file longer than the content saved next. Without a cut to the new length, a tail
    // of Q characters would stay behind it.
    ASSERT_TRUE(WriteStringToIniFile(ini_, "Settings", "QBF", std::string(500, 'Q')));
    EXPECT_EQ(GetStringFromIniFile(ini_, "Settings", "QBF", "d"), std::string(500, 'Q'));
    // Shorter than what the file holds: cut to length after the new content is in.
    EXPECT_FALSE(SaveFileContent(ini_, "[Settings]\r\nMyCall=NEW\r\n"));
    EXPECT_EQ(ReadBytes(ini_), "[Settings]\r\nMyCall=NEW\r\n");
    struct stat after {};
    ASSERT_EQ(::stat(ini_.c_str(), &after), 0);
    // A rename would have brought in the temporary file's inode, so an equal number shows that the
    // existing file itself was written.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written in place";
    EXPECT_EQ(FolderEntries(dir_.path()), std::vector<std::string>{"zorvek.ini"});
}

// The disk fills up half-way through the rewrite (file-size limit, which holds for root).
TEST_F(SafeReplaceTest, AnInPlaceRewriteThatFailsHalfWayPutsTheOldContentBack)
{
    REQUIRE_FILE_PERMISSIONS(dir_.path());
    // Rules out the temporary file and so forces the rewrite in place, where a failed write has
    // already overwritten the old bytes.
    MakeReadOnlyFolder(dir_.path());
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    const std::error_code error = SaveFileContent(ini_, "[Settings]\r\nQBF=" + std::string(10000, 'Q') + "\r\n");

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_EQ(error, std::errc::file_too_large);
    ExpectOldFileUntouched();
}

TEST_F(SafeReplaceTest, UnreadableFileIsNeverOverwritten)
{
    REQUIRE_FILE_PERMISSIONS(dir_.path());
    fs::permissions(ini_, fs::perms::owner_write);
    EXPECT_EQ(GetStringFromIniFile(ini_, "Settings", "MyCall", "d"), "d");
    // Writing one key means carrying over all other lines. They cannot be read here, so going on
    // would lose them.
    EXPECT_FALSE(WriteStringToIniFile(ini_, "Settings", "QBF", "fox"));
    // Read permission comes back only so that the check below can read the bytes.
    fs::permissions(ini_, fs::perms::owner_read | fs::perms::owner_write);
    ExpectOldFileUntouched();
}

TEST_F(SafeReplaceTest, FolderThatIsAFileMakesTheWriteFail)
{
    // Uses the INI file as if it were a folder, so the path can be neither opened nor created.
    const std::string inside = dir_.File("zorvek.ini/zorvek.ini");
    EXPECT_FALSE(WriteStringToIniFile(inside, "Settings", "MyCall", "NEW"));
    EXPECT_EQ(GetStringFromIniFile(inside, "Settings", "MyCall", "d"), "d");
    ExpectOldFileUntouched();
}

TEST_F(SafeReplaceTest, KeepsPermissionsAndSymbolicLinks)
{
    fs::permissions(ini_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string link = dir_.File("link.ini");
    fs::create_symlink("zorvek.ini", link);

    // Saving through the link has to replace its target. A rename onto the link's own path would
    // turn the link into a plain file and leave zorvek.ini with the old value.
    ASSERT_TRUE(WriteStringToIniFile(link, "Settings", "MyCall", "NEW"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(GetStringFromIniFile(ini_, "Settings", "MyCall", "d"), "NEW");
    // After a rename the mode is that of the temporary file, so it has to be given the old file's
    // permissions, here including read for the group.
    EXPECT_EQ(fs::status(ini_).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FolderEntries(dir_.path()), (std::vector<std::string>{"link.ini", "zorvek.ini"}));
}

} // namespace
} // namespace zorvek
