#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Reason.h"
#include "memory/IMapper.h"

namespace parvex {

class StateReader;
class StateWriter;

// A loaded iNES cartridge image: program and character memory, the RAM block whose
// first 2 KB are the console's internal RAM, and the page tables through which the
// processor and the picture unit see the banked memory.
class Cartridge {
public:
    static constexpr uint32_t maxPrgBanks = 64;
    static constexpr uint32_t maxPrgPages = 256;
    static constexpr uint32_t maxChrPages = 1024;

    Cartridge();
    ~Cartridge();
    Cartridge(const Cartridge&) = delete;
    Cartridge& operator=(const Cartridge&) = delete;

    // Loads the image at `path`: no reason when it is ready; otherwise why not: the
    // file cannot be read, it is not a complete iNES image this machine can hold, or
    // its mapper is not one this machine has.
    Reason loadImage(const char* path);
    // The same for an image already in memory.
    Reason loadImageData(const uint8_t* data, std::size_t size);

    // For $8000-$FFFF, (address - $8000) >> 12 is address bits 12-14: one operation less
    // on the path of every opcode and operand fetch.
    uint8_t readPrg(uint16_t address) const { return cpuPages[(address >> 12) & 7][address & 0xFFF]; }
    uint8_t readChr(uint16_t address) const { return ppuPages[(address >> 10) & 7][address & 0x3FF]; }

    void mapPrgBank(uint32_t slot, uint32_t firstPage);
    void mapFirstChrBank();

    // The RAM blocks, the page tables as page numbers, the mirroring and the mapper's
    // registers; the image itself is identified by its hash in the state's header.
    void saveState(StateWriter& out) const;
    void loadState(StateReader& in);

    std::vector<uint8_t> image;
    uint8_t* chrData = nullptr;
    std::vector<uint8_t> ram;
    std::vector<uint8_t> batteryRam;  // empty when the cartridge has none
    uint8_t* prgRomPages[maxPrgPages] = {};
    uint8_t* chrRomPages[maxChrPages] = {};
    uint8_t* cpuPages[maxPrgPages] = {};
    uint8_t* ppuPages[maxChrPages] = {};
    uint32_t prgPageCount = 0;
    uint32_t chrPageCount = 0;
    uint32_t prgBanks = 0;
    uint32_t chrBanks = 0;
    int32_t mirroring = 0;
    uint32_t mapperNumber = 0;
    uint32_t ramBanks = 0;
    bool hasBattery = false;
    bool hasTrainer = false;
    bool chrIsRam = false;
    std::unique_ptr<IMapper> mapper;
    std::vector<uint8_t> prgData;
    std::vector<uint8_t> chrRam;

private:
    // `path` names the image in a refusal; null for one from memory.
    Reason build(const char* path);
};

}  // namespace parvex
