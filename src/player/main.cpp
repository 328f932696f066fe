// The emulator program: a window, sound through OpenAL, both controllers on the
// keyboard and on gamepads. Closing the window, SIGINT or SIGTERM end it in order.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/Console.h"
#include "host/HeadlessHost.h"
#include "host/Host.h"
#include "platform/OpenALStream.h"
#include "platform/RealProcess.h"
#include "platform/RenderWindow.h"
#include "platform/ScriptedGamepad.h"
#include "platform/SdlGamepads.h"
#include "platform/SdlGraphics.h"
#include "platform/SdlKeyNames.h"
#include "platform/SdlKeyState.h"
#include "platform/SdlScreenMessages.h"
#include "platform/SteadyClock.h"
#include "platform/StopSignals.h"
#include "player/CloseOrSignalStop.h"
#include "player/CommandLine.h"
#include "player/EntryPoint.h"
#include "player/FrameGate.h"
#include "player/PlayerSettings.h"
#include "player/UserDirectories.h"
#include "player/WindowPicture.h"

int main(int argc, char** argv) {
    using namespace parvex;
    CommandLine options;
    std::string usageError;
    if (!options.parse(argc, argv, usageError)) {
        std::fprintf(stderr, "parvex: %s\nTry 'parvex --help'.\n", usageError.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(CommandLine::helpText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("parvex %s\n", PARVEX_VERSION);
        return 0;
    }
    // The start-up counts the plain arguments as it always has.
    std::vector<char*> plain{argv[0]};
    for (std::string& argument : options.plain) plain.push_back(argument.data());
    plain.push_back(nullptr);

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
    window.attachGraphics(&graphics);
    WindowPicture picture(graphics.getDC(window.handle()));
    FrameGate screen(picture);
    SdlScreenMessages messages(graphics, window);
    OpenALStream audio;
    SilentAudioStream silence;
    // Every exit through the process (start-up failures, an invalid opcode) closes the
    // sound device first, as the end of main does for the others.
    process.releaseOnExit([&audio] { audio.close(); });
    StdoutConsole console;
    CloseOrSignalStop stop(window);
    const Host host{clock, screen, options.mute ? static_cast<IAudioStream&>(silence) : audio, console, "Parvex.txt"};

    PlayerChoices choices;
    const std::string settingsFolder = UserDirectories::config();
    if (!settingsFolder.empty()) choices.settingsPath = settingsFolder + "/" + SettingsFile::fileName;
    choices.names = {SdlKeyNames::code, SdlGamepads::inputCode};
    choices.applySettings = [&graphics, &gamepads](const PlayerSettings& settings) {
        PictureOptions look;
        look.aspect = settings.eightBySeven ? PictureOptions::Aspect::EightBySeven : PictureOptions::Aspect::Square;
        look.scaling = settings.integerScaling ? PictureOptions::Scaling::Integer : PictureOptions::Scaling::Nearest;
        graphics.setPictureOptions(look);
        for (int port = 0; port < SdlGamepads::ports; ++port) {
            const PlayerSettings::Port& bound = settings.ports[std::size_t(port)];
            SdlGamepads::Binding binding;
            binding.pad = bound.pad - 1;
            binding.inputs = bound.padInputs;
            gamepads.bind(port, binding);
        }
    };
    choices.messages = &messages;
    choices.frameGate = &screen;
    choices.dataDirectory = UserDirectories::data();
    choices.scale = options.scale;
    choices.fullscreen = options.fullscreen;
    choices.recordPath = options.recordPath;
    return runEntryPoint(int(plain.size()) - 1, plain.data(), window, host, {process, keys, &pads, stop}, choices);
}
