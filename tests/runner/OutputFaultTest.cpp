// Every output of the real parvex-run is written whole or not at all: a full device, a
// read-only directory, a file-size limit or a program that stops gives status 1, the
// reason on standard error, the previous file untouched and no partial file beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "RunProgram.h"
#include "TestMachine.h"

using namespace parvex::test;
namespace fs = std::filesystem;

namespace {

const std::string runner = std::string(PARVEX_BINARY_DIR) + "/parvex-run";
const std::string demo = std::string(PARVEX_ROMS_DIR) + "/demo.nes";
const std::string previous = "previous contents\n";

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::set<std::string> listing(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) names.insert(entry.path().filename().string());
    return names;
}

struct OutputKind {
    const char* name;
    const char* option;
    const char* extra;  // what the option needs besides the file
};

// Each output is large enough to pass the 2 KiB file-size limit below.
const OutputKind outputKinds[] = {
    {"screenshot", "--screenshot", "--frames 3"},
    {"wav", "--wav", "--frames 3"},
    {"trace", "--trace", "--instructions 5000"},
};

enum class Fault { None, DeviceFull, ReadOnlyDirectory, FileSizeLimit, FileSizeLimitUntrapped, ProgramStops };

struct FaultCase {
    const char* name;
    Fault fault;
    int status;
    std::string reason;  // on standard error
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class OutputFault : public testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override {
        directory = fs::temp_directory_path() / ("parvex-output-fault-" + std::to_string(::getpid()));
        fs::remove_all(directory);
    }
    void TearDown() override { clear(); }

    void clear() {
        std::error_code ignored;
        fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(directory, ignored);
    }

    fs::path directory;
};

TEST_P(OutputFault, LeavesThePreviousFileAndNoPartialOne) {
    const FaultCase& c = GetParam();
    std::string prefix;  // what the command runs under
    if (c.fault == Fault::ReadOnlyDirectory && ::geteuid() == 0) {
        // The superuser writes into any directory: the case runs as an ordinary user.
        if (runProgram("command -v setpriv >/dev/null").status != 0) GTEST_SKIP() << "needs setpriv to drop root";
        prefix = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    }
    for (const OutputKind& kind : outputKinds) {
        SCOPED_TRACE(kind.name);
        fs::create_directories(directory);
        const fs::path old = directory / (std::string("old.") + kind.name);
        std::ofstream(old) << previous;
        std::string target = old.string();
        struct stat device {};
        if (c.fault == Fault::DeviceFull) {
            target = "/dev/full";
            ASSERT_EQ(::stat("/dev/full", &device), 0);
        }
        if (c.fault == Fault::ReadOnlyDirectory) fs::permissions(directory, fs::perms(0555));

        const std::string cartridge = c.fault == Fault::ProgramStops ? builtRom("invalid_opcode") : demo;
        std::string command = prefix + shellQuote(runner) + " " + kind.extra + " " + kind.option + " " +
                              shellQuote(target) + " " + shellQuote(cartridge);
        if (c.fault == Fault::FileSizeLimit) command = "ulimit -f 2; trap '' XFSZ; exec " + command;
        if (c.fault == Fault::FileSizeLimitUntrapped) command = "ulimit -f 2; exec " + command;
        const ProgramResult result = runProgramWithErrors("bash -c " + shellQuote(command));

        EXPECT_EQ(result.status, c.status) << result.errors;
        const std::string reason = c.reason.empty() ? "" : "parvex-run: cannot write '" + target + "': " + c.reason + "\n";
        EXPECT_EQ(result.errors, reason);
        if (c.fault == Fault::None) {
            EXPECT_NE(readAll(old), previous) << "replaced";
        } else {
            EXPECT_EQ(readAll(old), previous);
        }
        EXPECT_EQ(listing(directory), std::set<std::string>{old.filename().string()}) << "no temporary file left";
        if (c.fault == Fault::DeviceFull) {
            struct stat after {};
            ASSERT_EQ(::stat("/dev/full", &after), 0);
            EXPECT_TRUE(S_ISCHR(after.st_mode)) << "the device is still a device";
            EXPECT_EQ(after.st_rdev, device.st_rdev);
            EXPECT_EQ(runProgram("ls /dev | grep -c '^full\\.tmp'").output, "0\n");
        }
        if (c.fault == Fault::ProgramStops) {
            EXPECT_NE(result.output.find("ERROR!!! Invalid opcode value: $04\n"), std::string::npos) << result.output;
        }
        clear();
    }
}

INSTANTIATE_TEST_SUITE_P(
    RealRunner, OutputFault,
    testing::Values(FaultCase{"noFault", Fault::None, 0, ""},
                    FaultCase{"deviceFull", Fault::DeviceFull, 1, "No space left on device"},
                    FaultCase{"readOnlyDirectory", Fault::ReadOnlyDirectory, 1, "Permission denied"},
                    FaultCase{"fileSizeLimit", Fault::FileSizeLimit, 1, "File too large"},
                    FaultCase{"fileSizeLimitWithoutTrap", Fault::FileSizeLimitUntrapped, 1, "File too large"},
                    FaultCase{"programStops", Fault::ProgramStops, 1, ""}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

}  // namespace
