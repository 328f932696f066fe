// Save states through Machine: a run split by a saved state goes on exactly as the
// unbroken run, a loaded state saves back to the same bytes, and a refused state
// leaves the machine exactly as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "app/EmulatorState.h"
#include "apu/APU.h"
#include "apu/APU_DMC.h"
#include "apu/APU_Square.h"
#include "apu/APU_Triangle.h"
#include "cpu/CPU.h"
#include "input/Joypad.h"
#include "memory/Mapper4.h"
#include "ppu/PPU.h"
#include "ppu/PictureHash.h"
#include "state/Fnv1a.h"
#include "state/StateReader.h"
#include "state/StateWriter.h"

using namespace parvex;
using namespace parvex::test;

namespace {

using Bytes = std::vector<uint8_t>;

std::string built(const std::string& relative) { return std::string(PARVEX_BINARY_DIR) + "/" + relative; }
const std::string demo = built("roms/demo.nes");
const std::string demoTone = built("roms/demo_tone.nes");
const std::string busyUnrom = built("tests/state/state_busy_unrom.nes");
const std::string busyMapper1 = built("tests/state/state_busy_mapper1.nes");
const std::string mapper2 = built("tests/runner/mapper2.nes");
std::string mapperCartridge(const std::string& name) { return built("tests/mappers/" + name + ".nes"); }
// The latch of the free-running IRQ of mapper4_free_irq.nes.
constexpr uint8_t freeRunningLatch = 37;

constexpr uint16_t inNmiFlag = 0x0000;  // set by the busy cartridges while their NMI handler runs

APU_DMC& dmcOf(Emulator& emulator) { return static_cast<APU_DMC&>(*emulator.apu->channels[4]); }

bool midSample(Emulator& emulator) {
    const APU_DMC& dmc = dmcOf(emulator);
    return dmc.bytesRemaining > 0 && dmc.bytesRemaining < dmc.sampleLength;
}

// A powered-on machine whose buttons change with the frame number, so that a run
// resumed from a state at frame N is fed exactly what the unbroken run was.
class ScriptedMachine {
public:
    explicit ScriptedMachine(const std::string& rom) {
        loaded = t.loadFile(rom);
        t.powerOn();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i, ++frame) {
            const uint8_t held = uint8_t((frame / 7) * 37u % 256u);
            t.emulator->setButtons(held, held);
            t.emulator->emulateFrame();
        }
    }
    uint64_t hash() const { return frameHash(t.frame().data()); }
    Bytes save() const { return t.machine.saveState(); }
    bool load(const Bytes& state, std::string& reason) { return t.machine.loadState(state.data(), state.size(), reason); }
    Emulator& emulator() { return *t.emulator; }

    TestMachine t;
    bool loaded = false;
    int frame = 0;
};

// The checksum a state carries in its last 8 bytes, recomputed after an edit.
void reseal(Bytes& state) {
    const std::size_t body = state.size() - 8;
    const uint64_t sum = fnv1a64(state.data(), body);
    for (int i = 0; i < 8; ++i) state[body + i] = uint8_t(sum >> (8 * i));
}

void putLittleEndian(Bytes& state, std::size_t offset, uint64_t value, int size) {
    for (int i = 0; i < size; ++i) state[offset + i] = uint8_t(value >> (8 * i));
}

// ---------------------------------------------------------------------------------
// Split runs: N frames, save, and a new machine loading the state for M more frames,
// against one machine running N + M frames.

enum class AtSplit { anything, midSample, insideNmi, irqMidCount };

// MMC3's counter between its reload and its IRQ.
bool irqMidCount(Emulator& emulator) {
    const uint8_t count = static_cast<const Mapper4&>(*emulator.cartridge->mapper).counter();
    return count > 0 && count < freeRunningLatch;
}

struct SplitCase {
    const char* name;
    std::string rom;
    int splitAfter;  // N, or for midSample the first frame to look from
    int thenRun;     // M
    AtSplit at;
};

class SplitRun : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitRun, GoesOnAsTheUnbrokenRun) {
    const SplitCase& c = GetParam();
    ScriptedMachine whole(c.rom);
    ASSERT_TRUE(whole.loaded) << c.rom;
    whole.frames(c.splitAfter);
    if (c.at == AtSplit::midSample) {
        // The first frame end from here that falls inside a delta-modulation sample.
        for (int guard = 0; guard < 600 && !midSample(whole.emulator()); ++guard) whole.frames(1);
        ASSERT_TRUE(midSample(whole.emulator()));
    }
    if (c.at == AtSplit::irqMidCount) {
        for (int guard = 0; guard < 60 && !irqMidCount(whole.emulator()); ++guard) whole.frames(1);
        ASSERT_TRUE(irqMidCount(whole.emulator()));
    }
    if (c.at == AtSplit::insideNmi) {
        ASSERT_EQ(whole.emulator().cartridge->ram[inNmiFlag], 1) << "the frame ended outside the NMI handler";
        ASSERT_TRUE(midSample(whole.emulator()));
    }
    const Bytes state = whole.save();
    const std::size_t samplesBefore = whole.t.audio.samples.size();
    whole.frames(c.thenRun);

    ScriptedMachine resumed(c.rom);
    resumed.frame = whole.frame - c.thenRun;
    std::string reason;
    ASSERT_TRUE(resumed.load(state, reason)) << reason;
    EXPECT_EQ(resumed.save(), state) << "a loaded state saves back differently";
    resumed.frames(c.thenRun);

    EXPECT_EQ(resumed.hash(), whole.hash());
    const std::vector<int16_t> tail(whole.t.audio.samples.begin() + std::ptrdiff_t(samplesBefore),
                                    whole.t.audio.samples.end());
    EXPECT_EQ(resumed.t.audio.samples, tail);
    EXPECT_EQ(resumed.save(), whole.save()) << "the two machines differ after the resumed frames";
}

INSTANTIATE_TEST_SUITE_P(
    Cartridges, SplitRun,
    testing::Values(SplitCase{"demoInsideTheKick", demo, 60, 90, AtSplit::midSample},
                    SplitCase{"demoAtPowerOn", demo, 0, 30, AtSplit::anything},
                    SplitCase{"demoTone", demoTone, 45, 30, AtSplit::anything},
                    SplitCase{"busyUnromInsideNmi", busyUnrom, 37, 60, AtSplit::insideNmi},
                    SplitCase{"busyMapper1InsideNmi", busyMapper1, 20, 60, AtSplit::insideNmi},
                    SplitCase{"mapper2", mapper2, 5, 10, AtSplit::anything},
                    SplitCase{"mmc1", mapperCartridge("mapper1"), 3, 30, AtSplit::anything},
                    SplitCase{"cnrom", mapperCartridge("mapper3"), 3, 30, AtSplit::anything},
                    SplitCase{"mmc3WhileItTests", mapperCartridge("mapper4"), 0, 30, AtSplit::anything},
                    SplitCase{"mmc3Split", mapperCartridge("mapper4"), 20, 30, AtSplit::anything},
                    SplitCase{"mmc3IrqMidCount", mapperCartridge("mapper4_free_irq"), 20, 45, AtSplit::irqMidCount},
                    SplitCase{"axrom", mapperCartridge("mapper7"), 3, 30, AtSplit::anything},
                    SplitCase{"mmc2", mapperCartridge("mapper9"), 3, 30, AtSplit::anything},
                    SplitCase{"mmc4", mapperCartridge("mapper10"), 3, 30, AtSplit::anything},
                    SplitCase{"colorDreams", mapperCartridge("mapper11"), 3, 30, AtSplit::anything},
                    SplitCase{"unrom512", mapperCartridge("mapper30"), 3, 30, AtSplit::anything},
                    SplitCase{"bnrom", mapperCartridge("mapper34_bnrom"), 3, 30, AtSplit::anything},
                    SplitCase{"nina001", mapperCartridge("mapper34_nina"), 3, 30, AtSplit::anything},
                    SplitCase{"gxrom", mapperCartridge("mapper66"), 3, 30, AtSplit::anything},
                    SplitCase{"camerica", mapperCartridge("mapper71"), 3, 30, AtSplit::anything}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------
// Refused states: each is refused with its reason, the machine saves the same bytes
// as before the attempt, and it runs on frame for frame as a twin that saw no load.

constexpr int framesBefore = 30;
constexpr int framesAfter = 20;

void expectRefusedAndUnchanged(ScriptedMachine& machine, ScriptedMachine& twin, const Bytes& hostile, const std::string& reasonHas) {
    const Bytes before = machine.save();
    std::string reason;
    EXPECT_FALSE(machine.load(hostile, reason));
    EXPECT_NE(reason.find(reasonHas), std::string::npos) << "reason: " << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << "reason: " << reason;
    EXPECT_EQ(machine.save(), before);
    machine.frames(framesAfter);
    twin.frames(framesAfter);
    EXPECT_EQ(machine.hash(), twin.hash());
    EXPECT_EQ(machine.t.audio.samples, twin.t.audio.samples);
}

struct EnvelopeCase {
    const char* name;
    std::function<Bytes(const Bytes& state)> spoil;
    std::string reasonHas;
};

class RefusedEnvelope : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(RefusedEnvelope, LeavesTheMachineAsItWas) {
    ScriptedMachine machine(busyUnrom);
    ScriptedMachine twin(busyUnrom);
    machine.frames(framesBefore);
    twin.frames(framesBefore);
    expectRefusedAndUnchanged(machine, twin, GetParam().spoil(machine.save()), GetParam().reasonHas);
}

Bytes truncated(const Bytes& state, std::size_t size) { return Bytes(state.begin(), state.begin() + std::ptrdiff_t(size)); }

Bytes flipped(const Bytes& state, std::size_t offset) {
    Bytes copy = state;
    copy[offset] ^= 0x20;
    return copy;
}

Bytes stateOf(const std::string& rom, int frames) {
    ScriptedMachine other(rom);
    other.frames(frames);
    return other.save();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedEnvelope,
    testing::Values(
        EnvelopeCase{"empty", [](const Bytes&) { return Bytes(); }, "the state is empty"},
        EnvelopeCase{"magicOnly", [](const Bytes& s) { return truncated(s, 8); }, "the state ends early (8 bytes)"},
        EnvelopeCase{"headerCut", [](const Bytes& s) { return truncated(s, 20); }, "the state ends early (20 bytes)"},
        EnvelopeCase{"halfOfIt", [](const Bytes& s) { return truncated(s, s.size() / 2); }, "the state ends early"},
        EnvelopeCase{"lastByteMissing", [](const Bytes& s) { return truncated(s, s.size() - 1); },
                     "the state ends early"},
        EnvelopeCase{"byteAppended",
                     [](const Bytes& s) {
                         Bytes longer = s;
                         longer.push_back(0);
                         return longer;
                     },
                     "the state has bytes past its end"},
        EnvelopeCase{"notAState", [](const Bytes& s) { return flipped(s, 0); }, "not a Parvex state file"},
        EnvelopeCase{"flippedInCartridgeHash", [](const Bytes& s) { return flipped(s, 17); }, "checksum mismatch"},
        EnvelopeCase{"flippedInPayload", [](const Bytes& s) { return flipped(s, s.size() / 2); }, "checksum mismatch"},
        EnvelopeCase{"flippedInChecksum", [](const Bytes& s) { return flipped(s, s.size() - 1); }, "checksum mismatch"},
        EnvelopeCase{"otherVersion",
                     [](const Bytes& s) {
                         Bytes other = s;
                         putLittleEndian(other, 8, 3, 4);
                         reseal(other);
                         return other;
                     },
                     "state format version 3; this program reads versions 1 to 2"},
        EnvelopeCase{"otherCartridge", [](const Bytes&) { return stateOf(busyMapper1, framesBefore); },
                     "the state was saved from another cartridge"},
        EnvelopeCase{"stateOfTheDemo", [](const Bytes&) { return stateOf(demo, framesBefore); },
                     "the state was saved from another cartridge"}),
    [](const testing::TestParamInfo<EnvelopeCase>& info) { return std::string(info.param.name); });

// Every 1009th byte flipped in turn: each spoiled state is refused, none changes
// the machine.
TEST(RefusedState, AnyFlippedByteIsRefused) {
    ScriptedMachine machine(busyUnrom);
    machine.frames(framesBefore);
    const Bytes state = machine.save();
    for (std::size_t offset = 0; offset < state.size(); offset += 1009) {
        std::string reason;
        EXPECT_FALSE(machine.load(flipped(state, offset), reason)) << "offset " << offset;
        EXPECT_FALSE(reason.empty());
    }
    EXPECT_EQ(machine.save(), state);
}

// Values no register write can produce, in an otherwise sound state with a valid
// checksum: each field is found by nudging it to another legal value and seeing which
// bytes of the state change, then given the impossible value.
struct FieldCase {
    const char* name;
    std::function<void(Emulator&)> nudge;
    int width;  // bytes of the field
    uint64_t impossible;
    std::string reasonHas;
    int offsetShift = 0;  // from the first changed byte to the field's first
};

class RefusedField : public testing::TestWithParam<FieldCase> {};

TEST_P(RefusedField, LeavesTheMachineAsItWas) {
    const FieldCase& c = GetParam();
    ScriptedMachine machine(busyUnrom);
    ScriptedMachine twin(busyUnrom);
    machine.frames(framesBefore);
    twin.frames(framesBefore);
    const Bytes state = machine.save();

    c.nudge(machine.emulator());
    const Bytes nudged = machine.save();
    std::string reason;
    ASSERT_TRUE(machine.load(state, reason)) << reason;
    ASSERT_EQ(nudged.size(), state.size());
    std::size_t offset = 0;
    while (offset < state.size() && nudged[offset] == state[offset]) ++offset;
    ASSERT_LT(offset, state.size() - 8) << "the nudge changed nothing";
    offset = std::size_t(std::ptrdiff_t(offset) + c.offsetShift);

    Bytes hostile = state;
    putLittleEndian(hostile, offset, c.impossible, c.width);
    reseal(hostile);
    expectRefusedAndUnchanged(machine, twin, hostile, c.reasonHas);
}

uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedField,
    testing::Values(
        FieldCase{"programPagePastTheImage",
                  [](Emulator& e) { e.cartridge->cpuPages[0] = e.cartridge->prgRomPages[5]; }, 2, 16,
                  "impossible program page number"},
        FieldCase{"programPageMissing", [](Emulator& e) { e.cartridge->cpuPages[0] = e.cartridge->prgRomPages[5]; },
                  2, 0xFFFF, "impossible program page number"},
        FieldCase{"characterPagePastTheImage",
                  [](Emulator& e) { e.cartridge->ppuPages[3] = e.cartridge->chrRomPages[40]; }, 2, 256,
                  "impossible character page number"},
        FieldCase{"cartridgeRamOfAnotherSize", [](Emulator& e) { e.cartridge->ram[0] ^= 1; }, 4, 4096,
                  "impossible cartridge RAM block", -4},
        FieldCase{"mirroring", [](Emulator& e) { e.cartridge->mirroring ^= 1; }, 4, 5, "impossible mirroring"},
        FieldCase{"irqLineOfTwo", [](Emulator& e) { e.cpu->irqLine ^= 1; }, 1, 2, "impossible IRQ line"},
        FieldCase{"ramBankPastTheRam", [](Emulator& e) { e.cartridge->prgRamBank ^= 0x2000; }, 4, 0x2000,
                  "impossible RAM bank at $6000"},
        FieldCase{"ramBankInsideAWindow", [](Emulator& e) { e.cartridge->prgRamBank ^= 0x2000; }, 4, 0x10,
                  "impossible RAM bank at $6000"},
        FieldCase{"nametableBase", [](Emulator& e) { e.ppu->nametableBase ^= 0x0400; }, 2, 0x3000,
                  "impossible nametable base", -1},
        FieldCase{"spriteHeight", [](Emulator& e) { e.ppu->spriteHeight ^= 24; }, 1, 12, "impossible sprite height"},
        FieldCase{"flagOfTwo", [](Emulator& e) { e.ppu->vblank = !e.ppu->vblank; }, 1, 2,
                  "impossible vertical blank flag"},
        FieldCase{"carryOfTwo", [](Emulator& e) { e.cpu->carryFlag ^= 1; }, 1, 2, "impossible carry flag"},
        FieldCase{"triangleStep",
                  [](Emulator& e) {
                      auto& t = static_cast<APU_Triangle&>(*e.apu->channels[2]);
                      t.sequencePos = (t.sequencePos + 1) & 31;
                  },
                  4, 32, "impossible triangle sequence position"},
        FieldCase{"sweepShift",
                  [](Emulator& e) {
                      auto& s = static_cast<APU_Square&>(*e.apu->channels[0]);
                      s.sweepShift ^= 1;
                  },
                  4, 40, "impossible sweep shift"},
        FieldCase{"deltaLevel", [](Emulator& e) { dmcOf(e).outputLevel ^= 2; }, 4, 0x80000000u,
                  "impossible delta level"},
        FieldCase{"cycleTargetNotANumber", [](Emulator& e) { e.cycleTarget = std::nextafter(e.cycleTarget, 1e9f); }, 4, floatBits(NAN),
                  "impossible cycle target"},
        FieldCase{"cycleTargetHuge", [](Emulator& e) { e.cycleTarget = std::nextafter(e.cycleTarget, 1e9f); }, 4, floatBits(1e30f),
                  "impossible cycle target"},
        FieldCase{"controllerStrobe", [](Emulator& e) { e.joypad2->strobe ^= 1; }, 1, 7,
                  "impossible controller strobe"}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// Random values in the field-dense ends of a resealed state (the scheduler and the
// start of the picture unit; page tables, audio unit, processor and controllers):
// each is refused and changes nothing, or is loaded and runs without a fault (the
// sanitizers watch the second case).
TEST(RefusedState, RandomFieldValuesNeverFault) {
    ScriptedMachine machine(mapper2);
    machine.frames(10);
    const Bytes state = machine.save();
    constexpr std::size_t header = 24;
    constexpr std::size_t denseHead = 48;
    constexpr std::size_t denseTail = 3200;
    const std::size_t payloadEnd = state.size() - 8;
    ASSERT_GT(payloadEnd, header + denseHead + denseTail);
    uint32_t random = 12345;
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        random = random * 1103515245u + 12345u;
        const std::size_t pick = (random >> 8) % (denseHead + denseTail);
        const std::size_t offset = pick < denseHead ? header + pick : payloadEnd - denseTail + (pick - denseHead);
        Bytes hostile = state;
        hostile[offset] = uint8_t(random >> 24);
        if (hostile[offset] == state[offset]) hostile[offset] ^= 0x80;
        reseal(hostile);
        std::string reason;
        if (machine.load(hostile, reason)) {
            ++accepted;
            machine.frames(1);
        } else {
            EXPECT_EQ(machine.save(), state) << "offset " << offset << ": " << reason;
        }
        ASSERT_TRUE(machine.load(state, reason)) << reason;
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 400);
}

TEST(RefusedState, NothingToLoadIntoWithoutACartridge) {
    TestMachine empty;
    const Bytes state = stateOf(busyUnrom, 3);
    std::string reason;
    EXPECT_FALSE(empty.machine.loadState(state.data(), state.size(), reason));
    EXPECT_EQ(reason, "no cartridge is running");
    EXPECT_TRUE(empty.machine.saveState().empty());
    EXPECT_FALSE(empty.machine.saveStateFile(std::string(PARVEX_TEST_BINARY_DIR) + "/never.state", reason));
    EXPECT_EQ(reason, "no cartridge is running");
}

// ---------------------------------------------------------------------------------
// Coverage: one `serialize` per unit walks saving and loading alike, so every byte
// the writer puts down the reader takes back into the same field. Walked here with
// the two archives directly, below the file's header and checksum.

constexpr std::size_t payloadStart = 24;
constexpr std::size_t payloadTrailer = 8;

Bytes payloadOf(const Bytes& state) {
    return Bytes(state.begin() + payloadStart, state.end() - std::ptrdiff_t(payloadTrailer));
}

Bytes walkSaving(Emulator& emulator) {
    StateWriter writer(Machine::stateFormatVersion);
    emulator.serialize(writer);
    return writer.data();
}

// Machine::loadState's two passes over a bare payload; the reason, or empty when applied.
std::string walkLoading(Emulator& emulator, const Bytes& payload) {
    StateReader check(payload.data(), payload.size(), StateReader::Mode::Check, Machine::stateFormatVersion);
    emulator.serialize(check);
    check.expectEnd();
    if (check.failed()) return check.failure();
    StateReader apply(payload.data(), payload.size(), StateReader::Mode::Apply, Machine::stateFormatVersion);
    emulator.serialize(apply);
    return {};
}

// Bytes lo..hi-1 of the payload changed together; a refused change is split in two
// until each refused byte stands alone. A change that loads saves back to exactly the
// changed bytes: no byte is read and then dropped, none saved from elsewhere. (A
// refused change ends in the check pass, which stores nothing: see below.)
struct Coverage {
    Emulator& emulator;
    Bytes payload;
    std::size_t loaded = 0;
    std::size_t refused = 0;

    void change(std::size_t lo, std::size_t hi) {
        for (std::size_t i = lo; i < hi; ++i) payload[i] ^= 0x01;
    }
    void walk(std::size_t lo, std::size_t hi) {
        if (testing::Test::HasFatalFailure()) return;
        change(lo, hi);
        const std::string reason = walkLoading(emulator, payload);
        if (reason.empty()) {
            ASSERT_EQ(walkSaving(emulator), payload) << "bytes " << lo << "-" << hi - 1 << " are not saved back as loaded";
            loaded += hi - lo;
        }
        change(lo, hi);
        if (reason.empty()) {
            ASSERT_EQ(walkLoading(emulator, payload), "");
        } else if (hi - lo == 1) {
            ++refused;
        } else {
            const std::size_t middle = lo + (hi - lo) / 2;
            walk(lo, middle);
            walk(middle, hi);
        }
    }
};

TEST(StateCoverage, EveryByteLoadsIntoTheFieldItWasSavedFrom) {
    for (const std::string& rom : {busyUnrom, mapper2}) {
        ScriptedMachine machine(rom);
        machine.frames(framesBefore);
        Coverage coverage{machine.emulator(), walkSaving(machine.emulator())};
        ASSERT_EQ(coverage.payload, payloadOf(machine.save())) << rom;
        coverage.walk(0, coverage.payload.size());
        EXPECT_EQ(walkSaving(machine.emulator()), coverage.payload) << rom;
        EXPECT_EQ(coverage.loaded + coverage.refused, coverage.payload.size()) << rom;
        EXPECT_GT(coverage.loaded, coverage.payload.size() / 2) << rom;
    }
}

// The check pass reads a whole, valid state and stores nothing; the apply pass then
// makes the machine save exactly that state.
TEST(StateCoverage, CheckingStoresNothing) {
    ScriptedMachine machine(busyUnrom);
    machine.frames(framesBefore);
    const Bytes before = walkSaving(machine.emulator());
    const Bytes other = payloadOf(stateOf(busyUnrom, 12));
    ASSERT_NE(other, before);

    StateReader check(other.data(), other.size(), StateReader::Mode::Check, Machine::stateFormatVersion);
    machine.emulator().serialize(check);
    check.expectEnd();
    ASSERT_FALSE(check.failed()) << check.failure();
    EXPECT_EQ(walkSaving(machine.emulator()), before);

    StateReader apply(other.data(), other.size(), StateReader::Mode::Apply, Machine::stateFormatVersion);
    machine.emulator().serialize(apply);
    EXPECT_FALSE(apply.failed()) << apply.failure();
    EXPECT_EQ(walkSaving(machine.emulator()), other);
}

// ---------------------------------------------------------------------------------
// State files.

std::string testFile(const std::string& name) {
    const std::string path = std::string(PARVEX_TEST_BINARY_DIR) + "/" + name;
    std::remove(path.c_str());
    return path;
}

Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

TEST(StateFile, HoldsTheSavedBytesAndLoadsBack) {
    ScriptedMachine machine(busyUnrom);
    machine.frames(12);
    const std::string path = testFile("round_trip.state");
    std::string reason;
    ASSERT_TRUE(machine.t.machine.saveStateFile(path, reason)) << reason;
    const Bytes state = machine.save();
    EXPECT_EQ(readFile(path), state);

    // Saved again over itself later on: the file is the new state whole.
    machine.frames(5);
    ASSERT_TRUE(machine.t.machine.saveStateFile(path, reason)) << reason;
    EXPECT_EQ(readFile(path), machine.save());

    ScriptedMachine resumed(busyUnrom);
    ASSERT_TRUE(resumed.t.machine.loadStateFile(path, reason)) << reason;
    EXPECT_EQ(resumed.save(), machine.save());
}

TEST(StateFile, RefusesWhatIsNotAStateFile) {
    ScriptedMachine machine(busyUnrom);
    machine.frames(3);
    const Bytes before = machine.save();

    const std::string fifo = testFile("pipe.state");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = testFile("large.state");
    {
        std::ofstream file(large, std::ios::binary);
    }
    ASSERT_EQ(truncate(large.c_str(), 17 << 20), 0);

    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {testFile("missing.state"), "No such file or directory"},
        {PARVEX_TEST_BINARY_DIR, "not a regular file"},
        {fifo, "not a regular file"},  // and no wait for a writer
        {large, "too large to be a state file"},
        {demo, "not a Parvex state file"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(machine.t.machine.loadStateFile(c.path, reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    EXPECT_EQ(machine.save(), before);
    std::remove(fifo.c_str());
    std::remove(large.c_str());
}

TEST(StateFile, AFailedSaveSaysWhy) {
    ScriptedMachine machine(busyUnrom);
    std::string reason;
    EXPECT_FALSE(machine.t.machine.saveStateFile(std::string(PARVEX_TEST_BINARY_DIR) + "/no/such/dir.state", reason));
    EXPECT_EQ(reason, "No such file or directory");
}

// ---------------------------------------------------------------------------------
// Format version 1, without the mappers' registers, the IRQ input and the cartridge
// RAM's switches: its files still load for mappers 0 and 2 and go on as the unbroken
// run; for other mappers they are refused. The version-1 bytes are what the unit
// templates write for that version (the same layout the program of version 1 wrote).

Bytes versionOneState(ScriptedMachine& machine) {
    StateWriter writer(1);
    machine.emulator().serialize(writer);
    const Bytes current = machine.save();
    const Bytes& payload = writer.data();
    Bytes state(payloadStart + payload.size() + payloadTrailer);
    std::copy_n(current.begin(), payloadStart, state.begin());
    std::copy(payload.begin(), payload.end(), state.begin() + payloadStart);
    putLittleEndian(state, 8, 1, 4);
    putLittleEndian(state, 12, payload.size(), 4);
    reseal(state);
    return state;
}

TEST(VersionOneState, LoadsForMappers0And2AndGoesOn) {
    for (const std::string& rom : {demo, mapper2, busyUnrom}) {
        SCOPED_TRACE(rom);
        ScriptedMachine whole(rom);
        whole.frames(37);
        const Bytes state = versionOneState(whole);
        EXPECT_LT(state.size(), whole.save().size());
        whole.frames(25);

        ScriptedMachine resumed(rom);
        resumed.frame = 37;
        std::string reason;
        ASSERT_TRUE(resumed.load(state, reason)) << reason;
        resumed.frames(25);
        EXPECT_EQ(resumed.hash(), whole.hash());
        EXPECT_EQ(resumed.save(), whole.save());
    }
}

TEST(VersionOneState, IsRefusedForMappersWithRegisters) {
    for (const auto& [rom, number] : {std::pair{busyMapper1, 1}, std::pair{mapperCartridge("mapper4"), 4},
                                      std::pair{mapperCartridge("mapper3"), 3}}) {
        ScriptedMachine machine(rom);
        machine.frames(5);
        const Bytes before = machine.save();
        std::string reason;
        EXPECT_FALSE(machine.load(versionOneState(machine), reason)) << rom;
        EXPECT_EQ(reason, "a state of format version 1 holds none of mapper " + std::to_string(number) + "'s registers");
        EXPECT_EQ(machine.save(), before);
    }
}

}  // namespace
