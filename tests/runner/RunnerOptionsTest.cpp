// parvex-run's command line and button scripts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "runner/InputScript.h"
#include "runner/RunnerOptions.h"

using namespace parvex;

namespace {

// args is taken by value so the program name can be put in front as argv[0] without changing the
// caller's list; the parser then sees argc and argv as a real command line would give them.
ParseResult parse(std::vector<const char*> args, RunnerOptions& options) {
    args.insert(args.begin(), "parvex-run");
    return parseRunnerOptions(int(args.size()), args.data(), options);
}

TEST(RunnerOptions, ReadsEveryOption) {
    RunnerOptions o;
    const ParseResult r = parse({"--frames", "300", "--screenshot", "a.png", "--hash", "--wav", "a.wav", "--input",
                                 "in.txt", "game.nes"},
                                o);
    // Stops the test on failure and shows the parser's own message.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(o.frames, 300u);
    EXPECT_EQ(o.screenshotPath, "a.png");
    EXPECT_TRUE(o.hash);
    EXPECT_EQ(o.wavPath, "a.wav");
    EXPECT_EQ(o.inputPath, "in.txt");
    EXPECT_EQ(o.cartridge, "game.nes");

    // Trace options get an options object of their own, because a refused case below shows that
    // --trace does not go with frame options such as --hash.
    RunnerOptions t;
    ASSERT_TRUE(parse({"--trace", "t.txt", "--start-pc", "c000", "--status", "24", "--instructions", "5003", "n.nes"}, t).ok);
    // Hexadecimal is read without a 0x prefix and in either case: "c000" gives 0xC000, and "24"
    // gives 0x24, not decimal 24.
    EXPECT_EQ(t.startPc, 0xC000);
    EXPECT_EQ(t.status, 0x24);
    // --instructions is decimal: "5003" gives 5003.
    EXPECT_EQ(t.instructions, 5003u);
}

TEST(RunnerOptions, RefusesWhatItCannotDo) {
    const struct {
        std::vector<const char*> args;
        const char* reason;
    } cases[] = {
        {{}, "no cartridge given"},
        {{"--frames"}, "--frames needs a number"},
        {{"--frames", "0", "g.nes"}, "positive whole number"},
        {{"--frames", "-5", "g.nes"}, "positive whole number"},
        {{"--frames", "12x", "g.nes"}, "positive whole number"},
        {{"--start-pc", "10000", "--trace", "t", "g.nes"}, "up to FFFF"},
        {{"--status", "zz", "--trace", "t", "g.nes"}, "hexadecimal"},
        {{"--start-pc", "C000", "g.nes"}, "go with --trace"},
        {{"--trace", "t", "--hash", "g.nes"}, "does not go with frame options"},
        {{"--bench", "--wav", "a.wav", "g.nes"}, "--bench does not go"},
        {{"--screenshot", "", "g.nes"}, "needs a file name"},
        {{"--fast", "g.nes"}, "unknown option '--fast'"},
        {{"a.nes", "b.nes"}, "one cartridge only"},
        {{"--", "a.nes", "--hash"}, "one cartridge only"},
        {{"--frames", "2921747", "--wav", "a.wav", "g.nes"}, "would pass the 4 GiB a WAV file holds"},
        // Numbers are digits only: strtoull would skip the spaces, take the sign and
        // negate, so ' -18446744073709551615' would read as 1.
        {{"--frames", " -18446744073709551615", "g.nes"}, "--frames needs a positive whole number, not ' -1844"},
        {{"--frames", "-18446744073709551615", "g.nes"}, "positive whole number"},
        {{"--frames", " 5", "g.nes"}, "positive whole number"},
        {{"--frames", "+5", "g.nes"}, "positive whole number"},
        {{"--frames", "5 ", "g.nes"}, "positive whole number"},
        {{"--frames", "\t5", "g.nes"}, "positive whole number"},
        {{"--frames", "", "g.nes"}, "positive whole number"},
        {{"--instructions", " +9", "--trace", "t", "g.nes"}, "--instructions needs a positive whole number"},
        {{"--instructions", "-1", "--trace", "t", "g.nes"}, "--instructions needs a positive whole number"},
        {{"--start-pc", " C000", "--trace", "t", "g.nes"}, "--start-pc needs a hexadecimal value"},
        {{"--start-pc", "0xC000", "--trace", "t", "g.nes"}, "--start-pc needs a hexadecimal value"},
        {{"--start-pc", "+C000", "--trace", "t", "g.nes"}, "--start-pc needs a hexadecimal value"},
        {{"--status", "-1", "--trace", "t", "g.nes"}, "--status needs a hexadecimal value"},
        {{"--status", " 24", "--trace", "t", "g.nes"}, "--status needs a hexadecimal value"},
    };
    // Each case parses into a fresh RunnerOptions. The reason only has to appear somewhere in the
    // error, so a case names just the part of the message it checks.
    for (const auto& c : cases) {
        RunnerOptions o;
        const ParseResult r = parse(c.args, o);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << "got: " << r.error;
        // Every error must be a single line, with no line feed anywhere in it.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
}

// -h works like --help. The "--" ends option parsing, so a name that starts with a dash is taken
// as the cartridge, while an option before the "--" still counts.
TEST(RunnerOptions, ShortHelpAndTheEndOfOptions) {
    RunnerOptions help;
    ASSERT_TRUE(parse({"-h"}, help).ok);
    EXPECT_TRUE(help.help);

    RunnerOptions dashed;
    const ParseResult r = parse({"--hash", "--", "-odd name.nes"}, dashed);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(dashed.hash);
    EXPECT_EQ(dashed.cartridge, "-odd name.nes");

    RunnerOptions longest;
    // 2921746 frames × 735 samples × 2 bytes is 4,294,966,620 data bytes; adding 36 gives
    // 4,294,966,656, which fits the 32-bit limit of 4,294,967,295. One frame more passes the
    // limit, and the refused cases check that.
    ASSERT_TRUE(parse({"--frames", "2921746", "--wav", "a.wav", "g.nes"}, longest).ok) << "the longest WAV that fits";
}

// Leading zeros are accepted even past four hex digits ("00C000" is 0xC000), case can be mixed
// ("ffFF"), and frames can exceed 32 bits.
TEST(RunnerOptions, NumbersAreDigits) {
    const struct {
        std::vector<const char*> args;
        uint64_t frames, instructions;
        uint16_t startPc;
        uint8_t status;
    } cases[] = {
        {{"--frames", "007", "g.nes"}, 7, 1000, 0, 0},
        {{"--frames", "100000000000", "g.nes"}, 100'000'000'000ull, 1000, 0, 0},
        {{"--trace", "t", "--instructions", "1", "--start-pc", "ffFF", "--status", "0", "g.nes"}, 60, 1, 0xFFFF, 0},
        {{"--trace", "t", "--start-pc", "00C000", "--status", "Ff", "g.nes"}, 60, 1000, 0xC000, 0xFF},
    };
    // The table spells out the defaults for options a row leaves unset: 60 frames, 1000
    // instructions, and 0 for the start PC and the status.
    for (const auto& c : cases) {
        RunnerOptions o;
        const ParseResult r = parse(c.args, o);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(o.frames, c.frames);
        EXPECT_EQ(o.instructions, c.instructions);
        EXPECT_EQ(o.startPc, c.startPc);
        EXPECT_EQ(o.status, c.status);
    }
}

TEST(InputScript, ReadsOnlyARegularFileUpTo16MiB) {
    // PARVEX_TEST_BINARY_DIR names the directory where the test writes its script files.
    const std::string directory = PARVEX_TEST_BINARY_DIR;
    const std::string fits = directory + "/script-16mib.txt";
    const std::string over = directory + "/script-over.txt";
    // A 16 MiB script: one change and a comment filling the rest.
    const std::vector<std::pair<std::string, uint64_t>> files = {{fits, InputScript::largestScript},
                                                                 {over, InputScript::largestScript + 1}};
    // Each file is "0 a\n# " padded with spaces to exactly `size` bytes. One file is exactly at
    // the limit and the other is one byte over. The padding is part of the comment, so the file
    // that fits parses to one change.
    for (const auto& [path, size] : files) {
        std::ofstream file(path, std::ios::binary);
        const std::string change = "0 a\n# ";
        file << change << std::string(size - change.size(), ' ');
    }
    // /dev/zero and the directory are both refused as not regular files. The missing file's error
    // carries the system's error text after the path.
    const struct {
        std::string path;
        std::string error;  // empty when the script loads
    } cases[] = {
        {fits, ""},
        {over, "input script '" + over + "' is larger than 16 MiB"},
        {"/dev/zero", "input script '/dev/zero' is not a regular file"},
        {directory, "input script '" + directory + "' is not a regular file"},
        {directory + "/nonexistent.txt", "cannot read input script '" + directory + "/nonexistent.txt': No such file or directory"},
    };
    for (const auto& c : cases) {
        InputScript script;
        std::string error;
        const bool loaded = script.load(c.path, error);
        // load's result and the error must agree: load returns true exactly when it leaves the
        // error empty.
        EXPECT_EQ(loaded, error.empty()) << c.path;
        EXPECT_EQ(error, c.error);
        if (error.empty()) {
            EXPECT_EQ(script.changes().size(), 1u);
        }
    }
    // Removes both generated files so that later runs start clean.
    std::remove(fits.c_str());
    std::remove(over.c_str());
}

TEST(InputScript, AppliesChangesFromTheirFrameOn) {
    InputScript script;
    std::string error;
    // Script lines are "FRAME BUTTONS". Blank lines and # comments are skipped, "2:" selects port
    // 2, "-" releases every button, and lines need not be in frame order: the 125 line comes after
    // the 140 line.
    ASSERT_TRUE(script.parse("# start the game\n120 start\n130 right+A  # run\n\n140 -\n125 2:b+select\n", "s", error))
        << error;
    // Bits in reading order: A, B, Select, Start, Up, Down, Left, Right.
    constexpr uint8_t A = 0x01, B = 0x02, Select = 0x04, Start = 0x08, Right = 0x80;
    uint8_t port1 = 0;
    uint8_t port2 = 0;
    // apply writes the button state due at the given frame into the two ports. No change is due at
    // 119, so port 1 keeps its 0.
    script.apply(119, port1, port2);
    EXPECT_EQ(port1, 0);
    script.apply(120, port1, port2);
    EXPECT_EQ(port1, Start);
    script.apply(125, port1, port2);
    EXPECT_EQ(port2, B | Select);
    EXPECT_EQ(port1, Start) << "port 1 holds until its next change";
    script.apply(130, port1, port2);
    // right+A is 0x80 | 0x01 = 0x81. The Start bit set at frame 120 is gone because the change
    // replaces the whole port.
    EXPECT_EQ(port1, Right | A) << "a change replaces all of the port's buttons";
    // At 200, the last port 1 change ("140 -") has cleared it, and port 2 keeps b+select, 0x06,
    // from frame 125.
    script.apply(200, port1, port2);
    EXPECT_EQ(port1, 0);
    EXPECT_EQ(port2, B | Select);
}

TEST(InputScript, SkipsAUtf8ByteOrderMarkAtTheStart) {
    const struct {
        const char* text;
        std::size_t changes;
        uint64_t firstFrame;
    } cases[] = {
        {"\xEF\xBB\xBF" "10 a\n", 1, 10},
        {"\xEF\xBB\xBF" "# buttons\n5 start\n6 -\n", 2, 5},
        {"\xEF\xBB\xBF", 0, 0},
        {"\xEF\xBB\xBF\n", 0, 0},
    };
    // A script that is only a byte-order mark, or a mark and a blank line, parses to zero changes;
    // firstFrame is checked only when there is a change.
    for (const auto& c : cases) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.parse(c.text, "s", error)) << error;
        ASSERT_EQ(script.changes().size(), c.changes);
        if (c.changes > 0) {
            EXPECT_EQ(script.changes()[0].frame, c.firstFrame);
        }
    }
}

TEST(InputScript, ResetsAndStatesDueBeforeTheirFramesInTheScriptsOrder) {
    InputScript script;
    std::string error;
    // Resets and states are events, not button changes, so only "5 a" counts as a change.
    ASSERT_TRUE(script.parse("7 state Zm9vYmFy\n5 reset\n5 a\n7 reset # again\n9 state Zg==\n9 state Zm8=\n", "s", error))
        << error;
    EXPECT_EQ(script.changes().size(), 1u);
    // nextEvent(frame) hands out, one call at a time, the next event due at or before that frame,
    // or null when none is due. Events come in frame order, and within one frame in script order:
    // at frame 7 the state from the script's first line comes before the reset from its fourth.
    EXPECT_EQ(script.nextEvent(4), nullptr);
    const InputScript::Event* reset = script.nextEvent(5);
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->kind, InputScript::Event::Kind::Reset);
    // where is "name:line"; this reset is on the script's second line.
    EXPECT_EQ(reset->where, "s:2");
    EXPECT_EQ(script.nextEvent(5), nullptr);
    const InputScript::Event* state = script.nextEvent(7);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->kind, InputScript::Event::Kind::LoadState);
    EXPECT_EQ(state->state, (std::vector<uint8_t>{'f', 'o', 'o', 'b', 'a', 'r'}));
    EXPECT_EQ(script.nextEvent(7)->kind, InputScript::Event::Kind::Reset);
    EXPECT_EQ(script.nextEvent(7), nullptr);
    // One later frame drains both frame-9 states in script order, then returns null.
    EXPECT_EQ(script.nextEvent(100)->state, (std::vector<uint8_t>{'f'}));
    EXPECT_EQ(script.nextEvent(100)->state, (std::vector<uint8_t>{'f', 'o'}));
    EXPECT_EQ(script.nextEvent(100), nullptr);
}

// Errors read "name:line: message". Script bytes inside them are escaped: NUL shows as \x00,
// control bytes and bytes from 0x7F up as \xHH in upper case, and a backslash is doubled.
TEST(InputScript, ReportsTheLineOfAMistake) {
    using namespace std::string_literals;  // the scripts may hold NUL bytes
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"10 a\n20 jump\n", "s:2: unknown button 'jump'"},
        {"ten a\n", "s:1: 'ten' is not a frame number"},
        {"10\n", "s:1: expected 'FRAME BUTTONS'"},
        {"10 a b\n", "s:1: expected 'FRAME BUTTONS'"},
        {"10 a+\n", "s:1: malformed buttons 'a+'"},
        {"10 3:a\n", "s:1: unknown button '3:a'"},
        // The player's recordings: resets and states.
        {"10 reset now\n", "s:1: expected 'FRAME BUTTONS'"},
        {"10 state\n", "s:1: expected 'FRAME state BASE64'"},
        {"10 state Zm9v Zm9v\n", "s:1: expected 'FRAME state BASE64'"},
        {"10 state Zm9v!\n", "s:1: the state is not in base64"},
        {"10 state Zg=\n", "s:1: the state is not in base64"},
        {"10 state Zg==Zg==\n", "s:1: the state is not in base64"},
        {"10 state Z===\n", "s:1: the state is not in base64"},
        {"10 2:state Zm9v\n", "s:1: expected 'FRAME BUTTONS'"},
        {"10 2:reset\n", "s:1: unknown button 'reset'"},
        // The script's bytes are shown, never sent: no NUL cutting the message short, no
        // escape sequence reaching the terminal.
        {"10 ju\0mp\n"s, "s:1: unknown button 'ju\\x00mp'"},
        {"1\0 a\n"s, "s:1: '1\\x00' is not a frame number"},
        {"10 \x1b]0;title\x07" "a\n", "s:1: unknown button '\\x1B]0;title\\x07a'"},
        {"10 a+\x1b[2j\n", "s:1: unknown button '\\x1B[2j'"},
        {"10 a+\x9b\x7f\n", "s:1: unknown button '\\x9B\\x7F'"},
        {"10 2:a+\\x41\n", "s:1: unknown button '\\\\x41'"},
        {"10 a+\xc3\xa9\n", "s:1: unknown button '\\xC3\\xA9'"},
        {"10 a+\n", "s:1: malformed buttons 'a+'"},
        {"10 +\x01\n", "s:1: malformed buttons '+\\x01'"},
        // A byte-order mark is taken only at the very start.
        {"10 a\n\xEF\xBB\xBF" "20 b\n", "s:2: '\\xEF\\xBB\\xBF20' is not a frame number"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "20 b\n", "s:1: '\\xEF\\xBB\\xBF20' is not a frame number"},
    };
    for (const auto& c : cases) {
        InputScript script;
        std::string error;
        // parse must fail and give the exact message, with no line number or escape differing.
        EXPECT_FALSE(script.parse(c.text, "s", error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
