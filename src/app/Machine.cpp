#include "app/Machine.h"

#include "cpu/CPU.h"
#include "window/IRenderWindow.h"

namespace parvex {

namespace {
constexpr int32_t clientWidth = 512;
constexpr int32_t clientHeight = 480;
}  // namespace

Machine::Machine(IRenderWindow& window, const Host& host, float frameSeconds) {
    // The picture unit asks the window for its size when it is built.
    window.resize(clientWidth, clientHeight);
    emulatorUnit = std::make_unique<Emulator>(window, host);
    emulatorUnit->frameSeconds = frameSeconds;
    cartridgeUnit = std::make_unique<Cartridge>(host.process, host.console);
    cartridgeUnit->irqOutput = &emulatorUnit->cpu->irqLine;
}

Machine::~Machine() = default;

int Machine::start(const char* path) {
    const int loaded = insert(path);
    if (loaded == Cartridge::Loaded) powerOn();
    return loaded;
}

int Machine::start(const uint8_t* image, std::size_t size) {
    const int loaded = insert(image, size);
    if (loaded == Cartridge::Loaded) powerOn();
    return loaded;
}

int Machine::insert(const char* path) { return handOver(cartridgeUnit->loadImage(path)); }

int Machine::insert(const uint8_t* image, std::size_t size) {
    return handOver(cartridgeUnit->loadImageData(image, size));
}

int Machine::handOver(int loaded) {
    emulatorUnit->cartridge = loaded == Cartridge::Loaded ? cartridgeUnit.get() : nullptr;
    return loaded;
}

// The first reset takes the power-on path; every later one is a soft reset.
void Machine::powerOn() {
    emulatorUnit->reset();
    emulatorUnit->poweredOn = true;
}

}  // namespace parvex
