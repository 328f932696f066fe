// The real parvex-run: exit statuses, button scripts reaching the controller ports,
// deterministic runs, and a mapper-2 cartridge checked by its frame hash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TestMachine.h"
#include "runner/PngFile.h"

using namespace parvex::test;

namespace {

// Both paths come from build-time directory macros, so the real built program and demo cartridge
// are used.
const std::string runner = std::string(PARVEX_BINARY_DIR) + "/parvex-run";
const std::string demo = std::string(PARVEX_ROMS_DIR) + "/demo.nes";

std::string outputPath(const std::string& name) { return std::string(PARVEX_TEST_BINARY_DIR) + "/" + name; }

// With keepErrors, stderr is merged into the captured output so that error messages can be
// matched; otherwise stderr is discarded.
ProgramResult run(const std::string& arguments, bool keepErrors = false) {
    return runProgram(shellQuote(runner) + " " + arguments + (keepErrors ? " 2>&1" : " 2>/dev/null"));
}

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// "frame-hash " is 11 characters and the hash is 16 hex digits, so 27 characters take the label
// and the hash without the line feed. Returns an empty string when there is no hash line.
std::string hashLine(const std::string& output) {
    const std::size_t at = output.find("frame-hash ");
    return at == std::string::npos ? "" : output.substr(at, 27);
}

struct StatusCase {
    const char* name;
    std::string arguments;
    int status;
    std::string outputHas;
};

// Lets gtest show a failing case by its name instead of its raw bytes.
void PrintTo(const StatusCase& c, std::ostream* out) { *out << c.name; }

class RunnerStatus : public testing::TestWithParam<StatusCase> {};

TEST_P(RunnerStatus, ExitsAsDocumented) {
    const StatusCase& c = GetParam();
    const ProgramResult result = run(c.arguments, true);
    EXPECT_EQ(result.status, c.status) << result.output;
    EXPECT_NE(result.output.find(c.outputHas), std::string::npos) << result.output;
}

// The cases show three exit statuses: 0 for help, version and a finished run; 2 for usage errors,
// including an unreadable script or a WAV that is too long; and 1 when the cartridge cannot be
// loaded or run.
INSTANTIATE_TEST_SUITE_P(
    RealRunner, RunnerStatus,
    testing::Values(
        StatusCase{"help", "--help", 0, "usage: parvex-run"},
        StatusCase{"shortHelp", "-h", 0, "usage: parvex-run"},
        StatusCase{"version", "--version", 0, "parvex-run "},
        StatusCase{"noCartridge", "", 2, "parvex-run: no cartridge given"},
        StatusCase{"unknownOption", "--turbo " + shellQuote(demo), 2, "parvex-run: unknown option '--turbo'"},
        StatusCase{"badScript", "--input /nonexistent/script.txt " + shellQuote(demo), 2, "cannot read input script"},
        StatusCase{"refusedImage", "/nonexistent/game.nes", 1, "Invalid ROM file! Shutting down...\n"},
        StatusCase{"missingImageReason", "/nonexistent/game.nes", 1,
                   "parvex-run: /nonexistent/game.nes: No such file or directory\n"},
        StatusCase{"directoryAsImage", shellQuote(PARVEX_TEST_BINARY_DIR), 1,
                   std::string("parvex-run: ") + PARVEX_TEST_BINARY_DIR + ": Is a directory\n"},
        StatusCase{"endOfOptions", "--frames 1 -- -game.nes", 1, "parvex-run: -game.nes: No such file or directory\n"},
        StatusCase{"longestWav", "--frames 2921747 --wav /dev/null " + shellQuote(demo), 2,
                   "would pass the 4 GiB a WAV file holds"},
        StatusCase{"invalidOpcode", shellQuote(builtRom("invalid_opcode")), 1, "ERROR!!! Invalid opcode value: $04\n"},
        StatusCase{"runs", "--frames 5 " + shellQuote(demo), 0, "SOFT RESET!"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST(RealRunner, AUsageErrorIsOneLineAndAPointerToHelp) {
    // runProgramWithErrors keeps stdout and stderr apart. A usage error writes nothing to stdout
    // and exactly two lines to stderr.
    const ProgramResult result = runProgramWithErrors(shellQuote(runner) + " --turbo " + shellQuote(demo));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "parvex-run: unknown option '--turbo'\nTry 'parvex-run --help'.\n");
}

TEST(RealRunner, AnUnsupportedMapperEndsTheRunWithoutPromisingAWait) {
    const std::string path = outputPath("mapper5-image.bin");
    const std::vector<uint8_t> image = makeImage({2, 1, 0x50});
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    const ProgramResult result = runProgramWithErrors(shellQuote(runner) + " " + shellQuote(path));
    EXPECT_EQ(result.status, 1);
    // stdout holds that one line only: no prompt or other text follows it.
    EXPECT_EQ(result.output, "Sorry! Unsupported mapper #5\n");
}

// The flood cartridge reads an unhandled register for ever: the message is printed 100
// times, then counted, and one line at the end says how many repeats were held back.
TEST(RealRunner, AConsoleFloodIsCutAndSummarised) {
    const std::string banner = "***************************\nSOFT RESET!\n***************************\n";
    const std::string message = "READ MEMORY 8  FOR IO IS NOT IMPLEMENTED!!!!\n";
    std::string outputs[2];
    // Two identical runs, whose outputs must match byte for byte.
    for (std::string& output : outputs) {
        const ProgramResult result = run("--frames 3 --hash " + shellQuote(builtRom("flood")));
        ASSERT_EQ(result.status, 0);
        output = result.output;
    }
    EXPECT_EQ(outputs[0], outputs[1]) << "deterministic";
    const std::string& output = outputs[0];
    std::string expectedStart = banner;
    for (int i = 0; i < 100; ++i) expectedStart += message;
    ASSERT_EQ(output.substr(0, expectedStart.size()), expectedStart);
    const std::string rest = output.substr(expectedStart.size());
    unsigned long long repeats = 0;
    char text[64] = {};
    // %*16x skips the 16-digit hash without storing it. sscanf returns 2 only when both the repeat
    // count and the message text are read, and %63[^\n] stops one byte short of text's 64.
    ASSERT_EQ(std::sscanf(rest.c_str(), "frame-hash %*16x\n... repeated %llu more times: %63[^\n]", &repeats, text), 2)
        << rest;
    EXPECT_STREQ(text, "READ MEMORY 8  FOR IO IS NOT IMPLEMENTED!!!!");
    EXPECT_GT(repeats, 3000u) << "thousands of reads a frame";
    EXPECT_EQ(rest.back(), '\n');
    // Exactly two line feeds after the first 100 messages: the hash line and one summary line, so
    // no message got through after the hundredth.
    EXPECT_EQ(std::count(rest.begin(), rest.end(), '\n'), 2) << "the hash line and one summary line";
}

// The colour of the screenshot at a picture pixel (x, y of the 256x240 picture).
class Screenshot {
public:
    explicit Screenshot(const std::string& path) { read = parvex::readPng(path, pixels, width, height); }
    // A valid screenshot is 512x480, the 256x240 picture doubled in each direction.
    bool valid() const { return read && width == 512 && height == 480; }
    // Picture pixel (x, y) is read at screenshot pixel (2x, 2y) in rows 512 wide; for example (4,
    // 4) gives index 8·512 + 8 = 4104.
    uint32_t at(int x, int y) const { return pixels[std::size_t(2 * y) * 512 + 2 * x]; }

private:
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    bool read = false;
};

constexpr uint32_t white = 0xF8FCF8;  // colour $30
constexpr uint32_t black = 0x000400;  // colour $0F

TEST(RealRunner, ButtonScriptReachesBothPorts) {
    const std::string script = outputPath("buttons.txt");
    // Frame 5 sets port 1 to a+start+right = 0x01 | 0x08 | 0x80 = 0x89, and frame 6 sets port 2 to
    // left+b = 0x40 | 0x02 = 0x42.
    std::ofstream(script) << "0 -\n5 a+start+right\n6 2:left+b\n";
    struct {
        int frames;
        uint8_t port1;
        uint8_t port2;
    } cases[] = {{4, 0x00, 0x00}, {12, 0x89, 0x42}};
    for (const auto& c : cases) {
        const std::string png = outputPath("buttons-" + std::to_string(c.frames) + ".png");
        const ProgramResult result = run("--frames " + std::to_string(c.frames) + " --input " + shellQuote(script) +
                                         " --screenshot " + shellQuote(png) + " " + shellQuote(builtRom("input_echo")));
        ASSERT_EQ(result.status, 0);
        Screenshot shot(png);
        ASSERT_TRUE(shot.valid());
        // Each bit is sampled at x = 8·bit + 4 on picture row 4, with port 2's bits starting 64
        // pixels to the right; a set bit is expected white and a clear bit black.
        for (int bit = 0; bit < 8; ++bit) {
            EXPECT_EQ(shot.at(8 * bit + 4, 4), (c.port1 >> bit) & 1 ? white : black) << "port 1 bit " << bit;
            EXPECT_EQ(shot.at(64 + 8 * bit + 4, 4), (c.port2 >> bit) & 1 ? white : black) << "port 2 bit " << bit;
        }
    }
}

TEST(RealRunner, RunsAreDeterministic) {
    std::string hashes[2], sounds[2];
    for (int i = 0; i < 2; ++i) {
        const std::string wav = outputPath("determinism-" + std::to_string(i) + ".wav");
        const ProgramResult result = run("--frames 240 --hash --wav " + shellQuote(wav) + " " + shellQuote(demo));
        ASSERT_EQ(result.status, 0);
        hashes[i] = hashLine(result.output);
        sounds[i] = readAll(wav);
    }
    EXPECT_FALSE(hashes[0].empty());
    EXPECT_EQ(hashes[0], hashes[1]);
    // A 44-byte header plus 240 frames × 735 samples × 2 bytes gives 352,800 data bytes.
    EXPECT_EQ(sounds[0].size(), 44u + 240u * 735u * 2u);
    // EXPECT_TRUE reports only the message on failure, instead of printing two large byte strings.
    EXPECT_TRUE(sounds[0] == sounds[1]) << "WAV bytes differ between two identical runs";
}

TEST(RealRunner, Mapper2CartridgeDrawsFromItsSwitchedBanks) {
    // Stripes copied from bank 2 in red, green and blue set by code in bank 1.
    const std::string png = outputPath("mapper2.png");
    const ProgramResult result = run("--frames 3 --hash --screenshot " + shellQuote(png) + " " +
                                     shellQuote(builtRom("mapper2")));
    ASSERT_EQ(result.status, 0);
    Screenshot shot(png);
    ASSERT_TRUE(shot.valid());
    const uint32_t red = 0xF83418, green = 0x50D868, blue = 0x403CF8;  // colours $16, $2A, $12
    EXPECT_EQ(shot.at(0, 0), red);
    EXPECT_EQ(shot.at(32, 0), green);
    EXPECT_EQ(shot.at(64, 0), blue);
    EXPECT_EQ(shot.at(0, 16), green);
    // The recorded hash pins the whole picture, not just the four pixels checked above.
    EXPECT_EQ(hashLine(result.output), "frame-hash 52709fd55ae02325") << "recorded hash of the verified picture";
}

}  // namespace
