/*
 * Gathers writes in a fixed block and passes them on when the next would not fit; a write as large
 * as the block goes straight to the file.
 */
#include "runner/OutputBuffer.h"

#include <cstring>

#include "files/AtomicFile.h"

namespace parvex {

OutputBuffer::OutputBuffer(AtomicFile& file, std::size_t capacity) : file(file), buffer(capacity) {}

bool OutputBuffer::append(const void* data, std::size_t size) {
    if (file.failed()) return false;
    if (used + size > buffer.size() && !flush()) return false;
    if (size >= buffer.size()) return file.write(data, size);
    std::memcpy(buffer.data() + used, data, size);
    used += size;
    return true;
}

bool OutputBuffer::flush() {
    if (used == 0) return !file.failed();
    const std::size_t size = used;
    // Cleared before writing, so the bytes of a failed write are not sent again by a later flush.
    used = 0;
    return file.write(buffer.data(), size);
}

}  // namespace parvex
