#include "memory/Cartridge.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include "files/BoundedFile.h"
#include "memory/ImageHeader.h"
#include "memory/MapperFactory.h"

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
    ImageHeader header;
    if (image.size() < headerSize || !header.read(image.data())) return refused(path);

    // Mappers 0 and 2 keep the loader's first layout of character RAM, 16 KB for each
    // 4 KB program page (only its first 8 KB is ever seen); every other board has the
    // character RAM it was built with.
    const uint32_t pages = 4 * header.prgBanks;
    const bool firstLayout = header.mapperNumber == 0 || header.mapperNumber == 2;
    const std::size_t boardChrRam = header.chrRamSize != 0 ? std::max<std::size_t>(header.chrRamSize, chrBankSize)
                                                           : boardChrRamSize(header.mapperNumber);
    const std::size_t chrRamBytes = firstLayout ? std::max(chrRamPerPrgPage * pages, boardChrRam) : boardChrRam;
    const std::size_t chrPages = header.chrBanks != 0 ? 8 * std::size_t(header.chrBanks) : chrRamBytes / pageSize1k;

    // Refuse what the page tables cannot hold and what the file does not contain.
    if (header.prgBanks == 0 || header.prgBanks > maxPrgBanks || chrPages > maxChrPages) return refused(path);
    const std::size_t dataOffset = headerSize + (header.trainer ? trainerSize : 0);
    if (image.size() < dataOffset + header.prgBanks * prgBankSize + header.chrBanks * chrBankSize) return refused(path);

    prgBanks = header.prgBanks;
    chrBanks = header.chrBanks;
    mirroring = header.mirroring;
    hasBattery = header.battery;
    hasTrainer = header.trainer;
    mapperNumber = header.mapperNumber;
    submapper = header.submapper;
    ramBanks = header.ramBanks;

    prgPageCount = pages;
    prgData.assign(std::size_t(prgBanks) * prgBankSize, 0);
    std::memcpy(prgData.data(), image.data() + dataOffset, prgData.size());
    for (uint32_t i = 0; i < prgPageCount; ++i) {
        prgRomPages[i] = prgData.data() + pageSize4k * i;
        cpuPages[i] = prgRomPages[i];
    }

    if (chrBanks != 0) {
        chrRam.clear();
        chrData = image.data() + dataOffset + prgBankSize * prgBanks;
        chrIsRam = false;
        chrPageCount = 8 * chrBanks;
        chrBankPages = chrPageCount;
    } else {
        chrRam.assign(chrRamBytes, 0);
        chrData = chrRam.data();
        chrIsRam = true;
        chrPageCount = uint32_t(chrPages);
        chrBankPages = uint32_t(boardChrRam / pageSize1k);
    }
    for (uint32_t j = 0; j < chrPageCount; ++j) {
        chrRomPages[j] = chrData + pageSize1k * j;
        ppuPages[j] = chrRomPages[j];
    }

    ram.assign(std::size_t(ramBanks) * 8192, 0xFF);
    allocateCartridgeRam(header);
    mapperSeesRamWrites = false;
    countsScanlines = false;
    watchesPpuAddress = false;
    watchesPatternFetches = false;
    lowerIrq();

    mapper = createMapper(*this);
    if (mapper == nullptr) {
        return {Reason::Kind::UnsupportedMapper, "unsupported mapper " + std::to_string(mapperNumber)};
    }

    if (prgBanks == 1) {
        mapPrgBank(1, 0);
        mapFirstChrBank();
    }
    mapper->initialize();
    return {};
}

// 8 KB for an image with the battery bit or a board that always has it; a NES 2.0
// header's size instead, when it has one (a NES 2.0 header that gives none means none,
// unless it sets the battery bit).
void Cartridge::allocateCartridgeRam(const ImageHeader& header) {
    std::size_t size = 0;
    if (header.nes2 && header.prgRamSize != 0)
        // The window is addressed by a mask: a size of two RAMs together is rounded up.
        size = std::bit_ceil(std::size_t(header.prgRamSize));
    else if (hasBattery || (!header.nes2 && boardHasCartridgeRam(*this)))
        size = prgRamWindow;
    prgRam.assign(size, 0);
    prgRamBank = 0;
    prgRamEnabled = true;
    prgRamWritable = true;
    prgRamChanges = 0;
}

void Cartridge::writeRam(uint16_t address, uint8_t value) {
    if (!prgRam.empty() && prgRamEnabled && prgRamWritable) {
        uint8_t& byte = prgRam[(prgRamBank | (address & 0x1FFFu)) & (prgRam.size() - 1)];
        if (byte != value) {
            byte = value;
            ++prgRamChanges;
        }
    }
    if (mapperSeesRamWrites) mapper->writeRegister(address, value);
}

void Cartridge::mapPrgBank(uint32_t slot, uint32_t firstPage) {
    // Bank numbers wrap at the image's size, so no bank reaches past it.
    const uint32_t index = firstPage % prgPageCount;
    for (uint32_t k = 0; k < 4; ++k) cpuPages[4 * slot + k] = prgRomPages[(index + k) % prgPageCount];
}

void Cartridge::mapFirstChrBank() {
    for (uint32_t k = 0; k < 8; ++k) ppuPages[k] = chrRomPages[k];
}

void Cartridge::mapPrg(uint32_t firstEntry, uint32_t entries, uint32_t bank) {
    const uint32_t first = uint32_t((uint64_t(bank) * entries) % prgPageCount);
    for (uint32_t k = 0; k < entries; ++k) cpuPages[firstEntry + k] = prgRomPages[(first + k) % prgPageCount];
}

void Cartridge::mapChr(uint32_t firstEntry, uint32_t entries, uint32_t bank) {
    const uint32_t first = uint32_t((uint64_t(bank) * entries) % chrBankPages);
    for (uint32_t k = 0; k < entries; ++k) ppuPages[firstEntry + k] = chrRomPages[(first + k) % chrBankPages];
}

}  // namespace parvex
