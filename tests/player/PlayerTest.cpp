// The player's loop on the demo cartridge with fakes for the host: a pause holds the
// machine between two frames and the run continues as if it had never stopped; F5 and
// F7 save and load the machine through the state file, and a state file name that is
// not a regular file is refused at once, never waited on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "TestKeyboard.h"
#include "TestMachine.h"
#include "files/BatteryFile.h"
#include "cpu/CPU.h"
#include "host/Gamepads.h"
#include "input/Joypad.h"
#include "player/KeyBindings.h"
#include "player/Player.h"
#include "player/StateSlots.h"
#include "player/StopRequest.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// Asks to stop with `status` once `turns` turns have been allowed.
struct StopAfter final : IStopRequest {
    // Turns allowed before the stop is asked for; any negative value keeps exitStatus at -1 for
    // good.
    int turns = -1;  // never
    int status = 0;
    // Counts the calls to exitStatus, but only while turns is non-negative, because the && skips
    // the increment otherwise.
    int asked = 0;
    // The comparison uses the count from before the increment. With turns = 7, calls one to seven
    // see asked 0 to 6 and get -1, and the eighth call sees 7 and gets status.
    int exitStatus() override { return turns >= 0 && asked++ >= turns ? status : -1; }
};

// Gives each port a fixed button byte that the test sets directly; port indexes held, so only
// ports 0 and 1 fit.
struct FixedGamepads final : IGamepads {
    uint8_t held[2] = {};
    uint8_t buttons(int port) override { return held[port]; }
};

// Stdout is captured around every test so the player's messages stay out of the log. A test that
// reads the output starts a new capture afterwards, so TearDown always has one to end.
class PlayerTest : public testing::Test {
protected:
    // Members are built in declaration order, and later ones take references to earlier ones.
    // bindings reads keys, and player takes the machine, the window, the stop request and the
    // bindings, so this order must stay.
    struct Run {
        TestMachine m;
        TestKeyboard keys;
        KeyBindings bindings{defaultSettings(), keys};
        StopAfter stop;
        Player player{m.machine, m.window, stop, bindings};

        // Each Run is a fresh machine on the demo cartridge. Two Runs stepped the same number of
        // turns can therefore be compared frame for frame.
        explicit Run() {
            EXPECT_TRUE(m.loadFile(std::string(PARVEX_ROMS_DIR) + "/demo.nes"));
            m.powerOn();
        }
        void turns(int count) {
            for (int i = 0; i < count; ++i) player.turn();
        }
        // A key held for one turn, then let go.
        void press(int virtualKey) {
            // Setting the key before the turn lets that turn see it newly down. Releasing it after
            // the turn lets the next press count as new.
            keys.set(virtualKey, true);
            player.turn();
            keys.set(virtualKey, false);
        }
    };

    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override { testing::internal::GetCapturedStdout(); }
};

// Each search restarts one character past the last hit, so every banner in the output is counted
// once.
int resetBanners(const std::string& out) {
    int count = 0;
    for (auto at = out.find("SOFT RESET!"); at != std::string::npos; at = out.find("SOFT RESET!", at + 1)) ++count;
    return count;
}

TEST_F(PlayerTest, APauseHoldsTheMachineBetweenFramesAndResumingCarriesOnExactly) {
    // The demo scrolls and plays its tune: any frame run or skipped shows.
    const int pauseKeys[] = {VirtualKey::P, VirtualKey::Pause};
    // Each pause key gets its own pair of fresh runs, so the second pass starts from power-on and
    // not from where the first pass ended.
    for (const int key : pauseKeys) {
        Run straight;
        straight.turns(150);

        Run paused;
        paused.turns(100);
        paused.press(key);
        EXPECT_TRUE(paused.player.isPaused());
        // These counters are taken right after the pausing turn, and the 40 paused turns must
        // leave both untouched.
        const uint64_t frames = paused.m.screen.frames;
        const uint64_t cycles = paused.m.emulator->cpu->totalCycles;
        paused.turns(40);
        EXPECT_EQ(paused.m.screen.frames, frames) << "no frame while paused";
        EXPECT_EQ(paused.m.emulator->cpu->totalCycles, cycles);
        // The pausing turn and the 40 after it make 41 entries; the 100 running turns before them
        // add none.
        EXPECT_EQ(paused.m.clock.waits, std::vector<uint32_t>(41, Player::pausedTurnMs))
            << "each paused turn rests a frame's time instead of spinning";
        EXPECT_EQ(paused.m.audio.pauses, 1);
        EXPECT_EQ(paused.m.audio.resumes, 0);

        paused.press(key);  // this turn runs a frame again
        EXPECT_FALSE(paused.player.isPaused());
        EXPECT_EQ(paused.m.audio.resumes, 1);
        // Frame tally: 100 turns, then the resuming turn's frame and 49 more, give 150. This
        // equals the straight run because the 41 paused turns ran no frame.
        paused.turns(49);

        EXPECT_EQ(paused.m.screen.frames, straight.m.screen.frames) << "key " << key;
        EXPECT_EQ(paused.m.frame(), straight.m.frame()) << "key " << key;
        EXPECT_EQ(paused.m.audio.samples, straight.m.audio.samples) << "key " << key;
        EXPECT_EQ(paused.m.emulator->cpu->totalCycles, straight.m.emulator->cpu->totalCycles) << "key " << key;
    }
}

TEST_F(PlayerTest, AHeldPauseKeyTogglesOnceAndEitherKeyTogglesBack) {
    Run run;
    // P stays held for ten turns yet pauses only once, because a toggle needs the key newly down.
    run.keys.set(VirtualKey::P, true);
    run.turns(10);
    EXPECT_TRUE(run.player.isPaused());
    run.keys.set(VirtualKey::Pause, true);  // the other key, newly down
    run.turns(5);
    EXPECT_FALSE(run.player.isPaused());
    run.keys.set(VirtualKey::P, false);
    run.keys.set(VirtualKey::Pause, false);
    // One turn with both keys up, so the P press that follows is seen as new.
    run.turns(1);
    run.press(VirtualKey::P);
    EXPECT_TRUE(run.player.isPaused());
    // Two pauses (the held P and this press) and one resume (Pause going down).
    EXPECT_EQ(run.m.audio.pauses, 2);
    EXPECT_EQ(run.m.audio.resumes, 1);
}

TEST_F(PlayerTest, F1ResetsOncePerPressWhilePausedAndTheLatchCarriesIntoFrames) {
    Run run;
    run.turns(30);
    run.press(VirtualKey::P);
    // Throws away the output so far and starts a new capture, so only the resets from here on are
    // counted.
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    run.keys.set(VirtualKey::F1, true);
    run.turns(5);
    // The program counter equals the word at $FFFC: the reset took effect while paused, and the
    // paused turns ran no instruction after it.
    EXPECT_EQ(run.m.emulator->cpu->pc, run.m.emulator->readWord(0xFFFC)) << "reset, and no instruction run since";
    run.press(VirtualKey::P);  // resumed with F1 still held: no second reset
    run.turns(5);
    // Releasing F1 for a turn and pressing it again gives the second reset. That makes two banners
    // in all, one while paused and one after.
    run.keys.set(VirtualKey::F1, false);
    run.turns(1);
    run.keys.set(VirtualKey::F1, true);
    run.turns(1);
    EXPECT_EQ(resetBanners(testing::internal::GetCapturedStdout()), 2);
    // Starts the capture again that TearDown ends.
    testing::internal::CaptureStdout();
}

TEST_F(PlayerTest, RunsUntilAskedToStopAndEndsWithThatStatus) {
    const int statuses[] = {0, 130, 143};
    for (const int status : statuses) {
        Run run;
        // exitStatus answers -1 seven times and then the status. The test expects seven frames,
        // one for each turn the player was allowed.
        run.stop.turns = 7;
        run.stop.status = status;
        EXPECT_EQ(run.player.run(), status);
        EXPECT_EQ(run.m.screen.frames, 7u);
    }
}

TEST_F(PlayerTest, EachTurnsFrameHoldsTheKeysAndPadsAsTheTurnBegan) {
    Run run;
    run.keys.set(VirtualKey::X, true);
    run.turns(1);
    // The keyboard's X sets bit 0x02 on both ports.
    EXPECT_EQ(run.m.emulator->joypad1->buttons, 0x02) << "the keyboard drives both ports";
    EXPECT_EQ(run.m.emulator->joypad2->buttons, 0x02);

    FixedGamepads pads;
    // Gamepad bits are merged with the keyboard's: the first port's 0x01 | 0x02 gives 0x03, and
    // the second's 0x80 | 0x02 gives 0x82.
    run.player.useGamepads(pads);
    pads.held[0] = 0x01;  // A on the first pad
    pads.held[1] = 0x80;  // Right on the second
    run.turns(1);
    EXPECT_EQ(run.m.emulator->joypad1->buttons, 0x03);
    EXPECT_EQ(run.m.emulator->joypad2->buttons, 0x82);
    run.keys.set(VirtualKey::X, false);
    pads.held[0] = 0;
    // The key and pad changes made above show only at the next turn, which then gives 0x00 on the
    // first port and 0x80 (the second pad's Right alone) on the second.
    EXPECT_EQ(run.m.emulator->joypad1->buttons, 0x03) << "nothing changes between turns";
    run.turns(1);
    EXPECT_EQ(run.m.emulator->joypad1->buttons, 0x00);
    EXPECT_EQ(run.m.emulator->joypad2->buttons, 0x80);
}

TEST_F(PlayerTest, APausedTurnHoldsTheButtonsOfTheLastFrame) {
    Run run;
    run.keys.set(VirtualKey::Z, true);
    // Z held for one running turn gives 0x01 on the first port.
    run.turns(1);
    run.press(VirtualKey::P);
    run.keys.set(VirtualKey::Z, false);
    // Z is let go while paused; since no frame runs, the first port keeps 0x01.
    run.turns(3);
    EXPECT_EQ(run.m.emulator->joypad1->buttons, 0x01) << "no frame runs, so nothing is read for one";
}

// Puts each state file in the test build directory under the given name.
std::string stateFile(const std::string& name) { return std::string(PARVEX_TEST_BINARY_DIR) + "/" + name + ".state"; }

// Slots whose slot 0 is `statePath` (the cartridge's name and ".state").
StateSlots slotZeroAt(const std::string& statePath) {
    // Drops the last six characters, the length of ".state", so ".../round_trip.state" becomes
    // ".../round_trip". The callback answers true for every string it gets.
    return StateSlots(statePath.substr(0, statePath.size() - 6), 0, "", [](const std::string&) { return true; });
}

// Works like resetBanners for any text. Each search restarts one past the last hit, so overlapping
// matches count too.
int occurrences(const std::string& text, const std::string& line) {
    int count = 0;
    for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
    return count;
}

std::vector<int16_t> lastSamples(const std::vector<int16_t>& samples, std::size_t count) {
    // Takes the last count samples; samples must hold at least that many.
    return {samples.end() - std::ptrdiff_t(count), samples.end()};
}

TEST_F(PlayerTest, F5SavesAndF7LoadsOncePerPressAndTheGameGoesOnFromTheSave) {
    const std::string path = stateFile("round_trip");
    // Removes any file left from an earlier run, so the save makes the file afresh.
    std::remove(path.c_str());
    Run straight;
    straight.turns(160);

    // This run takes 100 turns, three with F5 held, 40 more, two with F7 held and 58 more: 203
    // turns in all. The load goes back to the state saved at frame 100, so the run ends on the
    // straight run's frame 160.
    Run run;
    run.player.useSlots(slotZeroAt(path));
    run.turns(100);
    run.keys.set(VirtualKey::F5, true);  // saved before the turn's frame, held for three
    run.turns(3);
    run.keys.set(VirtualKey::F5, false);
    run.turns(40);
    run.keys.set(VirtualKey::F7, true);  // back to frame 100 before the turn's frame
    run.turns(2);
    run.keys.set(VirtualKey::F7, false);
    run.turns(58);

    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // F5 and F7 were each held for several turns, yet each acts once per press.
    EXPECT_EQ(occurrences(out, "State saved to " + path + "\n"), 1) << out;
    EXPECT_EQ(occurrences(out, "State loaded from " + path + "\n"), 1) << out;
    EXPECT_EQ(run.m.frame(), straight.m.frame());
    // Only the tail is compared. The run's whole sample list also holds the 40 frames undone by
    // the load, so it is longer than the straight run's.
    EXPECT_EQ(lastSamples(run.m.audio.samples, 60 * 735), lastSamples(straight.m.audio.samples, 60 * 735));
    std::remove(path.c_str());
}

TEST_F(PlayerTest, ARefusedStateSaysWhyAndLeavesTheGameRunningAsItWas) {
    const std::string path = stateFile("refused");
    const std::string cases[] = {"", "not a state at all"};
    for (const std::string& contents : cases) {
        std::remove(path.c_str());
        // An empty string means no file at all, not an empty file.
        if (!contents.empty()) {
            std::FILE* file = std::fopen(path.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fputs(contents.c_str(), file);
            std::fclose(file);
        }
        Run straight;
        // The other run takes 40 turns, the F7 press and 39 more, also 80. The refused load must
        // therefore leave that turn's frame running as usual.
        straight.turns(80);
        Run run;
        run.player.useSlots(slotZeroAt(path));
        run.turns(40);
        run.press(VirtualKey::F7);
        run.turns(39);
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        EXPECT_EQ(occurrences(out, "State not loaded: "), 1) << out;
        EXPECT_EQ(occurrences(out, "State loaded"), 0) << out;
        EXPECT_EQ(run.m.frame(), straight.m.frame()) << "file: \"" << contents << "\"";
        EXPECT_EQ(run.m.audio.samples, straight.m.audio.samples) << "file: \"" << contents << "\"";
    }
    std::remove(path.c_str());
}

TEST_F(PlayerTest, WithoutAStateFileF5AndF7DoNothing) {
    Run run;
    run.turns(5);
    run.press(VirtualKey::F5);
    run.press(VirtualKey::F7);
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // Without useSlots there is no state file, so neither key prints any line with "State".
    EXPECT_EQ(out.find("State"), std::string::npos) << out;
}

TEST_F(PlayerTest, AStateFileThatIsAPipeADeviceOrADirectoryIsRefusedWithoutWaiting) {
    namespace fs = std::filesystem;
    // The directory is named after the process id, so runs in parallel use separate directories.
    const fs::path directory = fs::path(PARVEX_TEST_BINARY_DIR) / ("odd-states-" + std::to_string(::getpid()));
    fs::remove_all(directory);
    fs::create_directories(directory / "dir.state");
    const fs::path pipe = directory / "pipe.state";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // The link is relative and resolved from the directory, so it names the pipe beside it.
    fs::create_symlink("pipe.state", directory / "to-pipe.state");
    fs::create_symlink("/dev/null", directory / "to-null.state");
    const struct {
        const char* name;
        int key;
        const char* message;
    } cases[] = {
        {"pipe.state", VirtualKey::F5, "State not saved: not a regular file (a named pipe)\n"},
        {"to-pipe.state", VirtualKey::F5, "State not saved: not a regular file (a named pipe)\n"},
        {"to-null.state", VirtualKey::F5, "State not saved: not a regular file (a device)\n"},
        {"dir.state", VirtualKey::F5, "State not saved: Is a directory\n"},
        {"pipe.state", VirtualKey::F7, "State not loaded: not a regular file\n"},
        {"to-null.state", VirtualKey::F7, "State not loaded: not a regular file\n"},
    };
    // 10 turns, the press and 19 more make 30, which matches this straight run in every case.
    Run straight;
    straight.turns(30);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.key == VirtualKey::F5 ? " F5" : " F7"));
        Run run;
        run.player.useSlots(slotZeroAt((directory / c.name).string()));
        run.turns(10);
        // A pipe opened for writing waits for a reader: that would be a dead window.
        auto pressing = std::async(std::launch::async, [&] { run.press(c.key); });
        if (pressing.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Opening the read end lets a writer blocked in open go on, so the thread ends before
            // run, which lives on this stack, goes away.
            const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // lets it go
            pressing.wait();
            ::close(reader);
            ADD_FAILURE() << "the key press blocked the player";
        }
        run.turns(19);
        const std::string out = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        EXPECT_EQ(occurrences(out, c.message), 1) << out;
        EXPECT_EQ(run.m.frame(), straight.m.frame()) << "the game ran on";
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_directory(directory / "dir.state"));
    // Only the four names made above: no file was made or left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(directory), {}), 4) << "nothing created beside them";
    fs::remove_all(directory);
}

}  // namespace

namespace {

// The count the battery cartridge keeps at $6000-$6001.
int countIn(const std::vector<uint8_t>& ram) { return ram.size() < 2 ? -1 : ram[0] | ram[1] << 8; }

// Reads the whole file a byte at a time. A missing file gives an empty vector, which the battery
// test reads as not yet saved.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(file)) != EOF) bytes.push_back(uint8_t(c));
        std::fclose(file);
    }
    return bytes;
}

}  // namespace

TEST_F(PlayerTest, BatteryRamIsSavedAtMostOnceAMinuteWhileItChangesAndAtTheEnd) {
    const std::string path = std::string(PARVEX_TEST_BINARY_DIR) + "/player_battery.sav";
    std::remove(path.c_str());
    TestMachine m;
    ASSERT_TRUE(m.loadFile(std::string(PARVEX_BINARY_DIR) + "/tests/battery/battery_counter.nes"));
    m.powerOn();
    Cartridge& cartridge = m.machine.cartridge();
    BatteryFile battery(path, cartridge.batteryRam(), cartridge.prgRamChanges);
    StopAfter stop;
    TestKeyboard keys;
    KeyBindings bindings{defaultSettings(), keys};
    Player player(m.machine, m.window, stop, bindings);

    // Ticks per second on the fake clock; adding it to now moves the clock on by one second.
    const int64_t second = m.clock.frequency;
    player.useBatteryFile(battery);

    for (int i = 0; i < 20; ++i) player.turn();
    // At 59 seconds, still under a minute, nothing is saved.
    m.clock.now += 59 * second;
    player.turn();
    EXPECT_TRUE(fileBytes(path).empty()) << "saved within the first minute";
    // At 60 seconds the save happens, and by then the count is over 10.
    m.clock.now += 1 * second;
    player.turn();
    const int firstSave = countIn(fileBytes(path));
    EXPECT_GT(firstSave, 10);
    EXPECT_EQ(fileBytes(path).size(), cartridge.batteryRam().size());
    // 30 seconds after the first save is under a minute, so the file keeps the first count.
    m.clock.now += 30 * second;
    for (int i = 0; i < 5; ++i) player.turn();
    EXPECT_EQ(countIn(fileBytes(path)), firstSave) << "saved twice within a minute";

    stop.turns = 3;
    stop.status = 143;
    EXPECT_EQ(player.run(), 143);
    // The five turns after the first save and the three turns of run make eight more counts. The
    // save at the end of run writes them, even though it comes under a minute after the first
    // save.
    EXPECT_EQ(countIn(fileBytes(path)), firstSave + 8);
    std::remove(path.c_str());
}
