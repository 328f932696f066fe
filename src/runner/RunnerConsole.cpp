/*
 * Counts repeats of each distinct message text, holding back copies past the limit for the summary
 * line at the end.
 */
#include "runner/RunnerConsole.h"

namespace parvex {

void RunnerConsole::print(const char* text) {
    const std::string_view shown(text);
    auto found = index.find(shown);
    // New text gets a slot only while fewer than countedMessages exist; past that, unknown text is
    // never counted and is always written.
    if (found == index.end() && messages.size() < countedMessages) {
        found = index.emplace(std::string(shown), messages.size()).first;
        messages.push_back({std::string(shown)});
    }
    if (found != index.end()) {
        Message& message = messages[found->second];
        // Example: the 101st copy is held back, so 150 copies print 100 and the summary reports
        // 50.
        if (message.printed == printedRepeats) {
            ++message.heldBack;
            return;
        }
        ++message.printed;
    }
    // Empty text is still counted, but it writes nothing and leaves atLineStart unchanged.
    if (shown.empty()) return;
    std::fwrite(shown.data(), 1, shown.size(), out);
    atLineStart = shown.back() == '\n';
}

void RunnerConsole::printSummary() {
    for (const Message& message : messages) {
        if (message.heldBack == 0) continue;
        // A line feed comes first when the last output ended mid-line, so the summary starts on
        // its own line.
        if (!atLineStart) std::fputc('\n', out);
        std::string text = message.text;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        std::string shown;
        for (char c : text) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::fprintf(out, "... repeated %llu more times: %s\n", static_cast<unsigned long long>(message.heldBack),
                     shown.c_str());
        atLineStart = true;
    }
}

}  // namespace parvex
