#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace parvex {

// Where the ten state slots of a cartridge and its screenshots go. Beside the
// cartridge when its folder can be written: slot 0 is `<image>.state`, slot N
// `<image>.stateN`, a screenshot `<image>.FRAME.png`. Otherwise in the user's data
// folder, named by the image's hash (states/HASH.state, states/HASH.stateN) and its
// file name (screenshots/NAME.FRAME.png). Chosen once, when the cartridge starts.
class StateSlots {
public:
    static constexpr int count = 10;
    // Whether files can be made in a directory.
    using Writable = std::function<bool(const std::string& directory)>;

    // `dataDirectory` is Parvex's per-user data folder, empty when unknown (then the
    // files go beside the cartridge whatever its folder allows).
    StateSlots(const std::string& imagePath, uint64_t imageHash, const std::string& dataDirectory,
               const Writable& writable);
    StateSlots(const std::string& imagePath, uint64_t imageHash, const std::string& dataDirectory);

    std::string path(int slot) const;
    std::string screenshotPath(uint64_t frame) const;
    // The folders the files go to, to be made before the first is written; empty
    // beside the cartridge.
    const std::string& stateDirectory() const { return stateFolder; }
    const std::string& screenshotDirectory() const { return screenshotFolder; }
    bool besideImage() const { return stateFolder.empty(); }

    int selected() const { return chosen; }
    void select(int slot) {
        if (slot >= 0 && slot < count) chosen = slot;
    }

private:
    std::string stateBase;
    std::string screenshotBase;
    std::string stateFolder;
    std::string screenshotFolder;
    int chosen = 0;
};

}  // namespace parvex
