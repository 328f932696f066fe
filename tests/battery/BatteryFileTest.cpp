// Battery saves: the keeper's load, save and once-a-minute rules on a RAM of its own,
// then the real parvex-run (--battery) and player keeping a counting cartridge's RAM
// across runs, through a full disk, a read-only folder and SIGTERM.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "files/BatteryFile.h"

using namespace parvex;
using namespace parvex::test;
namespace fs = std::filesystem;

namespace {

// Paths come from build-time directory macros: the counting cartridge sits in the test binary
// folder and the demo image in the ROM folder.
const std::string runner = std::string(PARVEX_BINARY_DIR) + "/parvex-run";
const std::string player = std::string(PARVEX_BINARY_DIR) + "/parvex";
const std::string counter = std::string(PARVEX_TEST_BINARY_DIR) + "/battery_counter.nes";
const std::string demo = std::string(PARVEX_ROMS_DIR) + "/demo.nes";
// The counting cartridge's battery RAM size, the figure that the refusal messages quote.
constexpr std::size_t ramSize = 8192;

// Reads the whole file as raw bytes; a missing file yields an empty string, which countIn rejects.
std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Truncates first, so afterwards the file holds exactly these bytes.
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// The counting cartridge's RAM with its count set; the rest zero, as at power-on.
std::string counterRam(uint16_t count) {
    // This is the layout the counter keeps: the count little-endian in bytes 0-1 and its bitwise
    // complement in bytes 2-3; e.g. 300 = 0x012C gives 2C 01 D3 FE.
    std::string ram(ramSize, '\0');
    ram[0] = char(count & 0xFF);
    ram[1] = char(count >> 8);
    ram[2] = char(~count & 0xFF);
    ram[3] = char((~count >> 8) & 0xFF);
    return ram;
}

// The count a saved file holds; -1 when the file is not a whole, consistent one.
int countIn(const std::string& ram) {
    // A file of any other length is rejected before its bytes are looked at.
    if (ram.size() != ramSize) return -1;
    const int count = uint8_t(ram[0]) | uint8_t(ram[1]) << 8;
    const int inverse = uint8_t(ram[2]) | uint8_t(ram[3]) << 8;
    // A count and its complement XOR to 0xFFFF, e.g. 0x012C ^ 0xFED3, so a file that mixes bytes
    // from two different counts reads as -1.
    return (count ^ inverse) == 0xFFFF ? count : -1;
}

// Any name containing .tmp counts, so this checks that a save, whether it failed or not, leaves no
// temporary file behind.
bool noTemporaries(const fs::path& directory) {
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().find(".tmp") != std::string::npos) return false;
    return true;
}

class BatteryTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The folder is named by process id and test name, so concurrent test processes and
        // separate tests never share one; remove_all clears a leftover of the same name.
        directory = fs::temp_directory_path() /
                    ("parvex-battery-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override {
        // Some tests make folders and files read-only, so owner permissions are restored on
        // everything before removal. The error_code overloads keep a failure here from throwing
        // during teardown.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(directory, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(directory, ignored);
    }

    fs::path directory;
};

// ---- The keeper on its own ----

enum class Existing { None, Bytes, Directory, Pipe };

struct LoadCase {
    const char* name;
    Existing existing;
    std::size_t size;  // of the file's bytes, for Existing::Bytes
    BatteryFile::LoadResult result;
    // This is a substring the reason must contain; an empty one matches any reason, because find
    // of an empty string returns 0.
    const char* reasonPart;
};

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

// Combines the per-test temp folder with the LoadCase parameter.
class BatteryLoad : public BatteryTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(BatteryLoad, LoadsOnlyAWholeFileAndKeepsAnyOther) {
    const LoadCase& c = GetParam();
    const fs::path path = directory / "game.nes.sav";
    std::string contents;
    // The bytes follow i*7+3, so a load that shifts or drops a byte fails the comparison.
    for (std::size_t i = 0; i < c.size; ++i) contents += char(i * 7 + 3);
    if (c.existing == Existing::Bytes) writeAll(path, contents);
    if (c.existing == Existing::Directory) fs::create_directory(path);
    // This puts a FIFO at the path. With no writer, a blocking open for reading would wait
    // forever, so this case also checks that load refuses it without hanging.
    if (c.existing == Existing::Pipe) {
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }

    // The 0xAA filler shows whether a refused or missing load touched the RAM.
    std::vector<uint8_t> ram(64, 0xAA);
    uint64_t changes = 0;
    // The keeper is given the RAM and the change counter; the later edits to both are what it
    // saves and what tells it something changed.
    BatteryFile file(path.string(), ram, changes);
    std::string reason;
    ASSERT_EQ(file.load(reason), c.result) << reason;
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
    if (c.result == BatteryFile::Loaded) {
        EXPECT_EQ(std::string(ram.begin(), ram.end()), contents);
    } else {
        EXPECT_EQ(ram, std::vector<uint8_t>(64, 0xAA));
    }

    // A refused file is never overwritten; a missing or loaded one is saved whole.
    ram[5] = 0x55;
    ++changes;
    reason.clear();
    const bool saved = file.save(0, reason);
    // Missing and Loaded both save; only Refused declines, which leaves the other file exactly as
    // it was.
    EXPECT_EQ(saved, c.result != BatteryFile::Refused) << reason;
    if (c.existing == Existing::Bytes && !saved) {
        EXPECT_EQ(readAll(path), contents);
    }
    if (saved) {
        EXPECT_EQ(readAll(path), std::string(ram.begin(), ram.end()));
    }
    EXPECT_TRUE(noTemporaries(directory));
}

// Each case names its own test; the reason fragments pin the size message's wording, which quotes
// the file's size first and then the RAM's.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatteryLoad,
    testing::Values(LoadCase{"Missing", Existing::None, 0, BatteryFile::Missing, ""},
                    LoadCase{"RightSize", Existing::Bytes, 64, BatteryFile::Loaded, ""},
                    LoadCase{"Empty", Existing::Bytes, 0, BatteryFile::Refused, "0 bytes where the battery RAM has 64"},
                    LoadCase{"Short", Existing::Bytes, 63, BatteryFile::Refused, "63 bytes where"},
                    LoadCase{"Long", Existing::Bytes, 65, BatteryFile::Refused, "65 bytes where"},
                    LoadCase{"Directory", Existing::Directory, 0, BatteryFile::Refused, "not a regular file"},
                    LoadCase{"Pipe", Existing::Pipe, 0, BatteryFile::Refused, "not a regular file"}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

struct DueStep {
    int64_t nowMs;
    bool change;  // the RAM changes just before
    bool due;     // and a save is due (then made)
};

// After start at 1000 ms, a save is due only when the counter has moved since the last save and
// 60000 ms have passed since the start or the last save. So 61000 = 1000 + 60000, then 121000 =
// 61000 + 60000, and at 500000 nothing has changed since the save at 121000.
TEST(BatteryDue, AtMostOnceAMinuteWhileTheRamChanges) {
    // The file sits in the shared temp folder, with the process id in its name to keep parallel
    // runs apart; the due steps make real saves there.
    const fs::path path = fs::temp_directory_path() / ("parvex-battery-due-" + std::to_string(::getpid()));
    std::vector<uint8_t> ram(16);
    uint64_t changes = 0;
    BatteryFile file(path.string(), ram, changes);
    file.start(1000);
    const DueStep steps[] = {
        {30'000, false, false},  // nothing changed
        {40'000, true, false},   // changed, but within the first minute
        {60'999, false, false},
        {61'000, false, true},   // a minute since the start
        {62'000, true, false},   // changed again: the next minute starts at the save
        {120'999, false, false},
        {121'000, false, true},
        {500'000, false, false},  // unchanged since: never due
    };
    for (const DueStep& step : steps) {
        if (step.change) ++changes;
        EXPECT_EQ(file.due(step.nowMs), step.due) << "at " << step.nowMs;
        std::string reason;
        if (step.due) {
            // Saving at the due time both clears the pending change and restarts the minute, and
            // the later steps rely on both.
            ASSERT_TRUE(file.save(step.nowMs, reason)) << reason;
        }
    }
    std::remove(path.c_str());
}

TEST(BatteryFill, TakesOnlyTheRamsSize) {
    std::vector<uint8_t> ram(8, 1);
    const uint8_t bytes[9] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::string reason;
    // Nine bytes into eight are refused with the counted message, and the RAM keeps its 1s.
    EXPECT_FALSE(BatteryFile::fill(ram, bytes, 9, reason));
    EXPECT_EQ(reason, "9 bytes where the battery RAM has 8");
    EXPECT_EQ(ram, std::vector<uint8_t>(8, 1));
    // An exact size copies every byte.
    EXPECT_TRUE(BatteryFile::fill(ram, bytes, 8, reason));
    EXPECT_EQ(ram, std::vector<uint8_t>(bytes, bytes + 8));
}

TEST_F(BatteryTest, PathIsBesideTheImageWhereItsFolderCanBeWritten) {
    const std::string image = (directory / "game.nes").string();
    // The image's folder is writable here, so the file sits beside the image with .sav appended,
    // whatever the other two arguments say; a bare relative name stays relative.
    EXPECT_EQ(BatteryFile::pathFor(image, "/nowhere/data", "/nowhere"), image + ".sav");
    EXPECT_EQ(BatteryFile::pathFor("game.nes", nullptr, nullptr), "game.nes.sav");
}

TEST_F(BatteryTest, SaveOnAFullDeviceFailsWithTheReason) {
    std::vector<uint8_t> ram(64, 1);
    uint64_t changes = 0;
    // Writes to /dev/full fail for lack of space. The save must report failure naming the path and
    // keep the change pending, so a later save tries again.
    BatteryFile file("/dev/full", ram, changes);
    ++changes;
    std::string reason;
    EXPECT_FALSE(file.save(0, reason));
    EXPECT_NE(reason.find("/dev/full"), std::string::npos) << reason;
    EXPECT_TRUE(file.changed());
}

// ---- parvex-run --battery ----

ProgramResult runCounter(const fs::path& battery, const std::string& extra, const std::string& prefix = "") {
    // The prefix goes first so that a shell preamble such as a ulimit applies to the runner; every
    // path is quoted for the shell, and each run lasts ten frames.
    return runProgramWithErrors(prefix + shellQuote(runner) + " --frames 10 --battery " + shellQuote(battery.string()) +
                                " " + extra + " " + shellQuote(counter));
}

TEST_F(BatteryTest, RunnerCreatesThenCarriesOnTheFile) {
    const fs::path battery = directory / "counter.sav";
    ProgramResult first = runCounter(battery, "");
    ASSERT_EQ(first.status, 0) << first.errors;
    const int count = countIn(readAll(battery));
    ASSERT_GT(count, 5);
    ProgramResult second = runCounter(battery, "");
    ASSERT_EQ(second.status, 0) << second.errors;
    // The first run starts with no file, so each run adds the same amount; the second carries on
    // from the saved count and so ends at twice it.
    EXPECT_EQ(countIn(readAll(battery)), 2 * count);
    EXPECT_TRUE(noTemporaries(directory));
}

TEST_F(BatteryTest, RunnerRefusesAFileOfAnotherSizeAndKeepsIt) {
    const fs::path battery = directory / "counter.sav";
    // Half of a well-formed RAM: the right layout but the wrong size.
    const std::string odd = counterRam(7).substr(0, 4096);
    writeAll(battery, odd);
    ProgramResult result = runCounter(battery, "");
    // The run fails with status 1, and the file is left byte for byte.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("4096 bytes where the battery RAM has 8192"), std::string::npos) << result.errors;
    EXPECT_EQ(readAll(battery), odd);
    EXPECT_TRUE(noTemporaries(directory));
}

TEST_F(BatteryTest, RunnerRefusesACartridgeWithoutBatteryRam) {
    const fs::path battery = directory / "demo.sav";
    ProgramResult result = runProgramWithErrors(shellQuote(runner) + " --frames 2 --battery " +
                                                shellQuote(battery.string()) + " " + shellQuote(demo));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("no battery RAM"), std::string::npos) << result.errors;
    // No file is created at the given path.
    EXPECT_FALSE(fs::exists(battery));
}

TEST_F(BatteryTest, RunnerOnAFullDiskKeepsTheOldFile) {
    const fs::path battery = directory / "counter.sav";
    writeAll(battery, counterRam(300));
    // A file-size limit of a few KB: the 8 KB save fails part-way.
    ProgramResult result = runCounter(battery, "", "ulimit -f 4; trap '' XFSZ; exec ");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.errors.find("File too large"), std::string::npos) << result.errors;
    // The old count of 300 survives whole, so the failed save did not overwrite the file in place.
    EXPECT_EQ(countIn(readAll(battery)), 300);
    EXPECT_TRUE(noTemporaries(directory));
}

// A loaded state carries the cartridge RAM: the battery file is read first and the
// state's RAM replaces it; the file is then saved from the state's run.
TEST_F(BatteryTest, ALoadedStateCarriesTheRam) {
    const fs::path battery = directory / "counter.sav";
    const fs::path state = directory / "counter.state";
    // The first run writes both the battery file and the state.
    ProgramResult first = runCounter(battery, "--save-state " + shellQuote(state.string()));
    ASSERT_EQ(first.status, 0) << first.errors;
    const int count = countIn(readAll(battery));
    ASSERT_GT(count, 5);
    // A different, well-formed count makes it plain which RAM the second run kept.
    writeAll(battery, counterRam(1000));
    ProgramResult second = runCounter(battery, "--load-state " + shellQuote(state.string()));
    ASSERT_EQ(second.status, 0) << second.errors;
    // The state's count carried on for ten frames; the file's 1000 is gone.
    EXPECT_EQ(countIn(readAll(battery)), count + 10);
}

// ---- The player ----

#ifdef PARVEX_HAS_PLAYER
// Runs the player on `image` for about `seconds`, then SIGTERM.
ProgramResult playFor(const std::string& image, int seconds, const std::string& prefix = "",
                      const std::string& environment = "") {
    // SDL's dummy video driver and OpenAL Soft's null driver let the player run without a display
    // or sound device. timeout sends SIGTERM after the given seconds, and --preserve-status passes
    // on the player's status, 143 (128 + 15) when the signal ends it; stderr is merged so messages
    // can be searched.
    return runProgram("SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null " + environment + " " + prefix +
                      "timeout --preserve-status -s TERM " + std::to_string(seconds) + " " + shellQuote(player) + " " +
                      shellQuote(image) + " 2>&1");
}

TEST_F(BatteryTest, PlayerEndedBySigtermSavesWholeAndCarriesOn) {
    const fs::path image = directory / "counter.nes";
    fs::copy_file(counter, image);
    const std::string sav = image.string() + ".sav";
    ProgramResult first = playFor(image.string(), 2);
    // Status 143 shows the signal ended the player, and the saved message shows it still wrote the
    // file.
    EXPECT_EQ(first.status, 143) << first.output;
    EXPECT_NE(first.output.find("Battery RAM will be saved to " + sav), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("Battery RAM saved to " + sav), std::string::npos) << first.output;
    const int count = countIn(readAll(sav));
    // Two seconds of play gives well over 30 counts, and the second run must add about as many
    // again on top.
    ASSERT_GT(count, 30);

    ProgramResult second = playFor(image.string(), 2);
    EXPECT_EQ(second.status, 143) << second.output;
    EXPECT_NE(second.output.find("Battery RAM loaded from " + sav), std::string::npos) << second.output;
    EXPECT_GT(countIn(readAll(sav)), count + 30);
    EXPECT_TRUE(noTemporaries(directory));
}

TEST_F(BatteryTest, PlayerWarnsOfAFileOfAnotherSizeAndKeepsIt) {
    const fs::path image = directory / "counter.nes";
    fs::copy_file(counter, image);
    const std::string sav = image.string() + ".sav";
    // These are 18 bytes that are not a RAM image; the player warns, keeps running until SIGTERM
    // and leaves the file as it was.
    writeAll(sav, "not a battery file");
    ProgramResult result = playFor(image.string(), 1);
    EXPECT_EQ(result.status, 143) << result.output;
    EXPECT_NE(result.output.find("Battery file not loaded: " + sav + ": 18 bytes where the battery RAM has 8192"),
              std::string::npos)
        << result.output;
    EXPECT_EQ(readAll(sav), "not a battery file");
}

// Where the image's folder cannot be written, the file goes to the per-user data folder.
// Run as nobody: root writes anywhere.
TEST_F(BatteryTest, PlayerFallsBackToTheDataFolder) {
    // The skip applies even when not root. When root, setpriv drops to nobody so that the
    // read-only folder really refuses writes.
    if (runProgram("command -v setpriv >/dev/null").status != 0) GTEST_SKIP() << "needs setpriv to drop root";
    const std::string prefix = ::geteuid() == 0 ? "setpriv --reuid=nobody --regid=nogroup --clear-groups " : "";
    const fs::path games = directory / "games";
    const fs::path data = directory / "data";
    fs::create_directories(games);
    fs::copy_file(counter, games / "counter.nes");
    // The test folder is opened to all, so nobody can reach the image and create the data folder
    // beneath it; the games folder and the image are made read-only.
    fs::permissions(directory, fs::perms::all);
    fs::permissions(games, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(games / "counter.nes", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The data folder does not exist beforehand, so the player must create the parvex folder
    // inside it before saving.
    const std::string expected = (data / "parvex" / "counter.nes.sav").string();

    ProgramResult result = playFor((games / "counter.nes").string(), 2, prefix,
                                   "XDG_DATA_HOME=" + shellQuote(data.string()));
    EXPECT_EQ(result.status, 143) << result.output;
    EXPECT_NE(result.output.find("Battery RAM will be saved to " + expected), std::string::npos) << result.output;
    EXPECT_GT(countIn(readAll(expected)), 30);
    EXPECT_FALSE(fs::exists(games / "counter.nes.sav"));

    // Without XDG_DATA_HOME: ~/.local/share.
    const fs::path home = directory / "home";
    fs::create_directories(home);
    fs::permissions(home, fs::perms::all);
    ProgramResult fallback = playFor((games / "counter.nes").string(), 1, prefix,
                                     "XDG_DATA_HOME= HOME=" + shellQuote(home.string()));
    EXPECT_EQ(fallback.status, 143) << fallback.output;
    EXPECT_GT(countIn(readAll(home / ".local/share/parvex/counter.nes.sav")), 0) << fallback.output;
}
#endif

}  // namespace
