// One video frame: the processor runs scanline by scanline against a fractional
// cycle budget, the picture unit draws each visible line, the audio unit mixes the
// frame at line 261, and the frame is paced to frameSeconds.
#include <algorithm>
#include <cmath>

#include "app/Emulator.h"
#include "apu/APU.h"
#include "cpu/CPU.h"
#include "input/PressLatch.h"
#include "ppu/PPU.h"

namespace parvex {

namespace {
constexpr float cyclesPerLine = 113.666664f;    // 341/3 in single precision
constexpr float restOfLine241 = 112.666664f;    // after line 241's first slice of 1.0
constexpr float firstSliceOfLine241 = 1.0f;
constexpr float cyclesBeforeLastLine = 29667.0f;  // lines 0-260: 261 x 341/3
constexpr int visibleLines = 240;
constexpr int vblankLine = 241;
constexpr int lastLine = 261;
constexpr uint32_t overflowSprites = 8;
// The end of a frame is polled on the counter for this long; before it the thread rests.
// Rests end late by a fraction of a millisecond, so this margin keeps frames on time.
constexpr float pollingStretch = 0.002f;
}  // namespace

float Emulator::lineBudget(float length) const {
    const float debt = cycleTarget - float(cyclesDone);
    return debt + length;
}

void Emulator::nmiCheck() {
    if (!ppu->nmiRaised && ppu->nmiEnabled && ppu->vblank) {
        cpu->nmiPending = 1;
        ppu->nmiRaised = true;
    }
}

void Emulator::pollReset(bool resetHeld) {
    if (pressedOnce(resetHeld, f1Released)) reset();
}

// The counter alone decides when the frame has lasted its time; the rests only spare
// the processor, in whole milliseconds, until the last stretch.
void Emulator::pace() {
    updateElapsed();
    while (elapsedSeconds < frameSeconds) {
        const float remaining = frameSeconds - elapsedSeconds;
        if (remaining > pollingStretch)
            host.clock.wait(std::max(1u, uint32_t((remaining - pollingStretch) * 1000.0f)));
        updateElapsed();
    }
    frameStart = host.clock.queryPerformanceCounter();
}

void Emulator::emulateFrame(bool resetHeld) {
    pollReset(resetHeld);

    // Rebase: the debt stays, both counters stay small.
    uint32_t n = cyclesDone;
    if (cycleTarget >= 0.0f) {
        const uint32_t whole = uint32_t(std::floor(cycleTarget));
        if (whole < n) n = whole;
    }
    cyclesDone -= n;
    cycleTarget = cycleTarget - float(n);

    PPU& p = *ppu;
    p.nmiRaised = false;
    // A scanline counter (MMC3) sees one clock per line the picture unit renders,
    // lines 0-239 and 261, after that line's processor time: the rise of address line
    // 12 that some pattern fetch of the line makes, unless both tables are at $0000
    // with 8x8 sprites.
    const bool countsLines = cartridge->countsScanlines;
    const auto clockLine = [&] {
        if (!countsLines || (p.backgroundHidden && p.spritesHidden)) return;
        if (p.backgroundPatternBase != 0 || p.spritePatternBase != 0 || p.spriteHeight == 16)
            cartridge->mapper->clockScanline();
    };

    for (int line = 0; line < visibleLines; ++line) {
        cyclesDone += cpu->step(lineBudget(cyclesPerLine));
        cycleTarget = cycleTarget + cyclesPerLine;
        p.scanline = uint16_t(line);
        p.spritesOnLine = 0;
        if (!p.backgroundHidden) p.renderBackgroundLine();
        if (!p.spritesHidden) p.renderSpriteLine(false);
        if (!p.spritesHidden) p.renderSpriteLine(true);
        p.spriteOverflow = p.spritesOnLine >= overflowSprites;
        clockLine();
    }

    p.presentFrame();

    for (int line = visibleLines; line <= lastLine; ++line) {
        if (line == vblankLine) {
            p.vblank = true;
            cyclesDone += cpu->step(firstSliceOfLine241);
            cycleTarget = cycleTarget + firstSliceOfLine241;
            nmiCheck();
            cyclesDone += cpu->step(lineBudget(restOfLine241));
            cycleTarget = cycleTarget + restOfLine241;
        } else if (line == lastLine) {
            apu->runFrame();
            const float t = cyclesBeforeLastLine - float(cyclesDone);
            nmiCheck();
            const float budget = t + cyclesPerLine;
            p.sprite0Hit = false;
            p.vblank = false;
            cycleTarget = budget;
            cyclesDone = cpu->step(budget);
            clockLine();
        } else {
            nmiCheck();
            cyclesDone += cpu->step(lineBudget(cyclesPerLine));
            cycleTarget = cycleTarget + cyclesPerLine;
        }
    }

    pace();
}

}  // namespace parvex
