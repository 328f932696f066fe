#pragma once
#include <memory>
#include <string>

#include "host/Gamepads.h"
#include "platform/VirtualGamepad.h"

namespace parvex {

// For end-to-end tests only (the player builds one when PARVEX_TEST_GAMEPAD names a
// file): a virtual gamepad that a test plugs in by writing the file, holds buttons by
// listing them in it, and pulls out by removing it. The pad goes through SDL's real
// game-controller path to the gamepads this wraps. The file is read once a frame.
// Words: east south west north back start up down left right (the D-pad) and
// stick-left stick-right stick-up stick-down (the left stick pushed all the way).
class ScriptedGamepad final : public IGamepads {
public:
    ScriptedGamepad(IGamepads& pads, std::string scriptPath);

    // Port 0 is asked first each frame: the file is read then.
    uint8_t buttons(int port) override;

private:
    void follow();

    IGamepads& pads;
    std::string path;
    std::unique_ptr<VirtualGamepad> pad;
};

}  // namespace parvex
