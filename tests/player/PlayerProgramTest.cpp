// The real parvex's command line: --help and --version answer and end, a usage error
// says why with status 2, and the plain arguments are counted as they always were.
#include <gtest/gtest.h>

#include <string>

#include "RunProgram.h"

using namespace parvex::test;

namespace {

// The first line the program prints before its argument-count complaints.
constexpr const char* bannerText = "Parvex emulator by .Tosk\n";

// Runs the built program with a dummy SDL video driver and OpenAL Soft's null driver, with leak
// checks off. XDG config and data point to a folder under the test build, so no real user settings
// are read or written. Arguments are appended straight after the quoted path, so each must begin
// with a space.
ProgramResult runParvex(const std::string& arguments) {
    const std::string user = std::string(PARVEX_TEST_BINARY_DIR) + "/user";
    return runProgramWithErrors("SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" +
                                shellQuote(user + "/config") + " XDG_DATA_HOME=" + shellQuote(user + "/data") + " " +
                                shellQuote(std::string(PARVEX_BINARY_DIR) + "/parvex") + arguments);
}

struct CommandCase {
    const char* name;
    std::string arguments;
    int status;
    std::string output;  // exactly, or its first line when `firstLineOnly`
    std::string errors;
    bool firstLineOnly;
};

// Lets a failing parameter be printed by its name alone.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class PlayerCommandLine : public testing::TestWithParam<CommandCase> {};

TEST_P(PlayerCommandLine, AnswersWithTheRightTextAndStatus) {
    const CommandCase& c = GetParam();
    const ProgramResult result = runParvex(c.arguments);
    EXPECT_EQ(result.status, c.status);
    // When the output has no newline, find gives npos, and npos + 1 wraps to 0, so the first line
    // compares as empty.
    const std::string output = c.firstLineOnly ? result.output.substr(0, result.output.find('\n') + 1) : result.output;
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(result.errors, c.errors);
}

INSTANTIATE_TEST_SUITE_P(
    RealProgram, PlayerCommandLine,
    testing::Values(
        CommandCase{"Help", " --help", 0, "Usage: parvex [OPTION]... CARTRIDGE.nes\n", "", true},
        CommandCase{"HelpBeforeACartridge", " -h game.nes", 0, "Usage: parvex [OPTION]... CARTRIDGE.nes\n", "", true},
        CommandCase{"Version", " --version", 0, "parvex 0.1.0\n", "", false},
        CommandCase{"UnknownOption", " --turbo game.nes", 2, "",
                    "parvex: unknown option '--turbo'\nTry 'parvex --help'.\n", false},
        CommandCase{"BadScale", " --scale x game.nes", 2, "",
                    "parvex: option '--scale' takes a whole number from 1 to 16, not 'x'\nTry 'parvex --help'.\n", false},
        CommandCase{"RecordWithoutFile", " game.nes --record", 2, "",
                    "parvex: option '--record' needs a value\nTry 'parvex --help'.\n", false},
        // Options are not cartridges: the count is of the plain arguments, with the old words.
        CommandCase{"OptionsButNoCartridge", " --mute --scale 2", 1,
                    std::string(bannerText) + "Wrong arguments count! ROM Path is unspecified! \nShutting down...\n", "",
                    false},
        CommandCase{"TwoCartridgesAndAnOption", " a.nes --mute b.nes", 1,
                    std::string(bannerText) + "Wrong arguments count! Shutting down...\n", "", false}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
