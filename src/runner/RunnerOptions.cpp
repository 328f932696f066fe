/*
 * Turns the command line into RunnerOptions. One pass reads each argument, taking an option's
 * value from the following argument; checks made afterwards refuse combinations of options that do
 * not go together. File options come from the fileOptions table, which maps each name to a
 * RunnerOptions member. Errors come back as text for reportUsageError, which prints them with a
 * hint and returns status 2.
 */
#include "runner/RunnerOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/WavWriter.h"

namespace parvex {

const char* const runnerUsage =
    "usage: parvex-run [options] cartridge.nes\n"
    "Runs a cartridge headless: no window, no audio device, no waiting.\n"
    "  --frames N          run N frames (default 60)\n"
    "  --screenshot FILE   write the last frame as a 512x480 PNG\n"
    "  --hash              print the FNV-1a 64 hash of the last frame's pixels\n"
    "  --wav FILE          write every mixed sample as a mono 16-bit 44100 Hz WAV\n"
    "  --input FILE        button script: lines 'FRAME BUTTONS', e.g. '120 start',\n"
    "                      '130 right+a', '140 -'; '2:' before the buttons for port 2;\n"
    "                      'FRAME reset' and 'FRAME state BASE64' (parvex --record)\n"
    "  --trace FILE        run the processor alone and write one line per instruction\n"
    "  --start-pc HEX      with --trace: start at this address instead of the reset vector\n"
    "  --status HEX        with --trace: start with this status byte\n"
    "  --instructions N    with --trace: how many instructions (default 1000)\n"
    "  --load-state FILE   start from a saved state: applied after power-on, before the\n"
    "                      first frame (--input frames still count from that frame)\n"
    "  --save-state FILE   save the machine's state after the last frame\n"
    "  --battery FILE      the cartridge's battery RAM: loaded before the first frame when\n"
    "                      FILE exists (it must have the RAM's size), saved after the last;\n"
    "                      a --load-state state carries its own RAM, which then wins\n"
    "  --bench             measure frames per second (with --frames: frames per batch)\n"
    "  -h, --help          print this text\n"
    "  --version           print the version\n"
    "  --                  end of the options: what follows is the cartridge\n"
    "Numbers are decimal digits, HEX values hexadecimal digits, with no sign or prefix.\n"
    "Each output goes to a temporary file renamed over FILE when the run succeeds; a\n"
    "device or named pipe is written directly (a pipe waits for its reader, as a shell's\n"
    "redirection does).\n"
    "Exit status: 0 success, 1 the program stopped, the image was refused or a file could\n"
    "not be written (no output file is then changed), 2 usage error.\n";

namespace {

// Digits only: strtoull alone would also take leading spaces, a sign (negating the
// value) and, in base 16, a 0x prefix.
bool parseNumber(const char* text, int base, uint64_t max, uint64_t& value) {
    // An empty value is refused here: strtoull would otherwise accept it as 0, with `end` already
    // at the terminator.
    if (text == nullptr || *text == '\0') return false;
    const char* digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    // Example: "-5", " 7", "+7" and "0x1F" stop at the first character that is not a digit and are
    // refused; "1F" passes in base 16.
    if (text[std::strspn(text, digits)] != '\0') return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text, &end, base);
    // errno catches overflow past unsigned long long (ERANGE); `max` then bounds the value for the
    // option.
    if (errno != 0 || *end != '\0' || parsed > max) return false;
    value = parsed;
    return true;
}

const FileOption* findFileOption(const std::string& name) {
    // Exact match only: "--wav=out.wav" matches no entry and ends up reported as an unknown
    // option.
    for (const FileOption& option : fileOptions)
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

// Returns at the first problem, so `options` may then be partly filled.
ParseResult parseRunnerOptions(int argc, const char* const* argv, RunnerOptions& options) {
    auto fail = [](std::string error) { return ParseResult{false, std::move(error)}; };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        uint64_t number = 0;
        // After "--", no argument is looked up as an option.
        const FileOption* fileOption = optionsEnded ? nullptr : findFileOption(arg);
        // A lone "-" or any word not starting with a dash is the cartridge; a second such word is
        // an error.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (!options.cartridge.empty()) return fail("one cartridge only: '" + options.cartridge + "' and '" + arg + "'");
            options.cartridge = arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--hash") {
            options.hash = true;
        } else if (arg == "--bench") {
            options.bench = true;
        } else if (arg == "--frames" || arg == "--instructions") {
            // The value is always the next argument, even when it begins with a dash: "--frames
            // --hash" is refused as not a number, while "--wav --hash" names a file "--hash".
            if (next == nullptr) return fail(arg + " needs a number");
            // The accepted range is 1 to 100,000,000,000; 0 is refused.
            if (!parseNumber(next, 10, 100'000'000'000ull, number) || number == 0)
                return fail(arg + " needs a positive whole number, not '" + next + "'");
            if (arg == "--frames") {
                options.frames = number;
                options.framesGiven = true;
            } else {
                options.instructions = number;
            }
            // Skips the value just read, so it is not taken as the next argument.
            ++i;
        } else if (arg == "--start-pc" || arg == "--status") {
            if (next == nullptr) return fail(arg + " needs a hexadecimal value");
            // --start-pc accepts 0 to FFFF and --status 0 to FF; leading zeros are allowed, so
            // "00FF" is a valid status.
            const uint64_t max = arg == "--start-pc" ? 0xFFFF : 0xFF;
            if (!parseNumber(next, 16, max, number))
                return fail(arg + " needs a hexadecimal value up to " + (max == 0xFF ? "FF" : "FFFF") + ", not '" +
                            next + "'");
            if (arg == "--start-pc") {
                options.startPc = uint16_t(number);
                options.startPcGiven = true;
            } else {
                options.status = uint8_t(number);
                options.statusGiven = true;
            }
            ++i;
        } else if (fileOption != nullptr) {
            if (next == nullptr || *next == '\0') return fail(arg + " needs a file name");
            // A repeated file option keeps the last path given.
            options.*fileOption->path = next;
            ++i;
        } else {
            return fail("unknown option '" + arg + "'");
        }
    }
    // --help and --version skip every later check, so they work without a cartridge.
    if (options.help || options.version) return {true, ""};
    if (options.cartridge.empty()) return fail("no cartridge given");
    // --start-pc and --status only set the processor's starting registers for the processor-alone
    // trace.
    const bool traceOnly = options.startPcGiven || options.statusGiven;
    if (traceOnly && options.tracePath.empty()) return fail("--start-pc and --status go with --trace");
    if (!options.tracePath.empty() && (options.bench || !options.screenshotPath.empty() || options.hash ||
                                       !options.wavPath.empty() || !options.inputPath.empty()))
        return fail("--trace runs the processor alone; it does not go with frame options");
    if (options.bench && (!options.screenshotPath.empty() || options.hash || !options.wavPath.empty()))
        return fail("--bench does not go with --screenshot, --hash or --wav");
    // Checked from the frame count alone, so an overlong recording is refused before anything
    // runs.
    if (!options.wavPath.empty() && options.frames > WavWriter::maxFrames)
        return fail("--wav: " + std::to_string(options.frames) + " frames would pass the 4 GiB a WAV file holds (" +
                    std::to_string(WavWriter::maxFrames) + " frames at most)");
    if (!options.saveStatePath.empty() && (options.bench || !options.tracePath.empty()))
        return fail("--save-state saves after the last frame; it does not go with --trace or --bench");
    if (!options.batteryPath.empty() && (options.bench || !options.tracePath.empty()))
        return fail("--battery saves after the last frame; it does not go with --trace or --bench");
    return {true, ""};
}

int reportUsageError(const std::string& reason) {
    // Standard output is flushed so the error lands after anything already printed.
    std::fflush(stdout);
    std::fprintf(stderr, "parvex-run: %s\nTry 'parvex-run --help'.\n", reason.c_str());
    return 2;
}

}  // namespace parvex
