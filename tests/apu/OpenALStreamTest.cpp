// The OpenAL output stream on OpenAL Soft's null device, which plays in real time
// without a sound card.
#include <al.h>
#include <alc.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "TestMachine.h"
#include "apu/APU.h"
#include "platform/OpenALStream.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// OpenAL Soft reads its driver list at its first call.
class NullDevice : public testing::Environment {
public:
    // OpenAL Soft reads this variable at its first call, so it is set in the global environment's
    // SetUp.
    void SetUp() override { setenv("ALSOFT_DRIVERS", "null", 1); }
};
testing::Environment* const nullDevice = testing::AddGlobalTestEnvironment(new NullDevice);

// Starts at -1, so a query that fails stands out from any real count or state.
ALint sourceInt(ALuint source, ALenum parameter) {
    ALint value = -1;
    alGetSourcei(source, parameter, &value);
    return value;
}

// Waits for the device to play on; the deadline is far beyond what the wait needs.
template <typename Condition>
bool waitFor(Condition condition) {
    // Polls every millisecond. Returning false at the deadline lets an ASSERT fail the test
    // instead of leaving it hung.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A short block marks the buffer it is uploaded to: its size tells it apart.
constexpr std::size_t markerSamples = 100;
// A 100-sample block is 200 bytes, which sets it apart from the 1470-byte silence buffers.
const std::vector<int16_t> marker(markerSamples, 1000);

// Counts the stream's buffers whose AL_SIZE equals `bytes`, to find out which of them a block was
// uploaded to.
int buffersOfSize(const OpenALStream& stream, ALint bytes) {
    int count = 0;
    for (const ALuint buffer : stream.buffers) {
        ALint size = 0;
        alGetBufferi(buffer, AL_SIZE, &size);
        count += size == bytes;
    }
    return count;
}

TEST(OpenALStream, OpensPlayingWithFiveBuffersOfSilenceQueued) {
    OpenALStream stream;
    ASSERT_TRUE(stream.open());
    EXPECT_NE(stream.device, nullptr);
    EXPECT_NE(stream.context, nullptr);
    EXPECT_EQ(sourceInt(stream.source, AL_SOURCE_STATE), AL_PLAYING);
    // Each of the five buffers holds 1470 bytes, that is 735 16-bit mono samples, or 44100 / 60.
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 5);
    EXPECT_EQ(sourceInt(stream.source, AL_LOOPING), AL_FALSE);
    for (const ALuint buffer : stream.buffers) {
        ALint value = 0;
        alGetBufferi(buffer, AL_FREQUENCY, &value);
        EXPECT_EQ(value, 44100);
        alGetBufferi(buffer, AL_CHANNELS, &value);
        EXPECT_EQ(value, 1);
        alGetBufferi(buffer, AL_BITS, &value);
        EXPECT_EQ(value, 16);
        alGetBufferi(buffer, AL_SIZE, &value);
        EXPECT_EQ(value, 1470);
    }
    ALfloat orientation[6] = {};
    alGetListenerfv(AL_ORIENTATION, orientation);
    // The listener faces -Z with +Y up.
    EXPECT_EQ(std::vector<ALfloat>(orientation, orientation + 6), (std::vector<ALfloat>{0, 0, -1, 0, 1, 0}));
    ALfloat gain = 0.0f;
    alGetSourcef(stream.source, AL_GAIN, &gain);
    EXPECT_EQ(gain, 1.0f);
}

TEST(OpenALStream, PlayRefillsAPlayedBufferAndKeepsFiveQueued) {
    OpenALStream stream;
    ASSERT_TRUE(stream.open());
    const std::vector<int16_t> block(735, 0);
    // Each frame first waits for a finished buffer, so that `play` has one to refill, and the
    // queue stays at five.
    for (int frame = 0; frame < 8; ++frame) {
        ASSERT_TRUE(waitFor([&] { return sourceInt(stream.source, AL_BUFFERS_PROCESSED) > 0; }));
        stream.play(block.data(), block.size());
        EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 5);
    }
    ASSERT_TRUE(waitFor([&] { return sourceInt(stream.source, AL_BUFFERS_PROCESSED) > 0; }));
    stream.play(marker.data(), marker.size());
    EXPECT_EQ(buffersOfSize(stream, markerSamples * 2), 1) << "the block went into the played buffer";
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 5);
    EXPECT_EQ(sourceInt(stream.source, AL_SOURCE_STATE), AL_PLAYING);
}

TEST(OpenALStream, PlayWithNothingPlayedDropsTheBlock) {
    OpenALStream stream;
    ASSERT_TRUE(stream.open());
    // Back to the start of the queue: no buffer has finished playing.
    alSourceRewind(stream.source);
    ASSERT_EQ(sourceInt(stream.source, AL_BUFFERS_PROCESSED), 0);
    // With nothing processed, the block is dropped, and the source, left stopped by the rewind, is
    // started again.
    stream.play(marker.data(), marker.size());
    EXPECT_EQ(buffersOfSize(stream, markerSamples * 2), 0);
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 5);
    EXPECT_EQ(sourceInt(stream.source, AL_SOURCE_STATE), AL_PLAYING) << "a source that is not playing is restarted";
}

TEST(OpenALStream, PlayRestartsTheSourceAfterAnUnderrun) {
    OpenALStream stream;
    ASSERT_TRUE(stream.open());
    // When all five silence buffers have run out, the source stops, and `play` then refills one
    // buffer and restarts it.
    ASSERT_TRUE(waitFor([&] { return sourceInt(stream.source, AL_SOURCE_STATE) == AL_STOPPED; }));
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_PROCESSED), 5);
    stream.play(marker.data(), marker.size());
    EXPECT_EQ(sourceInt(stream.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 5);
    EXPECT_EQ(buffersOfSize(stream, markerSamples * 2), 1);
}

TEST(OpenALStream, PauseSilencesAndDropsTheQueueResumeStartsFromFreshSilence) {
    OpenALStream stream;
    ASSERT_TRUE(stream.open());
    ASSERT_TRUE(waitFor([&] { return sourceInt(stream.source, AL_BUFFERS_PROCESSED) > 0; }));
    stream.play(marker.data(), marker.size());
    ASSERT_EQ(buffersOfSize(stream, markerSamples * 2), 1);

    // Pausing stops the source and unqueues every buffer. A `play` while paused queues nothing.
    stream.pause();
    EXPECT_NE(sourceInt(stream.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 0) << "nothing left to play on resume";
    stream.play(marker.data(), marker.size());
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 0) << "blocks are not queued while paused";
    EXPECT_NE(sourceInt(stream.source, AL_SOURCE_STATE), AL_PLAYING);
    stream.pause();  // a second pause changes nothing

    // Resuming queues five fresh 1470-byte silence buffers, replacing the marker, and a second
    // resume adds nothing more.
    stream.resume();
    EXPECT_EQ(sourceInt(stream.source, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 5);
    EXPECT_EQ(buffersOfSize(stream, 1470), 5) << "the block held before the pause was dropped";
    stream.resume();
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 5) << "a second resume queues nothing more";

    ASSERT_TRUE(waitFor([&] { return sourceInt(stream.source, AL_BUFFERS_PROCESSED) > 0; }));
    stream.play(marker.data(), marker.size());
    EXPECT_EQ(buffersOfSize(stream, markerSamples * 2), 1) << "plays on as before the pause";
}

TEST(OpenALStream, CloseReleasesTheDeviceOnceAndLeavesAStreamThatDoesNothing) {
    OpenALStream stream;
    ASSERT_TRUE(stream.open());
    EXPECT_EQ(alcGetCurrentContext(), stream.context);
    // Closing clears the current context. A second close, and every call after it, leaves the
    // context null.
    stream.close();
    EXPECT_EQ(stream.device, nullptr);
    EXPECT_EQ(stream.context, nullptr);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    stream.close();
    stream.pause();
    stream.resume();
    stream.play(marker.data(), marker.size());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

TEST(OpenALStream, AudioUnitStreamsEveryFrame) {
    TestMachine m;
    OpenALStream stream;
    const Host host{m.clock, m.screen, stream, m.console, nullptr};
    // The emulator opens the stream itself. Each `runFrame` takes back a finished buffer and
    // refills it, so the processed count never grows.
    Emulator emulator(m.window, host);
    APU& apu = *emulator.apu;
    ASSERT_TRUE(apu.streamOpened);
    EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 5);
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(waitFor([&] { return sourceInt(stream.source, AL_BUFFERS_PROCESSED) > 0; }));
        const ALint processed = sourceInt(stream.source, AL_BUFFERS_PROCESSED);
        apu.runFrame();
        EXPECT_EQ(sourceInt(stream.source, AL_BUFFERS_QUEUED), 5);
        EXPECT_LE(sourceInt(stream.source, AL_BUFFERS_PROCESSED), processed) << "a played buffer was taken back";
    }
}

}  // namespace
