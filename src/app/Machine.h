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
// the fuzzer get their machine here. What goes wrong comes back as a reason; nothing
// here prints it, waits or ends the process.
class Machine {
public:
    // `frameSeconds` is the pacing target: 1/60 s in the player, 0 for unpaced runs.
    Machine(IRenderWindow& window, const Host& host, float frameSeconds);
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // No reason when the machine is running the image; otherwise why the image was
    // refused (Cartridge::loadImage), and the machine then has no cartridge.
    Reason start(const char* path);
    Reason start(const uint8_t* image, std::size_t size);

    // The two halves of `start`, for tests that look at a machine between them.
    Reason insert(const char* path);
    Reason insert(const uint8_t* image, std::size_t size);
    void powerOn();

    // Why the program stopped (an invalid opcode); no reason while it runs.
    Reason stopReason() const;

    Emulator& emulator() { return *emulatorUnit; }
    Cartridge& cartridge() { return *cartridgeUnit; }
    bool hasCartridge() const { return emulatorUnit->cartridge != nullptr; }

    // Save states (state/MachineState.cpp; the layout is described there).
    // Version 2 added the mappers' registers, the IRQ input and the cartridge RAM's
    // switches; version 1 files still load for mappers 0 and 2, which have none.
    static constexpr uint32_t stateFormatVersion = 2;
    static constexpr uint32_t firstStateFormatVersion = 1;
    // The whole machine as bytes: magic, format version, a hash of the cartridge image,
    // the state, a checksum. Empty when no cartridge is running.
    std::vector<uint8_t> saveState() const;
    // The same into `into`, whose room is reused: the player keeps a state every frame.
    void saveState(std::vector<uint8_t>& into) const;
    // False with a one-line reason when the bytes are truncated, corrupt, of another
    // version or of another cartridge (or no cartridge is running); the machine is then
    // exactly as it was.
    bool loadState(const uint8_t* data, std::size_t size, std::string& reason);
    // Files: written atomically (a temporary file renamed over the target), read with a
    // bounded size.
    bool saveStateFile(const std::string& path, std::string& reason) const;
    bool loadStateFile(const std::string& path, std::string& reason);

private:
    Reason handOver(Reason refusal);
    Reason powerOnUnless(Reason refusal);

    std::unique_ptr<Emulator> emulatorUnit;
    std::unique_ptr<Cartridge> cartridgeUnit;
};

}  // namespace parvex
