/*
 * Runs the player from the command line. It sizes the window, builds an emulator paced to 1/60 s
 * and a cartridge, and requires exactly one argument, the image path. It then loads the image,
 * resets, powers on and alternates frames with window messages forever. A refusal prints a
 * message, waits and ends the process with status 1.
 */
#include "app/EntryPoint.h"

#include <cstdio>
#include <memory>

#include "app/Emulator.h"
#include "memory/Cartridge.h"
#include "window/IRenderWindow.h"

namespace parvex {

namespace {

// Prints, sleeps waitMs through the host, then exits through the host; the returned 1 is what
// runEntryPoint passes on.
int fail(const Host& host, const char* message, uint32_t waitMs) {
    std::fputs(message, stdout);
    host.process.sleep(waitMs);
    host.process.exit(1);
    return 1;
}

}  // namespace

int runEntryPoint(int argc, char** argv, IRenderWindow& window, const Host& host) {
    window.resize(512, 480);
    // The machine lives until the process ends.
    static std::unique_ptr<Emulator> emulator;
    static std::unique_ptr<Cartridge> cartridge;
    emulator = std::make_unique<Emulator>(window, host);
    emulator->frameSeconds = 1.0f / 60.0f;
    cartridge = std::make_unique<Cartridge>(host.process);

    // argc counts the program name, so 2 means one path.
    if (argc > 2) return fail(host, "Wrong arguments count! Shutting down...\n", 4000);
    if (argc < 2) return fail(host, "Wrong arguments count! ROM Path is unspecified! \nShutting down...\n", 4000);

    const int loaded = cartridge->loadImage(argv[1]);
    // An unsupported mapper returns 1 at once, with no message or wait here.
    if (loaded == Cartridge::UnsupportedMapper) return 1;
    if (loaded != Cartridge::Loaded) return fail(host, "Invalid ROM file! Shutting down...\n", 3000);

    // Handed over only after a successful load, before the reset that uses it.
    emulator->cartridge = cartridge.get();
    emulator->reset();
    emulator->poweredOn = true;
    for (;;) {
        emulator->emulateFrame();
        window.processMessages();
    }
}

}  // namespace parvex
