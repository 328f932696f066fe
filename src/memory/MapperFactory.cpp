#include "memory/MapperFactory.h"

#include "memory/Cartridge.h"
#include "memory/Mapper0.h"
#include "memory/Mapper1.h"
#include "memory/Mapper10.h"
#include "memory/Mapper11.h"
#include "memory/Mapper2.h"
#include "memory/Mapper3.h"
#include "memory/Mapper30.h"
#include "memory/Mapper34.h"
#include "memory/Mapper4.h"
#include "memory/Mapper66.h"
#include "memory/Mapper7.h"
#include "memory/Mapper71.h"
#include "memory/Mapper9.h"

namespace parvex {

std::unique_ptr<IMapper> createMapper(Cartridge& cartridge) {
    switch (cartridge.mapperNumber) {
        case 0: return std::make_unique<Mapper0>(cartridge);
        case 1: return std::make_unique<Mapper1>(cartridge);
        case 2: return std::make_unique<Mapper2>(cartridge);
        case 3: return std::make_unique<Mapper3>(cartridge);
        case 4: return std::make_unique<Mapper4>(cartridge);
        case 7: return std::make_unique<Mapper7>(cartridge);
        case 9: return std::make_unique<Mapper9>(cartridge);
        case 10: return std::make_unique<Mapper10>(cartridge);
        case 11: return std::make_unique<Mapper11>(cartridge);
        case 30: return std::make_unique<Mapper30>(cartridge);
        case 34: return std::make_unique<Mapper34>(cartridge);
        case 66: return std::make_unique<Mapper66>(cartridge);
        case 71: return std::make_unique<Mapper71>(cartridge);
        default: return nullptr;
    }
}

bool boardHasCartridgeRam(const Cartridge& cartridge) {
    switch (cartridge.mapperNumber) {
        case 1:
        case 4:
        case 10: return true;
        case 34: return Mapper34::isNina001(cartridge);
        default: return false;
    }
}

uint32_t boardChrRamSize(uint32_t mapperNumber) { return mapperNumber == 30 ? 32768 : 8192; }

}  // namespace parvex
