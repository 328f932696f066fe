#include "memory/Cartridge.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "files/BoundedFile.h"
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

Reason refused(const char* path) {
    const char* const text = "not an iNES image";
    return {Reason::Kind::NotAnImage, path != nullptr ? std::string(path) + ": " + text : text};
}

}  // namespace

Cartridge::Cartridge() = default;

Cartridge::~Cartridge() = default;

Reason Cartridge::loadImage(const char* path) {
    BoundedFile file;
    if (!file.read(path, largestUsefulImage, BoundedFile::Excess::Ignore)) {
        // A directory is named by the reason reading one gives.
        const std::string why = file.fault() == BoundedFile::Fault::Directory ? std::strerror(EISDIR) : file.reason();
        return {Reason::Kind::UnreadableFile, std::string(path) + ": " + why};
    }
    image = std::move(file.bytes());
    return build(path);
}

Reason Cartridge::loadImageData(const uint8_t* data, std::size_t size) {
    if (size > largestUsefulImage) size = largestUsefulImage;
    image.assign(data, data + size);
    return build(nullptr);
}

Reason Cartridge::build(const char* path) {
    if (image.size() < headerSize || image[0] != 'N' || image[1] != 'E' || image[2] != 'S' || image[3] != 0x1A)
        return refused(path);

    const uint32_t headerPrgBanks = image[4];
    const uint32_t headerChrBanks = image[5];
    const uint8_t flags6 = image[6];
    const uint8_t flags7 = image[7];
    const bool trainer = (flags6 & 0x04) != 0;

    // Refuse what the page tables cannot hold and what the file does not contain.
    const uint32_t pages = 4 * headerPrgBanks;
    const uint32_t chrPages = headerChrBanks != 0 ? 8 * headerChrBanks : 16 * pages;
    if (headerPrgBanks == 0 || headerPrgBanks > maxPrgBanks || chrPages > maxChrPages) return refused(path);
    const std::size_t dataOffset = headerSize + (trainer ? trainerSize : 0);
    if (image.size() < dataOffset + headerPrgBanks * prgBankSize + headerChrBanks * chrBankSize) return refused(path);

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
        default: return {Reason::Kind::UnsupportedMapper, "unsupported mapper " + std::to_string(mapperNumber)};
    }

    if (prgBanks == 1) {
        mapPrgBank(1, 0);
        mapFirstChrBank();
    }
    mapper->initialize();
    return {};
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
