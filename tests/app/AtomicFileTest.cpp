// AtomicFile: a file is replaced whole at commit or not at all; a device is written
// in place and stays a device, where that is allowed, and refused unopened where not;
// a dangling link's file is created; a name at the length limit still gets its
// temporary file; the temporary files go when a signal handler asks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <set>
#include <string>

#include "app/AtomicFile.h"

using namespace parvex;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes. A missing file gives an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// umask can only be read by setting it, so the mask is set to 0 and the old value is put straight
// back. With a mask of 022, a new file's expected mode 0666 & ~mask is 0644.
mode_t umaskNow() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

class AtomicFileTest : public testing::Test {
protected:
    // The directory carries the process id, so parallel test processes keep apart. It is emptied
    // first in case a previous run with the same id left files behind.
    void SetUp() override {
        directory = fs::temp_directory_path() / ("parvex-atomic-file-" + std::to_string(::getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    // Only names are collected. The tests compare the full set to prove that no temporary file
    // survives.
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
    // writeAt at offset 6 overwrites the ".." of "header..body", which shows that both calls land
    // in the same pending file.
    ASSERT_TRUE(file.writeAt(6, "++", 2));
    // Until the commit the bytes live under another name in the same directory.
    EXPECT_FALSE(fs::exists(path)) << "not before the commit";
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(readAll(path), "header++body");
    // A newly created target gets the usual 0666 less the umask.
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0666 & ~umaskNow()));
    EXPECT_EQ(listing(), std::set<std::string>{"new.bin"});
}

TEST_F(AtomicFileTest, ThePreviousFileStaysUntilCommitAndKeepsItsPermissions) {
    const fs::path path = directory / "old.bin";
    std::ofstream(path) << "previous";
    // 0600 differs from what a new file would get, so a kept mode can be told apart from a fresh
    // one.
    fs::permissions(path, fs::perms(0600));
    const struct {
        const char* name;
        bool commit;
        // Covers all three ways an AtomicFile can end, and each one starts again from "previous"
        // because the earlier cases do not commit.
        bool destroyOnly;  // no discard, no commit: the destructor cleans up
    } cases[] = {{"discarded", false, false}, {"destroyed unfinished", false, true}, {"committed", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            AtomicFile file(path.string());
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(file.write("replacement", 11));
            // After finish the data is complete but still not in place.
            ASSERT_TRUE(file.finish());
            EXPECT_EQ(readAll(path), "previous") << "finished, not yet committed";
            if (c.commit) {
                ASSERT_TRUE(file.commit());
            } else if (!c.destroyOnly) {
                file.discard();
            }
        }
        EXPECT_EQ(readAll(path), c.commit ? "replacement" : "previous");
        // A committed replacement takes on the old file's mode, not the umask default.
        EXPECT_EQ(fs::status(path).permissions(), fs::perms(0600));
        EXPECT_EQ(listing(), std::set<std::string>{"old.bin"}) << "no temporary file left";
    }
}

TEST_F(AtomicFileTest, ASymbolicLinkKeepsPointingAtTheReplacedFile) {
    std::ofstream(directory / "target.bin") << "previous";
    fs::create_symlink("target.bin", directory / "link.bin");
    std::string error;
    // The write goes through the link. The link itself is not replaced by the new file.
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
            AtomicFile file(c.path, AtomicFile::Targets::DevicesToo);
            ASSERT_TRUE(file.open()) << file.error();
            // The && skips commit when write fails, so for /dev/full the error may come from
            // either call.
            EXPECT_EQ(file.write("bytes", 5) && file.commit(), c.writes);
            EXPECT_EQ(file.error(), c.error);
        }
        // As the superuser a rename over /dev/full would replace the device node itself.
        struct stat after {};
        ASSERT_EQ(::stat(c.path, &after), 0);
        // The same node type, device number and inode show the node was written through, not
        // renamed over.
        EXPECT_TRUE(S_ISCHR(after.st_mode));
        EXPECT_EQ(after.st_rdev, before.st_rdev);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// A missing parent directory and a directory as target both fail at open with the system's error
// text. Later write and commit calls also fail, and no temporary file is created.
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

TEST_F(AtomicFileTest, OnlyARegularFileOrANewNameUnlessDevicesAreAllowed) {
    // Named pipes, links to a pipe or a device, sockets and directories are all refused unless
    // DevicesToo is given.
    ASSERT_EQ(::mkfifo((directory / "pipe").c_str(), 0644), 0);
    fs::create_directory(directory / "sub");
    fs::create_symlink("pipe", directory / "to-pipe");
    fs::create_symlink("/dev/null", directory / "to-null");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (directory / "socket").string();
    // sun_path must hold the path plus its terminating zero. The address was zero-filled, so the
    // copy without a terminator still ends in one.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // bind creates the socket's file in the directory.
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Taken after every fixture is in place, so any later change in the listing comes from
    // AtomicFile.
    const std::set<std::string> before = listing();
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"pipe", "not a regular file (a named pipe)"},
        {"to-pipe", "not a regular file (a named pipe)"},
        {"to-null", "not a regular file (a device)"},
        {"socket", "not a regular file (a socket)"},
        {"sub", "Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (directory / c.name).string();
        // A pipe opened for writing would wait for a reader: the open must not be tried.
        auto opening = std::async(std::launch::async, [&] {
            AtomicFile file(path);
            const bool opened = file.open();
            return std::make_pair(opened, file.error());
        });
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Opening the read end lets a writer's blocked open on the pipe finish. The thread can
            // then end before the failure is recorded.
            const int reader = ::open((directory / "pipe").c_str(), O_RDONLY | O_NONBLOCK);  // lets it go
            opening.wait();
            ::close(reader);
            ADD_FAILURE() << "open() blocked";
            continue;
        }
        const auto [opened, error] = opening.get();
        EXPECT_FALSE(opened);
        EXPECT_EQ(error, c.error);
        std::string reason;
        // writeFileAtomically must refuse for the same reason and leave the same text.
        EXPECT_FALSE(writeFileAtomically(path, "x", 1, reason));
        EXPECT_EQ(reason, c.error);
        EXPECT_EQ(listing(), before) << "nothing created or replaced";
    }
    ::close(listening);
    EXPECT_TRUE(fs::is_fifo(directory / "pipe"));

    // Allowed, a pipe is written directly once it has a reader.
    const int reader = ::open((directory / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        AtomicFile file((directory / "to-pipe").string(), AtomicFile::Targets::DevicesToo);
        ASSERT_TRUE(file.open()) << file.error();
        EXPECT_TRUE(file.write("through", 7) && file.commit()) << file.error();
    }
    char got[16] = {};
    // got is zero-filled and larger than the 7 bytes, so it reads as a terminated string.
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo(directory / "pipe"));
}

TEST_F(AtomicFileTest, ADanglingLinkGetsTheFileItNames) {
    fs::create_directory(directory / "sub");
    fs::create_symlink("new.bin", directory / "link.bin");
    fs::create_symlink("link.bin", directory / "chain.bin");
    fs::create_symlink("../made.bin", directory / "sub" / "up.bin");
    fs::create_symlink((directory / "absolute.bin").string(), directory / "abs-link.bin");
    fs::create_symlink("nowhere/x.bin", directory / "into-missing.bin");
    fs::create_symlink("loop-b.bin", directory / "loop-a.bin");
    fs::create_symlink("loop-a.bin", directory / "loop-b.bin");
    const struct {
        const char* link;
        const char* created;  // relative to the directory; empty when refused
        const char* error;
    } cases[] = {
        {"link.bin", "new.bin", ""},
        {"chain.bin", "new.bin", ""},
        {"sub/up.bin", "made.bin", ""},
        {"abs-link.bin", "absolute.bin", ""},
        {"into-missing.bin", "", "No such file or directory"},
        {"loop-a.bin", "", "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const fs::path link = directory / c.link;
        std::string error;
        // Each file's content is the link's own name, so a read-back shows which case made it.
        // Success is expected exactly when created is non-empty.
        EXPECT_EQ(writeFileAtomically(link.string(), c.link, std::strlen(c.link), error), *c.created != '\0');
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
        if (*c.created != '\0') {
            EXPECT_EQ(readAll(directory / c.created), c.link);
            EXPECT_EQ(readAll(link), c.link) << "read back through the link";
            // link.bin and chain.bin both lead to new.bin, so removing it makes the next case
            // dangle again.
            fs::remove(directory / c.created);
        }
    }
    EXPECT_EQ(listing(), (std::set<std::string>{"sub", "link.bin", "chain.bin", "abs-link.bin", "into-missing.bin",
                                               "loop-a.bin", "loop-b.bin"}))
        << "no temporary file left";
}

TEST_F(AtomicFileTest, ANameAtTheLengthLimitGetsAShorterTemporaryName) {
    // The temporary name adds ".tmp-XXXXXX" (11 bytes) to the name, past 255 from 245 on.
    const std::string e = "\xC3\xA9";  // a two-byte character, so a cut can fall inside one
    // 244 plus the 11-byte suffix is exactly 255, 245 must be shortened, 255 is the longest a
    // target may be, and 256 is refused outright. The multi-byte cases are 254 and 255 bytes long.
    // Cutting to 244 keeps 240 'f' plus two whole characters, but with 241 'g' it would keep one
    // byte of the second character, so the cut has to fall back to 243.
    const struct {
        std::string name;
        const char* error;
    } cases[] = {
        {std::string(244, 'a'), ""},
        {std::string(245, 'b'), ""},
        {std::string(250, 'c') + ".png", ""},
        {std::string(255, 'd'), ""},
        {std::string(240, 'f') + e + e + e + e + e + e + e, ""},
        {std::string(241, 'g') + e + e + e + e + e + e + e, ""},
        {std::string(256, 'h'), "File name too long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.name.size()) + " bytes");
        const fs::path path = directory / c.name;
        // Only cases that can open get an existing file, so the shortened name is exercised while
        // replacing.
        if (*c.error == '\0') std::ofstream(path) << "previous";
        AtomicFile file(path.string());
        const bool opened = file.open();
        EXPECT_EQ(opened, *c.error == '\0');
        EXPECT_EQ(file.error(), c.error);
        if (!opened) continue;
        // Only the target and its one temporary are in the directory. Every name must fit, and the
        // temporary must share the target's first 20 bytes and carry ".tmp-". No lone lead byte
        // may sit right before that suffix.
        for (const std::string& name : listing()) {
            EXPECT_LE(name.size(), 255u);
            if (name == c.name) continue;
            EXPECT_EQ(name.substr(0, 20), c.name.substr(0, 20)) << "named after the target";
            EXPECT_NE(name.find(".tmp-"), std::string::npos) << name;
            EXPECT_EQ(name.find("\xC3.tmp-"), std::string::npos) << "not cut inside a character";
        }
        ASSERT_TRUE(file.write("new", 3) && file.commit()) << file.error();
        EXPECT_EQ(readAll(path), "new");
        // The commit renames onto the full-length name, and nothing else remains.
        EXPECT_EQ(listing(), std::set<std::string>{c.name}) << "the target keeps its whole name";
        // Removed so the next case starts from an empty directory.
        fs::remove(path);
    }
}

// removeTemporaries is static: it acts on every open AtomicFile at once, including ones it was
// never given.
TEST_F(AtomicFileTest, RemovingTheTemporariesLeavesEveryTargetAsItWas) {
    std::ofstream(directory / "old.bin") << "previous";
    AtomicFile replacing((directory / "old.bin").string());
    AtomicFile creating((directory / "new.bin").string());
    AtomicFile device("/dev/null", AtomicFile::Targets::DevicesToo);
    ASSERT_TRUE(replacing.open() && creating.open() && device.open());
    ASSERT_TRUE(replacing.write("partial", 7) && creating.write("partial", 7));
    // The device is written in place, so only the two regular targets have temporaries.
    EXPECT_EQ(listing().size(), 3u) << "two temporary files beside the old one";

    // What the runner's handler for SIGINT, SIGTERM and SIGHUP does before the signal ends it.
    AtomicFile::removeTemporaries();
    EXPECT_EQ(listing(), std::set<std::string>{"old.bin"});
    EXPECT_EQ(readAll(directory / "old.bin"), "previous");
    // Once its temporary is gone, the commit fails and leaves the old file untouched.
    EXPECT_FALSE(replacing.commit()) << "nothing left to rename";
    EXPECT_EQ(readAll(directory / "old.bin"), "previous");

    // A file opened afterwards is removed by the next call too, and one committed is not.
    AtomicFile later((directory / "later.bin").string());
    AtomicFile kept((directory / "kept.bin").string());
    ASSERT_TRUE(later.open() && kept.open() && kept.write("kept", 4) && kept.commit());
    AtomicFile::removeTemporaries();
    // later's temporary is removed. kept was already renamed into place and is left alone.
    EXPECT_EQ(listing(), (std::set<std::string>{"old.bin", "kept.bin"}));
    EXPECT_EQ(readAll(directory / "kept.bin"), "kept");
}

}  // namespace
