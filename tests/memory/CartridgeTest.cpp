#include <gtest/gtest.h>

#include "TestMachine.h"

using namespace parvex;
using namespace parvex::test;

TEST(Cartridge, LoadsTwoBankImage) {
    TestMachine m;
    ASSERT_TRUE(m.load(makeImage({})));
    EXPECT_EQ(m.cartridge.prgPageCount, 8u);
}
