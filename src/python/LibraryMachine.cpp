/*
 * Implements LibraryMachine by building a new Rig (clock, headless window, host and Machine) for
 * each load and swapping it in only when the machine accepts the image. Every public method takes
 * `busy` first, and the private helpers `running` and `batteryOf` expect it held. Each Rig writes
 * into the captures and log that LibraryMachine owns, so the `screen` and `samples` pointers stay
 * the same across loads. RAM pointers handed out share ownership of the whole Rig through
 * shared_ptr aliasing.
 */
#include "python/LibraryMachine.h"

#include <span>
#include <vector>

#include "files/BatteryFile.h"
#include "app/Emulator.h"
#include "app/Machine.h"
#include "cpu/CPU.h"
#include "host/HeadlessHost.h"
#include "ppu/PPU.h"
#include "ppu/PictureHash.h"
#include "window/HeadlessWindow.h"

namespace parvex {

namespace {

// Reason texts for the failures this file reports itself; `stoppedInState` stands in for a stop
// reason, because a loaded state brings the stopped flag but not the machine's text.
const char* const noCartridge = "no cartridge loaded";
const char* const noBattery = "the cartridge has no battery RAM (its header's battery bit is clear)";
const char* const stoppedInState = "the program had met an invalid opcode before this state was saved";

}  // namespace

// A machine with the host parts it alone uses, on cache lines of its own like its units;
// the picture, samples and messages go to the owner's captures, which outlive every
// machine.
struct alignas(cacheLine) LibraryMachine::Rig {
    // Members are built in declaration order, so `clock` and `window` exist before `host` refers
    // to them, and `host` exists before `machine` takes it.
    Rig(IFrameSink& screen, IAudioStream& audio, IConsole& console)
        : host{clock, screen, audio, console, nullptr}, machine(window, host, 0.0f) {}

    TickClock clock;
    HeadlessWindow window;
    const Host host;
    Machine machine;
    // Starts at 0 with every load, since each load builds a new Rig; `run` alone advances it.
    uint64_t frames = 0;
};

LibraryMachine::LibraryMachine() = default;
LibraryMachine::~LibraryMachine() = default;

bool LibraryMachine::load(const std::string& path, std::string& reason) {
    std::lock_guard<std::mutex> lock(busy);
    // The rig is built and started apart from `current`, so a refused image destroys only the new
    // rig and the previous machine runs on.
    auto rig = std::make_unique<Rig>(capture, sound, log);
    const Reason refusal = rig->machine.start(path.c_str());
    return install(std::move(rig), refusal, reason);
}

bool LibraryMachine::load(const uint8_t* image, std::size_t size, std::string& reason) {
    std::lock_guard<std::mutex> lock(busy);
    auto rig = std::make_unique<Rig>(capture, sound, log);
    const Reason refusal = rig->machine.start(image, size);
    return install(std::move(rig), refusal, reason);
}

// On success the old rig is released, though it lives on while a `ram` or `battery_ram` pointer
// still shares it. The stop reason, screen and samples are reset so nothing of the previous
// machine shows.
bool LibraryMachine::install(std::unique_ptr<Rig> rig, const Reason& refusal, std::string& reason) {
    if (refusal) {
        reason = refusal.text;
        return false;
    }
    current = std::move(rig);
    stopReason.clear();
    capture.clear();
    sound.clear();
    return true;
}

bool LibraryMachine::run(uint64_t frames, uint8_t port1, uint8_t port2, std::string& reason) {
    std::lock_guard<std::mutex> lock(busy);
    if (!running(reason)) return false;
    Rig& rig = *current;
    Emulator& emulator = rig.machine.emulator();
    // A machine already stopped, by an earlier run or a loaded state, is not run again; the saved
    // reason answers instead.
    if (emulator.cpu->stopped) {
        reason = stopReason;
        return false;
    }
    // Set once, so the same buttons are held for every frame of the call.
    emulator.setButtons(port1, port2);
    for (uint64_t i = 0; i < frames; ++i) {
        emulator.emulateFrame();
        ++rig.frames;
        if (emulator.cpu->stopped) [[unlikely]] {
            // The stopping frame is completed and counted; for a stop in frame 3 of 10, `frames`
            // grows by 3 and frame 3's picture is converted.
            capture.refresh();
            stopReason = rig.machine.stopReason().text;
            reason = stopReason;
            return false;
        }
    }
    // Converts once per call, however many frames ran; with `frames` 0 it converts only a frame
    // still pending.
    capture.refresh();
    return true;
}

bool LibraryMachine::softReset() {
    std::lock_guard<std::mutex> lock(busy);
    if (!current) return false;
    current->machine.emulator().reset();
    return true;
}

bool LibraryMachine::saveState(std::vector<uint8_t>& state, std::string& reason) const {
    std::lock_guard<std::mutex> lock(busy);
    if (!running(reason)) return false;
    state = current->machine.saveState();
    return true;
}

bool LibraryMachine::loadState(const uint8_t* state, std::size_t size, std::string& reason) {
    std::lock_guard<std::mutex> lock(busy);
    if (!running(reason)) return false;
    // On refusal the machine has set the reason, and `stopReason` keeps its old value.
    if (!current->machine.loadState(state, size, reason)) return false;
    // A state saved after the program stopped brings the stop with it.
    stopReason = current->machine.emulator().cpu->stopped ? stoppedInState : "";
    return true;
}

bool LibraryMachine::loaded() const {
    std::lock_guard<std::mutex> lock(busy);
    return current != nullptr;
}

bool LibraryMachine::stopped() const {
    std::lock_guard<std::mutex> lock(busy);
    return current && current->machine.emulator().cpu->stopped;
}

uint64_t LibraryMachine::frameHash() const {
    std::lock_guard<std::mutex> lock(busy);
    // Hashes the PPU's own frame buffer, not the converted RGB capture.
    if (current) return parvex::frameHash(current->machine.emulator().ppu->frame.data());
    // Without a machine the hash is that of an all-black frame of the PPU's size, built once on
    // first use.
    static const std::vector<uint32_t> black(std::size_t(PPU::width) * PPU::height, 0);
    return parvex::frameHash(black.data());
}

uint64_t LibraryMachine::frameCount() const {
    std::lock_guard<std::mutex> lock(busy);
    return current ? current->frames : 0;
}

std::shared_ptr<uint8_t> LibraryMachine::ram() {
    std::lock_guard<std::mutex> lock(busy);
    if (!current) return nullptr;
    // The aliasing pointer points at the cartridge's `ram` buffer but owns a share of the whole
    // Rig, so the bytes stay valid after a later load replaces `current`.
    return std::shared_ptr<uint8_t>(current, current->machine.cartridge().ram.data());
}

bool LibraryMachine::saveBattery(std::vector<uint8_t>& bytes, std::string& reason) const {
    std::lock_guard<std::mutex> lock(busy);
    const std::span<uint8_t> battery = batteryOf(reason);
    if (battery.empty()) return false;
    bytes.assign(battery.begin(), battery.end());
    return true;
}

bool LibraryMachine::loadBattery(const uint8_t* bytes, std::size_t size, std::string& reason) {
    std::lock_guard<std::mutex> lock(busy);
    const std::span<uint8_t> battery = batteryOf(reason);
    // `batteryOf` has set the reason when the span is empty; `fill` sets it when the size differs.
    if (battery.empty() || !BatteryFile::fill(battery, bytes, size, reason)) return false;
    ++current->machine.cartridge().prgRamChanges;
    return true;
}

bool LibraryMachine::running(std::string& reason) const {
    // Writes the reason only on failure, leaving it as it was otherwise.
    if (!current) reason = noCartridge;
    return current != nullptr;
}

std::span<uint8_t> LibraryMachine::batteryOf(std::string& reason) const {
    if (!running(reason)) return {};
    const std::span<uint8_t> battery = current->machine.cartridge().batteryRam();
    // An empty span means failure either way; the reason says which.
    if (battery.empty()) reason = noBattery;
    return battery;
}

std::shared_ptr<uint8_t> LibraryMachine::batteryRam(std::size_t& size) {
    std::lock_guard<std::mutex> lock(busy);
    // Zeroed first so every null return leaves `size` at 0.
    size = 0;
    if (!current) return nullptr;
    const std::span<uint8_t> battery = current->machine.cartridge().batteryRam();
    if (battery.empty()) return nullptr;
    size = battery.size();
    return std::shared_ptr<uint8_t>(current, battery.data());
}

std::string LibraryMachine::takeMessages() {
    std::lock_guard<std::mutex> lock(busy);
    return log.take();
}

std::size_t LibraryMachine::droppedMessageChars() const {
    std::lock_guard<std::mutex> lock(busy);
    return log.dropped();
}

void LibraryMachine::setEcho(bool on) {
    std::lock_guard<std::mutex> lock(busy);
    log.echo = on;
}

bool LibraryMachine::echo() const {
    std::lock_guard<std::mutex> lock(busy);
    return log.echo;
}

}  // namespace parvex
