// The emulator program: a window, sound through OpenAL, both controllers on the keyboard.
#include <cstdio>

#include "app/EntryPoint.h"
#include "app/Host.h"
#include "apu/OpenALStream.h"
#include "platform/Process.h"
#include "platform/SdlGraphics.h"
#include "platform/SdlKeyState.h"
#include "platform/SteadyClock.h"
#include "window/RenderWindow.h"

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
    const Host host{clock, process, keys, graphics, audio, "Parvex.txt"};
    return runEntryPoint(argc, argv, window, host);
}
