// The processor's trace file: created empty when absent, never truncated, never
// opened through a link or in place of anything but a regular file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestMachine.h"
#include "cpu/CPU.h"

using namespace parvex;
using namespace parvex::test;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    // Binary mode, so the contents come back byte for byte with no newline translation.
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class TraceFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes from sharing a directory; removing it
        // first starts each test from an empty directory.
        directory = fs::temp_directory_path() / ("parvex-trace-file-" + std::to_string(::getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }

    // Builds a machine whose processor opens `name` in the test directory; true when it
    // kept a file open.
    bool construct(const fs::path& path) {
        TestMachine machine;
        // A copy of the machine's host, so the trace path reaches only the emulator built below.
        Host host = machine.host;
        const std::string name = path.string();
        // name is declared before emulator, so this pointer stays valid until the emulator is
        // destroyed, which happens first on return.
        host.traceFilePath = name.c_str();
        Emulator emulator(machine.window, host);
        // Read while the emulator still exists; its destruction at return ends the file's use.
        return emulator.cpu->traceFile != nullptr;
    }

    fs::path directory;
};

TEST_F(TraceFileTest, AbsentFileIsCreatedEmpty) {
    const fs::path path = directory / "Parvex.txt";
    EXPECT_TRUE(construct(path));
    // symlink_status, so a link to a regular file would not pass.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(fs::file_size(path), 0u);
    struct stat created {};
    ASSERT_EQ(::stat(path.c_str(), &created), 0);
    // umask can only be read by setting it, so it is set to zero and put back at once; with a mask
    // of 022 the expected mode is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(created.st_mode & 0777, 0666u & ~mask);
}

TEST_F(TraceFileTest, ExistingFileKeepsItsContents) {
    const fs::path path = directory / "Parvex.txt";
    std::ofstream(path) << "left over from an earlier run";
    EXPECT_TRUE(construct(path));
    // Opening must neither truncate nor write.
    EXPECT_EQ(readAll(path), "left over from an earlier run");
}

TEST_F(TraceFileTest, WhatIsNotARegularFileIsLeftAlone) {
    const fs::path notes = directory / "notes.txt";
    std::ofstream(notes) << "my notes";
    // Each case puts one kind of non-regular object at the trace path; a failing ASSERT inside the
    // pipe lambda returns only from that lambda.
    const struct {
        const char* name;
        void (*place)(const fs::path& path, const fs::path& notes);
        fs::file_type type;
    } cases[] = {
        {"symbolic link to a file", [](const fs::path& p, const fs::path& n) { fs::create_symlink(n, p); },
         fs::file_type::symlink},
        {"dangling symbolic link", [](const fs::path& p, const fs::path& n) { fs::create_symlink(n.string() + ".new", p); },
         fs::file_type::symlink},
        {"pipe", [](const fs::path& p, const fs::path&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, fs::file_type::fifo},
        {"directory", [](const fs::path& p, const fs::path&) { fs::create_directory(p); }, fs::file_type::directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = directory / "Parvex.txt";
        c.place(path, notes);
        // The processor must refuse the path while the object keeps its type, the link target
        // stays unchanged and nothing is created through a dangling link.
        EXPECT_FALSE(construct(path));
        EXPECT_EQ(fs::symlink_status(path).type(), c.type);
        EXPECT_EQ(readAll(notes), "my notes");
        EXPECT_FALSE(fs::exists(notes.string() + ".new")) << "nothing created through the link";
        // remove_all deletes the link, pipe or directory itself and not what a link points to, so
        // notes.txt survives for the next case.
        fs::remove_all(path);
    }
}

// Building the emulator still succeeds when the directory does not exist; only traceFile stays
// null.
TEST_F(TraceFileTest, FailureToOpenIsIgnored) { EXPECT_FALSE(construct("/nonexistent-directory/Parvex.txt")); }

}  // namespace
