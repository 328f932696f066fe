/*
 * Drives a virtual gamepad from a text file of words: each time port 0's buttons are asked for,
 * the file is read again. A missing file drops the pad, and an existing one creates it if needed
 * and holds exactly the buttons and stick directions listed. The wrapped gamepads then give the
 * answer.
 */
#include "platform/ScriptedGamepad.h"

#include <cstdio>
#include <cstring>

namespace parvex {

namespace {

struct ButtonWord {
    const char* word;
    SDL_GameControllerButton button;
};

// The words name places on the pad, as SDL's buttons do: east is SDL's B and south its A.
constexpr ButtonWord buttonWords[] = {
    {"east", SDL_CONTROLLER_BUTTON_B},          {"south", SDL_CONTROLLER_BUTTON_A},
    {"west", SDL_CONTROLLER_BUTTON_X},          {"north", SDL_CONTROLLER_BUTTON_Y},
    {"back", SDL_CONTROLLER_BUTTON_BACK},       {"start", SDL_CONTROLLER_BUTTON_START},
    {"up", SDL_CONTROLLER_BUTTON_DPAD_UP},      {"down", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", SDL_CONTROLLER_BUTTON_DPAD_LEFT},  {"right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

struct StickWord {
    const char* word;
    SDL_GameControllerAxis axis;
    Sint16 value;
};

// Full deflection either way, the two ends of Sint16's range.
constexpr StickWord stickWords[] = {
    {"stick-left", SDL_CONTROLLER_AXIS_LEFTX, -32768},
    {"stick-right", SDL_CONTROLLER_AXIS_LEFTX, 32767},
    {"stick-up", SDL_CONTROLLER_AXIS_LEFTY, -32768},
    {"stick-down", SDL_CONTROLLER_AXIS_LEFTY, 32767},
};

// `word` appears in `text` as a whole word.
bool lists(const char* text, const char* word) {
    const std::size_t length = std::strlen(word);
    // The search restarts one past each hit, so a word inside another is rejected but a later
    // whole one is found: for "stick-up up" and "up", the hit after '-' fails and the one at the
    // end succeeds.
    for (const char* at = std::strstr(text, word); at != nullptr; at = std::strstr(at + 1, word)) {
        const bool starts = at == text || at[-1] == ' ' || at[-1] == '\n' || at[-1] == '\t';
        const char after = at[length];
        if (starts && (after == '\0' || after == ' ' || after == '\n' || after == '\t')) return true;
    }
    return false;
}

}  // namespace

ScriptedGamepad::ScriptedGamepad(IGamepads& pads, std::string scriptPath) : pads(pads), path(std::move(scriptPath)) {}

uint8_t ScriptedGamepad::buttons(int port) {
    // Only port 0 triggers the read, so the file is read once per round of questions.
    if (port == 0) follow();
    return pads.buttons(port);
}

void ScriptedGamepad::follow() {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        pad.reset();
        return;
    }
    char text[256] = {};
    // At most 255 bytes are read; words beyond that are not seen, and the terminator makes the
    // text safe for strstr.
    const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[got] = '\0';
    if (pad == nullptr) pad = std::make_unique<VirtualGamepad>();
    // Every button is set on each read, so one removed from the file is released.
    for (const ButtonWord& b : buttonWords) pad->press(b.button, lists(text, b.word));
    // Both axes are centred first so a removed stick word lets go; with opposite words both
    // listed, the later table entry wins, so stick-right overrides stick-left.
    pad->tilt(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad->tilt(SDL_CONTROLLER_AXIS_LEFTY, 0);
    for (const StickWord& s : stickWords)
        if (lists(text, s.word)) pad->tilt(s.axis, s.value);
}

}  // namespace parvex
