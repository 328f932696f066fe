// The real program's start-up failures: exact console output, banner first, and a
// failing exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "RunProgram.h"
#include "TestMachine.h"

using namespace parvex::test;

namespace {

constexpr const char* bannerText = "Parvex emulator by .Tosk\n";

std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = std::string(PARVEX_TEST_BINARY_DIR) + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

std::string readFile(const std::string& path) {
    std::string text;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}

// Standard error goes to `errors`.
ProgramResult runParvex(const std::string& arguments, std::string& errors) {
    const std::string environment = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ";
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
        if (c == '/') c = '_';
    const std::string errorFile = std::string(PARVEX_TEST_BINARY_DIR) + "/" + name + ".stderr";
    const ProgramResult result = runProgram(environment + shellQuote(std::string(PARVEX_BINARY_DIR) + "/parvex") +
                                            arguments + " 2>" + shellQuote(errorFile));
    errors = readFile(errorFile);
    std::remove(errorFile.c_str());
    return result;
}

struct StartCase {
    const char* name;
    std::string arguments;
    std::string output;
};

class EntryPoint : public testing::TestWithParam<StartCase> {};

TEST_P(EntryPoint, RefusesAndFailsAfterClosingTheSoundDevice) {
    const StartCase& c = GetParam();
    std::string errors;
    const ProgramResult result = runParvex(c.arguments, errors);
    EXPECT_EQ(result.output, bannerText + c.output);
    EXPECT_EQ(result.status, 1);
    // OpenAL Soft complains at exit about a device left open.
    EXPECT_EQ(errors.find("AL lib"), std::string::npos) << errors;
}

std::vector<StartCase> startCases() {
    const std::string text = writeFile("not-a-cartridge.txt", {'h', 'e', 'l', 'l', 'o', '\n'});
    const std::string mapper3 = writeFile("mapper3.nes", makeImage({2, 1, 0x30}));
    auto image = makeImage({2, 1});
    image.resize(100);
    const std::string truncated = writeFile("truncated.nes", image);
    return {
        {"noArgument", "", "Wrong arguments count! ROM Path is unspecified! \nShutting down...\n"},
        {"twoArguments", " a.nes b.nes", "Wrong arguments count! Shutting down...\n"},
        {"notAnImage", " " + shellQuote(text), "Invalid ROM file! Shutting down...\n"},
        {"missingFile", " /nonexistent/game.nes", "Invalid ROM file! Shutting down...\n"},
        {"truncatedImage", " " + shellQuote(truncated), "Invalid ROM file! Shutting down...\n"},
        {"unsupportedMapper", " " + shellQuote(mapper3), "Sorry! Unsupported mapper #3\nExit after 5 sec."},
    };
}

INSTANTIATE_TEST_SUITE_P(RealProgram, EntryPoint, testing::ValuesIn(startCases()),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(EntryPointRunning, AnInvalidOpcodeEndsItWithStatus1AfterClosingTheSoundDevice) {
    std::string errors;
    const ProgramResult result =
        runParvex(" " + shellQuote(std::string(PARVEX_BINARY_DIR) + "/tests/runner/invalid_opcode.nes"), errors);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find("SOFT RESET!"), std::string::npos) << result.output;
    EXPECT_EQ(errors.find("AL lib"), std::string::npos) << errors;
}

}  // namespace
