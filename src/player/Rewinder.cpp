#include "player/Rewinder.h"

#include <string>

#include "app/Machine.h"

namespace parvex {

Rewinder::Rewinder(Machine& machine, std::size_t budgetBytes) : machine(machine), kept(budgetBytes) {}

void Rewinder::keep(uint8_t port1, uint8_t port2) {
    machine.saveState(state);
    kept.push(state.data(), state.size(), uint16_t(port1 | port2 << 8));
}

bool Rewinder::stepBack() {
    if (kept.empty()) return false;
    target.assign(kept.newest(), kept.newest() + kept.newestSize());
    kept.pop();
    std::string reason;
    if (!kept.empty()) {
        // The frame before the one undone, played again for its picture.
        const uint16_t buttons = kept.newestTag();
        if (machine.loadState(kept.newest(), kept.newestSize(), reason)) {
            Emulator& emulator = machine.emulator();
            emulator.setButtons(uint8_t(buttons), uint8_t(buttons >> 8));
            emulator.emulateFrame(false);
        }
    }
    // Exactly the machine kept, whatever playing the frame again did.
    machine.loadState(target.data(), target.size(), reason);
    return true;
}

}  // namespace parvex
