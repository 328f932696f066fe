/*
 * Reads an input script of lines "FRAME BUTTONS", "FRAME reset" or "FRAME state BASE64", and keeps
 * two frame-sorted lists: button changes for port 1 or 2, and marks for resets and state loads.
 * load reads the file within a size cap and passes its text to parse, which discards any earlier
 * script and rewinds both cursors. apply and nextEvent only move their cursors forward, so they
 * need frame numbers that never decrease.
 */
#include "runner/InputScript.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <utility>

#include "files/BoundedFile.h"

namespace parvex {

namespace {

// In controller bit order.
constexpr const char* buttonNames[8] = {"a", "b", "select", "start", "up", "down", "left", "right"};

// A script's bytes as an error message shows them: a NUL, a control character (an
// escape sequence meant for the terminal) or any byte outside printable ASCII as \xHH.
std::string printable(const std::string& bytes) {
    // The backslash itself is doubled so that it cannot be read as the start of an escape; the
    // escape byte 0x1B shows as \x1B.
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

// "-" releases every button. Otherwise the names are joined by '+', matched without regard to
// case, and each sets the bit of its index in buttonNames, so "A+Start" gives 1 | 8 = 9. An empty
// piece, as in "a++b", fails with bad left empty; a trailing '+' yields no empty piece from
// getline and is caught by the final check.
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

// Standard base64 with its padding; false for anything else.
bool decodeBase64(const std::string& text, std::vector<uint8_t>& bytes) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    bytes.clear();
    // Base64 comes in 4-character groups, so an empty text or a length that is not a multiple of 4
    // fails.
    if (text.empty() || text.size() % 4 != 0) return false;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        // Only the last group may be padded. An '=' anywhere else maps to -1 and fails.
        const int padding = last ? (text[i + 3] == '=' ? (text[i + 2] == '=' ? 2 : 1) : 0) : 0;
        uint32_t group = 0;
        for (int j = 0; j < 4; ++j) {
            // Padded positions count as 0 bits. A group ending "==" yields one byte, "=" yields
            // two, and none yields three.
            const int digit = j >= 4 - padding ? 0 : value(text[i + std::size_t(j)]);
            if (digit < 0) return false;
            group = group << 6 | uint32_t(digit);
        }
        bytes.push_back(uint8_t(group >> 16));
        if (padding < 2) bytes.push_back(uint8_t(group >> 8));
        if (padding < 1) bytes.push_back(uint8_t(group));
    }
    return true;
}

}  // namespace

bool InputScript::load(const std::string& path, std::string& error) {
    BoundedFile file;
    if (!file.read(path, largestScript)) {
        // NotRegular and Directory share one message; every other fault reports the file's own
        // reason.
        switch (file.fault()) {
            case BoundedFile::Fault::NotRegular:
            case BoundedFile::Fault::Directory: error = "input script '" + path + "' is not a regular file"; break;
            case BoundedFile::Fault::TooLarge:
                // The shift by 20 turns the byte limit into MiB.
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
    marks.clear();
    nextMark = 0;
    // A byte-order mark, as some editors write at the start of a UTF-8 file, is no frame number.
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    std::stringstream lines(text.compare(0, byteOrderMark.size(), byteOrderMark) == 0 ? text.substr(byteOrderMark.size())
                                                                                      : text);
    std::string line;
    // The number counts every line, blank and comment lines included, so messages point at the
    // file's own line.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::size_t hash = line.find('#');
        // '#' starts a comment anywhere in a line.
        if (hash != std::string::npos) line.resize(hash);
        std::stringstream words(line);
        std::string frameText, buttonText, stateText, extra;
        if (!(words >> frameText)) continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        // A second word of "state" requires exactly one more word, the base64; any other second
        // word must be the last one.
        const bool marksState = (words >> buttonText) && buttonText == "state";
        if (buttonText.empty() || (!marksState && (words >> extra))) {
            error = where + "expected 'FRAME BUTTONS'";
            return false;
        }
        if (marksState && (!(words >> stateText) || (words >> extra))) {
            error = where + "expected 'FRAME state BASE64'";
            return false;
        }
        // Digits only and at most 15 of them, so stoull below can neither throw nor overflow.
        if (frameText.find_first_not_of("0123456789") != std::string::npos || frameText.size() > 15) {
            error = where + "'" + printable(frameText) + "' is not a frame number";
            return false;
        }
        if (buttonText == "reset" || marksState) {
            // A reset mark, or a state mark once its kind is changed below, keeps "name:line" for
            // later messages.
            Event event{std::stoull(frameText), Event::Kind::Reset, {}, name + ":" + std::to_string(number)};
            if (marksState) {
                event.kind = Event::Kind::LoadState;
                if (!decodeBase64(stateText, event.state)) {
                    error = where + "the state is not in base64";
                    return false;
                }
            }
            marks.push_back(std::move(event));
            continue;
        }
        Change change{std::stoull(frameText), 1, 0};
        // A "2:" prefix sends the change to port 2, so "2:left" holds LEFT on port 2.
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
    // Stable sorts keep file order within a frame, so for the same frame and port the later line
    // wins in apply.
    std::stable_sort(script.begin(), script.end(), [](const Change& a, const Change& b) { return a.frame < b.frame; });
    std::stable_sort(marks.begin(), marks.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return true;
}

const InputScript::Event* InputScript::nextEvent(uint64_t frame) {
    // Returns at most one mark per call, so a caller loops to take several marks that fall due at
    // the same frame.
    if (nextMark < marks.size() && marks[nextMark].frame <= frame) return &marks[nextMark++];
    return nullptr;
}

void InputScript::apply(uint64_t frame, uint8_t& port1, uint8_t& port2) {
    // Every change up to `frame` is applied, including those of frames that were skipped, with the
    // latest winning.
    while (next < script.size() && script[next].frame <= frame) {
        const Change& change = script[next++];
        (change.port == 1 ? port1 : port2) = change.buttons;
    }
}

}  // namespace parvex
