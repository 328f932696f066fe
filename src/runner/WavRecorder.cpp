/*
 * Collects every block handed to play in memory, up to the most samples a WAV header can describe.
 * On write it builds a 44-byte PCM header followed by the samples as little-endian 16-bit words,
 * then puts both in one file. The constructor reserves room for the expected run, so recording
 * seldom reallocates.
 */
#include "runner/WavRecorder.h"

#include <cstdio>

namespace parvex {

namespace {

constexpr uint32_t sampleRate = 44100;
// 44100 / 735 = 60, so each frame's block holds one sixtieth of a second.
constexpr uint64_t samplesPerFrame = 735;
// Beyond this the sizes no longer fit a WAV header; recording stops there.
constexpr uint64_t largestRecording = (0xFFFFFFFFull - 36) / 2;

void put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, uint16_t(value));
    put16(out, uint16_t(value >> 16));
}

}  // namespace

WavRecorder::WavRecorder(uint64_t expectedFrames) {
    // For example, 60 frames reserve 44100 samples; the cap keeps a huge frame count from
    // reserving more than can ever be kept.
    const uint64_t expected = expectedFrames * samplesPerFrame;
    recorded.reserve(expected < largestRecording ? expected : largestRecording);
}

void WavRecorder::play(const int16_t* samples, std::size_t count) {
    // A block that would cross the limit is dropped whole rather than cut.
    if (recorded.size() + count > largestRecording) return;
    recorded.insert(recorded.end(), samples, samples + count);
}

bool WavRecorder::write(const std::string& path) const {
    // Two bytes per sample; play's limit keeps this within 32 bits.
    const uint32_t dataBytes = uint32_t(recorded.size() * 2);
    std::vector<uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes plus
    // the data.
    put32(header, 36 + dataBytes);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(header, 16);
    put16(header, 1);  // PCM
    put16(header, 1);  // mono
    put32(header, sampleRate);
    // Byte rate, then block align 2 and 16 bits per sample, all for one 2-byte channel.
    put32(header, sampleRate * 2);
    put16(header, 2);
    put16(header, 16);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    put32(header, dataBytes);

    std::vector<uint8_t> data;
    data.reserve(dataBytes);
    for (int16_t sample : recorded) put16(data, uint16_t(sample));

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(header.data(), 1, header.size(), file) == header.size();
    ok = ok && std::fwrite(data.data(), 1, data.size(), file) == data.size();
    // fclose runs even after a failed fwrite, so the file is closed either way; either failure
    // returns false.
    return std::fclose(file) == 0 && ok;
}

}  // namespace parvex
