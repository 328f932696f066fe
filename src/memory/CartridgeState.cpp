// The cartridge's changing parts: its RAM blocks, which pages the page tables show
// and the mirroring. Pages are saved as numbers and loaded back as pointers into this
// cartridge's own memory, each number checked against the page count first.
#include "app/StateReader.h"
#include "app/StateWriter.h"
#include "memory/Cartridge.h"

namespace parvex {

namespace {

constexpr uint16_t noPage = 0xFFFF;
constexpr std::ptrdiff_t prgPageSize = 4096;
constexpr std::ptrdiff_t chrPageSize = 1024;
// The processor and the picture unit read through the first eight entries only.
constexpr uint32_t readEntries = 8;

uint16_t pageNumber(const uint8_t* page, const uint8_t* first, std::ptrdiff_t pageSize) {
    return page == nullptr ? noPage : uint16_t((page - first) / pageSize);
}

// Reads `count` page numbers into `table` as pointers into `pages`. An entry the read
// path uses must name a page; the rest may be empty.
void loadPageTable(StateReader& in, uint8_t** table, uint32_t count, uint8_t* const* pages, uint32_t pageCount,
                   const char* name) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t number = in.read<uint16_t>(name);
        const bool empty = number == noPage && i >= readEntries;
        in.require(empty || number < pageCount, name);
        if (in.applying()) table[i] = empty ? nullptr : pages[number];
    }
}

}  // namespace

void Cartridge::saveState(StateWriter& out) const {
    out.block(ram);
    out.block(prgRam);
    for (const uint8_t* page : cpuPages) out.field(pageNumber(page, prgData.data(), prgPageSize));
    for (const uint8_t* page : ppuPages) out.field(pageNumber(page, chrData, chrPageSize));
    out.field(mirroring);
    mapper->saveState(out);
    out.block(chrRam);
}

void Cartridge::loadState(StateReader& in) {
    in.block(ram, "cartridge RAM block");
    in.block(prgRam, "battery RAM block");
    loadPageTable(in, cpuPages, maxPrgPages, prgRomPages, prgPageCount, "program page number");
    loadPageTable(in, ppuPages, maxChrPages, chrRomPages, chrPageCount, "character page number");
    in.field(mirroring, 0, 4, "mirroring");
    mapper->loadState(in);
    in.block(chrRam, "character RAM block");
}

}  // namespace parvex
