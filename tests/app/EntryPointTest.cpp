// The real program's start-up failures: exact console output, banner first, and a
// failing exit status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "RunProgram.h"
#include "TestMachine.h"

using namespace parvex::test;

namespace {

// Every run's standard output must start with this exact line.
constexpr const char* bannerText = "Parvex emulator by .Tosk\n";

// Writes into the test build directory. The path is returned even when the file could not be
// opened.
std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = std::string(PARVEX_TEST_BINARY_DIR) + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The player's settings and data folders, away from the person running the tests.
std::string userFolders() {
    // Points the player's settings and data at the build tree. Each value is quoted and followed
    // by a space, ready to go in front of the command.
    const std::string base = std::string(PARVEX_TEST_BINARY_DIR) + "/user";
    return "XDG_CONFIG_HOME=" + shellQuote(base + "/config") + " XDG_DATA_HOME=" + shellQuote(base + "/data") + " ";
}

// Standard error goes to `errors`.
ProgramResult runParvex(const std::string& arguments, std::string& errors) {
    // Selects the dummy video driver and the null audio driver, and turns off leak reports, so the
    // run needs no display or sound card.
    const std::string environment = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " + userFolders();
    // Parameterised names look like "RefusesAndFailsAfterClosingTheSoundDevice/noArgument", and
    // the slash would make a subdirectory in the file name below.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const std::string errorFile = std::string(PARVEX_TEST_BINARY_DIR) + "/" + name + ".stderr";
    // Each case's arguments start with their own leading space. Only standard error is redirected,
    // so runProgram still captures standard output.
    const ProgramResult result = runProgram(environment + shellQuote(std::string(PARVEX_BINARY_DIR) + "/parvex") +
                                            arguments + " 2>" + shellQuote(errorFile));
    errors = readAll(errorFile);
    // The file is removed so runs do not leave one per test behind.
    std::remove(errorFile.c_str());
    return result;
}

struct StartCase {
    const char* name;
    std::string arguments;
    // The console text expected after the banner.
    std::string output;
};

class EntryPoint : public testing::TestWithParam<StartCase> {};

TEST_P(EntryPoint, RefusesAndFailsAfterClosingTheSoundDevice) {
    const StartCase& c = GetParam();
    std::string errors;
    const ProgramResult result = runParvex(c.arguments, errors);
    // The whole output is compared, banner included, so any extra line fails the test.
    EXPECT_EQ(result.output, bannerText + c.output);
    EXPECT_EQ(result.status, 1);
    // OpenAL Soft complains at exit about a device left open.
    EXPECT_EQ(errors.find("AL lib"), std::string::npos) << errors;
}

std::vector<StartCase> startCases() {
    // Covers a plain text file, a file naming an unsupported mapper and an image cut to 100 bytes.
    // All three are written fresh on each run.
    const std::string text = writeFile("not-a-cartridge.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    const std::string mapper5 = writeFile("mapper5.nes", makeImage({2, 1, 0x50}));
    auto image = makeImage({2, 1});
    image.resize(100);
    const std::string truncated = writeFile("truncated.nes", image);
    return {
        {"noArgument", "", "Wrong arguments count! ROM Path is unspecified! \nShutting down...\n"},
        {"twoArguments", " a.nes b.nes", "Wrong arguments count! Shutting down...\n"},
        {"notAnImage", " " + shellQuote(text), "Invalid ROM file! Shutting down...\n"},
        {"missingFile", " /nonexistent/game.nes", "Invalid ROM file! Shutting down...\n"},
        {"truncatedImage", " " + shellQuote(truncated), "Invalid ROM file! Shutting down...\n"},
        {"unsupportedMapper", " " + shellQuote(mapper5), "Sorry! Unsupported mapper #5\nExit after 5 sec."},
    };
}

// The case's own name becomes the parameter suffix of the test name.
INSTANTIATE_TEST_SUITE_P(RealProgram, EntryPoint, testing::ValuesIn(startCases()),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(RealProgram, ACartridgeThatCannotBeOpenedGivesTheSystemsReason) {
    const std::string environment = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " + userFolders();
    // Standard error is captured into result.errors here instead of a file, so the system's reason
    // for the failed open can be checked.
    const ProgramResult result = runProgramWithErrors(
        environment + shellQuote(std::string(PARVEX_BINARY_DIR) + "/parvex") + " /nonexistent/game.nes");
    EXPECT_EQ(result.output, std::string(bannerText) + "Invalid ROM file! Shutting down...\n");
    EXPECT_NE(result.errors.find("/nonexistent/game.nes: No such file or directory\n"), std::string::npos)
        << result.errors;
}

// Parvex.txt in the working directory after the player has started and run a while: a
// missing one is created empty, anything already there is left as it was, and the
// player runs on (until timeout ends it: status 124).
TEST(RealProgram, TheTraceFileNeverHarmsWhatIsThere) {
    namespace fs = std::filesystem;
    // Each case gets a freshly made directory that becomes the player's working directory.
    const fs::path directory = fs::temp_directory_path() / ("parvex-trace-start-" + std::to_string(::getpid()));
    const fs::path trace = directory / "Parvex.txt";
    const fs::path notes = directory / "notes.txt";
    const struct {
        const char* name;
        // Puts something at the trace path, or nothing, before the player starts.
        void (*place)(const fs::path& trace, const fs::path& notes);
        fs::file_type type;
        const char* contents;  // of Parvex.txt when regular
    } cases[] = {
        {"absent", [](const fs::path&, const fs::path&) {}, fs::file_type::regular, ""},
        {"existing", [](const fs::path& t, const fs::path&) { std::ofstream(t) << "kept"; }, fs::file_type::regular,
         "kept"},
        {"symbolic link", [](const fs::path& t, const fs::path& n) { fs::create_symlink(n, t); },
         fs::file_type::symlink, nullptr},
        {"pipe", [](const fs::path& t, const fs::path&) { ::mkfifo(t.c_str(), 0644); }, fs::file_type::fifo, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(directory);
        fs::create_directories(directory);
        std::ofstream(notes) << "my notes";
        c.place(trace, notes);
        // The cd makes the player create Parvex.txt inside the test directory. timeout ends the
        // run after 3 seconds, and 124 is timeout's own status for that.
        const ProgramResult result = runProgram(
            "cd " + shellQuote(directory.string()) +
            " && SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 " + userFolders() + "timeout 3 " +
            shellQuote(std::string(PARVEX_BINARY_DIR) + "/parvex") + " " +
            shellQuote(std::string(PARVEX_ROMS_DIR) + "/demo.nes") + " >/dev/null 2>&1");
        EXPECT_EQ(result.status, 124) << "ran on until ended";
        // symlink_status does not follow links, so a link or pipe left in place still shows as
        // itself.
        EXPECT_EQ(fs::symlink_status(trace).type(), c.type);
        if (c.contents != nullptr) {
            EXPECT_EQ(readAll(trace), c.contents);
        }
        // notes.txt is the link's target, so unchanged notes show that nothing was written through
        // the link.
        EXPECT_EQ(readAll(notes), "my notes");
    }
    fs::remove_all(directory);
}

TEST(EntryPointRunning, AnInvalidOpcodeEndsItWithStatus1AfterClosingTheSoundDevice) {
    std::string errors;
    const ProgramResult result =
        runParvex(" " + shellQuote(std::string(PARVEX_BINARY_DIR) + "/tests/runner/invalid_opcode.nes"), errors);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("SOFT RESET!"), std::string::npos) << result.output;
    EXPECT_EQ(errors.find("AL lib"), std::string::npos) << errors;
}

}  // namespace
