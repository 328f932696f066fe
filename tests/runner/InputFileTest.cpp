// What the real parvex-run reads and what it must never overwrite: an output naming the
// cartridge, the input script or another output, however spelled, is a usage error
// before anything runs; an input script that is not a regular file of at most 16 MiB
// is refused at once, and a script's mistake is reported with its bytes escaped.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RunProgram.h"

using namespace parvex::test;
namespace fs = std::filesystem;

namespace {

// Both paths come from build-time macros, so every test runs the real built executable on the demo
// cartridge.
const std::string runner = std::string(PARVEX_BINARY_DIR) + "/parvex-run";
const std::string demo = std::string(PARVEX_ROMS_DIR) + "/demo.nes";

// The stream is opened in binary so bytes come back unchanged; a missing file fails to open and
// gives an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Each test gets a fresh directory with five entries: sub, cart.nes, its hard link cart-link.nes,
// its symbolic link cart-sym.nes and script.txt. The clash test counts on exactly these five.
class RunnerFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes apart, and remove_all clears anything
        // left by an earlier run that died.
        directory = fs::temp_directory_path() / ("parvex-input-files-" + std::to_string(::getpid()));
        fs::remove_all(directory);
        fs::create_directories(directory / "sub");
        fs::copy_file(demo, directory / "cart.nes");
        fs::create_hard_link(directory / "cart.nes", directory / "cart-link.nes");
        // The link's target is relative, so it resolves from inside the directory whatever the
        // current directory of the test is.
        fs::create_symlink("cart.nes", directory / "cart-sym.nes");
        std::ofstream(directory / "script.txt") << "0 -\n";
        // The cartridge's bytes are kept so each test can show that no run wrote over cart.nes.
        cartridge = readAll(demo);
    }
    void TearDown() override { fs::remove_all(directory); }

    // Runs the runner in the test directory.
    ProgramResult run(const std::string& arguments) {
        // cd makes relative spellings like ./cart.nes and sub/../cart.nes resolve in the test
        // directory. timeout 60 ends a runner that waits and gives status 124, which differs from
        // the 2 the refusals expect.
        return runProgramWithErrors("cd " + shellQuote(directory.string()) + " && timeout 60 " + shellQuote(runner) +
                                    " " + arguments);
    }

    fs::path directory;
    std::string cartridge;
};

// Each case names one file two ways: plain, ./, sub/.., absolute, through a symbolic link or a
// hard link, or two outputs to a file that does not exist yet. Each must give status 2, the clash
// plus the help hint on standard error, nothing on standard output and no file changed or added.
TEST_F(RunnerFiles, AnOutputNamingAnotherFileOfTheRunIsAUsageError) {
    const std::string absolute = (directory / "cart.nes").string();
    const struct {
        const char* name;
        std::string arguments;
        std::string clash;  // the first line on standard error
    } cases[] = {
        {"trace over the cartridge", "--trace cart.nes cart.nes",
         "--trace 'cart.nes' names the same file as the cartridge 'cart.nes'"},
        {"screenshot over ./cartridge", "--screenshot ./cart.nes cart.nes",
         "--screenshot './cart.nes' names the same file as the cartridge 'cart.nes'"},
        {"wav through sub/..", "--wav sub/../cart.nes cart.nes",
         "--wav 'sub/../cart.nes' names the same file as the cartridge 'cart.nes'"},
        {"wav by its absolute path", "--wav " + shellQuote(absolute) + " cart.nes",
         "--wav '" + absolute + "' names the same file as the cartridge 'cart.nes'"},
        {"screenshot through a symbolic link", "--screenshot cart-sym.nes cart.nes",
         "--screenshot 'cart-sym.nes' names the same file as the cartridge 'cart.nes'"},
        {"trace over a hard link", "--trace cart-link.nes cart.nes",
         "--trace 'cart-link.nes' names the same file as the cartridge 'cart.nes'"},
        {"wav over the input script", "--input script.txt --wav ./script.txt cart.nes",
         "--wav './script.txt' names the same file as --input 'script.txt'"},
        {"two outputs to one new file", "--screenshot new.out --wav sub/../new.out cart.nes",
         "--wav 'sub/../new.out' names the same file as --screenshot 'new.out'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errors, "parvex-run: " + c.clash + "\nTry 'parvex-run --help'.\n");
        EXPECT_EQ(result.output, "") << "nothing ran";
        EXPECT_TRUE(readAll(directory / "cart.nes") == cartridge) << "the cartridge is intact";
        EXPECT_EQ(readAll(directory / "script.txt"), "0 -\n");
        EXPECT_FALSE(fs::exists(directory / "new.out"));
        // Five is the count SetUp left, so a temporary or output file created before the refusal
        // would fail this.
        EXPECT_EQ(std::distance(fs::directory_iterator(directory), {}), 5) << "no file added";
    }
}

// /dev/null for both outputs must not count as a clash: status 0 shows the run went ahead.
TEST_F(RunnerFiles, ADeviceMayTakeSeveralOutputs) {
    const ProgramResult result = run("--frames 2 --screenshot /dev/null --wav /dev/null cart.nes");
    EXPECT_EQ(result.status, 0) << result.errors;
}

// big.txt is 16<<20 plus 1 bytes, 16777217, one past the limit. The other cases are a character
// device, a directory, a FIFO that would block a reader, and a missing file whose system error
// text is shown. Unlike a clash, these refusals carry no help hint.
TEST_F(RunnerFiles, AnInputScriptIsARegularFileOfAtMost16MiB) {
    std::ofstream(directory / "big.txt").close();
    fs::resize_file(directory / "big.txt", (16u << 20) + 1);
    ASSERT_EQ(::mkfifo((directory / "pipe").c_str(), 0644), 0);
    const struct {
        const char* path;
        std::string reason;
    } cases[] = {
        {"/dev/zero", "input script '/dev/zero' is not a regular file"},
        {"sub", "input script 'sub' is not a regular file"},
        {"big.txt", "input script 'big.txt' is larger than 16 MiB"},
        {"pipe", "input script 'pipe' is not a regular file"},
        {"missing.txt", "cannot read input script 'missing.txt': No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Refused before the machine starts: no reset banner, and no wait (timeout's 124).
        const ProgramResult result = run("--input " + shellQuote(c.path) + " cart.nes");
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errors, "parvex-run: " + c.reason + "\n");
        EXPECT_EQ(result.output, "");
    }
}

// made.out does not exist, so each link points nowhere. The expected messages treat the link as
// the file it would create, and made.out must still be absent afterwards.
TEST_F(RunnerFiles, AnOutputThroughADanglingLinkNamesTheFileTheLinkWouldCreate) {
    fs::create_symlink("made.out", directory / "dangling.out");
    fs::create_symlink("sub/../made.out", directory / "dangling-sub.out");
    const struct {
        const char* name;
        std::string arguments;
        std::string clash;
    } cases[] = {
        {"link and its file", "--screenshot dangling.out --wav made.out cart.nes",
         "--wav 'made.out' names the same file as --screenshot 'dangling.out'"},
        {"two links to one file", "--save-state dangling-sub.out --wav ./dangling.out cart.nes",
         "--save-state 'dangling-sub.out' names the same file as --wav './dangling.out'"},
        {"link and the file spelled another way", "--wav dangling.out --save-state sub/../made.out cart.nes",
         "--save-state 'sub/../made.out' names the same file as --wav 'dangling.out'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult result = run(c.arguments);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errors, "parvex-run: " + c.clash + "\nTry 'parvex-run --help'.\n");
        EXPECT_FALSE(fs::exists(directory / "made.out"));
    }
}

// NUL and ESC come back as \x00 and \x1B with uppercase hex. The expected text shows the name's
// letters in lowercase, so 2J appears as 2j. A leading UTF-8 byte-order mark is accepted, and the
// script then runs with status 0.
TEST_F(RunnerFiles, AScriptsMistakeIsShownWithItsBytesEscaped) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string script;
        int status;
        std::string errors;
    } cases[] = {
        {"NUL", "10 ju\0mp\n"s, 2, "parvex-run: s.txt:1: unknown button 'ju\\x00mp'\n"},
        {"terminal escape", "10 a\n20 \x1b[2J\x1b]0;owned\x07\n", 2,
         "parvex-run: s.txt:2: unknown button '\\x1B[2j\\x1B]0;owned\\x07'\n"},
        {"byte-order mark", "\xEF\xBB\xBF" "0 start\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Binary mode writes every byte as given; the s suffix on the literals keeps the NUL
        // inside the string instead of ending it there.
        std::ofstream(directory / "s.txt", std::ios::binary) << c.script;
        const ProgramResult result = run("--frames 2 --input s.txt cart.nes");
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.errors, c.errors);
    }
}

}  // namespace
