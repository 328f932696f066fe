#include "runner/InputScript.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "files/BoundedFile.h"

namespace parvex {

namespace {

// In controller bit order.
constexpr const char* buttonNames[8] = {"a", "b", "select", "start", "up", "down", "left", "right"};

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
        const auto* found = std::find(std::begin(buttonNames), std::end(buttonNames), part);
        if (found == std::end(buttonNames)) {
            bad = part;
            return false;
        }
        held |= uint8_t(1u << (found - std::begin(buttonNames)));
    }
    return !text.empty() && text.back() != '+';
}

}  // namespace

bool InputScript::load(const std::string& path, std::string& error) {
    BoundedFile file;
    if (!file.read(path, largestScript)) {
        switch (file.fault()) {
            case BoundedFile::Fault::NotRegular:
            case BoundedFile::Fault::Directory: error = "input script '" + path + "' is not a regular file"; break;
            case BoundedFile::Fault::TooLarge:
                error = "input script '" + path + "' is larger than " + std::to_string(largestScript >> 20) + " MiB";
                break;
            default: error = "cannot read input script '" + path + "': " + file.reason(); break;
        }
        return false;
    }
    const std::vector<uint8_t>& bytes = file.bytes();
    return parse(std::string(bytes.begin(), bytes.end()), path, error);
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

void InputScript::apply(uint64_t frame, uint8_t& port1, uint8_t& port2) {
    while (next < script.size() && script[next].frame <= frame) {
        const Change& change = script[next++];
        (change.port == 1 ? port1 : port2) = change.buttons;
    }
}

}  // namespace parvex
