// libFuzzer target: arbitrary bytes as a cartridge image. An image that loads runs a
// few hundred frames headless with pseudo-random controller input; the exits the
// real program would take (invalid opcode, unsupported mapper) return here instead.
#include <cstddef>
#include <cstdint>

#include "app/Emulator.h"
#include "app/Host.h"
#include "cpu/CPU.h"
#include "memory/Cartridge.h"
#include "window/HeadlessWindow.h"

namespace {

using namespace parvex;

constexpr int framesPerImage = 200;

struct TickClock final : IClock {
    int64_t ticks = 0;
    int64_t queryPerformanceFrequency() override { return 1'000'000'000; }
    int64_t queryPerformanceCounter() override { return ++ticks; }
};

struct ReturningProcess final : IProcess {
    int exits = 0;
    void sleep(uint32_t) override {}
    void exit(int) override { ++exits; }
};

struct NoPicture final : IGraphics, IDrawingContext {
    IDrawingContext& getDC(WindowHandle) override { return *this; }
    void blit(const BitmapInfo&, const uint32_t*) override {}
};

uint32_t nextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TickClock clock;
    ReturningProcess process;
    HeldKeys keys;
    NoPicture graphics;
    SilentAudioStream audio;
    HeadlessWindow window;
    const Host host{clock, process, keys, graphics, audio, nullptr};

    Cartridge cartridge(process);
    if (cartridge.loadImageData(data, size) != Cartridge::Loaded) return 0;

    window.resize(512, 480);
    Emulator emulator(window, host);
    emulator.frameSeconds = 0.0f;
    emulator.cartridge = &cartridge;
    emulator.reset();
    emulator.poweredOn = true;

    uint32_t random = 0x9E3779B9u ^ uint32_t(size);
    for (std::size_t i = 0; i < size && i < 64; ++i) random = random * 31 + data[i];
    if (random == 0) random = 1;
    const int keyCodes[] = {VirtualKey::Z, VirtualKey::X, VirtualKey::C, VirtualKey::V, VirtualKey::Up,
                            VirtualKey::Down, VirtualKey::Left, VirtualKey::Right, VirtualKey::F1};
    for (int frame = 0; frame < framesPerImage && !emulator.cpu->stopped; ++frame) {
        const uint32_t held = nextRandom(random);
        for (int k = 0; k < 9; ++k) keys.set(keyCodes[k], (held >> k) & 1);
        emulator.emulateFrame();
    }
    return 0;
}
