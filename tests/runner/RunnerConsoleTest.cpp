// parvex-run's console: a message flood is cut to its first 100 prints and one summary
// line per flooded message at the end of the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "runner/RunnerConsole.h"

using namespace parvex;

namespace {

// What the console writes while `use` drives it, the summary included.
std::string consoleOutput(const std::function<void(RunnerConsole&)>& use) {
    // The console writes into an anonymous temporary file from std::tmpfile, so the test reads
    // back exactly the bytes it produced, and the file goes away when it is closed.
    std::FILE* file = std::tmpfile();
    RunnerConsole console(file);
    use(console);
    // printSummary runs after every print, so each case's expected text ends with its summary
    // lines, if it has any.
    console.printSummary();
    // After writing, the stream position sits at the end of the file; without the rewind, fread
    // would return nothing.
    std::rewind(file);
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return text;
}

std::string times(int count, const std::string& text) {
    std::string all;
    for (int i = 0; i < count; ++i) all += text;
    return all;
}

void printTimes(RunnerConsole& console, int count, const char* text) {
    for (int i = 0; i < count; ++i) console.print(text);
}

TEST(RunnerConsole, CountsRepeatsPastTheHundredthPrint) {
    const std::string read = "READ MEMORY 8  FOR IO IS NOT IMPLEMENTED!!!!\n";
    const struct {
        const char* name;
        std::function<void(RunnerConsole&)> use;
        std::string output;
    } cases[] = {
        {"a hundred prints are all shown", [&](RunnerConsole& c) { printTimes(c, 100, read.c_str()); },
         times(100, read)},
        {"the hundred and first is counted",
         [&](RunnerConsole& c) { printTimes(c, 101, read.c_str()); },
         times(100, read) + "... repeated 1 more times: READ MEMORY 8  FOR IO IS NOT IMPLEMENTED!!!!\n"},
        {"each message counted on its own, summaries in order of first appearance",
         [&](RunnerConsole& c) {
             // Each message is printed 150 times: the first 100 of each appear interleaved, and
             // the other 50 are counted per message. "once" is printed a single time, so it
             // appears in the output and gets no summary.
             for (int i = 0; i < 150; ++i) {
                 c.print("CPU HALT!\n");
                 c.print(read.c_str());
             }
             c.print("once\n");
         },
         times(100, "CPU HALT!\n" + read) + "once\n" + "... repeated 50 more times: CPU HALT!\n" +
             "... repeated 50 more times: READ MEMORY 8  FOR IO IS NOT IMPLEMENTED!!!!\n"},
        {"a message without a line feed: the summary starts a line of its own",
         [](RunnerConsole& c) { printTimes(c, 103, "Found"); },
         times(100, "Found") + "\n... repeated 3 more times: Found\n"},
        {"inner line feeds shown escaped", [](RunnerConsole& c) { printTimes(c, 102, "two\nlines\n"); },
         times(100, "two\nlines\n") + "... repeated 2 more times: two\\nlines\n"},
    };
    // consoleOutput makes a fresh console and file for each case, so no repeat count carries over
    // from one case to the next.
    for (const auto& c : cases) EXPECT_EQ(consoleOutput(c.use), c.output) << c.name;
}

}  // namespace
