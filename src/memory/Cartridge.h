#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "memory/IMapper.h"

namespace parvex {

class IConsole;
class IProcess;

// A loaded iNES cartridge image: program and character memory, the RAM block whose
// first 2 KB are the console's internal RAM, and the page tables through which the
// processor and the picture unit see the banked memory.
class Cartridge {
public:
    enum LoadResult : int { Loaded = 0, Refused = 1, UnsupportedMapper = 2 };

    static constexpr uint32_t maxPrgBanks = 64;
    static constexpr uint32_t maxPrgPages = 256;
    static constexpr uint32_t maxChrPages = 1024;

    // `process` serves the wait and exit after an unsupported mapper number, `console`
    // its message.
    Cartridge(IProcess& process, IConsole& console);
    ~Cartridge();
    Cartridge(const Cartridge&) = delete;
    Cartridge& operator=(const Cartridge&) = delete;

    // Loads the image at `path`: Loaded when ready, Refused when the file cannot be
    // read or is not a complete iNES image this machine can hold. An unsupported
    // mapper number ends the program; should the exit return, the result is
    // UnsupportedMapper.
    int loadImage(const char* path);
    // The same for an image already in memory.
    int loadImageData(const uint8_t* data, std::size_t size);
    // The system's error number when loadImage could not open or read its file (a
    // missing file, a directory, no permission); 0 otherwise.
    int openError = 0;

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

    int build();
    IProcess& process;
    IConsole& console;
};

}  // namespace parvex
