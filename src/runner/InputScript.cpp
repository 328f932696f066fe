#include "runner/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "input/KeyState.h"

namespace parvex {

namespace {

struct Button {
    const char* name;
    int virtualKey;
};

// In controller bit order.
constexpr Button buttons[8] = {
    {"a", VirtualKey::Z},      {"b", VirtualKey::X},       {"select", VirtualKey::C}, {"start", VirtualKey::V},
    {"up", VirtualKey::Up},    {"down", VirtualKey::Down}, {"left", VirtualKey::Left}, {"right", VirtualKey::Right},
};

// A script's bytes as an error message shows them: a NUL, a control character (an
// escape sequence meant for the terminal) or any byte outside printable ASCII as \xHH.
std::string printable(const std::string& bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string shown;
    for (const char c : bytes) {
        const auto byte = uint8_t(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            shown += c;
        } else {
            shown += byte == '\\' ? "\\\\" : std::string{'\\', 'x', hex[byte >> 4], hex[byte & 15]};
        }
    }
    return shown;
}

bool parseButtons(const std::string& text, uint8_t& held, std::string& bad) {
    held = 0;
    if (text == "-") return true;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '+')) {
        std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const auto* found = std::find_if(std::begin(buttons), std::end(buttons),
                                         [&](const Button& b) { return part == b.name; });
        if (found == std::end(buttons)) {
            bad = part;
            return false;
        }
        held |= uint8_t(1u << (found - std::begin(buttons)));
    }
    return !text.empty() && text.back() != '+';
}

}  // namespace

bool InputScript::load(const std::string& path, std::string& error) {
    // O_NONBLOCK: a pipe named as the script is refused below instead of waiting for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (descriptor < 0) {
        error = "cannot read input script '" + path + "': " + std::strerror(errno);
        return false;
    }
    std::string text;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        error = "cannot read input script '" + path + "': " + std::strerror(errno);
    } else if (!S_ISREG(status.st_mode)) {
        error = "input script '" + path + "' is not a regular file";
    } else if (uint64_t(status.st_size) > largestScript) {
        error = "input script '" + path + "' is larger than " + std::to_string(largestScript >> 20) + " MiB";
    } else {
        // The size may change while it is read: the read stays bounded all the same.
        const std::size_t bound = largestScript + 1;
        text.resize(std::size_t(status.st_size) + 1);
        std::size_t size = 0;
        while (size < bound) {
            if (size == text.size()) text.resize(std::min(2 * size, bound));
            const ssize_t got = ::read(descriptor, text.data() + size, text.size() - size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = "cannot read input script '" + path + "': " + std::strerror(errno);
                break;
            }
            if (got == 0) break;
            size += std::size_t(got);
        }
        if (error.empty() && size > largestScript)
            error = "input script '" + path + "' is larger than " + std::to_string(largestScript >> 20) + " MiB";
        text.resize(size);
    }
    ::close(descriptor);
    return error.empty() && parse(text, path, error);
}

bool InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
    script.clear();
    next = 0;
    // A byte-order mark, as some editors write at the start of a UTF-8 file, is no frame number.
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    std::stringstream lines(text.compare(0, byteOrderMark.size(), byteOrderMark) == 0 ? text.substr(byteOrderMark.size())
                                                                                      : text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::stringstream words(line);
        std::string frameText, buttonText, extra;
        if (!(words >> frameText)) continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        if (!(words >> buttonText) || (words >> extra)) {
            error = where + "expected 'FRAME BUTTONS'";
            return false;
        }
        if (frameText.find_first_not_of("0123456789") != std::string::npos || frameText.size() > 15) {
            error = where + "'" + printable(frameText) + "' is not a frame number";
            return false;
        }
        Change change{std::stoull(frameText), 1, 0};
        if (buttonText.rfind("2:", 0) == 0) {
            change.port = 2;
            buttonText.erase(0, 2);
        }
        std::string bad;
        if (!parseButtons(buttonText, change.buttons, bad)) {
            error = where + (bad.empty() ? "malformed buttons '" + printable(buttonText) + "'"
                                         : "unknown button '" + printable(bad) + "'");
            return false;
        }
        script.push_back(change);
    }
    std::stable_sort(script.begin(), script.end(), [](const Change& a, const Change& b) { return a.frame < b.frame; });
    return true;
}

void InputScript::apply(uint64_t frame, HeldKeys& port1, HeldKeys& port2) {
    while (next < script.size() && script[next].frame <= frame) {
        const Change& change = script[next++];
        HeldKeys& keys = change.port == 1 ? port1 : port2;
        for (int bit = 0; bit < 8; ++bit) keys.set(buttons[bit].virtualKey, (change.buttons >> bit) & 1);
    }
}

}  // namespace parvex
