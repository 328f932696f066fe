#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Emulator.h"
#include "memory/Cartridge.h"

namespace parvex {

class IRenderWindow;

// The one way to a running machine. Construction sizes the window's client area to
// the doubled picture, builds the Emulator (processor, picture unit, audio unit,
// controller ports) and an empty cartridge; `start` loads an image, hands the
// cartridge to the emulator and performs the power-on reset. Every program, test and
// the fuzzer get their machine here.
class Machine {
public:
    // `frameSeconds` is the pacing target: 1/60 s in the player, 0 for unpaced runs.
    Machine(IRenderWindow& window, const Host& host, float frameSeconds);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // Cartridge::Loaded when the machine is running the image; Cartridge::Refused or
    // Cartridge::UnsupportedMapper (after its message and exit hook) otherwise, and the
    // machine then has no cartridge.
    int start(const char* path);
    int start(const uint8_t* image, std::size_t size);

    // The two halves of `start`, for tests that look at a machine between them.
    int insert(const char* path);
    int insert(const uint8_t* image, std::size_t size);
    void powerOn();

    Emulator& emulator() { return *emulatorUnit; }
    Cartridge& cartridge() { return *cartridgeUnit; }
    bool hasCartridge() const { return emulatorUnit->cartridge != nullptr; }

    // Save states (state/MachineState.cpp; the layout is described there).
    static constexpr uint32_t stateFormatVersion = 1;
    // The whole machine as bytes: magic, format version, a hash of the cartridge image,
    // the state, a checksum. Empty when no cartridge is running.
    std::vector<uint8_t> saveState() const;
    // False with a one-line reason when the bytes are truncated, corrupt, of another
    // version or of another cartridge (or no cartridge is running); the machine is then
    // exactly as it was.
    bool loadState(const uint8_t* data, std::size_t size, std::string& reason);
    // Files: written atomically (a temporary file renamed over the target), read with a
    // bounded size.
    bool saveStateFile(const std::string& path, std::string& reason) const;
    bool loadStateFile(const std::string& path, std::string& reason);

private:
    int handOver(int loaded);

    std::unique_ptr<Emulator> emulatorUnit;
    std::unique_ptr<Cartridge> cartridgeUnit;
};

}  // namespace parvex
