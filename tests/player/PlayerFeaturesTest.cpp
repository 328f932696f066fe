// The player's slots, rewind, fast forward, frame advance, screenshots, recordings and
// messages, on the demo cartridge with fakes for the host and the default keys.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TestKeyboard.h"
#include "TestMachine.h"
#include "cpu/CPU.h"
#include "host/ScreenMessages.h"
#include "input/Joypad.h"
#include "player/InputRecording.h"
#include "player/KeyBindings.h"
#include "player/Player.h"
#include "player/StateSlots.h"
#include "player/StopRequest.h"
#include "ppu/PictureHash.h"
#include "runner/PngFile.h"

using namespace parvex;
using namespace parvex::test;

namespace {

namespace fs = std::filesystem;

// Key codes the default settings bind, as the tests below use them: backspace rewinds, tab
// fast-forwards, N advances a frame and F12 takes a screenshot. Other codes appear inline with
// their key named beside them.
constexpr int backspace = 8;
constexpr int tab = 9;
constexpr int letterN = 'N';
constexpr int f12 = 123;

struct NeverStop final : IStopRequest {
    // The same -1 on every call, whatever the player has done.
    int exitStatus() override { return -1; }
};

// What the player said on screen, in order.
struct HeardMessages final : IScreenMessages {
    // Pop-up messages and the status line are kept apart, so tests can check each sequence on its
    // own. refresh does nothing.
    std::vector<std::string> shown;
    std::vector<std::string> statuses;
    void show(std::string_view text) override { shown.emplace_back(text); }
    void setStatus(std::string_view text) override { statuses.emplace_back(text); }
    void refresh() override {}
};

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class PlayerFeaturesTest : public testing::Test {
protected:
    // One player with its fakes. The player holds references to m.machine, m.window, stop and
    // bindings, so those members are declared, and therefore built, before it.
    struct Run {
        TestMachine m;
        TestKeyboard keys;
        KeyBindings bindings{defaultSettings(), keys};
        NeverStop stop;
        HeardMessages messages;
        Player player{m.machine, m.window, stop, bindings};

        // The demo is loaded and powered on before any turn. Messages are attached before the
        // first turn, so every message is heard.
        Run() {
            EXPECT_TRUE(m.loadFile(demo()));
            m.powerOn();
            player.useMessages(messages);
        }
        void turns(int count) {
            for (int i = 0; i < count; ++i) player.turn();
        }
        // The key is down for exactly one turn, so the player sees one press and one release.
        void press(int key) {
            keys.set(key, true);
            player.turn();
            keys.set(key, false);
        }
        // Held for `count` turns.
        void hold(int key, int count) {
            keys.set(key, true);
            turns(count);
            keys.set(key, false);
        }
    };

    static std::string demo() { return std::string(PARVEX_ROMS_DIR) + "/demo.nes"; }

    // Captures stdout for each test, so the player's printed lines can be inspected. TearDown
    // takes the capture so each capture is ended.
    void SetUp() override {
        fs::remove_all(directory);
        fs::create_directories(directory);
        testing::internal::CaptureStdout();
    }
    void TearDown() override {
        testing::internal::GetCapturedStdout();
        fs::remove_all(directory);
    }

    // A folder of each test's own: the tests run side by side.
    const fs::path directory =
        fs::path(PARVEX_TEST_BINARY_DIR) /
        ("player-features-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
};

// The last count samples. count must not exceed the size.
std::vector<int16_t> lastSamples(const std::vector<int16_t>& samples, std::size_t count) {
    return {samples.end() - std::ptrdiff_t(count), samples.end()};
}

// Rewinding N frames leaves exactly the machine saved N frames ago, and play goes on
// from there in picture and sound as from that saved machine.
TEST_F(PlayerFeaturesTest, RewindingNFramesEqualsLoadingTheStateOfNFramesAgo) {
    // Three depths, all within the 200 frames played below.
    for (const int back : {1, 10, 150}) {
        SCOPED_TRACE(back);
        Run run;
        std::vector<std::vector<uint8_t>> saved;
        for (int frame = 0; frame < 200; ++frame) {
            // saved[k] is the machine before turn k. After 200 turns, saved[200 - back] is the
            // machine back frames ago: back 1 gives saved[199].
            saved.push_back(run.m.machine.saveState());
            // Buttons change now and then, as a player's would.
            run.keys.set('Z', frame % 50 < 20);
            run.keys.set(39, frame % 70 > 40);
            run.turns(1);
        }
        // Keys are released before rewinding, so the 60 turns after the rewind run with no keys,
        // like `straight` below.
        run.keys.set('Z', false);
        run.keys.set(39, false);
        // Counted now, so the whole rewind hold must add exactly one audio pause.
        const std::size_t audioPauses = std::size_t(run.m.audio.pauses);
        run.hold(backspace, back);
        EXPECT_EQ(run.m.machine.saveState(), saved[std::size_t(200 - back)]);
        EXPECT_EQ(run.player.framesPlayed(), 200u) << "a rewind does not count frames back";
        EXPECT_EQ(std::size_t(run.m.audio.pauses), audioPauses + 1) << "silent while rewinding";
        run.turns(60);

        // A fresh run loaded with the same saved machine, played 60 turns with no keys. The
        // picture, the last 60 frames of sound (735 samples a frame, 44100 in all) and the full
        // state must match.
        Run straight;
        std::string reason;
        const std::vector<uint8_t>& then = saved[std::size_t(200 - back)];
        ASSERT_TRUE(straight.m.machine.loadState(then.data(), then.size(), reason)) << reason;
        straight.turns(60);
        EXPECT_EQ(run.m.frame(), straight.m.frame());
        EXPECT_EQ(lastSamples(run.m.audio.samples, 60 * 735), lastSamples(straight.m.audio.samples, 60 * 735));
        EXPECT_EQ(run.m.machine.saveState(), straight.m.machine.saveState());
    }
}

TEST_F(PlayerFeaturesTest, RewindStopsAtTheOldestFrameKeptAndSaysSo) {
    Run run;
    run.turns(5);
    // 8 frames back after only 5 played asks for more than is kept. Rewind stops at the power-on
    // machine and shows its message once.
    run.hold(backspace, 8);
    Run fresh;
    EXPECT_EQ(run.m.machine.saveState(), fresh.m.machine.saveState()) << "back at power-on";
    EXPECT_EQ(run.messages.shown, std::vector<std::string>{"No older frames kept"});
    // The turn after the key is released clears the status, giving "Rewind" and then "".
    run.turns(1);
    EXPECT_EQ(run.messages.statuses, (std::vector<std::string>{"Rewind", ""}));
}

// What the player keeps for rewinding: half a minute of the demo (and of the test
// cartridge with the largest states, its character memory redrawn every frame)
// within 64 MiB. The figures go to the test's output.
class RewindMemoryTest : public testing::TestWithParam<const char*> {};

// Uses the rewinder directly, without a player: 30 × 60 = 1800 frames. Each frame is kept with the
// buttons it is then played with. The buttons cycle 0, 1, 2, changing every 20 frames.
TEST_P(RewindMemoryTest, HalfAMinuteOfRewindFitsIn64MiB) {
    const std::string cartridge = std::string(PARVEX_BINARY_DIR) + "/" + GetParam();
    TestMachine m;
    ASSERT_TRUE(m.loadFile(cartridge));
    m.powerOn();
    Rewinder rewinder(m.machine);
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 30 * 60; ++frame) {
        rewinder.keep(uint8_t(frame / 20 % 3), 0);
        m.emulator->setButtons(uint8_t(frame / 20 % 3), 0);
        m.emulator->emulateFrame();
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(rewinder.framesKept(), 30u * 60u);
    // The average bytes kept per frame sets how many seconds the budget would hold at 60 frames a
    // second. The figure goes to stderr, so it shows beside the test results.
    EXPECT_LE(rewinder.memoryBytes(), Rewinder::budget);
    const double perFrame = double(rewinder.storedBytes()) / double(rewinder.framesKept());
    std::fprintf(stderr,
                 "rewind: %s: 1800 frames kept in %zu bytes (%.0f a frame; state %zu bytes); 64 MiB would hold %.0f s "
                 "(at most 600 s are kept)\n",
                 fs::path(cartridge).filename().c_str(), rewinder.storedBytes(), perFrame, m.machine.saveState().size(),
                 double(Rewinder::budget) / perFrame / 60.0);
}

INSTANTIATE_TEST_SUITE_P(Cartridges, RewindMemoryTest,
                         testing::Values("roms/demo.nes", "tests/state/state_busy_unrom.nes"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Test names come from the parameter's index, matching the order of
                             // the two cartridges.
                             return std::string(info.index == 0 ? "Demo" : "BusyUnrom");
                         });

TEST_F(PlayerFeaturesTest, FastForwardIsSilentWhileHeldAndPlaysOn) {
    Run run;
    run.turns(10);
    // Each held turn still shows a frame, so 10 + 30 turns give 40 frames. Sound is paused once
    // and resumed only on the first turn after tab is released.
    run.hold(tab, 30);
    EXPECT_EQ(run.m.screen.frames, 40u);
    EXPECT_EQ(run.m.audio.pauses, 1);
    EXPECT_EQ(run.m.audio.resumes, 0);
    run.turns(1);
    EXPECT_EQ(run.m.audio.resumes, 1);
    EXPECT_EQ(run.messages.statuses, (std::vector<std::string>{"Fast forward", ""}));

    Run straight;
    // 41 turns, as the run has now played, so fast forward must not have changed the machine.
    straight.turns(41);
    EXPECT_EQ(run.m.frame(), straight.m.frame());
}

TEST_F(PlayerFeaturesTest, FrameAdvancePlaysOneFrameWhilePausedAndPausesWhileRunning) {
    Run run;
    run.turns(10);
    // The first N press pauses and plays no frame, and the paused turns after it play none either.
    // Each later N press plays exactly one frame and says its number.
    run.press(letterN);  // running: it pauses, no frame
    EXPECT_TRUE(run.player.isPaused());
    EXPECT_EQ(run.m.screen.frames, 10u);
    run.turns(5);
    run.press(letterN);
    EXPECT_EQ(run.m.screen.frames, 11u);
    EXPECT_TRUE(run.player.isPaused());
    run.turns(5);
    run.press(letterN);
    EXPECT_EQ(run.m.screen.frames, 12u);
    EXPECT_EQ(run.messages.shown, (std::vector<std::string>{"Frame 11", "Frame 12"}));
    // Only "Paused" is set, because the player is never resumed here.
    EXPECT_EQ(run.messages.statuses, std::vector<std::string>{"Paused"});

    Run straight;
    straight.turns(12);
    EXPECT_EQ(run.m.frame(), straight.m.frame());
}

TEST_F(PlayerFeaturesTest, TenSlotsEachItsOwnFile) {
    const std::string image = (directory / "game.nes").string();
    Run run;
    // The callback answers true for any path, so slots are written beside the cartridge.
    run.player.useSlots(StateSlots(image, 1, "", [](const std::string&) { return true; }));
    run.turns(20);
    run.press('3');
    run.press(116);  // F5: slot 3
    const std::vector<uint8_t> atSlot3 = run.m.machine.saveState();
    run.turns(20);
    run.press('0');
    run.press(116);  // F5: slot 0, the old state file
    run.turns(20);
    run.press('3');
    run.press(118);  // F7: back to slot 3's machine
    EXPECT_TRUE(fs::exists(image + ".state3"));
    // Slot 0 uses the plain ".state" name, slot 3 adds its number, and the unused slot 1 gets no
    // file.
    EXPECT_TRUE(fs::exists(image + ".state"));
    EXPECT_FALSE(fs::exists(image + ".state1"));
    // Picking a slot says "(empty)" only while it has no file. On the second pick, slot 3 already
    // has one.
    EXPECT_EQ(run.messages.shown, (std::vector<std::string>{"Slot 3 (empty)", "Saved to slot 3", "Slot 0 (empty)",
                                                            "Saved to slot 0", "Slot 3", "Loaded slot 3"}));
    // Takes the captured output, then captures again, so TearDown still has a capture to end.
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_NE(out.find("State saved to " + image + ".state3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("State loaded from " + image + ".state3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("State saved to " + image + ".state\n"), std::string::npos) << out;
}

TEST_F(PlayerFeaturesTest, SlotsGoToTheDataFolderWhenTheCartridgesCannotBeWritten) {
    const std::string image = "/nonexistent-folder/game.nes";
    const std::string data = (directory / "data" / "parvex").string();
    Run run;
    // The callback answers false for every path, so the state goes to the data folder's "states"
    // directory, named by the second argument as 16 lowercase hex digits: 0xABCDEF gives
    // 0000000000abcdef.
    run.player.useSlots(StateSlots(image, 0xABCDEF, data, [](const std::string&) { return false; }));
    run.turns(5);
    run.press(116);
    EXPECT_TRUE(fs::is_regular_file(data + "/states/0000000000abcdef.state"));
    run.press(118);
    EXPECT_EQ(run.messages.shown, (std::vector<std::string>{"Saved to slot 0", "Loaded slot 0"}));
}

TEST_F(PlayerFeaturesTest, AScreenshotIsTheRunnersScreenshotOfAsManyFrames) {
    const std::string image = (directory / "game.nes").string();
    Run run;
    run.player.useSlots(StateSlots(image, 1, "", [](const std::string&) { return true; }));
    run.turns(50);
    run.press('P');
    run.press(f12);
    // The screenshot is named by the frames played, six digits wide: 50 gives ".000050.png".
    const fs::path shot = image + ".000050.png";
    ASSERT_TRUE(fs::exists(shot));
    const fs::path runnerShot = directory / "runner.png";
    const ProgramResult runner = runProgram(shellQuote(std::string(PARVEX_BINARY_DIR) + "/parvex-run") +
                                            " --frames 50 --screenshot " + shellQuote(runnerShot.string()) + " " +
                                            shellQuote(demo()) + " >/dev/null");
    ASSERT_EQ(runner.status, 0);
    // Byte for byte the same file as the runner's screenshot after 50 frames.
    EXPECT_EQ(readAll(shot), readAll(runnerShot));
    EXPECT_EQ(run.messages.shown, std::vector<std::string>{"Screenshot of frame 50"});
}

// Everything a person may do while recording, replayed by the runner to the same frame.
TEST_F(PlayerFeaturesTest, ARecordingReplaysInTheRunnerToTheSameFrame) {
    const std::string image = (directory / "game.nes").string();
    // A copy of the demo, so the recording names this path and the runner replays the very same
    // cartridge.
    fs::copy_file(demo(), image);
    const fs::path recorded = directory / "played.txt";
    Run run;
    InputRecording recording;
    std::string reason;
    ASSERT_TRUE(recording.open(recorded.string(), image, reason)) << reason;
    run.player.useRecording(recording);
    run.player.useSlots(StateSlots(image, 1, "", [](const std::string&) { return true; }));
    run.turns(30);
    // This sequence covers held buttons, resets while running and while paused, a slot save and
    // load, fast forward, and a rewind with Right still down.
    run.hold('Z', 12);
    run.hold(39, 25);              // Right
    run.press(112);                // F1: reset
    run.turns(10);
    run.press(116);                // F5: slot 0
    run.hold('X', 40);
    run.press('P');
    run.press(112);                // reset while paused
    run.press(112);
    run.press('P');
    run.hold(38, 8);               // Up
    run.press(118);                // F7: back to the slot
    run.hold(tab, 20);             // fast forward
    run.keys.set(39, true);
    run.turns(30);
    run.hold(backspace, 15);       // rewind with Right still held
    run.turns(20);
    run.keys.set(39, false);
    run.hold('Z', 3);
    run.turns(10);
    // Closed with the frames played, which the replay command below uses as --frames.
    ASSERT_TRUE(recording.close(run.player.framesPlayed(), reason)) << reason;

    const std::string frames = std::to_string(run.player.framesPlayed());
    const ProgramResult replay = runProgram(shellQuote(std::string(PARVEX_BINARY_DIR) + "/parvex-run") +
                                            " --hash --frames " + frames + " --input " +
                                            shellQuote(recorded.string()) + " " + shellQuote(image));
    char expected[40];
    // "frame-hash ", 16 hex digits and a newline make 28 characters, which fits the 40-byte
    // buffer. The runner's hash of its last frame must equal the hash of the player's last
    // picture.
    std::snprintf(expected, sizeof expected, "frame-hash %016" PRIx64 "\n", frameHash(run.m.frame().data()));
    EXPECT_EQ(replay.status, 0) << replay.output;
    EXPECT_NE(replay.output.find(expected), std::string::npos) << replay.output << "\n" << readAll(recorded);
    const std::string text = readAll(recorded);
    EXPECT_NE(text.find(" reset\n"), std::string::npos);
    EXPECT_NE(text.find(" state "), std::string::npos);
    EXPECT_NE(text.find("frames played. Replay: parvex-run --input " + recorded.string() + " --frames " + frames),
              std::string::npos);
}

TEST_F(PlayerFeaturesTest, PauseAndResetAreSaidOnScreen) {
    Run run;
    run.turns(3);
    // P pauses, and F1 resets while paused. The Pause key (19) then resumes, so the status goes
    // "Paused" and then "". Each F1 shows "Reset".
    run.press('P');
    run.press(112);
    run.press(19);  // Pause
    run.press(112);
    EXPECT_EQ(run.messages.statuses, (std::vector<std::string>{"Paused", ""}));
    EXPECT_EQ(run.messages.shown, (std::vector<std::string>{"Reset", "Reset"}));
}

}  // namespace
