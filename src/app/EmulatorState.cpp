// The scheduler's counters and, in a fixed order, every unit of the machine.
#include <cstdint>

#include "app/Emulator.h"
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "apu/APU.h"
#include "cpu/CPU.h"
#include "input/Joypad.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"

namespace parvex {

namespace {
// Between frames the target stays within a few lines of cycles; the limit keeps the
// rebase's conversion to a whole count defined for any loaded value.
constexpr float cycleTargetLimit = 16777216.0f;
}  // namespace

void Emulator::saveState(StateWriter& out) const {
    out.field(stallCycles);
    out.field(poweredOn);
    out.field(cyclesDone);
    out.field(cycleTarget);
    out.field(f1Released);
    ppu->saveState(out);
    cartridge->saveState(out);
    apu->saveState(out);
    cpu->saveState(out);
    joypad1->saveState(out);
    joypad2->saveState(out);
}

void Emulator::loadState(StateReader& in) {
    in.field(stallCycles, "stall count");
    in.field(poweredOn, "power-on flag");
    in.field(cyclesDone, "cycle count");
    in.field(cycleTarget, -cycleTargetLimit, cycleTargetLimit, "cycle target");
    in.field(f1Released, "reset key latch");
    ppu->loadState(in);
    cartridge->loadState(in);
    apu->loadState(in);
    cpu->loadState(in);
    joypad1->loadState(in);
    joypad2->loadState(in);
}

}  // namespace parvex
