#include "runner/Runner.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/Console.h"
#include "app/Emulator.h"
#include "app/HeadlessHost.h"
#include "app/Machine.h"
#include "cpu/CPU.h"
#include "cpu/Trace.h"
#include "input/Joypad.h"
#include "memory/Cartridge.h"
#include "ppu/PictureHash.h"
#include "runner/ImmediateProcess.h"
#include "runner/InputScript.h"
#include "runner/PngFile.h"
#include "runner/RunnerOptions.h"
#include "runner/WavRecorder.h"
#include "window/HeadlessWindow.h"

namespace parvex {

namespace {

constexpr uint64_t benchWarmUpFrames = 120;
constexpr int benchBatches = 5;
constexpr uint64_t benchDefaultFrames = 1000;

int fail(const char* format, const std::string& subject, int status) {
    std::fflush(stdout);
    std::fprintf(stderr, format, subject.c_str());
    return status;
}

int runTrace(Emulator& emulator, const RunnerOptions& options) {
    if (options.startPcGiven) emulator.cpu->pc = options.startPc;
    if (options.statusGiven) emulator.cpu->unpackStatus(options.status);
    std::FILE* out = std::fopen(options.tracePath.c_str(), "w");
    if (out == nullptr) return fail("parvex-run: cannot write trace '%s'\n", options.tracePath, 1);
    const bool ran = writeTrace(emulator, out, options.instructions);
    const bool written = std::fclose(out) == 0;
    if (!written) return fail("parvex-run: cannot write trace '%s'\n", options.tracePath, 1);
    return ran ? 0 : 1;
}

int runBench(Emulator& emulator, const RunnerOptions& options) {
    using Clock = std::chrono::steady_clock;
    const uint64_t frames = options.framesGiven ? options.frames : benchDefaultFrames;
    for (uint64_t i = 0; i < benchWarmUpFrames; ++i) emulator.emulateFrame();
    std::vector<double> secondsPerFrame;
    for (int batch = 0; batch < benchBatches; ++batch) {
        const auto start = Clock::now();
        for (uint64_t i = 0; i < frames; ++i) emulator.emulateFrame();
        const std::chrono::duration<double> took = Clock::now() - start;
        secondsPerFrame.push_back(took.count() / double(frames));
    }
    std::sort(secondsPerFrame.begin(), secondsPerFrame.end());
    const double median = secondsPerFrame[benchBatches / 2];
    std::printf("bench: %s\n", options.cartridge.c_str());
    std::printf("warm-up frames: %" PRIu64 ", batches: %d x %" PRIu64 " frames (median)\n", benchWarmUpFrames,
                benchBatches, frames);
    std::printf("frames per second: %.1f\n", 1.0 / median);
    std::printf("microseconds per frame: %.2f\n", median * 1e6);
    return 0;
}

}  // namespace

int runHeadless(const RunnerOptions& options) {
    InputScript script;
    std::string error;
    if (!options.inputPath.empty() && !script.load(options.inputPath, error))
        return fail("parvex-run: %s\n", error, 2);

    TickClock clock;
    ImmediateProcess process;
    HeldKeys port1;
    HeldKeys port2;
    PictureCatcher graphics;
    WavRecorder recorder(options.wavPath.empty() ? 0 : options.frames);
    SilentAudioStream silence;
    IAudioStream& audio = options.wavPath.empty() ? static_cast<IAudioStream&>(silence) : recorder;
    StdoutConsole console;
    HeadlessWindow window;
    const Host host{clock, process, port1, graphics, audio, console, nullptr};

    Machine machine(window, host, 0.0f);
    Emulator& emulator = machine.emulator();
    emulator.joypad2->keySource = &port2;
    if (machine.start(options.cartridge.c_str()) != Cartridge::Loaded) {
        std::fputs("Invalid ROM file! Shutting down...\n", stdout);
        return fail("parvex-run: '%s' is not a cartridge image this emulator can run\n", options.cartridge, 1);
    }

    std::string stateError;
    if (!options.loadStatePath.empty() && !machine.loadStateFile(options.loadStatePath, stateError))
        return fail("parvex-run: cannot load state %s\n", "'" + options.loadStatePath + "': " + stateError, 1);

    if (!options.tracePath.empty()) return runTrace(emulator, options);
    if (options.bench) return runBench(emulator, options);

    for (uint64_t frame = 0; frame < options.frames; ++frame) {
        script.apply(frame, port1, port2);
        graphics.catchNext = frame + 1 == options.frames;
        emulator.emulateFrame();
    }

    int status = 0;
    if (!options.saveStatePath.empty() && !machine.saveStateFile(options.saveStatePath, stateError))
        status = fail("parvex-run: cannot save state %s\n", "'" + options.saveStatePath + "': " + stateError, 1);
    if (!options.screenshotPath.empty() &&
        !writePng(options.screenshotPath, graphics.picture.data(), graphics.width, graphics.height))
        status = fail("parvex-run: cannot write screenshot '%s'\n", options.screenshotPath, 1);
    if (options.hash)
        std::printf("frame-hash %016" PRIx64 "\n", pictureHash(graphics.picture.data(), graphics.picture.size()));
    if (!options.wavPath.empty() && !recorder.write(options.wavPath))
        status = fail("parvex-run: cannot write '%s'\n", options.wavPath, 1);
    std::fflush(stdout);
    return status;
}

}  // namespace parvex
