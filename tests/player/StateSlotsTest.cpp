// Where the slots and screenshots of a cartridge go: beside it when its folder can be
// written (slot 0 is the state file it always had), else in the user's data folder by
// the image's hash.
#include <gtest/gtest.h>

#include <string>

#include "player/StateSlots.h"

namespace parvex {
namespace {

struct SlotCase {
    const char* name;
    std::string image;
    std::string data;
    bool writable;
    int slot;
    std::string state;
    std::string screenshot;  // of frame 1234
    std::string stateFolder;
};

void PrintTo(const SlotCase& c, std::ostream* out) { *out << c.name; }

class StateSlotsTest : public testing::TestWithParam<SlotCase> {};

// The callback stands in for the writability check: it records the folder it is asked about and
// answers with the case's flag. The hash 0x0123456789ABCDEF turns up as the lowercase hex file
// name "0123456789abcdef" in the read-only cases, with the slot number after ".state".
TEST_P(StateSlotsTest, PathOfASlot) {
    const SlotCase& c = GetParam();
    std::string asked;
    StateSlots slots(c.image, 0x0123456789ABCDEFull, c.data, [&](const std::string& directory) {
        asked = directory;
        return c.writable;
    });
    EXPECT_EQ(slots.path(c.slot), c.state);
    EXPECT_EQ(slots.screenshotPath(1234), c.screenshot);
    EXPECT_EQ(slots.stateDirectory(), c.stateFolder);
    // An empty expected state folder means the states stay beside the image, so besideImage() must
    // be true exactly in those cases.
    EXPECT_EQ(slots.besideImage(), c.stateFolder.empty());
}

// The lambda makes each case's name the test's name, so every name must be a distinct identifier.
// The screenshot path is image name, frame number padded to six digits, then ".png". When the
// image's folder is not writable, only the image's file name goes under the data folder's
// screenshots, so "/media/cd/smb.nes" gives "/d/screenshots/smb.nes.001234.png".
INSTANTIATE_TEST_SUITE_P(
    Places, StateSlotsTest,
    testing::Values(
        SlotCase{"SlotZeroIsTheOldStateFile", "games/smb.nes", "/home/p/.local/share/parvex", true, 0,
                 "games/smb.nes.state", "games/smb.nes.001234.png", ""},
        SlotCase{"SlotSeven", "games/smb.nes", "/home/p/.local/share/parvex", true, 7, "games/smb.nes.state7",
                 "games/smb.nes.001234.png", ""},
        SlotCase{"NoFolderInThePath", "smb.nes", "/d", true, 1, "smb.nes.state1", "smb.nes.001234.png", ""},
        SlotCase{"ReadOnlyFolder", "/media/cd/smb.nes", "/home/p/.local/share/parvex", false, 0,
                 "/home/p/.local/share/parvex/states/0123456789abcdef.state",
                 "/home/p/.local/share/parvex/screenshots/smb.nes.001234.png",
                 "/home/p/.local/share/parvex/states"},
        SlotCase{"ReadOnlyFolderSlotNine", "/media/cd/smb.nes", "/d", false, 9, "/d/states/0123456789abcdef.state9",
                 "/d/screenshots/smb.nes.001234.png", "/d/states"},
        SlotCase{"ReadOnlyWorkingFolder", "smb.nes", "/d", false, 2, "/d/states/0123456789abcdef.state2",
                 "/d/screenshots/smb.nes.001234.png", "/d/states"},
        // Nowhere else to go: beside the image, where saving may then fail with its reason.
        SlotCase{"NoDataFolder", "/media/cd/smb.nes", "", false, 3, "/media/cd/smb.nes.state3",
                 "/media/cd/smb.nes.001234.png", ""},
        // Out of range: slot 0's name, never something else.
        SlotCase{"SlotOutOfRange", "a.nes", "/d", true, 10, "a.nes.state", "a.nes.001234.png", ""}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// The folder handed to the check is the image path minus its file name. A bare name gives ".", and
// a file at the root gives "/" rather than an empty string.
TEST(StateSlotsChoice, TheFolderAskedAboutIsTheImages) {
    const struct {
        std::string image;
        std::string folder;
    } cases[] = {{"games/smb.nes", "games"}, {"smb.nes", "."}, {"/smb.nes", "/"}, {"/a/b/c.nes", "/a/b"}};
    for (const auto& c : cases) {
        std::string asked;
        StateSlots slots(c.image, 1, "/d", [&](const std::string& directory) {
            asked = directory;
            return true;
        });
        EXPECT_EQ(asked, c.folder) << c.image;
    }
}

// The selected slot starts at 0. A value outside 0-9 is ignored, not clamped: after select(4),
// select(10) and select(-1) still leave 4.
TEST(StateSlotsChoice, SelectingKeepsTheSlotInRange) {
    StateSlots slots("a.nes", 1, "/d", [](const std::string&) { return true; });
    EXPECT_EQ(slots.selected(), 0);
    slots.select(4);
    EXPECT_EQ(slots.selected(), 4);
    slots.select(10);
    slots.select(-1);
    EXPECT_EQ(slots.selected(), 4);
}

}  // namespace
}  // namespace parvex
