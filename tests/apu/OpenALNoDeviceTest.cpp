// The OpenAL output stream when no device can be opened: the emulator runs on silent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestMachine.h"
#include "apu/APU.h"
#include "platform/OpenALStream.h"

using namespace parvex;
using namespace parvex::test;

namespace {

// A driver list naming no real backend: OpenAL Soft finds no device at all.
class NoDevice : public testing::Environment {
public:
    // The global environment's SetUp runs before any test, so the variable is in place before
    // OpenAL is first called.
    void SetUp() override { setenv("ALSOFT_DRIVERS", "no-such-backend", 1); }
};
// Registered during static initialisation, and gtest takes ownership of the environment.
testing::Environment* const noDevice = testing::AddGlobalTestEnvironment(new NoDevice);

TEST(OpenALStreamWithoutDevice, OpenFailsWithTheMessageOnce) {
    OpenALStream stream;
    testing::internal::CaptureStdout();
    const bool opened = stream.open();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error initializing sound device context!\n");
    EXPECT_FALSE(opened);
    EXPECT_EQ(stream.device, nullptr);
    EXPECT_EQ(stream.context, nullptr);
    EXPECT_EQ(stream.source, 0u);
}

TEST(OpenALStreamWithoutDevice, EmulatorRunsOnSilently) {
    TestMachine m;
    ASSERT_TRUE(m.load(makeImage(ImageLayout{})));
    OpenALStream stream;
    // Building the emulator opens the stream, which prints the message once and leaves
    // `streamOpened` false.
    const Host host{m.clock, m.screen, stream, m.console, nullptr};
    testing::internal::CaptureStdout();
    Emulator emulator(m.window, host);
    emulator.cartridge = &m.cartridge;
    EXPECT_FALSE(emulator.apu->streamOpened);
    // Pulse 1 is enabled, set to constant volume 15, and given a length. The frames still fill
    // `sampleBlock` even though there is no device to receive them.
    emulator.busWrite(0x4015, 0x01);
    emulator.busWrite(0x4000, 0xBF);
    emulator.busWrite(0x4003, 0x00);
    for (int frame = 0; frame < 3; ++frame) emulator.apu->runFrame();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error initializing sound device context!\n");
    EXPECT_EQ(emulator.apu->sampleBlock[1], 6720) << "the blocks are still mixed";
}

}  // namespace
