// AtomicFile: a file is replaced whole at commit or not at all; a device is written
// in place and stays a device.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "files/AtomicFile.h"

using namespace parvex;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

mode_t umaskNow() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override {
        directory = fs::temp_directory_path() / ("parvex-atomic-file-" + std::to_string(::getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    std::set<std::string> listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
        return names;
    }

    fs::path directory;
};

TEST_F(AtomicFileTest, NewFileAppearsOnlyAtCommit) {
    const fs::path path = directory / "new.bin";
    AtomicFile file(path.string());
    ASSERT_TRUE(file.open()) << file.error();
    ASSERT_TRUE(file.write("header..body", 12));
    ASSERT_TRUE(file.writeAt(6, "++", 2));
    EXPECT_FALSE(fs::exists(path)) << "not before the commit";
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(readAll(path), "header++body");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0666 & ~umaskNow()));
    EXPECT_EQ(listing(), std::set<std::string>{"new.bin"});
}

TEST_F(AtomicFileTest, ThePreviousFileStaysUntilCommitAndKeepsItsPermissions) {
    const fs::path path = directory / "old.bin";
    std::ofstream(path) << "previous";
    fs::permissions(path, fs::perms(0600));
    const struct {
        const char* name;
        bool commit;
        bool destroyOnly;  // no discard, no commit: the destructor cleans up
    } cases[] = {{"discarded", false, false}, {"destroyed unfinished", false, true}, {"committed", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AtomicFile file(path.string());
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(file.write("replacement", 11));
            ASSERT_TRUE(file.finish());
            EXPECT_EQ(readAll(path), "previous") << "finished, not yet committed";
            if (c.commit) {
                ASSERT_TRUE(file.commit());
            } else if (!c.destroyOnly) {
                file.discard();
            }
        }
        EXPECT_EQ(readAll(path), c.commit ? "replacement" : "previous");
        EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
        EXPECT_EQ(listing(), std::set<std::string>{"old.bin"}) << "no temporary file left";
    }
}

TEST_F(AtomicFileTest, ASymbolicLinkKeepsPointingAtTheReplacedFile) {
    std::ofstream(directory / "target.bin") << "previous";
    fs::create_symlink("target.bin", directory / "link.bin");
    std::string error;
    ASSERT_TRUE(writeFileAtomically((directory / "link.bin").string(), "new", 3, error)) << error;
    EXPECT_TRUE(fs::is_symlink(directory / "link.bin"));
    EXPECT_EQ(readAll(directory / "target.bin"), "new");
    EXPECT_EQ(listing(), (std::set<std::string>{"link.bin", "target.bin"}));
}

TEST_F(AtomicFileTest, ADeviceIsWrittenInPlaceAndStaysADevice) {
    const struct {
        const char* path;
        bool writes;
        const char* error;
    } cases[] = {{"/dev/null", true, ""}, {"/dev/full", false, "No space left on device"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        struct stat before {};
        ASSERT_EQ(::stat(c.path, &before), 0);
        {
            AtomicFile file(c.path);
            ASSERT_TRUE(file.open()) << file.error();
            EXPECT_EQ(file.write("bytes", 5) && file.commit(), c.writes);
            EXPECT_EQ(file.error(), c.error);
        }
        // As the superuser a rename over /dev/full would replace the device node itself.
        struct stat after {};
        ASSERT_EQ(::stat(c.path, &after), 0);
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

TEST_F(AtomicFileTest, WhatCannotBeCreatedFailsAtOpen) {
    fs::create_directory(directory / "sub");
    const struct {
        std::string path;
        const char* error;
    } cases[] = {
        {(directory / "missing" / "x.bin").string(), "No such file or directory"},
        {(directory / "sub").string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        AtomicFile file(c.path);
        EXPECT_FALSE(file.open()) << c.path;
        EXPECT_EQ(file.error(), c.error);
        EXPECT_FALSE(file.write("x", 1));
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(listing(), std::set<std::string>{"sub"});
}

}  // namespace
