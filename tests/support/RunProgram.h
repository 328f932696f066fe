#pragma once
// Runs a program to its end and keeps its standard output and exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace parvex::test {

struct ProgramResult {
    std::string output;
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string errors;  // standard error, from runProgramWithErrors only
};

// `command` goes to the shell as it stands: quote paths with shellQuote.
inline ProgramResult runProgram(const std::string& command) {
    ProgramResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    const int raw = pclose(pipe);
    if (raw != -1 && WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    return result;
}

inline std::string shellQuote(const std::string& text);

// The same, keeping standard error apart from standard output.
inline ProgramResult runProgramWithErrors(const std::string& command) {
    char name[] = "/tmp/parvex-stderr-XXXXXX";
    const int descriptor = mkstemp(name);
    if (descriptor < 0) return {};
    close(descriptor);
    ProgramResult result = runProgram("{ " + command + "; } 2>" + shellQuote(name));
    if (std::FILE* file = std::fopen(name, "rb")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) result.errors.append(buffer, got);
        std::fclose(file);
    }
    std::remove(name);
    return result;
}

inline std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace parvex::test
