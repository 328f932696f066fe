#include "memory/Cartridge.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/Console.h"
#include "app/Process.h"
#include "memory/Mapper0.h"
#include "memory/Mapper1.h"
#include "memory/Mapper2.h"

namespace parvex {

namespace {

constexpr std::size_t headerSize = 16;
constexpr std::size_t trainerSize = 512;
constexpr std::size_t prgBankSize = 16384;
constexpr std::size_t chrBankSize = 8192;
constexpr std::size_t pageSize4k = 4096;
constexpr std::size_t pageSize1k = 1024;
constexpr std::size_t chrRamPerPrgPage = 16384;
// Nothing past the largest image the page tables can hold is ever used.
constexpr std::size_t largestUsefulImage =
    headerSize + trainerSize + Cartridge::maxPrgBanks * prgBankSize + Cartridge::maxChrPages * pageSize1k;

}  // namespace

Cartridge::Cartridge(IProcess& process, IConsole& console) : process(process), console(console) {}

Cartridge::~Cartridge() = default;

int Cartridge::loadImage(const char* path) {
    openError = 0;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        openError = errno;
        return Refused;
    }
    std::vector<uint8_t> bytes(largestUsefulImage);
    std::size_t size = std::fread(bytes.data(), 1, bytes.size(), file);
    bool failed = std::ferror(file) != 0;
    const int readError = errno;
    std::fclose(file);
    if (failed) {
        openError = readError;
        return Refused;
    }
    bytes.resize(size);
    image = std::move(bytes);
    return build();
}

int Cartridge::loadImageData(const uint8_t* data, std::size_t size) {
    openError = 0;
    if (size > largestUsefulImage) size = largestUsefulImage;
    image.assign(data, data + size);
    return build();
}

int Cartridge::build() {
    if (image.size() < headerSize || image[0] != 'N' || image[1] != 'E' || image[2] != 'S' || image[3] != 0x1A)
        return Refused;

    const uint32_t headerPrgBanks = image[4];
    const uint32_t headerChrBanks = image[5];
    const uint8_t flags6 = image[6];
    const uint8_t flags7 = image[7];
    const bool trainer = (flags6 & 0x04) != 0;

    // Refuse what the page tables cannot hold and what the file does not contain.
    const uint32_t pages = 4 * headerPrgBanks;
    const uint32_t chrPages = headerChrBanks != 0 ? 8 * headerChrBanks : 16 * pages;
    if (headerPrgBanks == 0 || headerPrgBanks > maxPrgBanks || chrPages > maxChrPages) return Refused;
    const std::size_t dataOffset = headerSize + (trainer ? trainerSize : 0);
    if (image.size() < dataOffset + headerPrgBanks * prgBankSize + headerChrBanks * chrBankSize) return Refused;

    prgBanks = headerPrgBanks;
    chrBanks = headerChrBanks;
    mirroring = flags6 & 0x01;
    if (flags6 & 0x08) mirroring = 2;
    hasBattery = (flags6 & 0x02) != 0;
    hasTrainer = trainer;
    mapperNumber = flags7 == 0x44 ? uint32_t(flags6 >> 4) : uint32_t((flags7 & 0xF0) + (flags6 >> 4));
    ramBanks = image[8] == 0 ? 1 : image[8];

    prgPageCount = pages;
    prgData.assign(std::size_t(prgBanks) * prgBankSize, 0);
    std::memcpy(prgData.data(), image.data() + dataOffset, prgData.size());
    for (uint32_t i = 0; i < prgPageCount; ++i) {
        prgRomPages[i] = prgData.data() + pageSize4k * i;
        cpuPages[i] = prgRomPages[i];
    }

    if (chrBanks != 0) {
        chrData = image.data() + dataOffset + prgBankSize * prgBanks;
        chrIsRam = false;
        chrPageCount = 8 * chrBanks;
    } else {
        chrRam.assign(chrRamPerPrgPage * prgPageCount, 0);
        chrData = chrRam.data();
        chrIsRam = true;
        chrPageCount = 16 * prgPageCount;
    }
    for (uint32_t j = 0; j < chrPageCount; ++j) {
        chrRomPages[j] = chrData + pageSize1k * j;
        ppuPages[j] = chrRomPages[j];
    }

    ram.assign(std::size_t(ramBanks) * 8192, 0xFF);
    if (hasBattery) batteryRam.assign(8192, 0);

    switch (mapperNumber) {
        case 0: mapper = std::make_unique<Mapper0>(*this); break;
        case 1: mapper = std::make_unique<Mapper1>(*this); break;
        case 2: mapper = std::make_unique<Mapper2>(*this); break;
        default:
        {
            char message[64];
            std::snprintf(message, sizeof message, "Sorry! Unsupported mapper #%u\nExit after 5 sec.", mapperNumber);
            console.print(message);
        }
            process.sleep(5000);
            process.exit(1);
            return UnsupportedMapper;
    }

    if (prgBanks == 1) {
        mapPrgBank(1, 0);
        mapFirstChrBank();
    }
    mapper->initialize();
    return Loaded;
}

void Cartridge::mapPrgBank(uint32_t slot, uint32_t firstPage) {
    // Bank numbers wrap at the image's size, so no bank reaches past it.
    const uint32_t index = firstPage % prgPageCount;
    for (uint32_t k = 0; k < 4; ++k) cpuPages[4 * slot + k] = prgRomPages[(index + k) % prgPageCount];
}

void Cartridge::mapFirstChrBank() {
    for (uint32_t k = 0; k < 8; ++k) ppuPages[k] = chrRomPages[k];
}

}  // namespace parvex
