#pragma once
// A whole machine on fakes: no window, no sound card, no real clock.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Emulator.h"
#include "app/Machine.h"
#include "host/Console.h"
#include "host/HeadlessHost.h"
#include "host/Host.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"
#include "window/HeadlessWindow.h"

namespace parvex::test {

// A counter that moves by `stepTicks` at every reading, and by the time waited at
// every wait, which it records.
struct FakeClock final : IClock {
    int64_t now = 1;
    int64_t frequency = 1'000'000;
    int64_t stepTicks = 0;
    int64_t readings = 0;
    std::vector<uint32_t> waits;  // milliseconds, in order
    int64_t queryPerformanceFrequency() override { return frequency; }
    int64_t queryPerformanceCounter() override {
        ++readings;
        return now += stepTicks;
    }
    void wait(uint32_t milliseconds) override {
        waits.push_back(milliseconds);
        now += int64_t(milliseconds) * frequency / 1000;
    }
};

// The picture doubled as the player's window and the screenshots show it: 512x480,
// every pixel of the frame a 2x2 block.
inline std::vector<uint32_t> doubledPicture(const uint32_t* frame) {
    constexpr std::size_t width = 2 * PPU::width;
    std::vector<uint32_t> picture(width * 2 * PPU::height);
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = frame[(i / width / 2) * PPU::width + i % width / 2];
    return picture;
}

struct RecordingAudio final : IAudioStream {
    bool available = true;
    int opens = 0;
    int blocks = 0;
    int pauses = 0;
    int resumes = 0;
    std::vector<int16_t> samples;
    bool open() override {
        ++opens;
        return available;
    }
    void play(const int16_t* block, std::size_t count) override {
        ++blocks;
        samples.insert(samples.end(), block, block + count);
    }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
};

// iNES image built in memory: header, optional trainer, PRG banks, CHR banks.
struct ImageLayout {
    uint8_t prgBanks = 2;
    uint8_t chrBanks = 1;
    uint8_t flags6 = 0;
    uint8_t flags7 = 0;
    uint8_t ramBanks = 0;
    bool trainer = false;
};

inline std::vector<uint8_t> makeImage(const ImageLayout& layout) {
    const std::size_t header = 16;
    const std::size_t trainer = layout.trainer ? 512 : 0;
    const std::size_t prg = std::size_t(layout.prgBanks) * 16384;
    std::vector<uint8_t> image(header + trainer + prg + std::size_t(layout.chrBanks) * 8192, 0xEE);
    const uint8_t bytes[header] = {'N', 'E', 'S', 0x1A, layout.prgBanks, layout.chrBanks,
                                   uint8_t(layout.flags6 | (layout.trainer ? 0x04 : 0)), layout.flags7, layout.ramBanks};
    std::copy(std::begin(bytes), std::end(bytes), image.begin());
    // Every PRG byte holds its bank number, every CHR byte $80 + its bank number.
    for (std::size_t i = 0; i < prg; ++i) image[header + trainer + i] = uint8_t(i / 16384);
    for (std::size_t i = 0; header + trainer + prg + i < image.size(); ++i)
        image[header + trainer + prg + i] = uint8_t(0x80 | (i / 8192));
    return image;
}

// Offset of PRG byte `offset` of `bank` inside an image made by makeImage.
inline std::size_t prgOffset(const ImageLayout& layout, int bank, std::size_t offset) {
    return 16 + (layout.trainer ? 512 : 0) + std::size_t(bank) * 16384 + offset;
}

class TestMachine {
public:
    FakeClock clock;
    HeadlessScreen screen;
    RecordingAudio audio;
    StdoutConsole console;
    HeadlessWindow window;
    Host host{clock, screen, audio, console, nullptr};
    Machine machine{window, host, 0.0f};  // unpaced
    Emulator* const emulator = &machine.emulator();
    Cartridge& cartridge = machine.cartridge();

    // Loaded and handed to the emulator, not yet powered on.
    bool load(const std::vector<uint8_t>& image) { return !machine.insert(image.data(), image.size()); }
    bool loadFile(const std::string& path) { return !machine.insert(path.c_str()); }

    // The first reset, as every program starts.
    void powerOn() { machine.powerOn(); }

    // Frames with the soft-reset key as given; the controllers hold what the ports'
    // buttons say (Emulator::setButtons).
    void runFrames(int frames, bool resetHeld = false) {
        for (int i = 0; i < frames; ++i) emulator->emulateFrame(resetHeld);
    }

    // The last finished picture, 256x240.
    const std::vector<uint32_t>& frame() const { return emulator->ppu->frame; }
};

// Path of a test cartridge built from tests/<dir>/ (in that test's binary directory).
inline std::string builtRom(const std::string& name) { return std::string(PARVEX_TEST_BINARY_DIR) + "/" + name + ".nes"; }
inline std::string sharedFile(const std::string& name) { return std::string(PARVEX_SHARED_DIR) + "/" + name; }

}  // namespace parvex::test
