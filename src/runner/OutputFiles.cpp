#include "runner/OutputFiles.h"

namespace parvex {

AtomicFile* OutputFiles::add(const std::string& path) {
    if (path.empty()) return nullptr;
    files.push_back(std::make_unique<AtomicFile>(path));
    return files.back().get();
}

bool OutputFiles::everyFile(bool (AtomicFile::*step)()) {
    for (const auto& file : files) {
        if (!((*file).*step)()) {
            discard();
            return false;
        }
    }
    return true;
}

bool OutputFiles::open() { return everyFile(&AtomicFile::open); }

bool OutputFiles::commit() { return everyFile(&AtomicFile::finish) && everyFile(&AtomicFile::commit); }

void OutputFiles::discard() {
    for (const auto& file : files) file->discard();
}

const AtomicFile* OutputFiles::failure() const {
    for (const auto& file : files)
        if (file->failed()) return file.get();
    return nullptr;
}

}  // namespace parvex
