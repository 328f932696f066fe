/*
 * Streams a WAV file through an OutputBuffer onto an AtomicFile, with calls in the order begin,
 * then play any number of times, then finish. begin writes the 44-byte header announcing an
 * expected length. play turns each block into little-endian bytes in chunks of at most one frame's
 * samples. finish flushes, and it patches the two size fields in place with writeAt only when the
 * sample count differs from the announcement.
 */
#include "runner/WavWriter.h"

#include "files/AtomicFile.h"

namespace parvex {

namespace {

constexpr uint32_t sampleRate = 44100;
constexpr uint64_t riffSizeOffset = 4;
constexpr uint64_t dataSizeOffset = 40;
// Bounds the stack buffer in play; longer blocks go out in several chunks.
constexpr std::size_t blockSamples = APU::samplesPerFrame;

void put16(uint8_t* out, uint16_t value) {
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
}

void put32(uint8_t* out, uint32_t value) {
    put16(out, uint16_t(value));
    put16(out + 2, uint16_t(value >> 16));
}

uint32_t dataBytes(uint64_t samples) { return uint32_t(samples * 2); }

}  // namespace

WavWriter::WavWriter(AtomicFile& file) : file(file), out(file) {}

bool WavWriter::begin(uint64_t expectedSamples) {
    // Clamped so the announced sizes fit the header's 32-bit fields.
    announced = expectedSamples < maxSamples ? expectedSamples : maxSamples;
    uint8_t header[headerBytes] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    // 36 plus the data bytes; for example, 44100 samples give 36 + 88200 = 88236.
    put32(header + 4, uint32_t(headerBytes - 8) + dataBytes(announced));
    put32(header + 16, 16);
    put16(header + 20, 1);  // PCM
    put16(header + 22, 1);  // mono
    put32(header + 24, sampleRate);
    put32(header + 28, sampleRate * 2);
    put16(header + 32, 2);
    put16(header + 34, 16);
    const uint8_t data[4] = {'d', 'a', 't', 'a'};
    for (int i = 0; i < 4; ++i) header[36 + i] = data[i];
    put32(header + dataSizeOffset, dataBytes(announced));
    return out.append(header, sizeof header);
}

void WavWriter::play(const int16_t* samples, std::size_t count) {
    // Once set, overflowed drops every later block, even small ones, so the data never has a gap
    // followed by more samples.
    if (overflowed || written + count > maxSamples) {
        overflowed = true;
        return;
    }
    uint8_t bytes[2 * blockSamples];
    while (count > 0) {
        const std::size_t chunk = count < blockSamples ? count : blockSamples;
        for (std::size_t i = 0; i < chunk; ++i) put16(bytes + 2 * i, uint16_t(samples[i]));
        // A failed append ends this block; written counts only the chunks already handed over.
        if (!out.append(bytes, 2 * chunk)) return;
        samples += chunk;
        count -= chunk;
        written += chunk;
    }
}

bool WavWriter::finish() {
    if (!out.flush() || overflowed) return false;
    // A recording of the announced length needs no seek, which keeps unseekable output right.
    if (written == announced) return true;
    uint8_t size[4];
    // The RIFF size is rewritten first, then the data size at offset 40.
    put32(size, uint32_t(headerBytes - 8) + dataBytes(written));
    if (!file.writeAt(riffSizeOffset, size, sizeof size)) return false;
    put32(size, dataBytes(written));
    return file.writeAt(dataSizeOffset, size, sizeof size);
}

}  // namespace parvex
