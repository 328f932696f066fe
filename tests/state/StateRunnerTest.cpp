// The real parvex-run split in two processes across a state file: N + M frames in one
// run give the same frame hash and the same last M frames of sound as N frames ending
// in --save-state followed by a new process with --load-state running M frames, for
// every cartridge the build assembles; a refused state file ends the run with one
// line on standard error and status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TestMachine.h"
#include "apu/APU.h"
#include "apu/APU_DMC.h"

using namespace parvex;
using namespace parvex::test;

namespace {

const std::string runner = std::string(PARVEX_BINARY_DIR) + "/parvex-run";
const std::string demo = std::string(PARVEX_BINARY_DIR) + "/roms/demo.nes";
const std::string demoTone = std::string(PARVEX_BINARY_DIR) + "/roms/demo_tone.nes";
const std::string busyUnrom = std::string(PARVEX_BINARY_DIR) + "/tests/state/state_busy_unrom.nes";

constexpr std::size_t wavHeader = 44;
constexpr std::size_t bytesPerFrame = 735 * 2;

std::string outputPath(const std::string& name) { return std::string(PARVEX_TEST_BINARY_DIR) + "/" + name; }

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void writeAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string hashLine(const std::string& output) {
    const std::size_t at = output.find("frame-hash ");
    return at == std::string::npos ? "" : output.substr(at, 27);
}

// parvex-run with these arguments; standard error kept in `errors`.
ProgramResult run(const std::string& arguments, std::string* errors = nullptr) {
    const std::string errorFile = outputPath("stderr-" + std::to_string(::getpid()) + ".txt");
    ProgramResult result = runProgram(shellQuote(runner) + " " + arguments + " 2>" + shellQuote(errorFile));
    if (errors != nullptr) *errors = readAll(errorFile);
    std::filesystem::remove(errorFile);
    return result;
}

// A button script as parvex-run reads it, and the same script for a run that starts
// at frame `from`: the buttons held then, and every later change moved back by `from`.
struct Change {
    int frame;
    std::string buttons;  // "2:" in front for port 2
};

const std::vector<Change> buttonScript = {
    {0, "-"},        {10, "start"},  {25, "right+a"}, {38, "2:left+b"}, {52, "up+select"},
    {70, "-"},       {85, "down+b"}, {95, "2:a"},     {110, "left"},    {130, "2:-"},
};

std::string scriptFrom(int from) {
    std::string held[2] = {"-", "2:-"};
    std::string later;
    for (const Change& change : buttonScript) {
        const int port = change.buttons.rfind("2:", 0) == 0 ? 1 : 0;
        if (change.frame <= from)
            held[port] = change.buttons;
        else
            later += std::to_string(change.frame - from) + " " + change.buttons + "\n";
    }
    return "0 " + held[0] + "\n0 " + held[1] + "\n" + later;
}

struct SplitCase {
    std::string name;
    std::string rom;
    int splitAfter;  // N
    int thenRun;     // M
};

// Runs the case both ways; returns the state file written at the split.
std::string expectSplitRunMatches(const SplitCase& c) {
    const std::string prefix = outputPath(c.name);
    const std::string script = prefix + ".script";
    const std::string shifted = prefix + ".shifted";
    const std::string state = prefix + ".state";
    writeAll(script, scriptFrom(0));
    writeAll(shifted, scriptFrom(c.splitAfter));
    std::filesystem::remove(state);

    const ProgramResult whole = run("--frames " + std::to_string(c.splitAfter + c.thenRun) + " --hash --wav " +
                                    shellQuote(prefix + ".whole.wav") + " --input " + shellQuote(script) + " " +
                                    shellQuote(c.rom));
    if (whole.status != 0) return "";  // the program stops or is refused: nothing to split

    std::string errors;
    const ProgramResult first = run("--frames " + std::to_string(c.splitAfter) + " --input " + shellQuote(script) +
                                        " --save-state " + shellQuote(state) + " " + shellQuote(c.rom),
                                    &errors);
    EXPECT_EQ(first.status, 0) << errors;
    const ProgramResult second = run("--frames " + std::to_string(c.thenRun) + " --hash --wav " +
                                         shellQuote(prefix + ".part.wav") + " --input " + shellQuote(shifted) +
                                         " --load-state " + shellQuote(state) + " " + shellQuote(c.rom),
                                     &errors);
    EXPECT_EQ(second.status, 0) << errors;
    EXPECT_NE(hashLine(whole.output), "");
    EXPECT_EQ(hashLine(second.output), hashLine(whole.output));

    const std::string wholeWav = readAll(prefix + ".whole.wav");
    const std::string partWav = readAll(prefix + ".part.wav");
    const std::size_t tail = std::size_t(c.thenRun) * bytesPerFrame;
    EXPECT_EQ(partWav.size(), wavHeader + tail);
    EXPECT_GE(wholeWav.size(), wavHeader + tail);
    if (partWav.size() == wavHeader + tail && wholeWav.size() >= wavHeader + tail) {
        EXPECT_TRUE(std::equal(partWav.begin() + wavHeader, partWav.end(), wholeWav.end() - std::ptrdiff_t(tail)))
            << "the last " << c.thenRun << " frames of sound differ";
    }
    return state;
}

// The machine a state file holds, for a look inside.
struct LoadedState {
    explicit LoadedState(const std::string& rom, const std::string& state) {
        t.loadFile(rom);
        t.powerOn();
        loaded = t.machine.loadStateFile(state, reason);
    }
    bool midSample() const {
        const auto& dmc = static_cast<const APU_DMC&>(*t.emulator->apu->channels[4]);
        return dmc.bytesRemaining > 0 && dmc.bytesRemaining < dmc.sampleLength;
    }
    TestMachine t;
    bool loaded = false;
    std::string reason;
};

// ---------------------------------------------------------------------------------
// Every cartridge the build assembles and the outside test images, split after frame
// 40 and again after frame 100.

std::vector<SplitCase> everyCartridge() {
    std::vector<std::string> roms;
    std::ifstream list(outputPath("cartridges.txt"));
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) roms.push_back(line);
    const std::filesystem::path cases = std::filesystem::path(PARVEX_SOURCE_DIR) / "tests/robustness/cases";
    if (std::filesystem::is_directory(cases))
        for (const auto& entry : std::filesystem::directory_iterator(cases))
            if (entry.path().extension() == ".nes") roms.push_back(entry.path().string());
    std::sort(roms.begin(), roms.end());

    std::vector<SplitCase> splits;
    for (const std::string& rom : roms) {
        std::string name = std::filesystem::path(rom).stem().string();
        std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum((unsigned char)ch); }, '_');
        splits.push_back({name + "_after40", rom, 40, 50});
        splits.push_back({name + "_after100", rom, 100, 40});
    }
    return splits;
}

class EveryCartridge : public testing::TestWithParam<SplitCase> {};

TEST_P(EveryCartridge, SplitRunMatchesTheUnbrokenRun) { expectSplitRunMatches(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Built, EveryCartridge, testing::ValuesIn(everyCartridge()),
                         [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

TEST(EveryCartridgeList, HoldsTheCartridgesOfThisTest) {
    const std::vector<SplitCase> splits = everyCartridge();
    for (const std::string& rom : {demo, demoTone, busyUnrom})
        EXPECT_TRUE(std::any_of(splits.begin(), splits.end(), [&](const SplitCase& c) { return c.rom == rom; }))
            << rom;
}

// ---------------------------------------------------------------------------------
// Split points chosen for what is under way there.

TEST(ChosenSplit, InsideTheDemosKick) {
    // The music's first kick sounds in frames 11-18 (the script's Select at frame 52
    // switches to the tone); frame 15 ends in its middle, as the state itself shows.
    const std::string state = expectSplitRunMatches({"demo_in_kick", demo, 15, 60});
    LoadedState loaded(demo, state);
    ASSERT_TRUE(loaded.loaded) << loaded.reason;
    EXPECT_TRUE(loaded.midSample());
}

TEST(ChosenSplit, RightAfterAnNmi) {
    // The busy cartridge's NMI handler runs on past the end of each frame.
    const std::string state = expectSplitRunMatches({"busy_in_nmi", busyUnrom, 77, 45});
    LoadedState loaded(busyUnrom, state);
    ASSERT_TRUE(loaded.loaded) << loaded.reason;
    EXPECT_EQ(loaded.t.cartridge.ram[0], 1) << "the frame ended outside the NMI handler";
    EXPECT_TRUE(loaded.midSample());
}

TEST(ChosenSplit, DemoTone) { expectSplitRunMatches({"demo_tone_split", demoTone, 75, 45}); }

// ---------------------------------------------------------------------------------
// Refusals.

struct RefusalCase {
    const char* name;
    std::string stateFile;
    std::string reason;
};

class Refusal : public testing::TestWithParam<RefusalCase> {};

// The spoiled states, made from one good state of the demo.
class RefusalFiles : public testing::Environment {
public:
    void SetUp() override {
        const std::string good = outputPath("refusal_good.state");
        run("--frames 30 --save-state " + shellQuote(good) + " " + shellQuote(demo));
        const std::string bytes = readAll(good);
        if (bytes.size() < 100) return;
        writeAll(outputPath("refusal_truncated.state"), bytes.substr(0, bytes.size() / 2));
        std::string flippedBytes = bytes;
        flippedBytes[bytes.size() / 2] ^= 0x20;
        writeAll(outputPath("refusal_flipped.state"), flippedBytes);
        std::string otherVersion = bytes;
        otherVersion[8] = 7;  // the checksum is not worth fixing: the version is read first
        writeAll(outputPath("refusal_version.state"), otherVersion);
        run("--frames 30 --save-state " + shellQuote(outputPath("refusal_other.state")) + " " + shellQuote(demoTone));
    }
};
const auto* const refusalFiles = testing::AddGlobalTestEnvironment(new RefusalFiles);

TEST_P(Refusal, EndsTheRunWithOneLine) {
    const RefusalCase& c = GetParam();
    const std::string path = outputPath(c.stateFile);
    std::string errors;
    const ProgramResult result =
        run("--frames 5 --hash --load-state " + shellQuote(path) + " " + shellQuote(demo), &errors);
    EXPECT_EQ(result.status, 1);
    const std::string line = "parvex-run: cannot load state '" + path + "': " + c.reason;
    EXPECT_EQ(errors.rfind(line, 0), 0u) << errors;
    EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
    EXPECT_EQ(hashLine(result.output), "") << "no frame may run after a refused state";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    testing::Values(RefusalCase{"truncated", "refusal_truncated.state", "the state ends early"},
                    RefusalCase{"flippedByte", "refusal_flipped.state", "the state is damaged (checksum mismatch)"},
                    RefusalCase{"otherCartridge", "refusal_other.state", "the state was saved from another cartridge"},
                    RefusalCase{"otherVersion", "refusal_version.state",
                                "state format version 7; this program reads versions 1 to 2"},
                    RefusalCase{"missing", "refusal_missing.state", "No such file or directory"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(RefusalOfTruncated, GivesBothSizes) {
    std::string errors;
    const std::string path = outputPath("refusal_truncated.state");
    run("--frames 1 --load-state " + shellQuote(path) + " " + shellQuote(demo), &errors);
    const std::size_t whole = readAll(outputPath("refusal_good.state")).size();
    EXPECT_NE(errors.find("(" + std::to_string(whole / 2) + " of " + std::to_string(whole) + " bytes)"),
              std::string::npos)
        << errors;
}

TEST(StateOptions, UsageAndSaveFailures) {
    const struct {
        std::string arguments;
        int status;
        std::string errors;
    } cases[] = {
        {"--load-state", 2, "parvex-run: --load-state needs a file name\n"},
        {"--save-state '' " + shellQuote(demo), 2, "parvex-run: --save-state needs a file name\n"},
        {"--bench --save-state x.state " + shellQuote(demo), 2,
         "parvex-run: --save-state saves after the last frame; it does not go with --trace or --bench\n"},
        {"--frames 2 --save-state /nonexistent/dir/x.state " + shellQuote(demo), 1,
         "parvex-run: cannot write '/nonexistent/dir/x.state': No such file or directory\n"},
    };
    for (const auto& c : cases) {
        std::string errors;
        const ProgramResult result = run(c.arguments, &errors);
        EXPECT_EQ(result.status, c.status) << c.arguments;
        EXPECT_NE(errors.find(c.errors), std::string::npos) << c.arguments << "\n" << errors;
    }
}

}  // namespace
