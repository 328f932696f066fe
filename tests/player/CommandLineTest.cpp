// The player's command line: options anywhere, the plain arguments counted by the
// start-up as before, usage errors with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/CommandLine.h"

namespace parvex {
namespace {

// One parse: the arguments after the program name and the expected outcome. The defaults describe
// a line with no options, so each row names only what differs.
struct CommandCase {
    const char* name = "";
    std::vector<const char*> arguments{};
    // Compared exactly with the error text parse produces.
    std::string error{};  // empty: accepted
    // Stays 0 unless --scale is given. The error rows bound it to 1 to 16.
    int scale = 0;
    bool fullscreen = false;
    bool mute = false;
    std::string record{};
    bool help = false;
    bool version = false;
    // Arguments that are not options, kept in order. After "--", every argument counts as plain.
    std::vector<std::string> plain{};
};

// Lets gtest name a failing row by its name.
void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }

class CommandLineTest : public testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTest, Parses) {
    const CommandCase& c = GetParam();
    // parse receives argc and argv as main would, so the program name is placed first.
    std::vector<const char*> argv = {"parvex"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    CommandLine line;
    std::string error;
    const bool accepted = line.parse(int(argv.size()), argv.data(), error);
    EXPECT_EQ(error, c.error);
    // Success must coincide with an empty error text.
    EXPECT_EQ(accepted, c.error.empty());
    // The fields of a rejected line are not checked.
    if (!accepted) return;
    EXPECT_EQ(line.scale, c.scale);
    EXPECT_EQ(line.fullscreen, c.fullscreen);
    EXPECT_EQ(line.mute, c.mute);
    EXPECT_EQ(line.recordPath, c.record);
    EXPECT_EQ(line.help, c.help);
    EXPECT_EQ(line.version, c.version);
    EXPECT_EQ(line.plain, c.plain);
}

// Values may follow as a separate argument or after "=", and may contain spaces. "-h" sets help. A
// lone "-" is a plain name. A number far past the 64-bit range is still rejected with its own text
// repeated. Control bytes are shown escaped, as \x1b.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    testing::Values(
        CommandCase{.name = "Nothing", .arguments = {}},
        CommandCase{.name = "OneCartridge", .arguments = {"game.nes"}, .plain = {"game.nes"}},
        CommandCase{.name = "TwoPlain", .arguments = {"a.nes", "b.nes"}, .plain = {"a.nes", "b.nes"}},
        CommandCase{.name = "Everything",
                    .arguments = {"--scale", "3", "--fullscreen", "--mute", "--record", "r.txt", "game.nes"},
                    .scale = 3, .fullscreen = true, .mute = true, .record = "r.txt", .plain = {"game.nes"}},
        CommandCase{.name = "OptionsAfterTheCartridge", .arguments = {"game.nes", "--scale=4", "--record=x y.txt"},
                    .scale = 4, .record = "x y.txt", .plain = {"game.nes"}},
        CommandCase{.name = "Help", .arguments = {"--help"}, .help = true},
        CommandCase{.name = "ShortHelpWithCartridge", .arguments = {"-h", "game.nes"}, .help = true, .plain = {"game.nes"}},
        CommandCase{.name = "Version", .arguments = {"--version"}, .version = true},
        CommandCase{.name = "DashDashEndsOptions", .arguments = {"--", "--mute"}, .plain = {"--mute"}},
        CommandCase{.name = "LoneDashIsAName", .arguments = {"-"}, .plain = {"-"}},
        CommandCase{.name = "LargestScale", .arguments = {"--scale", "16", "g.nes"}, .scale = 16, .plain = {"g.nes"}},
        CommandCase{.name = "UnknownOption", .arguments = {"--turbo", "g.nes"}, .error = "unknown option '--turbo'"},
        CommandCase{.name = "UnknownShortOption", .arguments = {"-x"}, .error = "unknown option '-x'"},
        CommandCase{.name = "ControlBytesEscaped", .arguments = {"--\x1b[2J"}, .error = "unknown option '--\\x1b[2J'"},
        CommandCase{.name = "ScaleWithoutValue", .arguments = {"g.nes", "--scale"},
                    .error = "option '--scale' needs a value"},
        CommandCase{.name = "ScaleZero", .arguments = {"--scale", "0"},
                    .error = "option '--scale' takes a whole number from 1 to 16, not '0'"},
        CommandCase{.name = "ScaleTooLarge", .arguments = {"--scale", "17"},
                    .error = "option '--scale' takes a whole number from 1 to 16, not '17'"},
        CommandCase{.name = "ScaleSigned", .arguments = {"--scale", "+2"},
                    .error = "option '--scale' takes a whole number from 1 to 16, not '+2'"},
        CommandCase{.name = "ScaleSpaced", .arguments = {"--scale= 2"},
                    .error = "option '--scale' takes a whole number from 1 to 16, not ' 2'"},
        CommandCase{.name = "ScaleHuge", .arguments = {"--scale", "18446744073709551618"},
                    .error = "option '--scale' takes a whole number from 1 to 16, not '18446744073709551618'"},
        CommandCase{.name = "RecordEmpty", .arguments = {"--record="}, .error = "option '--record' needs a file name"},
        CommandCase{.name = "FlagWithValue", .arguments = {"--mute=yes"}, .error = "option '--mute' takes no value"}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace parvex
