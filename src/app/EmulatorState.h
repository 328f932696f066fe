#pragma once
// The whole machine's state in a fixed order: the scheduler's counters, then each unit.
#include "app/Emulator.h"
#include "apu/APU.h"
#include "cpu/CPU.h"
#include "input/Joypad.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"

namespace parvex {

template <class Archive>
void Emulator::serialize(Archive& state) {
    // Between frames the target stays within a few lines of cycles; the limit keeps the
    // rebase's conversion to a whole count defined for any loaded value.
    constexpr float cycleTargetLimit = 16777216.0f;
    state.field(stallCycles, "stall count");
    state.field(poweredOn, "power-on flag");
    state.field(cyclesDone, "cycle count");
    state.field(cycleTarget, -cycleTargetLimit, cycleTargetLimit, "cycle target");
    state.field(f1Released, "reset key latch");
    ppu->serialize(state);
    cartridge->serialize(state);
    apu->serialize(state);
    cpu->serialize(state);
    joypad1->serialize(state);
    joypad2->serialize(state);
}

}  // namespace parvex
