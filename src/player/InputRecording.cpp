/*
 * Writes the button-script recording through a raw file descriptor, looping on write for each
 * line, so every line goes to the kernel as soon as it is made. open checks and empties the
 * target, then writes three header lines. buttons, reset and stateLoaded each append lines tagged
 * with a frame number, and close adds the replay line and releases the descriptor. The first
 * failed write is kept in failure and stops all later writes, and close reports that error.
 */
#include "player/InputRecording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace parvex {

namespace {

// Indexed by bit number, in the same order as the bits of a port's byte: bit 0 is A and bit 7 is
// Right.
constexpr const char* buttonNames[8] = {"a", "b", "select", "start", "up", "down", "left", "right"};

// A name for the shell: quoted when it holds anything but the plainest characters.
std::string shellWord(const std::string& text) {
    // A word made only of these characters is used as it is; anything else, including an empty
    // string, goes in single quotes.
    if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                                                "._-/+,:@%") == std::string::npos)
        return text;
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            // Inside single quotes, a quote is written as close quote, escaped quote, reopen: it's
            // becomes 'it'\''s'.
            quoted += "'\\''";
        } else if (c == '\n' || c == '\r') {
            // Line breaks become '?' so a name cannot split the comment line it sits in.
            quoted += '?';
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

InputRecording::~InputRecording() {
    if (descriptor >= 0) ::close(descriptor);
}

std::string InputRecording::buttonText(uint8_t buttons) {
    if (buttons == 0) return "-";
    std::string text;
    // Names join in bit order with '+': 0x09 (A and Start) gives 'a+start'.
    for (int bit = 0; bit < 8; ++bit) {
        if ((buttons >> bit & 1) == 0) continue;
        if (!text.empty()) text += '+';
        text += buttonNames[bit];
    }
    return text;
}

std::string InputRecording::base64(const uint8_t* data, std::size_t size) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Reserves four characters for each started group of three bytes: 4 bytes give (4+2)/3*4 = 8.
    text.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        // Missing trailing bytes count as zero, and their characters become '='. The single byte
        // 0x4D gives group 0x4D0000, whose top sixes are 19 and 16, so the output is 'TQ=='.
        const uint32_t group = uint32_t(data[i]) << 16 | (i + 1 < size ? uint32_t(data[i + 1]) << 8 : 0) |
                               (i + 2 < size ? uint32_t(data[i + 2]) : 0);
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += i + 1 < size ? alphabet[group >> 6 & 63] : '=';
        text += i + 2 < size ? alphabet[group & 63] : '=';
    }
    return text;
}

bool InputRecording::open(const std::string& target, const std::string& imagePath, std::string& reason) {
    struct stat cartridge {};
    // If the cartridge cannot be stat'ed, only the same-file check below is skipped.
    const bool haveCartridge = ::stat(imagePath.c_str(), &cartridge) == 0;
    // Not truncated yet: it is checked first.
    const int opened = ::open(target.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (opened < 0) {
        reason = std::strerror(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(opened, &status) != 0) {
        reason = std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else if (haveCartridge && status.st_dev == cartridge.st_dev && status.st_ino == cartridge.st_ino) {
        reason = "that is the cartridge";
    } else if (::ftruncate(opened, 0) != 0) {
        reason = std::strerror(errno);
    }
    // Any text in reason counts as a failure here, so reason must arrive empty.
    if (!reason.empty()) {
        ::close(opened);
        return false;
    }
    descriptor = opened;
    path = target;
    image = imagePath;
    // A fresh recording starts with no buttons held, so the first frame holding any button writes
    // a line.
    held[0] = held[1] = 0;
    failure.clear();
    writeLine("# Parvex recording of " + shellWord(imagePath) + ", for parvex-run --input (see the last line).");
    writeLine("# Before frame N, counted from power-on: 'N BUTTONS' port 1 holds BUTTONS from then on,");
    writeLine("# 'N 2:BUTTONS' port 2 does, 'N reset' the machine resets, 'N state BASE64' a state is loaded.");
    return true;
}

void InputRecording::writeLine(const std::string& line) {
    // Nothing is written while the file is closed, and no line is tried after the first failure.
    if (descriptor < 0 || !failure.empty()) return;
    const std::string text = line + "\n";
    std::size_t written = 0;
    // write may take only part of the text: the loop resumes from where it stopped, and retries
    // when a signal interrupted it.
    while (written < text.size()) {
        const ssize_t wrote = ::write(descriptor, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) {
            failure = std::strerror(errno);
            return;
        }
        written += std::size_t(wrote);
    }
}

void InputRecording::buttons(uint64_t frame, uint8_t port1, uint8_t port2) {
    if (descriptor < 0) return;
    // Only changes are written: pressing A at frame 5 and letting go at frame 105 writes '5 a' and
    // then '105 -'.
    if (port1 != held[0]) writeLine(std::to_string(frame) + " " + buttonText(port1));
    if (port2 != held[1]) writeLine(std::to_string(frame) + " 2:" + buttonText(port2));
    held[0] = port1;
    held[1] = port2;
}

void InputRecording::reset(uint64_t frame) { writeLine(std::to_string(frame) + " reset"); }

void InputRecording::stateLoaded(uint64_t frame, const uint8_t* state, std::size_t size) {
    writeLine(std::to_string(frame) + " state " + base64(state, size));
}

bool InputRecording::close(uint64_t frames, std::string& reason) {
    // Closing a recording that was never opened succeeds and leaves reason untouched.
    if (descriptor < 0) return true;
    writeLine("# " + std::to_string(frames) + " frames played. Replay: parvex-run --input " + shellWord(path) +
              " --frames " + std::to_string(frames) + " " + shellWord(image));
    const int closed = ::close(descriptor);
    descriptor = -1;
    // A write error found earlier is reported instead of one from close.
    if (closed != 0 && failure.empty()) failure = std::strerror(errno);
    reason = failure;
    return failure.empty();
}

}  // namespace parvex
