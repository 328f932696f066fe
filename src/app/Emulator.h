#pragma once
#include <cstdint>
#include <memory>

#include "app/CacheLine.h"
#include "host/Host.h"
#include "memory/Cartridge.h"

namespace parvex {

class PPU;
class APU;
class CPU;
class Joypad;
class IRenderWindow;

// The machine's hub: owns the processor, picture unit, audio unit and both
// controller ports, refers to the cartridge and the window, and keeps the cycle
// accounting and pacing of the frame scheduler.
class alignas(cacheLine) Emulator {
public:
    Emulator(IRenderWindow& window, const Host& host);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Memory map. Internal RAM and the cartridge's program memory, the targets of
    // nearly every access, are decoded inline; everything else out of line.
    uint8_t busRead(uint16_t address) {
        if (address < 0x2000) return cartridge->ram[address & 0x07FF];
        if (address >= 0x8000) return cartridge->readPrg(address);
        return busReadRegister(address);
    }
    void busWrite(uint16_t address, uint8_t value) {
        if (address < 0x2000)
            cartridge->ram[address & 0x07FF] = value;
        else
            busWriteRegister(address, value);
    }
    uint16_t readWord(uint16_t address);

    // One frame; `resetHeld` is the host's soft-reset key (F1) as it stands for this frame.
    void emulateFrame(bool resetHeld = false);
    // The reset key newly held: a soft reset. Each frame starts with it; a paused
    // player calls it between frames instead.
    void pollReset(bool resetHeld);
    // What the controllers on the two ports hold from now on (Joypad::buttons).
    void setButtons(uint8_t port1, uint8_t port2);
    void reset();
    void updateElapsed();

    // The scheduler's counters, then the state of every unit, the cartridge's included.
    // The pacing clock's readings are the host's time, not the machine's: not saved.
    // Defined in app/EmulatorState.h, which sees every unit.
    template <class Archive>
    void serialize(Archive& state);

    uint32_t stallCycles = 0;
    std::unique_ptr<PPU> ppu;
    Cartridge* cartridge = nullptr;
    IRenderWindow& window;
    bool poweredOn = false;
    int64_t frameStart = 0;
    int64_t counterNow = 0;
    int64_t counterFrequency = 0;
    float elapsedSeconds = 0.0f;
    std::unique_ptr<APU> apu;
    uint32_t cyclesDone = 0;
    float cycleTarget = 0.0f;
    std::unique_ptr<CPU> cpu;
    std::unique_ptr<Joypad> joypad1;
    std::unique_ptr<Joypad> joypad2;
    float frameSeconds = 0.0f;
    bool f1Released = true;

    Host host;

private:
    // $2000-$7FFF: the picture, audio and controller registers and the unmapped ranges.
    uint8_t busReadRegister(uint16_t address);
    // $2000 and up.
    void busWriteRegister(uint16_t address, uint8_t value);
    uint8_t readUnmapped();
    void nmiCheck();
    void pace();
    float lineBudget(float length) const;
};

}  // namespace parvex
