// The emulator program: a window, sound through OpenAL, both controllers on the
// keyboard and on gamepads. Closing the window, SIGINT or SIGTERM end it in order.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "host/Console.h"
#include "host/Host.h"
#include "platform/OpenALStream.h"
#include "platform/RealProcess.h"
#include "platform/RenderWindow.h"
#include "platform/ScriptedGamepad.h"
#include "platform/SdlGamepads.h"
#include "platform/SdlGraphics.h"
#include "platform/SdlKeyState.h"
#include "platform/SteadyClock.h"
#include "platform/StopSignals.h"
#include "player/CloseOrSignalStop.h"
#include "player/EntryPoint.h"
#include "player/WindowPicture.h"

int main(int argc, char** argv) {
    using namespace parvex;
    StopSignals::install();
    // Console messages appear as they happen, also when standard output is a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::fputs(banner, stdout);
    RenderWindow window;
    // After the window: its start-up tells SDL to leave the signals alone.
    SdlGamepads gamepads;
    window.attachGamepads(&gamepads);
    // End-to-end tests drive a virtual gamepad through a file; players never set this.
    std::unique_ptr<ScriptedGamepad> testGamepad;
    if (const char* script = std::getenv("PARVEX_TEST_GAMEPAD"))
        testGamepad = std::make_unique<ScriptedGamepad>(gamepads, script);
    IGamepads& pads = testGamepad != nullptr ? static_cast<IGamepads&>(*testGamepad) : gamepads;
    SteadyClock clock;
    RealProcess process;
    SdlKeyState keys;
    SdlGraphics graphics;
    WindowPicture picture(graphics.getDC(window.handle()));
    OpenALStream audio;
    // Every exit through the process (start-up failures, an invalid opcode) closes the
    // sound device first, as the end of main does for the others.
    process.releaseOnExit([&audio] { audio.close(); });
    StdoutConsole console;
    CloseOrSignalStop stop(window);
    const Host host{clock, picture, audio, console, "Parvex.txt"};
    return runEntryPoint(argc, argv, window, host, {process, keys, &pads, stop});
}
