#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "player/Rewinder.h"
#include "player/StateSlots.h"

namespace parvex {

class BatteryFile;
class Emulator;
class FrameGate;
class IGamepads;
class IRenderWindow;
class IScreenMessages;
class IStopRequest;
class InputRecording;
class KeyBindings;
class Machine;

// The player's loop: a frame, then the window's messages, until the program is asked
// to end. The keys are the settings' (KeyBindings), read once per turn before the
// frame: key states change only as the window's messages are drained.
// - Pause holds the machine between two frames with the sound silent, while the window
//   goes on answering and reset still works; the next press carries on from the very
//   cycle where it stopped. Frame advance, paused, plays one frame and stays paused.
// - The slot keys choose one of ten state slots; save and load write the whole machine
//   to the chosen slot's file and read it back, paused or not; the console says what
//   came of it, as it always has.
// - Held: fast forward plays unpaced and silent, showing a frame a 60th of a second;
//   rewind steps the machine back a frame per turn (Rewinder).
// - Screenshot writes the last frame as the runner's --screenshot does.
// - A recording, when given, gets every change of the buttons, every reset and every
//   state loaded (a slot, the end of a rewind), by frame.
// The screen says what happened (IScreenMessages). A program that stops on an invalid
// opcode ends the loop after its frame.
class Player {
public:
    // How long a paused turn rests before the window's messages: about one frame.
    static constexpr uint32_t pausedTurnMs = 16;

    Player(Machine& machine, IRenderWindow& window, IStopRequest& stop, KeyBindings& keys);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // From now on each port holds its keys or-ed with its pad's buttons.
    void useGamepads(IGamepads& pads) { gamepads = &pads; }
    void useMessages(IScreenMessages& shown) { messages = &shown; }
    // Where the slots and screenshots go; without them those keys do nothing.
    void useSlots(const StateSlots& where) { slots.emplace(where); }
    void useRecording(InputRecording& recording) { record = &recording; }
    // The screen's gate, shut for the frames fast forward does not show.
    void useFrameGate(FrameGate& gate) { frameGate = &gate; }

    // Keeps the cartridge's battery RAM in `file`: at most once a minute while it
    // changes, and when the loop ends.
    void useBatteryFile(BatteryFile& file);
    // Turns until the program is asked to end, or the program stops (stopped() then
    // says so); returns the status to end with.
    int run();
    // The player's keys, then a frame (or, paused, a frame's rest), then the messages.
    void turn();
    bool isPaused() const { return paused; }
    // The program met an invalid opcode in the last turn's frame: the frame was
    // finished, the messages were not drained.
    bool stopped() const { return programStopped; }
    // Frames played forward since power-on: the frame numbers of recordings and
    // screenshots (a rewind does not count them back).
    uint64_t framesPlayed() const { return frame; }
    const Rewinder& rewinding() const { return rewinder; }

private:
    void playFrame(bool resetHeld);
    void stepBack();
    void togglePause();
    void follow(bool rewindHeld, bool fastForwardHeld);
    void chooseSlot(int slot);
    void saveState();
    void loadState();
    void screenshot();
    void noteReset();
    void noteStateLoaded();
    void say(const std::string& text);
    // Saves the battery RAM when due, or at the end whenever it changed; says so only
    // when it fails, or at the end.
    void keepBattery(bool ending);
    int64_t nowMs() const;

    Machine& machine;
    Emulator& emulator;
    IRenderWindow& window;
    IStopRequest& stop;
    KeyBindings& keys;
    IGamepads* gamepads = nullptr;
    BatteryFile* battery = nullptr;
    IScreenMessages* messages;
    std::optional<StateSlots> slots;
    InputRecording* record = nullptr;
    FrameGate* frameGate = nullptr;
    Rewinder rewinder;
    float pacedFrameSeconds;
    uint64_t frame = 0;
    int64_t lastShown = 0;
    std::string shownStatus;
    std::vector<uint8_t> loadedState;
    bool paused = false;
    bool rewindingNow = false;
    bool fastForwardNow = false;
    bool soundOff = false;
    bool rewindExhausted = false;
    // A step back was taken since the rewind key went down.
    bool rewound = false;
    bool recordingFailed = false;
    bool programStopped = false;
};

}  // namespace parvex
