#include "player/EntryPoint.h"

#include <cstdio>
#include <memory>

#include "app/Machine.h"
#include "window/IRenderWindow.h"

namespace parvex {

namespace {

int fail(const Host& host, const char* message, uint32_t waitMs) {
    std::fputs(message, stdout);
    host.process.sleep(waitMs);
    host.process.exit(1);
    return 1;
}

}  // namespace

int runEntryPoint(int argc, char** argv, IRenderWindow& window, const Host& host) {
    // The machine lives until the process ends.
    static std::unique_ptr<Machine> machine;
    machine = std::make_unique<Machine>(window, host, 1.0f / 60.0f);

    if (argc > 2) return fail(host, "Wrong arguments count! Shutting down...\n", 4000);
    if (argc < 2) return fail(host, "Wrong arguments count! ROM Path is unspecified! \nShutting down...\n", 4000);

    const int loaded = machine->start(argv[1]);
    if (loaded == Cartridge::UnsupportedMapper) return 1;
    if (loaded != Cartridge::Loaded) return fail(host, "Invalid ROM file! Shutting down...\n", 3000);

    Emulator& emulator = machine->emulator();
    for (;;) {
        emulator.emulateFrame();
        window.processMessages();
    }
}

}  // namespace parvex
