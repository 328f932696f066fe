/*
 * Reads the player's settings. load starts from the built-in text parsed as defaults, then applies
 * the file's text over it with inih, warning "path:line: reason" for each line it cannot use and
 * carrying on. readLine feeds the text to inih, counting lines in a Pass and rejecting lines that
 * would not arrive whole. inih then calls handle for each NAME = VALUE, and Pass::apply routes it
 * by section to applyPort, applyKey or applyPicture. Key and pad names become codes through the
 * caller's Names resolvers.
 */
#include "player/SettingsFile.h"

#include <ini.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "files/AtomicFile.h"
#include "files/BoundedFile.h"
#include "player/Printable.h"
#include "player/UserDirectories.h"

namespace parvex {

namespace {

const char* const defaultSettings =
#include "player/DefaultSettings.inc"
    ;

// This array is indexed like a port's keys and padInputs: the name at index i binds button i, and
// the same name with "pad_" before it binds that button's pad input.
constexpr const char* buttonNames[PlayerSettings::buttonCount] = {"a",  "b",    "select", "start",
                                                                   "up", "down", "left",   "right"};

// Lowers ASCII letters only, whatever the locale, so section and setting names match without
// regard to case.
std::string lowered(std::string_view text) {
    std::string low(text);
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    return low;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A comma-separated list of names, each turned into a code. False with the reason
// when one is empty or unknown.
bool parseList(std::string_view value, const std::function<int(std::string_view)>& resolve, const char* kind,
               PlayerSettings::Codes& result, std::string& reason) {
    PlayerSettings::Codes codes;
    // An empty or blank value clears the binding, leaving the action with no key.
    if (trimmed(value).empty()) {
        result.clear();
        return true;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        // When no comma is left, the substring runs to the end of the value.
        const std::string_view name = trimmed(value.substr(start, comma == std::string_view::npos ? comma : comma - start));
        // A list such as "a,,b", or one with a leading or trailing comma, gives an empty name
        // here.
        if (name.empty()) {
            reason = std::string("an empty ") + kind + " name in the list";
            return false;
        }
        const int code = resolve(name);
        if (code < 0) {
            reason = std::string("unknown ") + kind + " '" + printable(name) + "'";
            return false;
        }
        codes.push_back(code);
        if (comma == std::string_view::npos) {
            // The result is replaced only when every name resolves, so a bad list leaves the
            // binding it had before, such as the default.
            result = std::move(codes);
            return true;
        }
        start = comma + 1;
    }
}

// One pass over the file: the reader hands inih its lines and counts them; the
// handler applies each setting on the line just read.
struct Pass {
    std::string_view text;
    std::size_t position = 0;
    // readLine counts the lines; when inih calls the handler, this is the line just read, so each
    // warning names it.
    int line = 0;
    const std::string& name;
    const SettingsFile::Names& names;
    PlayerSettings& settings;
    std::vector<std::string>& warnings;

    void warn(int at, const std::string& reason) {
        warnings.push_back(name + ":" + std::to_string(at) + ": " + reason);
    }

    bool apply(std::string_view section, std::string_view setting, const char* value);
    bool applyPort(PlayerSettings::Port& port, const std::string& setting, std::string_view value, std::string& reason);
    bool applyKey(const std::string& setting, std::string_view value, std::string& reason);
    bool applyPicture(const std::string& setting, std::string_view value, std::string& reason);
};

bool Pass::applyPort(PlayerSettings::Port& port, const std::string& setting, std::string_view value,
                     std::string& reason) {
    if (setting == "pad") {
        const std::string choice = lowered(trimmed(value));
        if (choice == "1" || choice == "2" || choice == "none") {
            // A value of "2" sets pad to 2, and "none" (in any case) sets it to 0.
            port.pad = choice == "none" ? 0 : choice[0] - '0';
            return true;
        }
        reason = "pad is 1, 2 or none, not '" + printable(value) + "'";
        return false;
    }
    for (int button = 0; button < PlayerSettings::buttonCount; ++button) {
        if (setting == buttonNames[button])
            return parseList(value, names.key, "key", port.keys[std::size_t(button)], reason);
        if (setting == std::string("pad_") + buttonNames[button])
            return parseList(value, names.padInput, "gamepad input", port.padInputs[std::size_t(button)], reason);
    }
    reason = "unknown setting '" + printable(setting) + "'";
    return false;
}

bool Pass::applyKey(const std::string& setting, std::string_view value, std::string& reason) {
    struct Named {
        const char* name;
        PlayerSettings::Codes PlayerSettings::*codes;
    };
    static constexpr Named keys[] = {
        {"reset", &PlayerSettings::reset},           {"pause", &PlayerSettings::pause},
        {"save", &PlayerSettings::save},
        {"load", &PlayerSettings::load},             {"fast_forward", &PlayerSettings::fastForward},
        {"rewind", &PlayerSettings::rewind},         {"frame_advance", &PlayerSettings::frameAdvance},
        {"screenshot", &PlayerSettings::screenshot},
    };
    for (const Named& key : keys) {
        if (setting == key.name) return parseList(value, names.key, "key", settings.*key.codes, reason);
    }
    // The name must be exactly six characters: "slot_7" picks slots[7], while "slot_10" or
    // "slot_x" is reported as an unknown setting.
    if (setting.size() == 6 && setting.rfind("slot_", 0) == 0 && setting[5] >= '0' && setting[5] <= '9')
        return parseList(value, names.key, "key", settings.slots[std::size_t(setting[5] - '0')], reason);
    reason = "unknown setting '" + printable(setting) + "'";
    return false;
}

bool Pass::applyPicture(const std::string& setting, std::string_view value, std::string& reason) {
    // Each picture setting is a choice of two words, the second setting its flag.
    struct TwoWay {
        const char* name;
        const char* off;
        const char* on;
        bool PlayerSettings::*flag;
    };
    static constexpr TwoWay picture[] = {
        {"aspect", "1:1", "8:7", &PlayerSettings::eightBySeven},
        {"scaling", "nearest", "integer", &PlayerSettings::integerScaling},
    };
    const std::string choice = lowered(trimmed(value));
    for (const TwoWay& entry : picture) {
        if (setting != entry.name) continue;
        if (choice == entry.off || choice == entry.on) {
            // Example: "aspect = 8:7" sets eightBySeven, and "aspect = 1:1" clears it.
            settings.*entry.flag = choice == entry.on;
            return true;
        }
        reason = std::string(entry.name) + " is " + entry.off + " or " + entry.on + ", not '" + printable(value) + "'";
        return false;
    }
    reason = "unknown setting '" + printable(setting) + "'";
    return false;
}

bool Pass::apply(std::string_view section, std::string_view setting, const char* value) {
    std::string reason;
    // Section and setting names are lowered, but values are passed on as written, for the
    // resolvers and for quoting in warnings.
    const std::string where = lowered(section);
    const std::string what = lowered(setting);
    bool applied = false;
    // Because inih is told to allow no value, a line without '=' arrives here with a null value.
    if (value == nullptr) {
        reason = "expected NAME = VALUE";
    } else if (where == "port1" || where == "port2") {
        applied = applyPort(settings.ports[where == "port1" ? 0 : 1], what, value, reason);
    } else if (where == "keys") {
        applied = applyKey(what, value, reason);
    } else if (where == "picture") {
        applied = applyPicture(what, value, reason);
    } else if (where.empty()) {
        reason = "setting '" + printable(setting) + "' is in no section ([port1], [port2], [keys] or [picture])";
    } else {
        reason = "unknown section [" + printable(section) + "]";
    }
    // A setting that fails keeps the value it had, whether the default or one set by an earlier
    // line.
    if (!applied) warn(line, reason);
    // inih's own error report is for lines it cannot read; these were read.
    return 1;
}

// fgets for inih over the text, line by line. A line that could not reach the handler
// whole (too long, a NUL byte, a section name without its ']') is reported here and
// handed over empty.
char* readLine(char* buffer, int size, void* stream) {
    Pass& pass = *static_cast<Pass*>(stream);
    // Returning null tells inih the text has ended; a buffer too small for one character and its
    // terminator also ends it.
    if (pass.position >= pass.text.size() || size < 2) return nullptr;
    const std::size_t end = pass.text.find('\n', pass.position);
    const std::size_t next = end == std::string_view::npos ? pass.text.size() : end + 1;
    std::string_view line = pass.text.substr(pass.position, next - pass.position);
    pass.position = next;
    ++pass.line;

    std::string_view content = line;
    // The byte-order mark is skipped only for the section-name check below; the line handed to
    // inih still carries it.
    if (pass.line == 1 && content.rfind("\xEF\xBB\xBF", 0) == 0) content.remove_prefix(3);
    const std::string_view words = trimmed(content);
    // inih needs room for the line's end and its own terminator.
    const std::size_t room = std::size_t(size) - 3;
    std::string reason;
    if (line.find('\0') != std::string_view::npos) {
        reason = "a NUL byte in the line";
    } else if (trimmed(line).size() > room) {
        reason = "longer than " + std::to_string(room) + " characters";
    } else if (!words.empty() && words.front() == '[' && words.find(']') == std::string_view::npos) {
        reason = "a section name without its ']'";
    }
    if (!reason.empty()) {
        pass.warn(pass.line, reason);
        // inih treats a bare newline as a blank line, so a rejected line reaches no handler and is
        // warned about only once.
        line = "\n";
    } else if (line.size() > std::size_t(size) - 1) {
        // The line is too long only because of its surrounding blanks or line end; trimmed, it is
        // at most size - 3 and fits.
        line = trimmed(line);
    }
    std::memcpy(buffer, line.data(), line.size());
    buffer[line.size()] = '\0';
    return buffer;
}

int handle(void* user, const char* section, const char* setting, const char* value) {
    // The adaptor that inih calls; user is the Pass given to ini_parse_stream.
    return static_cast<Pass*>(user)->apply(section, setting, value) ? 1 : 0;
}

}  // namespace

const char* SettingsFile::defaultText() { return defaultSettings; }

// Parses the built-in text the same way as any file, and drops its warnings.
PlayerSettings SettingsFile::defaults(const Names& names) {
    PlayerSettings settings;
    std::vector<std::string> warnings;
    parse(defaultSettings, "defaults", names, settings, warnings);
    return settings;
}

void SettingsFile::parse(std::string_view text, const std::string& name, const Names& names,
                         PlayerSettings& settings, std::vector<std::string>& warnings) {
    // inih's options for this file (they are the library's own globals): a line
    // without '=' reaches the handler, which reports it; no value continues on the
    // next line; every line is read whatever came before.
    ini_allow_no_value = true;
    ini_allow_multiline = false;
    ini_stop_on_first_error = false;
    Pass pass{text, 0, 0, name, names, settings, warnings};
    // inih returns the number of the first line it could not parse, or 0 when there was none.
    const int firstError = ini_parse_stream(readLine, &pass, handle, &pass);
    if (firstError > 0 && std::none_of(warnings.begin(), warnings.end(), [&](const std::string& warning) {
            return warning.rfind(name + ":" + std::to_string(firstError) + ":", 0) == 0;
        })) {
        pass.warn(firstError, "not understood");
    }
}

PlayerSettings SettingsFile::load(const std::string& path, const Names& names, std::vector<std::string>& warnings) {
    // The defaults are loaded first, so a file needs to name only the settings it changes.
    PlayerSettings settings = defaults(names);
    BoundedFile file;
    if (file.read(path, largestFile)) {
        const std::vector<uint8_t>& bytes = file.bytes();
        parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path, names, settings,
              warnings);
    } else if (file.fault() == BoundedFile::Fault::System && file.error() == ENOENT) {
        // Only a help for the player: without it the defaults are all the same.
        std::string ignored;
        const std::size_t slash = path.rfind('/');
        // The default text is written only when the path has no directory part or its directory
        // exists or could be made; any failure here goes unreported.
        if (slash == std::string::npos || UserDirectories::make(path.substr(0, slash), ignored))
            writeFileAtomically(path, defaultSettings, std::strlen(defaultSettings), ignored);
    } else {
        // Any other failure, such as a file over largestFile or one that cannot be read, gives one
        // warning and keeps the defaults.
        const std::string reason = file.fault() == BoundedFile::Fault::TooLarge
                                       ? "larger than " + std::to_string(largestFile / 1024) + " KiB"
                                       : file.reason();
        warnings.push_back(path + ": " + reason + "; the default settings apply");
    }
    return settings;
}

}  // namespace parvex
