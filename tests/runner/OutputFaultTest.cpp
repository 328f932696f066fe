// Every output of the real parvex-run is written whole or not at all: a full device, a
// read-only directory, a file-size limit or a program that stops gives status 1, the
// reason on standard error, the previous file untouched and no partial file beside it;
// SIGINT, SIGTERM or SIGHUP end it with their status and no temporary file left. A
// dangling link's file is created, and a name at the length limit is written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "RunProgram.h"
#include "TestMachine.h"

using namespace parvex::test;
namespace fs = std::filesystem;

namespace {

const std::string runner = std::string(PARVEX_BINARY_DIR) + "/parvex-run";
const std::string demo = std::string(PARVEX_ROMS_DIR) + "/demo.nes";
// Every old target is filled with this text, so a replaced file differs from it and an untouched
// one equals it.
const std::string previous = "previous contents\n";

std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A set makes the comparison ignore the directory's order; only entry names are taken.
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

// Each value is one way to make writing the output fail; None is the run where the write should
// succeed.
enum class Fault { None, DeviceFull, ReadOnlyDirectory, FileSizeLimit, FileSizeLimitUntrapped, ProgramStops };

struct FaultCase {
    const char* name;
    Fault fault;
    int status;
    std::string reason;  // on standard error
};

// gtest prints a failing parameter with this, showing the case name instead of raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

// A test in its own scratch directory.
template <typename Base>
class InOutputDirectory : public Base {
protected:
    // Only the path is fixed and emptied here; each case's loop creates the directory itself,
    // since clear removes it after every output kind.
    void SetUp() override {
        directory = fs::temp_directory_path() / ("parvex-output-fault-" + std::to_string(::getpid()));
        fs::remove_all(directory);
    }
    void TearDown() override { clear(); }

    // The owner's permissions are restored first, because after the 0555 fault remove_all could
    // not delete the entries inside. The error codes also let it run when the directory is already
    // gone.
    void clear() {
        std::error_code ignored;
        fs::permissions(directory, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(directory, ignored);
    }

    fs::path directory;
};

class OutputFault : public InOutputDirectory<testing::TestWithParam<FaultCase>> {};

TEST_P(OutputFault, LeavesThePreviousFileAndNoPartialOne) {
    const FaultCase& c = GetParam();
    std::string prefix;  // what the command runs under
    // The superuser can write into a 0555 directory, which would hide the fault. So the command
    // drops to nobody through setpriv, and the case is skipped where setpriv is absent.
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
        // Writes to /dev/full fail with "No space left on device". The device's stat is taken
        // first, so afterwards the test can show the node was not replaced by a regular file.
        if (c.fault == Fault::DeviceFull) {
            target = "/dev/full";
            ASSERT_EQ(::stat("/dev/full", &device), 0);
        }
        // With the directory read-only the old file stays readable, but nothing new, such as a
        // temporary file, can be created beside it.
        if (c.fault == Fault::ReadOnlyDirectory) fs::permissions(directory, fs::perms(0555));

        // This cartridge stops on an invalid opcode. The expected status is 1 with an empty
        // standard error, and the stop message is looked for on standard output below.
        const std::string cartridge = c.fault == Fault::ProgramStops ? builtRom("invalid_opcode") : demo;
        std::string command = prefix + shellQuote(runner) + " " + kind.extra + " " + kind.option + " " +
                              shellQuote(target) + " " + shellQuote(cartridge);
        // In bash, ulimit -f 2 counts 1024-byte blocks, so files stop at 2048 bytes, below every
        // kind's output. trap '' XFSZ ignores the signal, and the ignored setting survives exec,
        // so the write fails with "File too large". In the untrapped case the signal keeps its
        // default action, yet the same status and reason are expected. exec makes the runner's
        // status the shell's.
        if (c.fault == Fault::FileSizeLimit) command = "ulimit -f 2; trap '' XFSZ; exec " + command;
        if (c.fault == Fault::FileSizeLimitUntrapped) command = "ulimit -f 2; exec " + command;
        // ulimit and trap need a shell, so the command runs under bash -c.
        const ProgramResult result = runProgramWithErrors("bash -c " + shellQuote(command));

        EXPECT_EQ(result.status, c.status) << result.errors;
        // An empty reason means standard error must be empty too, as for noFault and programStops.
        const std::string reason = c.reason.empty() ? "" : "parvex-run: cannot write '" + target + "': " + c.reason + "\n";
        EXPECT_EQ(result.errors, reason);
        if (c.fault == Fault::None) {
            EXPECT_NE(readAll(old), previous) << "replaced";
        } else {
            EXPECT_EQ(readAll(old), previous);
        }
        // Whatever the fault, only the old file may remain, so no temporary or partial file is
        // left beside it.
        EXPECT_EQ(listing(directory), std::set<std::string>{old.filename().string()}) << "no temporary file left";
        // A runner writing through a temporary file would create it in /dev, so /dev must hold no
        // full.tmp name, and /dev/full must still be the same character device.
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

// The generator names each instance after its case, so filters and reports show deviceFull and the
// like.
INSTANTIATE_TEST_SUITE_P(
    RealRunner, OutputFault,
    testing::Values(FaultCase{"noFault", Fault::None, 0, ""},
                    FaultCase{"deviceFull", Fault::DeviceFull, 1, "No space left on device"},
                    FaultCase{"readOnlyDirectory", Fault::ReadOnlyDirectory, 1, "Permission denied"},
                    FaultCase{"fileSizeLimit", Fault::FileSizeLimit, 1, "File too large"},
                    FaultCase{"fileSizeLimitWithoutTrap", Fault::FileSizeLimitUntrapped, 1, "File too large"},
                    FaultCase{"programStops", Fault::ProgramStops, 1, ""}),
    [](const testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

struct SignalCase {
    const char* name;
    int signal;
    // For these signals it is 128 plus the signal's number: 130, 143 and 129 for SIGINT, SIGTERM
    // and SIGHUP.
    int shellStatus;  // what a shell reports for a process the signal ended
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EndedBySignal : public InOutputDirectory<testing::TestWithParam<SignalCase>> {};

// Starts parvex-run with the signals' default actions and its output discarded.
pid_t startRunner(const std::vector<std::string>& arguments) {
    // The runner is spawned directly, not through a shell, so the signal reaches parvex-run
    // itself. Arguments are copied because argv needs mutable char pointers; the copies live until
    // posix_spawn returns.
    std::vector<char*> argv;
    std::string program = runner;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // SETSIGDEF resets the three signals to their default actions even if this process ignores
    // them, and an empty SETSIGMASK unblocks every signal, so the runner sees each signal as a
    // terminal would send it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Standard output goes to /dev/null so a long run cannot fill a pipe and stall; standard error
    // is inherited.
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &files, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    return pid;
}

// The size of the first temporary file in `directory` whose name starts with `prefix`, or -1.
long long temporarySize(const fs::path& directory, const std::string& prefix) {
    // The error_code forms keep a missing directory or a file that vanishes mid-scan from
    // throwing. On error file_size returns the all-ones value, which the cast makes -1, so such a
    // file reads as not grown yet.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix + ".tmp-", 0) == 0) return (long long)fs::file_size(entry.path(), ignored);
    }
    return -1;
}

// Both runs are far too long to finish. The test waits until the watched temporary file reaches
// its size, 64 KiB of wav or one byte of trace, or 60 seconds pass. Then it sends the signal.
TEST_P(EndedBySignal, RemovesItsTemporaryFilesAndKeepsTheOldTargets) {
    const SignalCase& c = GetParam();
    const struct {
        const char* name;
        std::vector<std::string> options;  // DIR/ stands for the test's directory
        const char* growing;               // the output whose temporary file is watched
        long long grownTo;                 // bytes written before the signal: the run is under way
    } runs[] = {
        {"frames", {"--frames", "2921746", "--wav", "DIR/old.wav", "--screenshot", "DIR/old.png", "--save-state",
                    "DIR/old.state", "--hash"},
         "old.wav", 64 * 1024},
        {"trace", {"--trace", "DIR/old.trace", "--instructions", "100000000000"}, "old.trace", 1},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        fs::create_directories(directory);
        std::vector<std::string> arguments;
        std::set<std::string> olds;
        // Each DIR/ argument becomes an absolute path to a file holding the previous text, and its
        // name joins olds, the listing expected once the signal has ended the runner.
        for (std::string option : run.options) {
            if (option.rfind("DIR/", 0) == 0) {
                olds.insert(option.substr(4));
                std::ofstream(directory / option.substr(4)) << previous;
                option = (directory / option.substr(4)).string();
            }
            arguments.push_back(option);
        }
        arguments.push_back(demo);
        const pid_t pid = startRunner(arguments);
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (temporarySize(directory, run.growing) < run.grownTo && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_GE(temporarySize(directory, run.growing), run.grownTo) << "the run was under way";
        // More entries than olds before the signal shows temporary files exist, so their removal
        // afterwards is really tested.
        EXPECT_GT(listing(directory).size(), olds.size()) << "temporary files beside the old ones";
        ::kill(pid, c.signal);
        int raw = 0;
        ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
        // The runner must report death by the signal itself, not an exit status, so a shell would
        // see 128 plus the signal's number.
        ASSERT_TRUE(WIFSIGNALED(raw)) << "ended by the signal, not exit status " << WEXITSTATUS(raw);
        EXPECT_EQ(WTERMSIG(raw), c.signal);
        EXPECT_EQ(128 + WTERMSIG(raw), c.shellStatus);
        EXPECT_EQ(listing(directory), olds) << "no temporary file left";
        for (const std::string& old : olds) EXPECT_EQ(readAll(directory / old), previous) << old;
        clear();
    }
}

INSTANTIATE_TEST_SUITE_P(RealRunner, EndedBySignal,
                         testing::Values(SignalCase{"SIGINT", SIGINT, 130}, SignalCase{"SIGTERM", SIGTERM, 143},
                                         SignalCase{"SIGHUP", SIGHUP, 129}),
                         [](const testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

class OutputNames : public InOutputDirectory<testing::Test> {};

// A 241-byte stem plus ".out" gives 245 bytes, and 245 plus the 11-byte temporary suffix is 256,
// one past 255. The 251-byte stem gives 255, the longest name allowed. Both must still be written,
// as must the file a dangling link would create, including one inside sub.
TEST_F(OutputNames, ADanglingLinkOrANameAtTheLengthLimitIsWritten) {
    // The temporary name adds 11 bytes (".tmp-XXXXXX"): past 255 from 245 on.
    const struct {
        const char* name;
        std::string target;        // the output's name
        std::string link;          // when not empty, the output is this link to the target
    } cases[] = {
        {"dangling link", "made.out", "link.out"},
        {"dangling link into a directory", "sub/made.out", "link.out"},
        {"245 bytes", std::string(241, 'n') + ".out", ""},
        {"255 bytes", std::string(251, 'n') + ".out", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const OutputKind& kind : outputKinds) {
            SCOPED_TRACE(kind.name);
            fs::create_directories(directory / "sub");
            // For sub/made.out the first component is sub again, so the set holds only sub;
            // otherwise the target's own name joins it.
            std::set<std::string> expected{"sub", c.target.substr(0, c.target.find('/'))};
            std::string output = (directory / c.target).string();
            if (!c.link.empty()) {
                fs::create_symlink(c.target, directory / c.link);
                output = (directory / c.link).string();
                expected.insert(c.link);
            }
            const std::string command = shellQuote(runner) + " " + kind.extra + " " + kind.option + " " +
                                        shellQuote(output) + " " + shellQuote(demo);
            const ProgramResult result = runProgramWithErrors(command);
            EXPECT_EQ(result.status, 0) << result.errors;
            EXPECT_EQ(result.errors, "");
            // More than 2048 bytes shows the whole output was written, not an empty or cut-off
            // file.
            EXPECT_TRUE(fs::exists(directory / c.target) && fs::file_size(directory / c.target) > 2048) << "written";
            if (!c.link.empty()) {
                EXPECT_TRUE(fs::is_symlink(directory / c.link)) << "the link stays a link";
            }
            EXPECT_EQ(listing(directory), expected) << "no temporary file left";
            // The link into sub must have created made.out there and nothing else.
            if (c.target.find('/') != std::string::npos) {
                EXPECT_EQ(listing(directory / "sub"), std::set<std::string>{"made.out"});
            }
            clear();
        }
    }
}

}  // namespace
