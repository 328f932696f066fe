#pragma once
#include <cstdint>
#include <string>

#include "host/KeyState.h"
#include "player/KeyPress.h"

namespace parvex {

class Emulator;
class IGamepads;
class IRenderWindow;
class IStopRequest;
class Machine;

// The player's loop: a frame, then the window's messages, until the program is asked
// to end. The Pause key or P holds the machine between two frames with the sound
// silent, while the window goes on answering and F1 still resets; the next press
// carries on from the very cycle where it stopped. F5 saves the whole machine to the
// state file and F7 loads it back, once per press, paused or not; the console says
// what came of it. The controller keys (and gamepads, once given) are read once per
// turn, before the frame: key states change only as the window's messages are drained.
// A program that stops on an invalid opcode ends the loop after its frame.
class Player {
public:
    // How long a paused turn rests before the window's messages: about one frame.
    static constexpr uint32_t pausedTurnMs = 16;

    Player(Machine& machine, IRenderWindow& window, IStopRequest& stop, IKeyState& keys);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // From now on each port holds its keyboard keys or-ed with its pad's buttons.
    void useGamepads(IGamepads& pads) { gamepads = &pads; }
    // Where F5 saves and F7 loads; without one the keys do nothing.
    void useStateFile(std::string path) { statePath = std::move(path); }
    // Turns until the program is asked to end, or the program stops (stopped() then
    // says so); returns the status to end with.
    int run();
    // The player's keys, then a frame (or, paused, a frame's rest), then the messages.
    void turn();
    bool isPaused() const { return paused; }
    // The program met an invalid opcode in the last turn's frame: the frame was
    // finished, the messages were not drained.
    bool stopped() const { return programStopped; }

private:
    void togglePause();
    void saveState();
    void loadState();

    Machine& machine;
    Emulator& emulator;
    IRenderWindow& window;
    IStopRequest& stop;
    IKeyState& keys;
    IGamepads* gamepads = nullptr;
    KeyPress pauseKey{VirtualKey::Pause};
    KeyPress letterPKey{VirtualKey::P};
    KeyPress saveKey{VirtualKey::F5};
    KeyPress loadKey{VirtualKey::F7};
    std::string statePath;
    bool paused = false;
    bool programStopped = false;
};

}  // namespace parvex
