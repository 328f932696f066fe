#pragma once
#include <cstdint>
#include <memory>

#include "memory/IMapper.h"

namespace parvex {

class Cartridge;

// The mapper for the cartridge's mapper number (and submapper), or null for a number
// this machine does not have. The cartridge's header fields are set; its page tables
// are not yet initialised by the mapper.
std::unique_ptr<IMapper> createMapper(Cartridge& cartridge);

// Boards that carry 8 KB of cartridge RAM whether or not an iNES 1 header says so:
// MMC1, MMC3, MMC4 and NINA-001.
bool boardHasCartridgeRam(const Cartridge& cartridge);

// Bytes of character RAM on a board without CHR ROM whose header does not say: 8 KB,
// 32 KB for UNROM 512.
uint32_t boardChrRamSize(uint32_t mapperNumber);

}  // namespace parvex
