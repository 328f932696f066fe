// libFuzzer target: arbitrary bytes as a cartridge image. An image that loads runs a
// few hundred frames headless with pseudo-random controller input and reset key; a
// refused image or a program stopped by an invalid opcode ends the input's run.
#include <cstddef>
#include <cstdint>

#include "app/Machine.h"
#include "cpu/CPU.h"
#include "host/HeadlessHost.h"
#include "host/Host.h"
#include "window/HeadlessWindow.h"

namespace {

using namespace parvex;

constexpr int framesPerImage = 200;

uint32_t nextRandom(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TickClock clock;
    HeadlessScreen screen;
    SilentAudioStream audio;
    SilentConsole console;  // the machine's messages are of no interest here
    HeadlessWindow window;
    const Host host{clock, screen, audio, console, nullptr};

    Machine machine(window, host, 0.0f);
    if (machine.start(data, size)) return 0;
    Emulator& emulator = machine.emulator();

    uint32_t random = 0x9E3779B9u ^ uint32_t(size);
    for (std::size_t i = 0; i < size && i < 64; ++i) random = random * 31 + data[i];
    if (random == 0) random = 1;
    for (int frame = 0; frame < framesPerImage && !emulator.cpu->stopped; ++frame) {
        // Both ports hold the same buttons, as on the player's keyboard; bit 8 is the reset key.
        const uint32_t held = nextRandom(random);
        emulator.setButtons(uint8_t(held), uint8_t(held));
        emulator.emulateFrame(((held >> 8) & 1) != 0);
    }
    return 0;
}
