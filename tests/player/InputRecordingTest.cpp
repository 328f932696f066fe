// The recording of what was played: the runner's button-script lines, written as they
// happen, and never over the cartridge or into anything but a regular file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "player/InputRecording.h"

namespace parvex {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The lines that are not comments.
std::vector<std::string> events(const std::string& text) {
    // Skips empty lines and lines starting with '#', so only event lines are compared and the
    // recording's comment lines are ignored.
    std::vector<std::string> lines;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

// Each test gets a fresh directory holding a small cartridge file. The tests can then check that
// no refused open changed that file.
class InputRecordingTest : public testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(directory);
        fs::create_directories(directory);
        std::ofstream(cartridge) << "NES\x1a";
    }
    void TearDown() override { fs::remove_all(directory); }

    const fs::path directory = fs::path(PARVEX_TEST_BINARY_DIR) / "input-recording";
    const fs::path cartridge = directory / "game.nes";
    const fs::path target = directory / "played.txt";
};

TEST_F(InputRecordingTest, ChangesResetsAndStatesAsTheRunnersLinesEachWrittenAtOnce) {
    InputRecording recording;
    std::string reason;
    ASSERT_TRUE(recording.open(target.string(), cartridge.string(), reason)) << reason;
    // Frames 0 and 1 hold no buttons, and they must write no line. Only a change of a port's
    // buttons writes a line, so the first line is at frame 120.
    recording.buttons(0, 0, 0);
    recording.buttons(1, 0, 0);
    recording.buttons(120, 0x08, 0);
    // This is read before close, so the line must already be in the file after the one call.
    EXPECT_EQ(events(readAll(target)), std::vector<std::string>{"120 start"}) << "written as it happens";
    // Same buttons again writes nothing. At 130, port 1 becomes 0x81 ("a+right") and port 2
    // becomes 0x40 ("2:left"). At 131, port 1 drops to "-" and port 2, unchanged, writes nothing.
    recording.buttons(121, 0x08, 0);
    recording.buttons(130, 0x81, 0x40);
    recording.buttons(131, 0, 0x40);
    recording.reset(200);
    const uint8_t state[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    // The state bytes are written in base64 on a "state" line at the frame they were loaded.
    recording.stateLoaded(250, state, sizeof state);
    // All eight bits name every button in bit order. Port 2 falls from 0x40 to 0, so "250 2:-"
    // follows.
    recording.buttons(250, 0xFF, 0);
    ASSERT_TRUE(recording.close(300, reason)) << reason;

    const std::string text = readAll(target);
    const std::vector<std::string> expected = {"120 start",  "130 a+right", "130 2:left",  "131 -", "200 reset",
                                               "250 state Zm9vYmFy", "250 a+b+select+start+up+down+left+right",
                                               "250 2:-"};
    EXPECT_EQ(events(text), expected);
    // Closing adds a comment with the frame count and a runner command that replays this file over
    // the same cartridge.
    EXPECT_NE(text.find("# 300 frames played. Replay: parvex-run --input " + target.string() + " --frames 300 " +
                        cartridge.string() + "\n"),
              std::string::npos)
        << text;
}

TEST_F(InputRecordingTest, AnExistingFileIsEmptiedFirst) {
    std::ofstream(target) << std::string(5000, 'x');
    InputRecording recording;
    std::string reason;
    ASSERT_TRUE(recording.open(target.string(), cartridge.string(), reason)) << reason;
    ASSERT_TRUE(recording.close(0, reason));
    // A run of 'x' surviving would mean the old contents were kept rather than truncated.
    EXPECT_EQ(readAll(target).find("xx"), std::string::npos);
}

TEST_F(InputRecordingTest, RefusesTheCartridgeADirectoryAndAPipe) {
    const fs::path pipe = directory / "pipe";
    // A named pipe, which must be refused as a target because it is not a regular file.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path link = directory / "link.nes";
    fs::create_symlink(cartridge, link);
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {{cartridge, "that is the cartridge"},
                 {directory / "." / "game.nes", "that is the cartridge"},
                 {link, "that is the cartridge"},
                 {directory, "Is a directory"},
                 {pipe, "No such device or address"},
                 {directory / "missing" / "x.txt", "No such file or directory"}};
    for (const auto& c : cases) {
        InputRecording recording;
        std::string reason;
        EXPECT_FALSE(recording.open(c.path.string(), cartridge.string(), reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
        // A failed open must leave the recording closed.
        EXPECT_FALSE(recording.isOpen());
    }
    // After every refused open, the cartridge still holds its original four bytes.
    EXPECT_EQ(readAll(cartridge), "NES\x1a");
}

TEST(InputRecordingText, Base64AndButtonNames) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                 {std::string("\xff\xfe\x00", 3), "//4A"}};
    for (const auto& c : cases)
        EXPECT_EQ(InputRecording::base64(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()), c.text);
    EXPECT_EQ(InputRecording::buttonText(0), "-");
    // Names are joined with '+' in bit order: 0x11 is bit 0 ("a") and bit 4 ("up").
    EXPECT_EQ(InputRecording::buttonText(0x11), "a+up");
}

}  // namespace
}  // namespace parvex
