#include "player/EntryPoint.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "files/BatteryFile.h"
#include "app/Machine.h"
#include "host/Process.h"
#include "host/ScreenMessages.h"
#include "player/InputRecording.h"
#include "player/KeyBindings.h"
#include "player/Player.h"
#include "player/StateSlots.h"
#include "state/Fnv1a.h"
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

int runEntryPoint(int argc, char** argv, IRenderWindow& window, const Host& host, const PlayerHost& devices,
                  const PlayerChoices& choices) {
    // The machine lives until the process ends or the loop does: an exit of the
    // process ends it without unwinding to here.
    static std::unique_ptr<Machine> machine;
    machine = std::make_unique<Machine>(window, host, 1.0f / 60.0f);
    IProcess& process = devices.process;

    if (argc > 2) return fail(process, "Wrong arguments count! Shutting down...\n", 4000);
    if (argc < 2) return fail(process, "Wrong arguments count! ROM Path is unspecified! \nShutting down...\n", 4000);

    const Reason refusal = machine->start(argv[1]);
    if (refusal) return refuse(process, refusal, *machine);

    std::vector<std::string> warnings;
    const PlayerSettings settings = choices.settingsPath.empty()
                                        ? SettingsFile::defaults(choices.names)
                                        : SettingsFile::load(choices.settingsPath, choices.names, warnings);
    for (const std::string& warning : warnings) std::fprintf(stderr, "parvex: %s\n", warning.c_str());
    if (choices.applySettings) choices.applySettings(settings);

    InputRecording recording;
    if (!choices.recordPath.empty()) {
        std::string reason;
        if (!recording.open(choices.recordPath, argv[1], reason)) {
            std::fprintf(stderr, "parvex: cannot record to '%s': %s\n", choices.recordPath.c_str(), reason.c_str());
            process.exit(1);
            return 1;
        }
    }
    // The window as asked, now that the machine has its picture's size.
    if (choices.scale > 0) window.resize(choices.scale * 256, choices.scale * 240);
    if (choices.fullscreen) window.setFullscreen(true);

    int status = 0;
    {
        const std::unique_ptr<BatteryFile> battery = openBatteryFile(*machine, argv[1], host.console);
        KeyBindings keys(settings, devices.keys);
        Player player(*machine, window, devices.stop, keys);
        if (devices.gamepads != nullptr) player.useGamepads(*devices.gamepads);
        if (choices.messages != nullptr) player.useMessages(*choices.messages);
        if (choices.frameGate != nullptr) player.useFrameGate(*choices.frameGate);
        if (battery != nullptr) player.useBatteryFile(*battery);
        if (recording.isOpen()) player.useRecording(recording);
        const Cartridge& cartridge = machine->cartridge();
        player.useSlots(StateSlots(argv[1], fnv1a64(cartridge.image.data(), cartridge.image.size()),
                                   choices.dataDirectory));
        if (!warnings.empty() && choices.messages != nullptr)
            choices.messages->show("Settings: " + std::to_string(warnings.size()) + " line" +
                                   (warnings.size() == 1 ? "" : "s") + " not used, see the terminal");
        status = player.run();
        std::string reason;
        if (!recording.close(player.framesPlayed(), reason))
            std::fprintf(stderr, "parvex: cannot write the recording '%s': %s\n", choices.recordPath.c_str(),
                         reason.c_str());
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
