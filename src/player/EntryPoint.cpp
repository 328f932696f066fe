#include "player/EntryPoint.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/BatteryFile.h"
#include "app/Machine.h"
#include "player/Player.h"
#include "window/IRenderWindow.h"

namespace parvex {

namespace {

// The program's own message on standard output; `reason`, when given, on standard error.
int fail(const Host& host, const char* message, uint32_t waitMs, const std::string& reason = "") {
    std::fputs(message, stdout);
    if (!reason.empty()) std::fprintf(stderr, "%s\n", reason.c_str());
    host.process.sleep(waitMs);
    host.process.exit(1);
    return 1;
}

// The battery file of an image with the battery bit, loaded now; null for any other.
std::unique_ptr<BatteryFile> openBatteryFile(Machine& machine, const std::string& imagePath, IConsole& console) {
    Cartridge& cartridge = machine.cartridge();
    if (cartridge.batteryRam().empty()) return nullptr;
    auto file = std::make_unique<BatteryFile>(
        BatteryFile::pathFor(imagePath, std::getenv("XDG_DATA_HOME"), std::getenv("HOME")), cartridge.batteryRam(),
        cartridge.prgRamChanges);
    std::string reason;
    switch (file->load(reason)) {
        case BatteryFile::Loaded:
            console.print(("Battery RAM loaded from " + file->path() + "\n").c_str());
            break;
        case BatteryFile::Missing:
            console.print(("Battery RAM will be saved to " + file->path() + "\n").c_str());
            break;
        case BatteryFile::Refused:
            console.print(("Battery file not loaded: " + reason + "\n").c_str());
            break;
    }
    return file;
}

}  // namespace

int runEntryPoint(int argc, char** argv, IRenderWindow& window, const Host& host, IStopRequest& stop,
                  IGamepads* gamepads) {
    // The machine lives until the process ends or the loop does: an exit of
    // host.process ends the process without unwinding to here.
    static std::unique_ptr<Machine> machine;
    machine = std::make_unique<Machine>(window, host, 1.0f / 60.0f);

    if (argc > 2) return fail(host, "Wrong arguments count! Shutting down...\n", 4000);
    if (argc < 2) return fail(host, "Wrong arguments count! ROM Path is unspecified! \nShutting down...\n", 4000);

    const int loaded = machine->start(argv[1]);
    if (loaded == Cartridge::UnsupportedMapper) return 1;
    if (loaded != Cartridge::Loaded) {
        const int error = machine->cartridge().openError;
        return fail(host, "Invalid ROM file! Shutting down...\n", 3000,
                    error != 0 ? std::string(argv[1]) + ": " + std::strerror(error) : "");
    }

    int status = 0;
    {
        const std::unique_ptr<BatteryFile> battery = openBatteryFile(*machine, argv[1], host.console);
        Player player(*machine, window, stop);
        if (gamepads != nullptr) player.useGamepads(*gamepads);
        if (battery != nullptr) player.useBatteryFile(*battery);
        // Beside the image, named after it.
        player.useStateFile(std::string(argv[1]) + ".state");
        status = player.run();
    }
    // Gone before the window and the host's services it refers to.
    machine.reset();
    return status;
}

}  // namespace parvex
