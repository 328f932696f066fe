/*
 * Turns a header's mapper number into a board. A fixed table pairs each supported number with a
 * function that builds its mapper and with a rule for cartridge RAM. createMapper and
 * boardHasCartridgeRam both look the number up in that table, while boardChrRamSize only compares
 * it with 30.
 */
#include "memory/MapperFactory.h"

#include "memory/Cartridge.h"
#include "memory/LatchMapper.h"
#include "memory/Mapper0.h"
#include "memory/Mapper1.h"
#include "memory/Mapper11.h"
#include "memory/Mapper2.h"
#include "memory/Mapper3.h"
#include "memory/Mapper30.h"
#include "memory/Mapper34.h"
#include "memory/Mapper4.h"
#include "memory/Mapper66.h"
#include "memory/Mapper7.h"
#include "memory/Mapper71.h"

namespace parvex {

namespace {

// One instantiation per mapper type yields a plain function pointer that the constexpr table can
// store.
template <class Mapper>
std::unique_ptr<IMapper> make(Cartridge& cartridge) {
    return std::make_unique<Mapper>(cartridge);
}

// Whether a board carries 8 KB of cartridge RAM whatever an iNES 1 header says.
enum class BoardRam : uint8_t { Header, Always, OnNina001 };

struct Board {
    uint32_t number;
    std::unique_ptr<IMapper> (*create)(Cartridge&);
    BoardRam ram;
};

// Scanned in order by findBoard, which returns the first match, so each number must appear once.
constexpr Board boards[] = {
    {0, &make<Mapper0>, BoardRam::Header},
    {1, &make<Mapper1>, BoardRam::Always},
    {2, &make<Mapper2>, BoardRam::Header},
    {3, &make<Mapper3>, BoardRam::Header},
    {4, &make<Mapper4>, BoardRam::Always},
    {7, &make<Mapper7>, BoardRam::Header},
    {9, &make<LatchMapper<LatchBoard::MMC2>>, BoardRam::Header},
    {10, &make<LatchMapper<LatchBoard::MMC4>>, BoardRam::Always},
    {11, &make<Mapper11>, BoardRam::Header},
    {30, &make<Mapper30>, BoardRam::Header},
    {34, &make<Mapper34>, BoardRam::OnNina001},
    {66, &make<Mapper66>, BoardRam::Header},
    {71, &make<Mapper71>, BoardRam::Header},
};

const Board* findBoard(uint32_t mapperNumber) {
    for (const Board& board : boards) {
        if (board.number == mapperNumber) return &board;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<IMapper> createMapper(Cartridge& cartridge) {
    const Board* board = findBoard(cartridge.mapperNumber);
    // An unknown number yields null rather than a default mapper, so the caller must check for it.
    return board ? board->create(cartridge) : nullptr;
}

bool boardHasCartridgeRam(const Cartridge& cartridge) {
    const Board* board = findBoard(cartridge.mapperNumber);
    if (!board) return false;
    switch (board->ram) {
        case BoardRam::Header: return false;
        case BoardRam::Always: return true;
        // Decided per image, by submapper or CHR ROM size, through the same test the mapper itself
        // uses.
        case BoardRam::OnNina001: return Mapper34::isNina001(cartridge);
    }
    return false;
}

// Only mapper 30 differs, with 32768 bytes (four 8 KB banks); every other number gets 8192.
uint32_t boardChrRamSize(uint32_t mapperNumber) { return mapperNumber == 30 ? 32768 : 8192; }

}  // namespace parvex
