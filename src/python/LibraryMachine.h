#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "host/Reason.h"
#include "python/FrameCapture.h"
#include "python/MessageLog.h"
#include "python/SampleCapture.h"

namespace parvex {

// One console for a library host: loads images from files or memory, runs frames
// with both controllers' buttons held, and keeps the last frame's picture and samples
// and the machine's messages for the caller. Nothing here ends the process or waits.
// Each public call holds the machine for its duration, so threads may share one.
class LibraryMachine {
public:
    static constexpr std::size_t ramSize = 2048;

    LibraryMachine();
    ~LibraryMachine();
    LibraryMachine(const LibraryMachine&) = delete;
    LibraryMachine& operator=(const LibraryMachine&) = delete;

    // Powers on a fresh machine with the image. On failure the previous machine, if any,
    // carries on untouched and `reason` holds the machine's reason ("game.nes: not an
    // iNES image", "unsupported mapper 5").
    bool load(const std::string& path, std::string& reason);
    bool load(const uint8_t* image, std::size_t size, std::string& reason);

    // Runs `frames` frames with the buttons held (a bit per button in controller order:
    // A, B, Select, Start, Up, Down, Left, Right). False, with the reason, when there is
    // no cartridge or the processor has stopped; the frame it stopped in is completed.
    bool run(uint64_t frames, uint8_t port1, uint8_t port2, std::string& reason);
    // The machine's soft reset (the player's F1). False without a cartridge.
    bool softReset();

    // The machine in the state files' format; false, with the reason, without a cartridge.
    bool saveState(std::vector<uint8_t>& state, std::string& reason) const;
    // False, with the machine's reason, for a state it refuses; the machine is then
    // untouched.
    bool loadState(const uint8_t* state, std::size_t size, std::string& reason);

    // The battery-backed cartridge RAM as raw bytes, the battery files' format; false,
    // with the reason, without a cartridge or when the image has no battery bit.
    bool saveBattery(std::vector<uint8_t>& bytes, std::string& reason) const;
    // Replaces the battery RAM; false, with the reason, when `size` is not its size (the
    // RAM is then untouched), without a cartridge or without battery RAM.
    bool loadBattery(const uint8_t* bytes, std::size_t size, std::string& reason);
    // The battery RAM of the current machine, kept alive by the pointer as `ram` is;
    // null, with `size` 0, without a cartridge or without battery RAM.
    std::shared_ptr<uint8_t> batteryRam(std::size_t& size);

    bool loaded() const;
    bool stopped() const;
    uint64_t frameHash() const;
    // Frames run since the image was loaded; a loaded state leaves the count alone.
    uint64_t frameCount() const;

    // Stable for the life of this object; rewritten by every frame.
    const uint8_t* screen() const { return capture.screen(); }
    const int16_t* samples() const { return sound.samples(); }
    // The internal RAM of the current machine, kept alive by the pointer even after a
    // later load replaces the machine; null without a cartridge.
    std::shared_ptr<uint8_t> ram();

    std::string takeMessages();
    std::size_t droppedMessageChars() const;
    void setEcho(bool on);
    bool echo() const;

private:
    struct Rig;
    bool install(std::unique_ptr<Rig> rig, const Reason& refusal, std::string& reason);
    // With the lock held: whether a machine runs; if not, the reason says so.
    bool running(std::string& reason) const;
    // With the lock held: the running machine's battery RAM, or nothing and the reason.
    std::span<uint8_t> batteryOf(std::string& reason) const;

    mutable std::mutex busy;
    FrameCapture capture;
    SampleCapture sound;
    MessageLog log;
    std::shared_ptr<Rig> current;
    std::string stopReason;
};

}  // namespace parvex
