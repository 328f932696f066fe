#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "python/LibraryMachine.h"
#include "python/Observation.h"
#include "python/WorkerPool.h"

namespace parvex {

// Many consoles stepped together on a pool of native threads, each console's frames on
// one thread at a time, so every console runs exactly as it would alone. After each step
// the consoles' observations lie side by side in one buffer, and their RAM beside them.
class VectorMachine {
public:
    // `threads` counts the calling thread; 0 takes one per core, never more than consoles.
    VectorMachine(std::size_t consoles, unsigned threads, const Observation& observation);

    std::size_t size() const { return machines.size(); }
    unsigned threads() const { return pool.threads(); }
    const Observation& observation() const { return seen; }
    LibraryMachine& console(std::size_t index) { return *machines[index]; }

    // Runs `frames` frames on every console, console i holding buttons[2i] on port 1 and
    // buttons[2i+1] on port 2, then refreshes every observation and RAM copy. Consoles
    // that fail (no cartridge, a stopped program) are marked in failures(); the number
    // of them comes back.
    std::size_t step(const uint8_t* buttons, uint64_t frames);
    // Refreshes one console's observation and RAM copy, as after a load.
    void observe(std::size_t index);
    // FNV-1a 64 of every console's doubled picture, as the runner prints it.
    void frameHashes(uint64_t* hashes);

    // size() observations, observation().size() bytes each.
    const uint8_t* observations() const { return views.data(); }
    // size() copies of the 2 KB RAM, taken with the observations.
    const uint8_t* rams() const { return ramCopies.data(); }
    // The reason each console failed in the last step; empty where it ran.
    const std::vector<std::string>& failures() const { return reasons; }

private:
    void observeUnlocked(std::size_t index);

    std::vector<std::unique_ptr<LibraryMachine>> machines;
    Observation seen;
    std::vector<uint8_t> views;
    std::vector<uint8_t> ramCopies;
    std::vector<std::string> reasons;
    // One step, observation or hashing at a time over the pool.
    std::mutex turn;
    WorkerPool pool;
};

}  // namespace parvex
