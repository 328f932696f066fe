/*
 * Builds a machine's emulator and cartridge and carries an image from loading to power-on. start
 * runs insert, then powerOnUnless. insert hands the cartridge to the emulator only when no refusal
 * came back, and power-on follows only then. A refused image therefore leaves no cartridge
 * attached and no reset performed.
 */
#include "app/Machine.h"

#include "cpu/CPU.h"
#include "window/IRenderWindow.h"

namespace parvex {

namespace {
constexpr int32_t clientWidth = 512;
constexpr int32_t clientHeight = 480;
}  // namespace

Machine::Machine(IRenderWindow& window, const Host& host, float frameSeconds) {
    // Room for the picture doubled, as the player shows it.
    window.resize(clientWidth, clientHeight);
    emulatorUnit = std::make_unique<Emulator>(window, host);
    emulatorUnit->frameSeconds = frameSeconds;
    cartridgeUnit = std::make_unique<Cartridge>();
    // The cartridge's interrupt output is wired to the processor's IRQ line; both units are owned
    // here.
    cartridgeUnit->irqOutput = &emulatorUnit->cpu->irqLine;
}

Machine::~Machine() = default;

Reason Machine::start(const char* path) { return powerOnUnless(insert(path)); }

Reason Machine::start(const uint8_t* image, std::size_t size) { return powerOnUnless(insert(image, size)); }

Reason Machine::powerOnUnless(Reason refusal) {
    // An empty Reason means success; only then is the power-on reset run.
    if (!refusal) powerOn();
    return refusal;
}

Reason Machine::insert(const char* path) { return handOver(cartridgeUnit->loadImage(path)); }

Reason Machine::insert(const uint8_t* image, std::size_t size) {
    return handOver(cartridgeUnit->loadImageData(image, size));
}

Reason Machine::handOver(Reason refusal) {
    // A refusal detaches even a cartridge inserted earlier, so hasCartridge turns false.
    emulatorUnit->cartridge = refusal ? nullptr : cartridgeUnit.get();
    return refusal;
}

Reason Machine::stopReason() const { return emulatorUnit->cpu->stopReason(); }

// The first reset takes the power-on path; every later one is a soft reset.
void Machine::powerOn() {
    emulatorUnit->reset();
    emulatorUnit->poweredOn = true;
}

}  // namespace parvex
