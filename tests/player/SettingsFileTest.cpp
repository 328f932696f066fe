// The settings file: each good line changes what it names, each bad line gives one
// warning naming it and changes nothing, and the file Parvex writes is the defaults.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/SdlGamepads.h"
#include "platform/SdlKeyNames.h"
#include "player/SettingsFile.h"

namespace parvex {
namespace {

// The key-name and gamepad-input lookups from the SDL platform, passed to every defaults, parse
// and load call below.
const SettingsFile::Names names{SdlKeyNames::code, SdlGamepads::inputCode};

// Builds a Codes value from a brace list, so expectations read as keys({90}).
PlayerSettings::Codes keys(std::initializer_list<int> codes) { return PlayerSettings::Codes(codes); }

// The defaults are the keys the console's ports always had: Z, X, C, V and the arrows
// on both ports (as virtual-key codes), and the gamepads as they were wired before
// there was a file.
TEST(SettingsFileTest, DefaultsAreTheKeysThePortsAlwaysHad) {
    const PlayerSettings settings = SettingsFile::defaults(names);
    const SdlGamepads::Binding standard[2] = {SdlGamepads::standardBinding(0), SdlGamepads::standardBinding(1)};
    // The default key for each of the eight buttons, in button order, on both ports.
    const int expected[8] = {90, 88, 67, 86, 38, 40, 37, 39};
    for (int port = 0; port < 2; ++port) {
        SCOPED_TRACE(port);
        for (int button = 0; button < 8; ++button) {
            EXPECT_EQ(settings.ports[port].keys[button], keys({expected[button]})) << "button " << button;
            EXPECT_EQ(settings.ports[port].padInputs[button], standard[port].inputs[button]) << "button " << button;
        }
        // Pad numbers count from 1, so port 0 uses pad 1 and port 1 uses pad 2; the NoPad case
        // shows that 0 means no pad.
        EXPECT_EQ(settings.ports[port].pad, port + 1);
    }
    EXPECT_EQ(settings.reset, keys({112}));
    EXPECT_EQ(settings.pause, keys({80, 19}));
    EXPECT_EQ(settings.save, keys({116}));
    EXPECT_EQ(settings.load, keys({118}));
    // Slot n defaults to the single code 48 + n.
    for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(settings.slots[slot], keys({48 + slot}));
    EXPECT_EQ(settings.fastForward, keys({9}));
    EXPECT_EQ(settings.rewind, keys({8}));
    EXPECT_EQ(settings.frameAdvance, keys({78}));
    EXPECT_EQ(settings.screenshot, keys({123}));
    EXPECT_FALSE(settings.eightBySeven);
    EXPECT_FALSE(settings.integerScaling);
}

TEST(SettingsFileTest, TheWrittenDefaultFileReadsWithoutAWarning) {
    PlayerSettings settings;
    std::vector<std::string> warnings;
    SettingsFile::parse(SettingsFile::defaultText(), "parvex.ini", names, settings, warnings);
    // gtest evaluates the streamed message only when the expectation fails, so front() is read
    // only when warnings holds at least one entry.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// One settings text, the single warning it must give, and a check on the settings it leaves.
struct LineCase {
    const char* name;
    std::string text;
    // The warning expected (without "test.ini:"), empty for none.
    std::string warning;
    // Receives the settings after parsing, which started from the defaults.
    std::function<bool(const PlayerSettings&)> holds;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class SettingsLineTest : public testing::TestWithParam<LineCase> {};

// Every case starts from the defaults, so unchanged means the text left each setting as it was.
TEST_P(SettingsLineTest, GoodLinesApplyBadLinesWarnOnceAndChangeNothing) {
    const LineCase& c = GetParam();
    PlayerSettings settings = SettingsFile::defaults(names);
    std::vector<std::string> warnings;
    SettingsFile::parse(c.text, "test.ini", names, settings, warnings);
    if (c.warning.empty()) {
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    } else {
        // This is an ASSERT so that warnings[0] below is never read from an empty vector.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], "test.ini:" + c.warning);
    }
    EXPECT_TRUE(c.holds(settings));
}

// Relies on names, defined above in this file, being ready first; namespace-scope objects in one
// file are initialized in order of definition.
const PlayerSettings defaults = SettingsFile::defaults(names);

// Compares each port's keys, pad inputs and pad number, and every binding and picture flag, with
// the defaults.
bool unchanged(const PlayerSettings& s) {
    for (int port = 0; port < 2; ++port) {
        if (s.ports[port].keys != defaults.ports[port].keys || s.ports[port].padInputs != defaults.ports[port].padInputs ||
            s.ports[port].pad != defaults.ports[port].pad)
            return false;
    }
    return s.reset == defaults.reset && s.pause == defaults.pause && s.save == defaults.save && s.load == defaults.load &&
           s.slots == defaults.slots && s.fastForward == defaults.fastForward && s.rewind == defaults.rewind &&
           s.frameAdvance == defaults.frameAdvance && s.screenshot == defaults.screenshot &&
           s.eightBySeven == defaults.eightBySeven && s.integerScaling == defaults.integerScaling;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsLineTest,
    testing::Values(
        LineCase{"EmptyFile", "", "", unchanged},
        LineCase{"CommentsAndBlankLines", "; a comment\n# another\n\n   \n[port1]\n; here too\n", "", unchanged},
        LineCase{"OneKey", "[port1]\na = Space\n", "",
                 [](const PlayerSettings& s) {
                     // Only port 1 changes; port 2's a keeps its default code.
                     return s.ports[0].keys[0] == keys({32}) && s.ports[1].keys[0] == keys({90});
                 }},
        LineCase{"SecondPortAlone", "[port2]\nup = W\ndown = S\nleft = A\nright = D\n", "",
                 [](const PlayerSettings& s) {
                     // Index 4 is up and index 7 is right, and port 1's up keeps its default.
                     return s.ports[1].keys[4] == keys({87}) && s.ports[1].keys[7] == keys({68}) &&
                            s.ports[0].keys[4] == keys({38});
                 }},
        LineCase{"SeveralKeysAnyCaseAndSpaces", "[PORT1]\nA =  z ,Keypad 0,  left shift  \n", "",
                 [](const PlayerSettings& s) {
                     // Section and key names match in any case, spaces around names are trimmed,
                     // and the codes keep the order of the list.
                     return s.ports[0].keys[0] == keys({90, 96, 16});
                 }},
        LineCase{"ColonInsteadOfEquals", "[port1]\nb: Q\n", "",
                 [](const PlayerSettings& s) { return s.ports[0].keys[1] == keys({81}); }},
        LineCase{"InlineComment", "[port1]\nb = Q ; the B button\n", "",
                 [](const PlayerSettings& s) { return s.ports[0].keys[1] == keys({81}); }},
        LineCase{"CommaAndSemicolonByName", "[keys]\nsave = Comma, Semicolon\n", "",
                 [](const PlayerSettings& s) { return s.save == keys({188, 186}); }},
        LineCase{"NoKey", "[keys]\nrewind =\n", "", [](const PlayerSettings& s) { return s.rewind.empty(); }},
        LineCase{"LaterLineWins", "[port1]\nstart = Return\nstart = Space\n", "",
                 [](const PlayerSettings& s) { return s.ports[0].keys[3] == keys({32}); }},
        LineCase{"PadInputs", "[port2]\npad = 1\npad_a = SOUTH, rightshoulder\npad_up = stick_up\n", "",
                 [](const PlayerSettings& s) {
                     // pad_a fills index 0 and pad_up fills index 4, and one list may mix
                     // controller buttons with stick directions.
                     return s.ports[1].pad == 1 &&
                            s.ports[1].padInputs[0] == keys({SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER}) &&
                            s.ports[1].padInputs[4] == keys({SdlGamepads::StickUp});
                 }},
        LineCase{"NoPad", "[port1]\npad = none\n", "", [](const PlayerSettings& s) { return s.ports[0].pad == 0; }},
        LineCase{"Slots", "[keys]\nslot_3 = F3\nslot_0 =\n", "",
                 [](const PlayerSettings& s) { return s.slots[3] == keys({114}) && s.slots[0].empty(); }},
        LineCase{"Picture", "[picture]\naspect = 8:7\nscaling = Integer\n", "",
                 [](const PlayerSettings& s) { return s.eightBySeven && s.integerScaling; }},
        LineCase{"ByteOrderMark", "\xEF\xBB\xBF[port1]\na = Q\n", "",
                 [](const PlayerSettings& s) { return s.ports[0].keys[0] == keys({81}); }},
        LineCase{"WindowsLineEnds", "[port1]\r\na = Q\r\n", "",
                 [](const PlayerSettings& s) { return s.ports[0].keys[0] == keys({81}); }},
        LineCase{"LastLineWithoutNewline", "[port1]\na = Q", "",
                 [](const PlayerSettings& s) { return s.ports[0].keys[0] == keys({81}); }},

        // Bad lines: one warning each, naming the line; the setting keeps its value.
        LineCase{"UnknownKey", "[port1]\na = Zed\n", "2: unknown key 'Zed'", unchanged},
        LineCase{"OneUnknownKeyInAList", "[port1]\na = Q, Zed, W\n", "2: unknown key 'Zed'", unchanged},
        LineCase{"EmptyNameInList", "[port1]\na = Q,,W\n", "2: an empty key name in the list", unchanged},
        LineCase{"TrailingComma", "[port1]\na = Q,\n", "2: an empty key name in the list", unchanged},
        LineCase{"UnknownSetting", "[port1]\nturbo = T\n", "2: unknown setting 'turbo'", unchanged},
        LineCase{"UnknownSection", "\n[port3]\na = Q\n", "3: unknown section [port3]", unchanged},
        LineCase{"NoSection", "a = Q\n", "1: setting 'a' is in no section ([port1], [port2], [keys] or [picture])", unchanged},
        LineCase{"NoEquals", "[port1]\nZ\n", "2: expected NAME = VALUE", unchanged},
        // The lines that follow still apply, in the section before.
        LineCase{"SectionWithoutBracket", "[port1]\n[port2\nb = Q\n", "2: a section name without its ']'",
                 [](const PlayerSettings& s) {
                     // The broken section line is warned about and skipped, so b = Q still lands
                     // in port 1 and port 2's b keeps its default.
                     return s.ports[0].keys[1] == keys({81}) && s.ports[1].keys[1] == keys({88});
                 }},
        LineCase{"UnknownPadInput", "[port1]\npad_a = triangle\n", "2: unknown gamepad input 'triangle'", unchanged},
        LineCase{"BadPadNumber", "[port1]\npad = 3\n", "2: pad is 1, 2 or none, not '3'", unchanged},
        LineCase{"BadSlot", "[keys]\nslot_10 = F10\n", "2: unknown setting 'slot_10'", unchanged},
        LineCase{"BadAspect", "[picture]\naspect = 4:3\n", "2: aspect is 1:1 or 8:7, not '4:3'", unchanged},
        LineCase{"BadScaling", "[picture]\nscaling = smooth\n", "2: scaling is nearest or integer, not 'smooth'",
                 unchanged},
        LineCase{"ContinuationIsNoPartOfTheValue", "[port1]\na = Q\n  b = W\n", "",
                 [](const PlayerSettings& s) {
                     // An indented line is a setting of its own, not a continuation of a's value.
                     return s.ports[0].keys[0] == keys({81}) && s.ports[0].keys[1] == keys({87});
                 }},
        LineCase{"ControlBytesShownEscaped", "[port1]\na = \x1b[2J\n", "2: unknown key '\\x1b[2J'", unchanged},
        LineCase{"NulByte", std::string("[port1]\na = Q\0W\n", 16), "2: a NUL byte in the line", unchanged},
        LineCase{"TooLong", "[port1]\na = " + std::string(300, 'Q') + "\n", "2: longer than 197 characters",
                 unchanged}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(SettingsFileTest, EveryBadLineIsReportedAndEveryGoodOneApplies) {
    PlayerSettings settings = SettingsFile::defaults(names);
    std::vector<std::string> warnings;
    SettingsFile::parse("[port1]\na = Zed\nb = Q\n[port9]\nc = W\n[port1\nno equals here\n[keys]\nsave = F9\n",
                        "test.ini", names, settings, warnings);
    const std::vector<std::string> expected = {
        "test.ini:2: unknown key 'Zed'", "test.ini:5: unknown section [port9]",
        "test.ini:6: a section name without its ']'", "test.ini:7: expected NAME = VALUE"};
    // One warning per bad line, in file order; the good lines b = Q and save = F9 still apply.
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(settings.ports[0].keys[0], keys({90}));
    EXPECT_EQ(settings.ports[0].keys[1], keys({81}));
    EXPECT_EQ(settings.save, keys({120}));
}

// Reads in binary so that line ends compare byte for byte with the default text.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(SettingsFileTest, AMissingFileIsWrittenWithTheDefaultsAndAnUnreadableOneIsReported) {
    namespace fs = std::filesystem;
    const fs::path directory = fs::path(PARVEX_TEST_BINARY_DIR) / "settings-file";
    // Removing the tree first means load must create config/parvex itself before it can write the
    // file.
    fs::remove_all(directory);
    const fs::path file = directory / "config" / "parvex" / "parvex.ini";

    std::vector<std::string> warnings;
    const PlayerSettings first = SettingsFile::load(file.string(), names, warnings);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(readAll(file), SettingsFile::defaultText());
    EXPECT_EQ(first.ports[0].keys, defaults.ports[0].keys);

    // Overwrites the written file, so the next load reads a real edit and reports the bad line
    // under the file's full path.
    std::ofstream(file) << "[port1]\na = Space\nb = Nothing\n";
    const PlayerSettings edited = SettingsFile::load(file.string(), names, warnings);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], file.string() + ":3: unknown key 'Nothing'");
    EXPECT_EQ(edited.ports[0].keys[0], keys({32}));

    // A directory, a pipe and an oversized file: a reason, the defaults, no wait.
    const fs::path pipe = directory / "pipe.ini";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path large = directory / "large.ini";
    // One byte over largestFile, the smallest size that is refused.
    std::ofstream(large) << std::string(SettingsFile::largestFile + 1, ';');
    const struct {
        fs::path path;
        std::string reason;
    } refused[] = {{directory, "not a regular file"},
                   {pipe, "not a regular file"},
                   {large, "larger than 64 KiB"}};
    for (const auto& r : refused) {
        // load adds to warnings, so the entry from the previous case must go first.
        warnings.clear();
        const PlayerSettings settings = SettingsFile::load(r.path.string(), names, warnings);
        ASSERT_EQ(warnings.size(), 1u);
        // Each refused file gives one warning with its path and reason, and the returned settings
        // are the defaults.
        EXPECT_EQ(warnings[0], r.path.string() + ": " + r.reason + "; the default settings apply");
        EXPECT_EQ(settings.ports[0].keys, defaults.ports[0].keys);
    }
    fs::remove_all(directory);
}

}  // namespace
}  // namespace parvex
