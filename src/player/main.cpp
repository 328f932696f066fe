// The emulator program: a window, sound through OpenAL, both controllers on the keyboard.
#include <cstdio>

#include "app/Console.h"
#include "app/Host.h"
#include "platform/OpenALStream.h"
#include "platform/RealProcess.h"
#include "platform/RenderWindow.h"
#include "platform/SdlGraphics.h"
#include "platform/SdlKeyState.h"
#include "platform/SteadyClock.h"
#include "player/EntryPoint.h"

int main(int argc, char** argv) {
    using namespace parvex;
    // Console messages appear as they happen, also when standard output is a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::fputs(banner, stdout);
    RenderWindow window;
    SteadyClock clock;
    RealProcess process;
    SdlKeyState keys;
    SdlGraphics graphics;
    OpenALStream audio;
    StdoutConsole console;
    const Host host{clock, process, keys, graphics, audio, console, "Parvex.txt"};
    return runEntryPoint(argc, argv, window, host);
}
