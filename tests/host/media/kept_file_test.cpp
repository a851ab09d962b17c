// Writing the player's files: a folder, a pipe, a device or a link to
// nothing is refused, named as what it is, and left as it was; a link to a
// file is written through and kept; a write that fails leaves the old file
// and no temporary file behind, and a write clears away what a killed writer
// of the same file left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "media/kept_file.h"
#include "support.h"

namespace fs = std::filesystem;

TEST(KeptFiles, WhatIsNotARegularFileIsRefusedNamedAndLeftAsItWas) {
    const std::string dir = FreshFolder("kept-refused");
    ASSERT_EQ(RunCommand("mkfifo " + Quote(dir + "/pipe")), 0);
    fs::create_directory(dir + "/folder");
    WriteText(dir + "/file", "a file\n");
    fs::create_symlink(dir + "/nothing", dir + "/dangling");
    fs::create_symlink(dir + "/pipe", dir + "/to-pipe");
    fs::create_symlink(dir + "/loop-b", dir + "/loop-a");
    fs::create_symlink(dir + "/loop-a", dir + "/loop-b");
    // A device node of our own (the machine's null device's numbers), where mknod is allowed.
    const bool device = ::mknod((dir + "/device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Case {
        std::string name;
        std::string says;
    } cases[] = {
        {"pipe", "it is a pipe"},
        {"folder", "it is a folder"},
        {"dangling", "it is a link that leads to nothing"},
        {"to-pipe", "it is a pipe"},
        {"loop-a", "it is a loop of links"},
        {"file/inside", dir + "/file is not a folder"},
        {"missing/", "it names a folder"},
        {"device", "it is a device"},
    };
    const std::string before = FolderSnapshot(dir);
    for (const Case& c : cases) {
        if (c.name == "device" && !device) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        EXPECT_EQ(OutputProblem(path), c.says);
        std::string error;
        EXPECT_FALSE(WriteKeptFile(path, "new\n", error));
        EXPECT_EQ(error, "cannot write " + path + ": " + c.says);
        std::FILE* f = OpenOutputFile(path, error);
        EXPECT_EQ(f, nullptr);
        if (f != nullptr) {
            std::fclose(f);
        }
        EXPECT_EQ(error, c.says);
    }
    EXPECT_EQ(FolderSnapshot(dir), before);
    // The machine's own null device is only looked at, never written.
    EXPECT_EQ(OutputProblem("/dev/null"), "it is a device");
}

TEST(KeptFiles, ALinkToAFileIsWrittenThroughAndKept) {
    const std::string dir = FreshFolder("kept-links");
    fs::create_directory(dir + "/elsewhere");
    const std::string real = dir + "/elsewhere/real", link = dir + "/link", relative = dir + "/relative";
    WriteText(real, "old\n");
    fs::permissions(real, fs::perms(0640));
    fs::create_symlink(real, link);
    fs::create_symlink("elsewhere/real", relative);
    std::string error;
    ASSERT_TRUE(WriteKeptFile(link, "whole\n", error)) << error;
    EXPECT_EQ(ReadText(real), "whole\n");
    EXPECT_EQ(fs::read_symlink(link), real);
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640)) << "the file written over keeps its mode";
    ASSERT_TRUE(WriteKeptFile(relative, "again\n", error)) << error;
    EXPECT_EQ(ReadText(real), "again\n");

    std::FILE* f = OpenOutputFile(link, error);
    ASSERT_NE(f, nullptr) << error;
    std::fputs("streamed\n", f);
    std::fclose(f);
    EXPECT_EQ(ReadText(real), "streamed\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FolderSnapshot(dir + "/elsewhere"), "real file: streamed\n\n") << "no temporary file is left";
}

TEST(KeptFiles, AWriteThatFailsLeavesTheOldFileAndNoTemporaryOne) {
    const std::string dir = FreshFolder("kept-failing");
    const std::string path = dir + "/kept";
    WriteText(path, "old\n");
    std::string error;
    // The bytes cannot be written.
    EXPECT_FALSE(WriteKeptFileWith(
        path,
        [](std::FILE* f, std::string& why) {
            std::fputs("half", f);
            why = "the disk is full";
            return false;
        },
        error, "test file"));
    EXPECT_EQ(error, "cannot write test file " + path + ": the disk is full");
    EXPECT_EQ(FolderSnapshot(dir), "kept file: old\n\n");
    // A folder put where the file goes while it is written is not replaced.
    EXPECT_FALSE(WriteKeptFileWith(
        path,
        [&](std::FILE* f, std::string&) {
            fs::remove(path);
            fs::create_directory(path);
            return std::fputs("whole\n", f) >= 0;
        },
        error));
    EXPECT_EQ(error, "cannot write " + path + ": it is a folder");
    EXPECT_EQ(FolderSnapshot(dir), "kept folder\n");
}

TEST(KeptFiles, MissingFoldersAreMadeForEveryKindOfWrite) {
    const std::string dir = FreshFolder("kept-folders");
    std::string error;
    ASSERT_TRUE(WriteKeptFile(dir + "/a/b/whole", "x", error)) << error;
    std::FILE* f = OpenOutputFile(dir + "/c/d/streamed", error);
    ASSERT_NE(f, nullptr) << error;
    std::fclose(f);
    EXPECT_EQ(ReadText(dir + "/a/b/whole"), "x");
    EXPECT_TRUE(fs::is_regular_file(dir + "/c/d/streamed"));
}

TEST(KeptFiles, AWriteRemovesOnlyTheStaleTemporaryFilesOfItsOwnFile) {
    const std::string dir = FreshFolder("kept-stale");
    const std::string kept = dir + "/kept";
    const auto age = [](const std::string& path, int seconds) {
        const struct timespec when[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), when, AT_SYMLINK_NOFOLLOW), 0) << path;
    };
    struct Case {
        const char* name;
        int ageSeconds;
        bool goes;
    } files[] = {
        {"kept.tmp-0123456789ab", 3600, true},   // a killed writer's, an hour old
        {"kept.tmp-fedcba987654", 30, false},    // another writer's, still at work
        {"kept.tmp-0123456789AB", 3600, false},  // not a name we make
        {"kept.tmp-0123456789a", 3600, false},   // one digit short
        {"kept.tmp-0123456789abc", 3600, false}, // one digit over
        {"kept.old-0123456789ab", 3600, false},  // another mark
        {"other.tmp-0123456789ab", 3600, false}, // another file's
    };
    for (const Case& c : files) {
        WriteText(dir + "/" + c.name, "left\n");
        age(dir + "/" + c.name, c.ageSeconds);
    }
    // Named like ours but no regular file: a link (to an old file of ours) and a folder.
    WriteText(dir + "/target", "kept through the link\n");
    age(dir + "/target", 3600);
    fs::create_symlink(dir + "/target", dir + "/kept.tmp-aaaaaaaaaaaa");
    age(dir + "/kept.tmp-aaaaaaaaaaaa", 3600);
    fs::create_directory(dir + "/kept.tmp-bbbbbbbbbbbb");
    age(dir + "/kept.tmp-bbbbbbbbbbbb", 3600);
    // Someone else's file of our pattern, where we may give one away.
    const std::string foreign = dir + "/kept.tmp-cccccccccccc";
    WriteText(foreign, "theirs\n");
    const bool given = ::geteuid() == 0 && ::chown(foreign.c_str(), 54321, 54321) == 0;
    age(foreign, 3600);

    std::string error;
    ASSERT_TRUE(WriteKeptFile(kept, "new\n", error)) << error;
    EXPECT_EQ(ReadText(kept), "new\n");
    for (const Case& c : files) {
        EXPECT_EQ(fs::exists(fs::symlink_status(dir + "/" + c.name)), !c.goes) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(dir + "/kept.tmp-aaaaaaaaaaaa"));
    EXPECT_EQ(ReadText(dir + "/target"), "kept through the link\n");
    EXPECT_TRUE(fs::is_directory(dir + "/kept.tmp-bbbbbbbbbbbb"));
    if (given) {
        EXPECT_EQ(ReadText(foreign), "theirs\n") << "another user's file stays";
    }
}
