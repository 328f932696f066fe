/*
 * Saves and loads a port's strobe, shift register and read count. loadState reads them in
 * saveState's order and passes 0 and 1 as the strobe's bounds.
 */
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "input/Joypad.h"

namespace parvex {

void Joypad::saveState(StateWriter& out) const {
    out.field(strobe);
    out.field(latchedButtons);
    out.field(readCount);
}

void Joypad::loadState(StateReader& in) {
    in.field(strobe, 0, 1, "controller strobe");
    in.field(latchedButtons, "controller shift register");
    in.field(readCount, "controller read count");
}

}  // namespace parvex
