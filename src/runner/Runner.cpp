/*
 * Drives one headless run. It checks for path clashes, reads the input script and creates every
 * output as a temporary file. It then starts the machine and runs one mode (processor trace,
 * benchmark or frames), committing the outputs only when that mode returned 0. A path clash or bad
 * script gives status 2; every other failure gives 1.
 */
#include "runner/Runner.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <vector>

#include "files/BatteryFile.h"
#include "app/Emulator.h"
#include "app/Machine.h"
#include "cpu/CPU.h"
#include "cpu/Trace.h"
#include "files/AtomicFile.h"
#include "host/HeadlessHost.h"
#include "input/Joypad.h"
#include "memory/Cartridge.h"
#include "ppu/PPU.h"
#include "ppu/PictureHash.h"
#include "runner/InputScript.h"
#include "runner/OutputBuffer.h"
#include "runner/OutputFiles.h"
#include "runner/PathConflicts.h"
#include "runner/PngFile.h"
#include "runner/RunnerConsole.h"
#include "runner/RunnerOptions.h"
#include "runner/WavWriter.h"
#include "window/HeadlessWindow.h"

namespace parvex {

namespace {

constexpr uint64_t benchWarmUpFrames = 120;
constexpr int benchBatches = 5;
constexpr uint64_t benchDefaultFrames = 1000;

int fail(const std::string& reason, int status) {
    // Standard output is flushed first so the reason follows anything the run has already printed.
    std::fflush(stdout);
    std::fprintf(stderr, "parvex-run: %s\n", reason.c_str());
    return status;
}

int cannotWrite(const AtomicFile& file) { return fail("cannot write '" + file.path() + "': " + file.error(), 1); }

// What one run uses: the host services, the machine and the output files.
struct Run {
    const RunnerOptions& options;
    TickClock clock;
    HeadlessScreen screen;
    RunnerConsole console;
    HeadlessWindow window;
    OutputFiles outputs;
    // Members initialise in declaration order: `options` is bound and `outputs` built before any
    // add call uses them. Each pointer is null when its option was not given.
    AtomicFile* screenshotFile = outputs.add(options.screenshotPath);
    AtomicFile* wavFile = outputs.add(options.wavPath);
    AtomicFile* traceFile = outputs.add(options.tracePath);
    AtomicFile* stateFile = outputs.add(options.saveStatePath);
    AtomicFile* batteryFile = outputs.add(options.batteryPath);
    SilentAudioStream silence;
    std::optional<WavWriter> wav;

    explicit Run(const RunnerOptions& options) : options(options) {
        // The WAV writer needs its file, so it is made here, after the member initialisers have
        // run.
        if (wavFile != nullptr) wav.emplace(*wavFile);
    }
    // The machine's audio goes to the WAV writer when --wav was given and is dropped otherwise.
    IAudioStream& audio() { return wav ? static_cast<IAudioStream&>(*wav) : silence; }
};

int runTrace(Run& run, Emulator& emulator) {
    const RunnerOptions& options = run.options;
    if (options.startPcGiven) emulator.cpu->pc = options.startPc;
    if (options.statusGiven) emulator.cpu->unpackStatus(options.status);
    // The trace is buffered; flushing before the failure check makes sure write errors from the
    // last lines are seen.
    OutputBuffer out(*run.traceFile);
    const bool ran = writeTrace(emulator, out, options.instructions);
    out.flush();
    if (run.traceFile->failed()) return cannotWrite(*run.traceFile);
    // A file failure takes precedence over the trace's own result.
    return ran ? 0 : 1;
}

// A program stopped by an invalid opcode ends the run after its frame with status 1;
// its message is on standard output already.
int runBench(Run& run, Emulator& emulator) {
    using Clock = std::chrono::steady_clock;
    const RunnerOptions& options = run.options;
    const uint64_t frames = options.framesGiven ? options.frames : benchDefaultFrames;
    for (uint64_t i = 0; i < benchWarmUpFrames; ++i) {
        emulator.emulateFrame();
        if (emulator.cpu->stopped) return 1;
    }
    std::vector<double> secondsPerFrame;
    for (int batch = 0; batch < benchBatches; ++batch) {
        const auto start = Clock::now();
        for (uint64_t i = 0; i < frames; ++i) {
            emulator.emulateFrame();
            if (emulator.cpu->stopped) return 1;
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        secondsPerFrame.push_back(took.count() / double(frames));
    }
    std::sort(secondsPerFrame.begin(), secondsPerFrame.end());
    // With five sorted batches, index 2 is the median. Example: 1.9, 2.0, 2.1, 2.4 and 3.0 ms per
    // frame give 2.1 ms, about 476 frames per second.
    const double median = secondsPerFrame[benchBatches / 2];
    std::printf("bench: %s\n", options.cartridge.c_str());
    std::printf("warm-up frames: %" PRIu64 ", batches: %d x %" PRIu64 " frames (median)\n", benchWarmUpFrames,
                benchBatches, frames);
    std::printf("frames per second: %.1f\n", 1.0 / median);
    std::printf("microseconds per frame: %.2f\n", median * 1e6);
    return 0;
}

int runFrames(Run& run, Machine& machine, InputScript& script) {
    const RunnerOptions& options = run.options;
    Emulator& emulator = machine.emulator();
    // The WAV is told up front how many samples the run will mix: frames times samples per frame.
    if (run.wav && !run.wav->begin(options.frames * uint64_t(APU::samplesPerFrame))) return cannotWrite(*run.wavFile);
    for (uint64_t frame = 0; frame < options.frames; ++frame) {
        // A reset or a state loaded where the player's recording noted one.
        while (const InputScript::Event* event = script.nextEvent(frame)) {
            std::string reason;
            if (event->kind == InputScript::Event::Kind::Reset) {
                emulator.reset();
            } else if (!machine.loadState(event->state.data(), event->state.size(), reason)) {
                return fail(event->where + ": cannot load the state: " + reason, 1);
            }
        }
        script.apply(frame, emulator.joypad1->buttons, emulator.joypad2->buttons);
        emulator.emulateFrame();
        // Returning 1 here skips every later output, and runHeadless then discards the
        // temporaries.
        if (emulator.cpu->stopped) return 1;
        // A full disk ends the recording at once rather than after the last frame.
        if (run.wavFile != nullptr && run.wavFile->failed()) return cannotWrite(*run.wavFile);
    }

    // After the last frame the outputs are produced in this order: state, battery RAM, screenshot,
    // WAV close, then the hash line.
    if (run.stateFile != nullptr) {
        const std::vector<uint8_t> state = machine.saveState();
        if (!run.stateFile->write(state.data(), state.size())) return cannotWrite(*run.stateFile);
    }
    if (run.batteryFile != nullptr) {
        const std::span<uint8_t> battery = machine.cartridge().batteryRam();
        if (!run.batteryFile->write(battery.data(), battery.size())) return cannotWrite(*run.batteryFile);
    }
    // The last frame's picture is still the picture unit's.
    const uint32_t* picture = emulator.ppu->frame.data();
    if (run.screenshotFile != nullptr) {
        // Scale 2 doubles each side of the picture unit's frame.
        const std::vector<uint8_t> png = encodePng(picture, PPU::width, PPU::height, 2);
        if (png.empty()) return fail("cannot encode the screenshot for '" + options.screenshotPath + "'", 1);
        if (!run.screenshotFile->write(png.data(), png.size())) return cannotWrite(*run.screenshotFile);
    }
    // tooLong separates a recording that passed the WAV size limit from an ordinary write failure,
    // so each gets its own message.
    if (run.wav && !run.wav->finish()) {
        if (run.wav->tooLong())
            return fail("cannot write '" + options.wavPath + "': the recording passes the 4 GiB a WAV file holds", 1);
        return cannotWrite(*run.wavFile);
    }
    // Printed last, so the hash appears only once every file step has succeeded.
    if (options.hash) std::printf("frame-hash %016" PRIx64 "\n", frameHash(picture));
    return 0;
}

// Loads the cartridge and runs what the options ask; the outputs are still to be committed.
int runMachine(Run& run, InputScript& script) {
    const RunnerOptions& options = run.options;
    const Host host{run.clock, run.screen, run.audio(), run.console, nullptr};
    Machine machine(run.window, host, 0.0f);
    Emulator& emulator = machine.emulator();

    // Each refusal prints its message to standard output; only the unsupported-mapper case ends
    // without a line on standard error.
    const Reason refusal = machine.start(options.cartridge.c_str());
    switch (refusal.kind) {
        case Reason::Kind::None: break;
        case Reason::Kind::UnsupportedMapper:
            // The runner's own ending: it promises no wait.
            std::printf("%s\n", unsupportedMapperMessage(machine.cartridge().mapperNumber).c_str());
            return 1;
        case Reason::Kind::UnreadableFile: std::fputs(refusedImageMessage, stdout); return fail(refusal.text, 1);
        default:
            std::fputs(refusedImageMessage, stdout);
            return fail("'" + options.cartridge + "' is not a cartridge image this emulator can run", 1);
    }

    // The battery file first: a state loaded after it brings its own RAM.
    if (run.batteryFile != nullptr) {
        Cartridge& cartridge = machine.cartridge();
        // An empty battery RAM span means the cartridge has none, so the option is refused before
        // anything runs.
        if (cartridge.batteryRam().empty())
            return fail("--battery: '" + options.cartridge + "' has no battery RAM (its header's battery bit is clear)", 1);
        BatteryFile battery(options.batteryPath, cartridge.batteryRam(), cartridge.prgRamChanges);
        std::string reason;
        // Results other than Refused let the run continue with the RAM as it stands.
        if (battery.load(reason) == BatteryFile::Refused) return fail("cannot load battery file " + reason, 1);
    }

    std::string stateError;
    if (!options.loadStatePath.empty() && !machine.loadStateFile(options.loadStatePath, stateError))
        return fail("cannot load state '" + options.loadStatePath + "': " + stateError, 1);

    // A trace takes precedence over bench, and bench over frames; option parsing already refuses
    // most mixtures.
    if (run.traceFile != nullptr) return runTrace(run, emulator);
    if (options.bench) return runBench(run, emulator);
    return runFrames(run, machine, script);
}

}  // namespace

int runHeadless(const RunnerOptions& options) {
    const std::string conflict = findPathConflict(options);
    // A path clash is a usage error, status 2, reported before any file is created.
    if (!conflict.empty()) return reportUsageError(conflict);

    InputScript script;
    std::string error;
    // An unreadable or malformed script also gives status 2, still before any output exists.
    if (!options.inputPath.empty() && !script.load(options.inputPath, error)) return fail(error, 2);

    Run run(options);
    // Every temporary file is created before the machine starts, so an unwritable output costs no
    // emulation.
    if (!run.outputs.open()) return cannotWrite(*run.outputs.failure());
    int status = runMachine(run, script);
    if (status == 0 && !run.outputs.commit()) status = cannotWrite(*run.outputs.failure());
    // Any non-zero status discards the temporaries, including failures reported inside the modes.
    if (status != 0) run.outputs.discard();
    run.console.printSummary();
    std::fflush(stdout);
    return status;
}

}  // namespace parvex
