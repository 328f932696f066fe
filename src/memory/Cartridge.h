#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/CacheLine.h"
#include "host/Reason.h"
#include "memory/IMapper.h"

namespace parvex {

struct ImageHeader;

// A loaded iNES cartridge image: program and character memory, the RAM block whose
// first 2 KB are the console's internal RAM, and the page tables through which the
// processor and the picture unit see the banked memory.
class alignas(cacheLine) Cartridge {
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
    // Bank switching for the mappers: `entries` consecutive table entries from
    // `firstEntry` show bank `bank` of that many pages (4 KB program pages, 1 KB
    // character pages). Bank numbers wrap at the memory's size.
    void mapPrg(uint32_t firstEntry, uint32_t entries, uint32_t bank);
    void mapChr(uint32_t firstEntry, uint32_t entries, uint32_t bank);
    // 0 horizontal, 1 vertical, 3 one-screen low ($2000), 4 one-screen high ($2400);
    // a four-screen cartridge keeps its four nametables whatever its mapper asks.
    void setMirroring(int32_t arrangement) {
        if (mirroring != fourScreen) mirroring = arrangement;
    }

    // Cartridge RAM at $6000-$7FFF: reads 0 while absent or disabled, writes land
    // while it is present, enabled and writable. A mapper that also has registers in
    // this range sets mapperSeesRamWrites.
    uint8_t readRam(uint16_t address) const {
        if (prgRam.empty() || !prgRamEnabled) return 0;
        return prgRam[(prgRamBank | (address & 0x1FFFu)) & (prgRam.size() - 1)];
    }
    void writeRam(uint16_t address, uint8_t value);
    // The battery-backed bytes: the cartridge RAM of an image whose header sets the
    // battery bit, empty otherwise. prgRamChanges counts the writes that changed a byte
    // of the cartridge RAM, and the state loads that replaced it, so a keeper of the
    // battery file can tell whether there is anything new to save.
    std::span<uint8_t> batteryRam() { return hasBattery ? std::span<uint8_t>(prgRam) : std::span<uint8_t>(); }

    // The cartridge's interrupt request output, wired to the processor's IRQ input by
    // Machine: a level the mapper raises and, when the program acknowledges, lowers.
    void raiseIrq() { *irqOutput = 1; }
    void lowerIrq() { *irqOutput = 0; }
    uint8_t* irqOutput = &unwiredIrq;

    // The RAM blocks, the page tables as page numbers, the mirroring and the mapper's
    // registers; the image itself is identified by its hash in the state's header.
    template <class Archive>
    void serialize(Archive& state) {
        state.block(ram, "cartridge RAM block");
        // Version 1 called it battery RAM: 8 KB with the battery bit, none without, as
        // mappers 0 and 2 still have it.
        state.block(prgRam, "RAM block at $6000");
        if (state.applying()) ++prgRamChanges;
        pageTable(state, cpuPages, maxPrgPages, prgRomPages, prgPageCount, prgData.data(), prgPageSize,
                  "program page number");
        pageTable(state, ppuPages, maxChrPages, chrRomPages, chrPageCount, chrData, chrPageSize,
                  "character page number");
        state.field(mirroring, 0, state.version() >= 2 ? oneScreenHigh : fourScreen, "mirroring");
        if (state.version() >= 2) {
            const uint32_t bank = state.value(prgRamBank, "RAM bank at $6000");
            state.require(bank % prgRamWindow == 0 && (bank == 0 || bank < prgRam.size()), "RAM bank at $6000");
            if (state.applying()) prgRamBank = bank;
            state.field(prgRamEnabled, "RAM enable at $6000");
            state.field(prgRamWritable, "RAM write enable at $6000");
        }
        mapper->walkState(state);
        state.block(chrRam, "character RAM block");
    }

    static constexpr uint32_t prgRamWindow = 0x2000;
    static constexpr int32_t fourScreen = 2;
    static constexpr int32_t oneScreenLow = 3;
    static constexpr int32_t oneScreenHigh = 4;

    std::vector<uint8_t> image;
    uint8_t* chrData = nullptr;
    std::vector<uint8_t> ram;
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

    uint32_t submapper = 0;   // NES 2.0 headers only, else 0
    // Character pages the mappers choose from: the CHR ROM, or the character RAM the
    // board has (8 KB for an iNES 1 header, more where a NES 2.0 header says so).
    uint32_t chrBankPages = 0;
    // Cartridge RAM ($6000-$7FFF): empty, or a power of two of at least 64 bytes.
    std::vector<uint8_t> prgRam;
    uint32_t prgRamBank = 0;  // offset of the 8 KB the window shows, in bytes
    bool prgRamEnabled = true;
    bool prgRamWritable = true;
    uint64_t prgRamChanges = 0;
    // What the mapper asks of the machine: writes to $6000-$7FFF, a clock per
    // rendered line, the picture unit's address changes while it does not render.
    bool mapperSeesRamWrites = false;
    bool countsScanlines = false;
    bool watchesPpuAddress = false;
    bool watchesPatternFetches = false;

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
    void allocateCartridgeRam(const ImageHeader& header);
    uint8_t unwiredIrq = 0;
};

}  // namespace parvex
