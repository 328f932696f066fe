// Save states: the whole machine as bytes, and those bytes as a file.
//
// Layout, every number little-endian:
//   offset 0       8 bytes  magic "PVXSTATE"
//   offset 8       u32      format version (stateFormatVersion)
//   offset 12      u32      payload length P
//   offset 16      u64      FNV-1a 64 of the cartridge image as it was loaded
//   offset 24      P bytes  payload: Emulator::serialize, each unit's fields in turn
//   offset 24 + P  u64      FNV-1a 64 of every byte before it
// Magic, version and length keep their places in every version, so any file can be
// told apart from this one and refused for the right reason.
#include <cstring>

#include "app/EmulatorState.h"
#include "app/Machine.h"
#include "files/AtomicFile.h"
#include "files/BoundedFile.h"
#include "state/Fnv1a.h"
#include "state/StateReader.h"
#include "state/StateWriter.h"

namespace parvex {

namespace {

constexpr uint8_t magic[8] = {'P', 'V', 'X', 'S', 'T', 'A', 'T', 'E'};
constexpr std::size_t versionOffset = 8;
constexpr std::size_t lengthOffset = 12;
constexpr std::size_t cartridgeHashOffset = 16;
constexpr std::size_t headerSize = 24;
constexpr std::size_t checksumSize = 8;
// Far above the largest state (cartridge RAM and character RAM at their largest):
// the bound on what a state file read may allocate.
constexpr std::size_t largestStateFile = std::size_t(16) << 20;

uint64_t readLittleEndian(const uint8_t* bytes, std::size_t count) {
    uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value |= uint64_t(bytes[i]) << (8 * i);
    return value;
}

uint64_t imageHash(const Cartridge& cartridge) { return fnv1a64(cartridge.image.data(), cartridge.image.size()); }

// The envelope's checks, in the order that gives the truest reason; empty when the
// bytes are a whole, undamaged state of a version this program reads for this cartridge.
std::string envelopeFault(const uint8_t* data, std::size_t size, const Cartridge& cartridge) {
    const std::size_t magicBytes = size < sizeof magic ? size : sizeof magic;
    if (std::memcmp(data, magic, magicBytes) != 0) return "not a Parvex state file";
    if (size < versionOffset + 4) return "the state ends early (" + std::to_string(size) + " bytes)";
    const uint64_t version = readLittleEndian(data + versionOffset, 4);
    if (version < Machine::firstStateFormatVersion || version > Machine::stateFormatVersion)
        return "state format version " + std::to_string(version) + "; this program reads versions " +
               std::to_string(Machine::firstStateFormatVersion) + " to " + std::to_string(Machine::stateFormatVersion);
    if (size < headerSize) return "the state ends early (" + std::to_string(size) + " bytes)";
    const uint64_t expected = headerSize + readLittleEndian(data + lengthOffset, 4) + checksumSize;
    if (size < expected)
        return "the state ends early (" + std::to_string(size) + " of " + std::to_string(expected) + " bytes)";
    if (size > expected) return "the state has bytes past its end";
    const std::size_t checked = size - checksumSize;
    if (fnv1a64(data, checked) != readLittleEndian(data + checked, checksumSize))
        return "the state is damaged (checksum mismatch)";
    if (readLittleEndian(data + cartridgeHashOffset, 8) != imageHash(cartridge))
        return "the state was saved from another cartridge";
    // Version 1 held no mapper registers: only mappers without any read it whole.
    if (version == 1 && cartridge.mapperNumber != 0 && cartridge.mapperNumber != 2)
        return "a state of format version 1 holds none of mapper " + std::to_string(cartridge.mapperNumber) +
               "'s registers";
    return {};
}

}  // namespace

std::vector<uint8_t> Machine::saveState() const {
    std::vector<uint8_t> bytes;
    saveState(bytes);
    return bytes;
}

void Machine::saveState(std::vector<uint8_t>& into) const {
    if (!hasCartridge()) {
        into.clear();
        return;
    }
    StateWriter out(stateFormatVersion, std::move(into));
    out.bytes(magic, sizeof magic);
    out.field(out.version());
    out.field(uint32_t(0));  // the payload's length, filled in below
    out.field(imageHash(*cartridgeUnit));
    // The writer stores nothing: walking the machine for saving leaves it as it was.
    emulatorUnit->serialize(out);
    std::vector<uint8_t>& bytes = out.data();
    const uint32_t payload = uint32_t(bytes.size() - headerSize);
    for (std::size_t i = 0; i < 4; ++i) bytes[lengthOffset + i] = uint8_t(payload >> (8 * i));
    out.field(fnv1a64(bytes.data(), bytes.size()));
    into = std::move(out.data());
}

bool Machine::loadState(const uint8_t* data, std::size_t size, std::string& reason) {
    if (!hasCartridge()) {
        reason = "no cartridge is running";
        return false;
    }
    if (data == nullptr || size == 0) {
        reason = "the state is empty";
        return false;
    }
    reason = envelopeFault(data, size, *cartridgeUnit);
    if (!reason.empty()) return false;

    // Every value is checked before anything is stored; only a state that passed
    // whole is applied, from the same bytes, so a refusal leaves the machine as it was.
    const uint8_t* payload = data + headerSize;
    const std::size_t payloadSize = size - headerSize - checksumSize;
    const uint32_t version = uint32_t(readLittleEndian(data + versionOffset, 4));
    StateReader check(payload, payloadSize, StateReader::Mode::Check, version);
    emulatorUnit->serialize(check);
    check.expectEnd();
    if (check.failed()) {
        reason = check.failure();
        return false;
    }
    StateReader apply(payload, payloadSize, StateReader::Mode::Apply, version);
    emulatorUnit->serialize(apply);
    return true;
}

bool Machine::saveStateFile(const std::string& path, std::string& reason) const {
    if (!hasCartridge()) {
        reason = "no cartridge is running";
        return false;
    }
    const std::vector<uint8_t> bytes = saveState();
    return writeFileAtomically(path, bytes.data(), bytes.size(), reason);
}

bool Machine::loadStateFile(const std::string& path, std::string& reason) {
    BoundedFile file;
    if (!file.read(path, largestStateFile)) {
        reason = file.fault() == BoundedFile::Fault::TooLarge ? "too large to be a state file" : file.reason();
        return false;
    }
    return loadState(file.bytes().data(), file.bytes().size(), reason);
}

}  // namespace parvex
