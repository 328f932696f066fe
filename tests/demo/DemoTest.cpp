// The bundled demo cartridge on the whole machine: it keeps running, its top strip
// shows the backdrop colour of the held button, its title stays put while the playfield
// scrolls, the D-pad flies the ship, and it sounds: the tune on all five channels, or
// the 440 Hz test tone, switched by Select or chosen at build time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "apu/APU.h"
#include "cpu/CPU.h"
#include "ppu/PPU.h"

using namespace parvex;
using namespace parvex::test;

namespace {

constexpr int pictureWidth = 512;
// The controller's buttons, bit by bit in reading order.
enum Button : uint8_t { A = 0x01, B = 0x02, Select = 0x04, Start = 0x08, Up = 0x10, Down = 0x20, Left = 0x40, Right = 0x80 };
constexpr int sampleRate = 44100;
constexpr uint32_t black = 0x00000400;  // NES colour $0F through the colour table

std::string demoImage(const std::string& name) { return std::string(PARVEX_ROMS_DIR) + "/" + name + ".nes"; }

// Picture rows of screen lines first..last (the picture is doubled).
std::vector<uint32_t> screenLines(const std::vector<uint32_t>& picture, int first, int last) {
    return {picture.begin() + std::ptrdiff_t(2 * first) * pictureWidth,
            picture.begin() + std::ptrdiff_t(2 * last + 2) * pictureWidth};
}

std::vector<double> risingCrossings(const std::vector<int16_t>& samples) {
    double mean = 0;
    for (int16_t s : samples) mean += s;
    mean /= double(samples.size());
    std::vector<double> at;
    for (std::size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < mean && samples[i] >= mean) at.push_back(double(i));
    return at;
}

double fundamental(const std::vector<int16_t>& samples) {
    const std::vector<double> at = risingCrossings(samples);
    if (at.size() < 2) return 0;
    return double(at.size() - 1) * sampleRate / (at.back() - at.front());
}

class Demo : public testing::Test {
protected:
    TestMachine machine;

    void start(const std::string& image) {
        ASSERT_TRUE(machine.loadFile(demoImage(image))) << demoImage(image);
        machine.powerOn();
    }

    // Both ports, as the player's keyboard drives both.
    void hold(uint8_t buttons) { machine.emulator->setButtons(buttons, buttons); }

    // The next frame as the player's window shows it, doubled.
    std::vector<uint32_t> nextPicture() {
        machine.runFrames(1);
        return doubledPicture(machine.frame().data());
    }

    std::vector<int16_t> record(int frames) {
        machine.audio.samples.clear();
        machine.runFrames(frames);
        return machine.audio.samples;
    }

    uint8_t soundStatus() { return machine.emulator->busRead(0x4015); }

    // Sprite 1 is the top left quarter of the ship.
    int shipX() { return machine.emulator->ppu->oam[4 + 3]; }
    int shipY() { return machine.emulator->ppu->oam[4 + 0]; }
};

class DemoImage : public Demo, public testing::WithParamInterface<const char*> {};

TEST_P(DemoImage, RunsSixHundredFramesWithoutStopping) {
    start(GetParam());
    machine.runFrames(600);
    EXPECT_FALSE(machine.emulator->cpu->stopped);
    EXPECT_EQ(machine.screen.frames, 600u);
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, DemoImage, testing::Values("demo", "demo_tone"));

struct BackdropCase {
    const char* name;
    uint8_t buttons;
    int frames;
    uint8_t colour;  // NES colour number in palette entry $3F00
    uint32_t pixel;  // its colour-table entry, expanded to 32 bits
};

void PrintTo(const BackdropCase& c, std::ostream* out) { *out << c.name; }

class DemoBackdrop : public Demo, public testing::WithParamInterface<BackdropCase> {};

// Screen lines 0-7 hold no tile and no sprite: they show the backdrop, which is the
// colour of the lowest-numbered held button (A, B, Select, Start, Up, Down, Left, Right).
TEST_P(DemoBackdrop, TopStripShowsTheHeldButtonsColour) {
    const BackdropCase& c = GetParam();
    start("demo");
    machine.runFrames(10);
    hold(c.buttons);
    machine.runFrames(c.frames);
    const std::vector<uint32_t> strip = screenLines(nextPicture(), 0, 7);
    EXPECT_EQ(machine.emulator->ppu->vram[0x3F00], c.colour);
    ASSERT_EQ(strip.size(), std::size_t(16 * pictureWidth));
    for (std::size_t i = 0; i < strip.size(); ++i)
        ASSERT_EQ(strip[i], c.pixel) << "at x " << i % pictureWidth << ", y " << i / pictureWidth;
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DemoBackdrop,
    testing::Values(BackdropCase{"none", 0, 30, 0x0F, black},
                    BackdropCase{"A", A, 30, 0x16, 0x00F83418},
                    BackdropCase{"B", B, 30, 0x2A, 0x0050D868},
                    BackdropCase{"Select", Select, 30, 0x12, 0x00403CF8},
                    BackdropCase{"Start", Start, 30, 0x28, 0x00F8A030},
                    BackdropCase{"Up", Up, 30, 0x24, 0x00F874C8},
                    BackdropCase{"Down", Down, 30, 0x1A, 0x00188410},
                    BackdropCase{"Left", Left, 30, 0x30, 0x00F8FCF8},
                    BackdropCase{"Right", Right, 30, 0x06, 0x00B00000},
                    BackdropCase{"A_and_Right", A | Right, 30, 0x16, 0x00F83418},
                    BackdropCase{"Start_and_Down", Down | Start, 30, 0x28, 0x00F8A030},
                    BackdropCase{"Left_and_Right", Right | Left, 30, 0x30, 0x00F8FCF8},
                    // long enough to bring the ship against the top of its range
                    BackdropCase{"Up_long", Up, 150, 0x24, 0x00F874C8}),
    [](const testing::TestParamInfo<BackdropCase>& info) { return std::string(info.param.name); });

TEST_F(Demo, BackdropReturnsToBlackWhenTheButtonIsReleased) {
    start("demo");
    machine.runFrames(10);
    hold(A);
    machine.runFrames(10);
    hold(0);
    machine.runFrames(2);
    EXPECT_EQ(screenLines(nextPicture(), 0, 7)[0], black);
}

// The title is drawn and does not move; below the split the playfield scrolls.
TEST_F(Demo, TitleStaysWhileThePlayfieldScrolls) {
    start("demo");
    machine.runFrames(120);
    const std::vector<uint32_t> first = nextPicture();
    const std::vector<uint32_t> second = nextPicture();

    std::set<uint32_t> colours(first.begin(), first.end());
    EXPECT_GE(colours.size(), 12u);

    const std::vector<uint32_t> letters = screenLines(first, 16, 63);
    std::size_t lit = 0;
    for (uint32_t pixel : letters) lit += pixel != black;
    EXPECT_GT(lit, letters.size() / 3) << "the big letters cover a good part of lines 16-63";

    EXPECT_EQ(screenLines(first, 72, 92), screenLines(second, 72, 92)) << "the text under the title moved";
    EXPECT_NE(screenLines(first, 100, 239), screenLines(second, 100, 239)) << "the playfield stood still";
}

TEST_F(Demo, DpadFliesTheShip) {
    start("demo");
    machine.runFrames(10);
    const int x = shipX();
    const int y = shipY();
    hold(Right | Up);
    machine.runFrames(10);
    hold(0);
    machine.runFrames(1);
    EXPECT_GT(shipX(), x);
    EXPECT_LT(shipY(), y);
    const int right = shipX();
    hold(Left);
    machine.runFrames(5);
    EXPECT_LT(shipX(), right);
}

TEST_F(Demo, ToneBuildPlays440HzOnPulseOneAlone) {
    start("demo_tone");
    machine.runFrames(30);
    EXPECT_EQ(soundStatus(), 0x01);
    const std::vector<int16_t> samples = record(180);
    EXPECT_NEAR(fundamental(samples), 440.0, 4.4);
    const std::set<int16_t> levels(samples.begin(), samples.end());
    EXPECT_EQ(levels.size(), 2u) << "a constant-volume square wave has two levels";
}

// Several channels mixed: many different levels and no steady period.
void expectTune(const std::vector<int16_t>& samples) {
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GT(*high - *low, 4000) << "the tune is too quiet";
    const std::set<int16_t> levels(samples.begin(), samples.end());
    EXPECT_GE(levels.size(), 24u);
    const std::vector<double> at = risingCrossings(samples);
    ASSERT_GT(at.size(), 100u);
    double sum = 0;
    double squares = 0;
    for (std::size_t i = 1; i < at.size(); ++i) {
        const double gap = at[i] - at[i - 1];
        sum += gap;
        squares += gap * gap;
    }
    const double n = double(at.size() - 1);
    const double mean = sum / n;
    EXPECT_GT(std::sqrt(squares / n - mean * mean), 0.2 * mean) << "the periods are as steady as a pure tone's";
}

TEST_F(Demo, TunePlaysOnAllFiveChannels) {
    start("demo");
    machine.runFrames(30);
    EXPECT_EQ(soundStatus(), 0x1F);
    expectTune(record(300));
}

// Select toggles between the tune and the tone on its press, not while held.
TEST_F(Demo, SelectSwitchesBetweenTuneAndTone) {
    start("demo");
    machine.runFrames(30);
    hold(Select);
    machine.runFrames(20);
    hold(0);
    machine.runFrames(5);
    EXPECT_EQ(soundStatus(), 0x01);
    EXPECT_NEAR(fundamental(record(120)), 440.0, 4.4);

    hold(Select);
    machine.runFrames(3);
    hold(0);
    machine.runFrames(5);
    EXPECT_EQ(soundStatus(), 0x1F);
    expectTune(record(300));
}

}  // namespace
