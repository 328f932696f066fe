#include "runner/OutputFiles.h"

namespace parvex {

AtomicFile* OutputFiles::add(const std::string& path) {
    if (path.empty()) return nullptr;
    files.push_back(std::make_unique<AtomicFile>(path));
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
    for (const auto& file : files) {
        if (!file->commit()) {
            discard();
            return false;
        }
    }
    return true;
}

void OutputFiles::discard() {
    for (const auto& file : files) file->discard();
}

const AtomicFile* OutputFiles::failure() const {
    for (const auto& file : files)
        if (file->failed()) return file.get();
    return nullptr;
}

}  // namespace parvex
