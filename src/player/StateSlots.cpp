/*
 * Picks, once at construction, where a cartridge's states and screenshots go and keeps two name
 * prefixes. Files go beside the image when no data folder is known or the image's folder passes
 * the write check. Otherwise states are named by the hash and screenshots by the file name.
 */
#include "player/StateSlots.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdio>

namespace parvex {

namespace {

bool canWriteIn(const std::string& directory) { return ::access(directory.c_str(), W_OK | X_OK) == 0; }

}  // namespace

StateSlots::StateSlots(const std::string& imagePath, uint64_t imageHash, const std::string& dataDirectory)
    : StateSlots(imagePath, imageHash, dataDirectory, canWriteIn) {}

StateSlots::StateSlots(const std::string& imagePath, uint64_t imageHash, const std::string& dataDirectory,
                       const Writable& writable) {
    const std::size_t slash = imagePath.rfind('/');
    // For "game.nes" the folder is ".", and for "/game.nes" it is "/".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : imagePath.substr(0, slash);
    if (dataDirectory.empty() || writable(folder)) {
        stateBase = imagePath;
        screenshotBase = imagePath;
        return;
    }
    char hash[17];
    // Sixteen zero-padded lowercase hex digits plus the terminator fill the 17 bytes.
    std::snprintf(hash, sizeof hash, "%016" PRIx64, imageHash);
    stateFolder = dataDirectory + "/states";
    screenshotFolder = dataDirectory + "/screenshots";
    stateBase = stateFolder + "/" + hash;
    screenshotBase = screenshotFolder + "/" + (slash == std::string::npos ? imagePath : imagePath.substr(slash + 1));
}

std::string StateSlots::path(int slot) const {
    // Slot 0 and any out-of-range slot get the bare ".state"; slot 3 gives ".state3".
    return stateBase + ".state" + (slot > 0 && slot < count ? std::to_string(slot) : "");
}

std::string StateSlots::screenshotPath(uint64_t frame) const {
    char number[24];
    std::snprintf(number, sizeof number, ".%06" PRIu64 ".png", frame);
    return screenshotBase + number;
}

}  // namespace parvex
