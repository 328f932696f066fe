#include "runner/RunnerConsole.h"

namespace parvex {

void RunnerConsole::print(const char* text) {
    if (holding) {
        held.emplace_back(text);
        return;
    }
    show(text);
}

void RunnerConsole::release() {
    holding = false;
    for (const std::string& text : held) show(text);
    held.clear();
}

void RunnerConsole::dropHeld() {
    holding = false;
    held.clear();
}

void RunnerConsole::show(std::string_view text) {
    auto found = index.find(text);
    if (found == index.end() && messages.size() < countedMessages) {
        found = index.emplace(std::string(text), messages.size()).first;
        messages.push_back({std::string(text)});
    }
    if (found != index.end()) {
        Message& message = messages[found->second];
        if (message.printed == printedRepeats) {
            ++message.heldBack;
            return;
        }
        ++message.printed;
    }
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), out);
    atLineStart = text.back() == '\n';
}

void RunnerConsole::printSummary() {
    for (const Message& message : messages) {
        if (message.heldBack == 0) continue;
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
