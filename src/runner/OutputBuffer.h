#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu/Trace.h"

namespace parvex {

class AtomicFile;

// Collects small writes and hands them to an AtomicFile in large blocks: the trace's
// lines and the WAV's frame blocks reach the disk in constant memory and few calls.
class OutputBuffer final : public TraceSink {
public:
    explicit OutputBuffer(AtomicFile& file, std::size_t capacity = 64 * 1024);

    // False once the file has failed.
    bool append(const void* data, std::size_t size);
    bool write(const char* text, std::size_t size) override { return append(text, size); }
    // Passes on what is held; false once the file has failed.
    bool flush();

private:
    AtomicFile& file;
    std::vector<uint8_t> buffer;
    std::size_t used = 0;
};

}  // namespace parvex
