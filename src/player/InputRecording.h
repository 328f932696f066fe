#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace parvex {

// The buttons played, written as they are played in the runner's button-script form
// (parvex-run --input): "FRAME BUTTONS" when port 1's buttons change, "FRAME 2:BUTTONS"
// for port 2, "FRAME reset" for a reset and "FRAME state BASE64" for a machine state
// loaded (a slot, or where a rewind ended), each before frame FRAME runs; frames count
// from power-on as the runner's do. Every line reaches the file when it is written, so
// a recording survives a crash of the player.
class InputRecording {
public:
    InputRecording() = default;
    ~InputRecording();
    InputRecording(const InputRecording&) = delete;
    InputRecording& operator=(const InputRecording&) = delete;

    // Creates `path` or empties it (never the cartridge `imagePath` itself, nor anything
    // but a regular file). False with the reason when it cannot.
    bool open(const std::string& path, const std::string& imagePath, std::string& reason);
    bool isOpen() const { return descriptor >= 0; }
    // A write failed: nothing more is written; `error` says why.
    bool failed() const { return !failure.empty(); }
    const std::string& error() const { return failure; }
    const std::string& target() const { return path; }

    // The buttons held in frame `frame` (bit i: A, B, Select, Start, Up, Down, Left, Right).
    void buttons(uint64_t frame, uint8_t port1, uint8_t port2);
    void reset(uint64_t frame);
    void stateLoaded(uint64_t frame, const uint8_t* state, std::size_t size);
    // Notes how many frames were played and how to replay them, and closes the file.
    // False with the reason when any write failed.
    bool close(uint64_t frames, std::string& reason);

    // "a+b", or "-" for none.
    static std::string buttonText(uint8_t buttons);
    static std::string base64(const uint8_t* data, std::size_t size);

private:
    void writeLine(const std::string& line);

    int descriptor = -1;
    std::string path;
    std::string image;
    uint8_t held[2] = {0, 0};
    std::string failure;
};

}  // namespace parvex
