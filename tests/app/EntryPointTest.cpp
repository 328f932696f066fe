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

ProgramResult runParvex(const std::string& arguments) {
    const std::string environment = "SDL_VIDEODRIVER=dummy ALSOFT_DRIVERS=null ASAN_OPTIONS=detect_leaks=0 ";
    return runProgram(environment + shellQuote(std::string(PARVEX_BINARY_DIR) + "/parvex") + arguments +
                      " 2>/dev/null");
}

struct StartCase {
    const char* name;
    std::string arguments;
    std::string output;
};

class EntryPoint : public testing::TestWithParam<StartCase> {};

TEST_P(EntryPoint, RefusesAndFails) {
    const StartCase& c = GetParam();
    const ProgramResult result = runParvex(c.arguments);
    EXPECT_EQ(result.output, bannerText + c.output);
    EXPECT_EQ(result.status, 1);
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

}  // namespace
