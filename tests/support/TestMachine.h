#pragma once
// A whole machine on fakes: no window, no sound card, no real clock, and exits that
// return so a test can see them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Console.h"
#include "app/Emulator.h"
#include "app/Host.h"
#include "app/Machine.h"
#include "memory/Cartridge.h"
#include "window/HeadlessWindow.h"

namespace parvex::test {

// A counter that moves by `stepTicks` at every reading.
struct FakeClock final : IClock {
    int64_t now = 1;
    int64_t frequency = 1'000'000;
    int64_t stepTicks = 0;
    int64_t readings = 0;
    int64_t queryPerformanceFrequency() override { return frequency; }
    int64_t queryPerformanceCounter() override {
        ++readings;
        return now += stepTicks;
    }
};

struct RecordingProcess final : IProcess {
    std::vector<uint32_t> sleeps;
    std::vector<int> exits;
    // When set, each sleep moves this clock on by the time slept.
    FakeClock* sleepsOn = nullptr;
    void sleep(uint32_t milliseconds) override {
        sleeps.push_back(milliseconds);
        if (sleepsOn != nullptr) sleepsOn->now += int64_t(milliseconds) * sleepsOn->frequency / 1000;
    }
    void exit(int status) override { exits.push_back(status); }
};

// Counts blits and, when `capture` is set, keeps a copy of the last picture.
struct CapturingGraphics final : IGraphics, IDrawingContext {
    int blits = 0;
    bool capture = false;
    BitmapInfo lastInfo;
    std::vector<uint32_t> lastPicture;
    IDrawingContext& getDC(WindowHandle) override { return *this; }
    void blit(const BitmapInfo& info, const uint32_t* pixels) override {
        ++blits;
        lastInfo = info;
        const int32_t rows = info.height < 0 ? -info.height : info.height;
        if (capture) lastPicture.assign(pixels, pixels + std::size_t(info.width) * std::size_t(rows));
    }
};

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
    RecordingProcess process;
    HeldKeys keys;
    CapturingGraphics graphics;
    RecordingAudio audio;
    StdoutConsole console;
    HeadlessWindow window;
    Host host{clock, process, keys, graphics, audio, console, nullptr};
    Machine machine{window, host, 0.0f};  // unpaced
    Emulator* const emulator = &machine.emulator();
    Cartridge& cartridge = machine.cartridge();

    // Loaded and handed to the emulator, not yet powered on.
    bool load(const std::vector<uint8_t>& image) { return machine.insert(image.data(), image.size()) == Cartridge::Loaded; }
    bool loadFile(const std::string& path) { return machine.insert(path.c_str()) == Cartridge::Loaded; }

    // The first reset, as every program starts.
    void powerOn() { machine.powerOn(); }

    void runFrames(int frames) {
        for (int i = 0; i < frames; ++i) emulator->emulateFrame();
    }
};

// Path of a test cartridge built from tests/<dir>/ (in that test's binary directory).
inline std::string builtRom(const std::string& name) { return std::string(PARVEX_TEST_BINARY_DIR) + "/" + name + ".nes"; }
inline std::string sharedFile(const std::string& name) { return std::string(PARVEX_SHARED_DIR) + "/" + name; }

}  // namespace parvex::test
