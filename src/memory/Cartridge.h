#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/Reason.h"
#include "memory/IMapper.h"

namespace parvex {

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
    template <class Archive>
    void serialize(Archive& state) {
        state.block(ram, "cartridge RAM block");
        state.block(batteryRam, "battery RAM block");
        pageTable(state, cpuPages, maxPrgPages, prgRomPages, prgPageCount, prgData.data(), prgPageSize,
                  "program page number");
        pageTable(state, ppuPages, maxChrPages, chrRomPages, chrPageCount, chrData, chrPageSize,
                  "character page number");
        state.field(mirroring, 0, 2, "mirroring");
        mapper->walkState(state);
        state.block(chrRam, "character RAM block");
    }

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
    static constexpr std::ptrdiff_t prgPageSize = 4096;
    static constexpr std::ptrdiff_t chrPageSize = 1024;
    static constexpr uint16_t noPage = 0xFFFF;
    // The processor and the picture unit read through the first eight entries only.
    static constexpr uint32_t readEntries = 8;

    // A page table as page numbers, loaded back as pointers into `pages`, this
    // cartridge's own memory, each number checked against the page count first. An
    // entry the read path uses must name a page; the rest may be empty.
    template <class Archive>
    static void pageTable(Archive& state, uint8_t** table, uint32_t count, uint8_t* const* pages, uint32_t pageCount,
                          const uint8_t* first, std::ptrdiff_t pageSize, const char* name) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t saved = table[i] == nullptr ? noPage : uint16_t((table[i] - first) / pageSize);
            const uint16_t number = state.value(saved, name);
            const bool empty = number == noPage && i >= readEntries;
            state.require(empty || number < pageCount, name);
            if (state.applying()) table[i] = empty ? nullptr : pages[number];
        }
    }

    // `path` names the image in a refusal; null for one from memory.
    Reason build(const char* path);
};

}  // namespace parvex
