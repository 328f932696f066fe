#include "player/EntryPoint.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/Machine.h"
#include "host/Process.h"
#include "player/Player.h"
#include "window/IRenderWindow.h"

namespace parvex {

namespace {

// The program's own message on standard output, `detail` (when given) on standard
// error, the wait that lets it be read and the end; the status is the process's.
int fail(IProcess& process, const std::string& message, uint32_t waitMs, const std::string& detail = "") {
    std::fputs(message.c_str(), stdout);
    if (!detail.empty()) std::fprintf(stderr, "%s\n", detail.c_str());
    process.sleep(waitMs);
    process.exit(1);
    return 1;
}

// The player's words for an image the machine refused.
int refuse(IProcess& process, const Reason& refusal, Machine& machine) {
    switch (refusal.kind) {
        case Reason::Kind::UnsupportedMapper:
            return fail(process, unsupportedMapperMessage(machine.cartridge().mapperNumber) + "\nExit after 5 sec.",
                        5000);
        case Reason::Kind::UnreadableFile: return fail(process, refusedImageMessage, 3000, refusal.text);
        default: return fail(process, refusedImageMessage, 3000);
    }
}

}  // namespace

int runEntryPoint(int argc, char** argv, IRenderWindow& window, const Host& host, const PlayerHost& devices) {
    // The machine lives until the process ends or the loop does: an exit of the
    // process ends it without unwinding to here.
    static std::unique_ptr<Machine> machine;
    machine = std::make_unique<Machine>(window, host, 1.0f / 60.0f);
    IProcess& process = devices.process;

    if (argc > 2) return fail(process, "Wrong arguments count! Shutting down...\n", 4000);
    if (argc < 2) return fail(process, "Wrong arguments count! ROM Path is unspecified! \nShutting down...\n", 4000);

    const Reason refusal = machine->start(argv[1]);
    if (refusal) return refuse(process, refusal, *machine);

    int status = 0;
    {
        Player player(*machine, window, devices.stop, devices.keys);
        if (devices.gamepads != nullptr) player.useGamepads(*devices.gamepads);
        // Beside the image, named after it.
        player.useStateFile(std::string(argv[1]) + ".state");
        status = player.run();
        if (player.stopped()) {
            // The processor's own message is out already; the wait lets it be read.
            process.sleep(9000);
            process.exit(1);
        }
    }
    // Gone before the window and the host's services it refers to.
    machine.reset();
    return status;
}

}  // namespace parvex
