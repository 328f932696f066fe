#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace parvex {

// A cartridge's battery-backed RAM kept in a file of its raw bytes, exactly the RAM's
// size. A file of any other size, or one that cannot be read, is left as it is: not
// loaded, and never overwritten by this keeper. Saves go through the atomic writer, so
// the file is the old one or the new one whole. While the RAM changes, `saveIfDue`
// writes it at most once a minute of the clock value it is given.
class BatteryFile {
public:
    static constexpr int64_t saveIntervalMs = 60'000;

    enum LoadResult { Loaded, Missing, Refused };

    // `changes` counts the writes that changed the RAM (Cartridge::prgRamChanges).
    BatteryFile(std::string path, std::span<uint8_t> ram, const uint64_t& changes);

    // `<image>.sav` beside the image when that directory can be written; otherwise
    // `<data>/parvex/<image name>.sav`, <data> being $XDG_DATA_HOME when it is an
    // absolute path, else `<home>/.local/share`, its folders created as needed. Either
    // environment value may be null.
    static std::string pathFor(const std::string& imagePath, const char* xdgDataHome, const char* home);

    // Reads the file into the RAM. Missing: no file yet (the RAM stays as it is and
    // saves go ahead). Refused: `reason` says why; the file is kept from then on.
    LoadResult load(std::string& reason);
    // Writes the whole RAM now; false with the reason when it cannot (or the file was
    // refused at load). `nowMs` starts the next minute.
    bool save(int64_t nowMs, std::string& reason);
    // True when the RAM changed since the last save (or load).
    bool changed() const { return changes != savedChanges; }
    // Whether a save is due at `nowMs`: the RAM changed and a minute has passed since
    // the last save, or since `start`.
    bool due(int64_t nowMs) const { return keeping() && changed() && nowMs - lastSaveMs >= saveIntervalMs; }
    // The minute's count starts at `nowMs`.
    void start(int64_t nowMs) { lastSaveMs = nowMs; }
    bool keeping() const { return !refused; }
    const std::string& path() const { return path_; }

    // Copies `size` bytes into `ram` when the sizes agree; false with a one-line reason
    // otherwise (shared by the file and by callers that hold the bytes already).
    static bool fill(std::span<uint8_t> ram, const uint8_t* data, std::size_t size, std::string& reason);

private:
    std::string path_;
    std::span<uint8_t> ram;
    const uint64_t& changes;
    uint64_t savedChanges;
    int64_t lastSaveMs = 0;
    bool refused = false;
};

}  // namespace parvex
