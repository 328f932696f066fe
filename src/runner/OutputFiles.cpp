/*
 * Keeps the run's AtomicFiles in the order they were added. Open, commit and discard walk them in
 * that order, and a failing step discards all of them.
 */
#include "runner/OutputFiles.h"

#include <signal.h>

namespace parvex {

AtomicFile* OutputFiles::add(const std::string& path) {
    if (path.empty()) return nullptr;
    files.push_back(std::make_unique<AtomicFile>(path, AtomicFile::Targets::DevicesToo));
    return files.back().get();
}

bool OutputFiles::open() {
    for (const auto& file : files) {
        if (!file->open()) {
            discard();
            return false;
        }
    }
    return true;
}

bool OutputFiles::commit() {
    for (const auto& file : files) {
        if (!file->finish()) {
            discard();
            return false;
        }
    }
    // A signal that ends the run waits until every file is renamed: none or all replaced.
    sigset_t ending, previous;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
    // The previous mask is saved so the caller's own blocked signals are restored exactly, not
    // simply unblocked.
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    bool committed = true;
    for (const auto& file : files) {
        if (!file->commit()) {
            discard();
            committed = false;
            break;
        }
    }
    // Once unblocked, a signal that arrived during the renames is delivered here, after the loop
    // has ended.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return committed;
}

void OutputFiles::discard() {
    for (const auto& file : files) file->discard();
}

// Scans in the order the files were added, so the earliest-added failed file is reported, which
// need not be the one that failed earliest in time.
const AtomicFile* OutputFiles::failure() const {
    for (const auto& file : files)
        if (file->failed()) return file.get();
    return nullptr;
}

}  // namespace parvex
