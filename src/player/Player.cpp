#include "player/Player.h"

#include <string>

#include "app/Machine.h"
#include "cpu/CPU.h"
#include "player/ControllerKeys.h"
#include "player/StopRequest.h"
#include "window/IRenderWindow.h"

namespace parvex {

Player::Player(Machine& machine, IRenderWindow& window, IStopRequest& stop, IKeyState& keys)
    : machine(machine), emulator(machine.emulator()), window(window), stop(stop), keys(keys) {}

int Player::run() {
    for (;;) {
        const int status = stop.exitStatus();
        if (status >= 0) return status;
        turn();
        if (programStopped) return 1;
    }
}

void Player::turn() {
    // Both keys are looked at every turn, so each keeps its own once-per-press latch.
    const bool pausePressed = pauseKey.pressed(keys);
    const bool letterPPressed = letterPKey.pressed(keys);
    if (pausePressed || letterPPressed) togglePause();
    if (saveKey.pressed(keys)) saveState();
    if (loadKey.pressed(keys)) loadState();

    const bool resetHeld = isKeyDown(keys, VirtualKey::F1);
    if (paused) {
        emulator.pollReset(resetHeld);
        emulator.host.clock.wait(pausedTurnMs);
    } else {
        const PortButtons held = heldButtons(keys, gamepads);
        emulator.setButtons(held.port1, held.port2);
        const bool wasRunning = !emulator.cpu->stopped;
        emulator.emulateFrame(resetHeld);
        // The program's end: nothing more happens after its last frame. (A state loaded
        // from a stopped machine idles as that machine did.)
        programStopped = wasRunning && emulator.cpu->stopped;
        if (programStopped) return;
    }
    window.processMessages();
}

void Player::togglePause() {
    paused = !paused;
    if (paused) {
        emulator.host.audio.pause();
        return;
    }
    emulator.host.audio.resume();
    // The pause is no frame's time: the next frame is paced from now.
    emulator.frameStart = emulator.host.clock.queryPerformanceCounter();
}

void Player::saveState() {
    if (statePath.empty()) return;
    std::string reason;
    const std::string message = machine.saveStateFile(statePath, reason) ? "State saved to " + statePath + "\n"
                                                                        : "State not saved: " + reason + "\n";
    emulator.host.console.print(message.c_str());
}

void Player::loadState() {
    if (statePath.empty()) return;
    std::string reason;
    const bool loaded = machine.loadStateFile(statePath, reason);
    const std::string message = loaded ? "State loaded from " + statePath + "\n" : "State not loaded: " + reason + "\n";
    emulator.host.console.print(message.c_str());
    // The state holds no time of day: the next frame is paced from now.
    if (loaded) emulator.frameStart = emulator.host.clock.queryPerformanceCounter();
}

}  // namespace parvex
