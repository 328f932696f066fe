// The public mapper test cartridges in ../shared/testroms/mappers (see its README): they
// report through cartridge RAM. $6001-$6003 hold $DE $B0 $61 once a test has started;
// $6000 is $80 while it runs, $81 when it asks for a reset, and below $80 when it has
// finished: $00 passed, anything else the number of the case that failed; the text
// from $6004 says why. Those that cannot pass on a picture unit that draws a line at a
// time are expected failures, each pinned to its failing case and given its reason.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestMachine.h"

using namespace parvex;
using namespace parvex::test;

namespace {

constexpr int frameLimit = 60 * 60;
// A reset the test asks for comes this many frames later, as a person would press it.
constexpr int resetDelayFrames = 10;

struct SharedCase {
    const char* file;
    uint8_t result;  // $00: must pass; else the failing case expected, for `reason`
    const char* reason;
    bool olderRevision = false;  // loaded as a NES 2.0 image of MMC3 submapper 4
};

void PrintTo(const SharedCase& c, std::ostream* out) { *out << c.file; }

struct Outcome {
    bool finished = false;
    uint8_t status = 0x80;
    std::string text;
    int frames = 0;
};

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Outcome run(std::vector<uint8_t> image, bool olderRevision) {
    Outcome outcome;
    if (olderRevision && image.size() > 16) {
        image[7] = uint8_t((image[7] & 0xF0) | 0x08);
        image[8] = 0x40;
        image[10] = 0x07;  // 8 KB of cartridge RAM, which a NES 2.0 header must give
        image[9] = image[11] = 0;
    }
    TestMachine m;
    if (!m.load(image)) return outcome;
    testing::internal::CaptureStdout();
    m.powerOn();
    const auto read = [&](uint16_t address) { return m.emulator->busRead(address); };
    int resetAt = -1;
    bool running = false;  // a result counts once the test has said it runs
    for (outcome.frames = 0; outcome.frames < frameLimit; ++outcome.frames) {
        m.emulator->emulateFrame();
        const bool started = read(0x6001) == 0xDE && read(0x6002) == 0xB0 && read(0x6003) == 0x61;
        if (!started) continue;
        outcome.status = read(0x6000);
        running = running || outcome.status >= 0x80;
        if (!running) continue;
        if (outcome.status == 0x81 && resetAt < 0) resetAt = outcome.frames + resetDelayFrames;
        if (outcome.frames == resetAt) {
            m.emulator->reset();
            resetAt = -1;
        }
        if (outcome.status < 0x80) {
            outcome.finished = true;
            break;
        }
    }
    testing::internal::GetCapturedStdout();
    for (uint16_t address = 0x6004; address < 0x7000 && read(address) != 0; ++address)
        outcome.text += char(read(address));
    return outcome;
}

class SharedCartridge : public testing::TestWithParam<SharedCase> {};

TEST_P(SharedCartridge, ReportsItsResultInCartridgeRam) {
    const SharedCase& c = GetParam();
    const std::string path = sharedFile(std::string("testroms/mappers/") + c.file);
    if (!std::ifstream(path).good()) GTEST_SKIP() << path << " is not there (outside test material, not in the repository)";
    const Outcome outcome = run(readFile(path), c.olderRevision);
    ASSERT_TRUE(outcome.finished) << c.file << ": no result after " << outcome.frames << " frames (status $"
                                  << std::hex << int(outcome.status) << ")";
    if (c.result == 0) {
        EXPECT_EQ(outcome.status, 0) << c.file << " failed:\n" << outcome.text;
        std::printf("[ RESULT ] %s: %s\n", c.file, outcome.text.c_str());
        return;
    }
    EXPECT_EQ(outcome.status, c.result) << c.file << ": expected to fail case " << int(c.result) << " ("
                                        << c.reason << "), but:\n" << outcome.text;
    RecordProperty("expected_failure", c.reason);
    std::printf("[ EXPECTED FAILURE ] %s: case %d, %s\n%s\n", c.file, int(outcome.status), c.reason,
                outcome.text.c_str());
}

INSTANTIATE_TEST_SUITE_P(Mappers, SharedCartridge,
                         testing::Values(
                             SharedCase{"mmc1_official_only.nes", 0, ""},
                             SharedCase{"mmc3_1-clocking.nes", 0, ""},
                             SharedCase{"mmc3_2-details.nes", 0, ""},
                             SharedCase{"mmc3_3-A12_clocking.nes", 0, ""},
                             SharedCase{"mmc3_4-scanline_timing.nes", 3,
                                        "the counter is clocked once a line, after the line's processor time, not "
                                        "at the dot of the pattern fetch that raises address line 12, so the IRQ "
                                        "cannot be timed to the dot (nor earlier when the background uses $1000)"},
                             SharedCase{"mmc3_5-MMC3.nes", 0, ""},
                             SharedCase{"mmc3_6-MMC3_alt.nes", 2,
                                        "the older chip revision's IRQ; an iNES 1 image gets the common revision "
                                        "(the same image as NES 2.0 submapper 4 passes, below)"},
                             SharedCase{"mmc3_6-MMC3_alt.nes", 0, "", true}),
                         [](const testing::TestParamInfo<SharedCase>& info) {
                             std::string name;
                             for (const char* p = info.param.file; *p != '.'; ++p)
                                 name += (std::isalnum(static_cast<unsigned char>(*p)) != 0) ? *p : '_';
                             return name + (info.param.olderRevision ? "_asSubmapper4" : "");
                         });

}  // namespace
