/*
 * Runs the interactive loop on top of Machine. run asks stop for an exit status before each turn
 * and returns it, or returns 1 once the emulated processor stops. Each turn reads the
 * once-per-press actions and the held keys, and settles fast forward, rewind, sound and status
 * through follow. It then idles while paused, steps the rewinder back, or plays one frame. Playing
 * a frame records the buttons, feeds the rewinder and thins fast-forwarded frames through the
 * gate. The battery file, recording, slots and gate are used only when set, and messages starts at
 * a shared NoScreenMessages.
 */
#include "player/Player.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "files/BatteryFile.h"
#include "app/Machine.h"
#include "cpu/CPU.h"
#include "files/AtomicFile.h"
#include "host/ScreenMessages.h"
#include "player/FrameGate.h"
#include "player/InputRecording.h"
#include "player/KeyBindings.h"
#include "player/StopRequest.h"
#include "player/UserDirectories.h"
#include "ppu/PPU.h"
#include "runner/PngFile.h"
#include "window/IRenderWindow.h"

namespace parvex {

namespace {

// One instance shared by every Player, so messages is never null and say needs no check.
NoScreenMessages nowhere;

// Makes the folder a file goes to when it is not beside the cartridge.
bool ready(const std::string& directory, std::string& reason) {
    // An empty directory needs nothing made and counts as ready.
    return directory.empty() || UserDirectories::make(directory, reason);
}

}  // namespace

// The emulator's starting frame time is kept in pacedFrameSeconds, because fast forward sets the
// emulator's to zero and follow restores it from here.
Player::Player(Machine& machine, IRenderWindow& window, IStopRequest& stop, KeyBindings& keys)
    : machine(machine),
      emulator(machine.emulator()),
      window(window),
      stop(stop),
      keys(keys),
      messages(&nowhere),
      rewinder(machine),
      pacedFrameSeconds(machine.emulator().frameSeconds) {}

void Player::useBatteryFile(BatteryFile& file) {
    battery = &file;
    // The battery file's timing starts now, counted in nowMs milliseconds like the later due and
    // save calls.
    battery->start(nowMs());
}

int Player::run() {
    for (;;) {
        const int status = stop.exitStatus();
        if (status >= 0) {
            // On a requested stop, changed battery RAM is saved even when it is not yet due.
            if (battery != nullptr) keepBattery(true);
            return status;
        }
        turn();
        if (programStopped) return 1;
    }
}

void Player::turn() {
    const KeyBindings::Presses pressed = keys.presses();
    if (pressed.pause) togglePause();
    bool advance = false;
    // Frame advance while playing only pauses; pressed while paused, it plays exactly one frame
    // this turn.
    if (pressed.frameAdvance) {
        if (paused) {
            advance = true;
        } else {
            togglePause();
        }
    }
    // The slot is chosen before save and load, so a slot key and the save key in the same look
    // save to the new slot.
    if (pressed.slot >= 0) chooseSlot(pressed.slot);
    if (pressed.save) saveState();
    if (pressed.load) loadState();
    if (pressed.screenshot) screenshot();

    const bool resetHeld = keys.resetHeld();
    // While paused, rewind and fast forward count as released, which also ends a rewind in
    // progress.
    follow(!paused && keys.rewindHeld(), !paused && keys.fastForwardHeld());
    if (paused && !advance) {
        // A reset is still noted while paused, under the same f1Released condition that playFrame
        // uses.
        if (resetHeld && emulator.f1Released) noteReset();
        emulator.pollReset(resetHeld);
        messages->refresh();
        // Paused turns sleep for pausedTurnMs instead of emulating, so the loop does not spin.
        emulator.host.clock.wait(pausedTurnMs);
    } else if (rewindingNow) {
        stepBack();
    } else {
        playFrame(resetHeld);
        if (advance) say("Frame " + std::to_string(frame));
        if (programStopped) return;
        // During play, battery RAM is saved only when it changed and its interval is due.
        if (battery != nullptr && battery->changed()) keepBattery(false);
    }
    window.processMessages();
}

void Player::playFrame(bool resetHeld) {
    const KeyBindings::PortButtons held = keys.held(gamepads);
    // The rewinder gets this frame's buttons before the frame runs.
    rewinder.keep(held.port1, held.port2);
    // The reset the frame starts with, as the scheduler decides it.
    if (resetHeld && emulator.f1Released) noteReset();
    // A failed recording is reported once, on screen and on standard error, and is not written to
    // again.
    if (record != nullptr && !recordingFailed) {
        record->buttons(frame, held.port1, held.port2);
        if (record->failed()) {
            recordingFailed = true;
            std::fprintf(stderr, "parvex: recording to '%s' stopped: %s\n", record->target().c_str(),
                         record->error().c_str());
            say("Recording stopped: " + record->error());
        }
    }
    emulator.setButtons(held.port1, held.port2);
    if (frameGate != nullptr && fastForwardNow) {
        // A frame a 60th of a second reaches the screen; the others are only played.
        const int64_t now = emulator.host.clock.queryPerformanceCounter();
        // Counter ticks per sixtieth of a second: at a frequency of 1,000,000, a frame is shown
        // once at least 16,666 ticks have passed since the last one shown.
        const bool shown = now - lastShown >= emulator.host.clock.queryPerformanceFrequency() / 60;
        if (shown) lastShown = now;
        frameGate->setOpen(shown);
    }
    // Taken before the frame, so only the frame in which the processor stops ends the loop; a
    // machine that was already stopped keeps idling.
    const bool wasRunning = !emulator.cpu->stopped;
    emulator.emulateFrame(resetHeld);
    // The gate is shut at most for the length of emulateFrame.
    if (frameGate != nullptr) frameGate->setOpen(true);
    ++frame;
    // The program's end: nothing more happens after its last frame. (A state loaded
    // from a stopped machine idles as that machine did.)
    programStopped = wasRunning && emulator.cpu->stopped;
}

void Player::stepBack() {
    // Each successful step only marks rewound; the state reached is recorded when the rewind key
    // is let go, in follow.
    if (rewinder.stepBack()) {
        rewound = true;
        return;
    }
    // The message shows once per rewind, and later turns idle like a pause.
    if (!rewindExhausted) say("No older frames kept");
    rewindExhausted = true;
    messages->refresh();
    emulator.host.clock.wait(pausedTurnMs);
}

// The sound and the status follow in the same turn (follow).
void Player::togglePause() {
    paused = !paused;
    // The pause is no frame's time: the next frame is paced from now.
    if (!paused) emulator.frameStart = emulator.host.clock.queryPerformanceCounter();
}

// Fast forward and rewind follow their keys; the sound and the status follow the state.
void Player::follow(bool rewindHeld, bool fastForwardHeld) {
    // Each change of the rewind key clears rewindExhausted, so the next rewind can show its
    // message again.
    if (rewindHeld != rewindingNow) {
        rewindingNow = rewindHeld;
        rewindExhausted = false;
        if (!rewindingNow && rewound) {
            // Play goes on from the state the rewind reached.
            rewound = false;
            // stepBack leaves frame counting forward, so the rewound-to state is recorded as a
            // state loaded at the current frame, and a replay jumps to it there.
            if (record != nullptr && !recordingFailed)
                record->stateLoaded(frame, rewinder.lastState().data(), rewinder.lastState().size());
            emulator.frameStart = emulator.host.clock.queryPerformanceCounter();
        }
    }
    const bool fast = fastForwardHeld && !rewindingNow;
    if (fast != fastForwardNow) {
        fastForwardNow = fast;
        // A zero frame time lets the emulator run unpaced; on the way back, frameStart is reset so
        // the first paced frame is timed from now.
        emulator.frameSeconds = fast ? 0.0f : pacedFrameSeconds;
        if (!fast) emulator.frameStart = emulator.host.clock.queryPerformanceCounter();
    }
    // Sound plays only in plain play, and pause or resume is called only on a change.
    const bool silent = paused || rewindingNow || fastForwardNow;
    if (silent != soundOff) {
        soundOff = silent;
        if (silent) {
            emulator.host.audio.pause();
        } else {
            emulator.host.audio.resume();
        }
    }
    const char* status = paused ? "Paused" : rewindingNow ? "Rewind" : fastForwardNow ? "Fast forward" : "";
    // setStatus is called only when the status differs from the one last shown.
    if (status != shownStatus) {
        shownStatus = status;
        messages->setStatus(status);
    }
}

void Player::chooseSlot(int slot) {
    if (!slots) return;
    slots->select(slot);
    // A slot counts as saved when its file exists; the content is not checked.
    const bool saved = ::access(slots->path(slot).c_str(), F_OK) == 0;
    say("Slot " + std::to_string(slot) + (saved ? "" : " (empty)"));
}

void Player::saveState() {
    if (!slots) return;
    const std::string path = slots->path(slots->selected());
    const std::string slot = std::to_string(slots->selected());
    std::string reason;
    // The state folder is made first when needed; if either step fails, its text in reason goes to
    // both the console and the screen.
    if (ready(slots->stateDirectory(), reason) && machine.saveStateFile(path, reason)) {
        emulator.host.console.print(("State saved to " + path + "\n").c_str());
        say("Saved to slot " + slot);
    } else {
        emulator.host.console.print(("State not saved: " + reason + "\n").c_str());
        say("Slot " + slot + " not saved: " + reason);
    }
}

void Player::keepBattery(bool ending) {
    const int64_t now = nowMs();
    // Nothing is saved when the file is not keeping, the RAM is unchanged, or, during play, the
    // save is not yet due.
    if (!battery->keeping() || !battery->changed() || (!ending && !battery->due(now))) return;
    std::string reason;
    if (battery->save(now, reason)) {
        if (ending) emulator.host.console.print(("Battery RAM saved to " + battery->path() + "\n").c_str());
    } else {
        emulator.host.console.print(("Battery RAM not saved: " + reason + "\n").c_str());
    }
}

int64_t Player::nowMs() const {
    IClock& clock = emulator.host.clock;
    const int64_t frequency = clock.queryPerformanceFrequency();
    const int64_t counter = clock.queryPerformanceCounter();
    // A zero or negative frequency gives 0 instead of a division by it.
    if (frequency <= 0) return 0;
    // At 1,000,000 ticks per second, counter 2,500,000 gives 2,500,000 / 1000 = 2500 ms; below
    // 1000 ticks per second the multiplication comes first so precision is kept.
    return frequency >= 1000 ? counter / (frequency / 1000) : counter * 1000 / frequency;
}

void Player::loadState() {
    if (!slots) return;
    const std::string path = slots->path(slots->selected());
    const std::string slot = std::to_string(slots->selected());
    std::string reason;
    if (!machine.loadStateFile(path, reason)) {
        emulator.host.console.print(("State not loaded: " + reason + "\n").c_str());
        say("Slot " + slot + " not loaded: " + reason);
        return;
    }
    emulator.host.console.print(("State loaded from " + path + "\n").c_str());
    say("Loaded slot " + slot);
    // The state holds no time of day: the next frame is paced from now.
    emulator.frameStart = emulator.host.clock.queryPerformanceCounter();
    // Recorded after the load, so the line carries the state the machine now holds.
    noteStateLoaded();
}

void Player::screenshot() {
    if (!slots) return;
    const std::string path = slots->screenshotPath(frame);
    // The picture parvex-run --screenshot writes after as many frames.
    const std::vector<uint8_t> png = encodePng(emulator.ppu->frame.data(), PPU::width, PPU::height, 2);
    // An empty result from encodePng is taken as the encoding failure, and nothing is written.
    std::string reason = png.empty() ? "the picture could not be encoded" : "";
    if (reason.empty() && ready(slots->screenshotDirectory(), reason) &&
        writeFileAtomically(path, png.data(), png.size(), reason)) {
        emulator.host.console.print(("Screenshot saved to " + path + "\n").c_str());
        say("Screenshot of frame " + std::to_string(frame));
        return;
    }
    emulator.host.console.print(("Screenshot not saved: " + reason + "\n").c_str());
    say("Screenshot not saved: " + reason);
}

void Player::noteReset() {
    if (record != nullptr && !recordingFailed) record->reset(frame);
    say("Reset");
}

void Player::noteStateLoaded() {
    if (record == nullptr || recordingFailed) return;
    // The state is taken back out of the machine rather than from the slot file, into a buffer
    // reused across loads.
    machine.saveState(loadedState);
    record->stateLoaded(frame, loadedState.data(), loadedState.size());
}

void Player::say(const std::string& text) { messages->show(text); }

}  // namespace parvex
