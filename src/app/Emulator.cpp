/*
 * Builds the machine's units around the hub and measures, on the host's counter, how long the
 * current frame has run; the scheduler's pacing compares that time with frameSeconds.
 */
#include "app/Emulator.h"

#include "apu/APU.h"
#include "cpu/CPU.h"
#include "input/Joypad.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"
#include "window/IRenderWindow.h"

namespace parvex {

Emulator::Emulator(IRenderWindow& window, const Host& host) : window(window), host(host) {
    // Read first: updateElapsed divides by this frequency, and a zero frequency makes the elapsed
    // time zero.
    counterFrequency = host.clock.queryPerformanceFrequency();
    cpu = std::make_unique<CPU>(*this);
    ppu = std::make_unique<PPU>(*this);
    apu = std::make_unique<APU>(*this);
    joypad2 = std::make_unique<Joypad>();
    joypad1 = std::make_unique<Joypad>();
    // Taken only after every unit is built, so the first frame's time counts from here.
    frameStart = host.clock.queryPerformanceCounter();
    updateElapsed();
}

Emulator::~Emulator() = default;

void Emulator::setButtons(uint8_t port1, uint8_t port2) {
    joypad1->buttons = port1;
    joypad2->buttons = port2;
}

void Emulator::updateElapsed() {
    constexpr float shortest = 1e-7f;
    counterNow = host.clock.queryPerformanceCounter();
    if (frameStart == 0 || counterFrequency == 0)
        elapsedSeconds = 0.0f;
    else
        elapsedSeconds = float(double(counterNow - frameStart) / double(counterFrequency));
    // The time never drops below 1e-7 s. For example, 16,666,667 ticks at 1e9 per second give
    // about 0.0166667 s.
    if (elapsedSeconds < shortest) elapsedSeconds = shortest;
}

}  // namespace parvex
