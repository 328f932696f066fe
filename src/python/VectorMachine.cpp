/*
 * Holds n LibraryMachines and steps them together over a WorkerPool. Each job runs one console's
 * frames, then writes its observation and a copy of its RAM into that console's slot of the shared
 * views and ramCopies buffers. The mutex turn serializes step, observe and frameHashes, so a
 * single refresh never overlaps a step's writes. The reasons vector holds one string per console,
 * and each string is cleared when that console's job starts.
 */
#include "python/VectorMachine.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace parvex {

namespace {

// 0 means one thread per core; hardware_concurrency may report 0, hence max(1, …). The result is
// clamped to [1, consoles], so 8 cores and 3 consoles give 3 threads.
unsigned poolSize(std::size_t consoles, unsigned threads) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(consoles, 1)));
}

}  // namespace

VectorMachine::VectorMachine(std::size_t consoles, unsigned threads, const Observation& observation)
    : seen(observation),
      views(consoles * observation.size()),
      ramCopies(consoles * LibraryMachine::ramSize),
      reasons(consoles),
      pool(poolSize(consoles, threads)) {
    machines.reserve(consoles);
    for (std::size_t i = 0; i < consoles; ++i) machines.push_back(std::make_unique<LibraryMachine>());
}

// Each job touches only its own machine, reason string and buffer slots, so jobs need no locking
// among themselves. A run that returns false without a reason is marked "stopped".
std::size_t VectorMachine::step(const uint8_t* buttons, uint64_t frames) {
    std::lock_guard<std::mutex> guard(turn);
    auto job = [&](std::size_t index) {
        std::string& reason = reasons[index];
        reason.clear();
        if (!machines[index]->run(frames, buttons[2 * index], buttons[2 * index + 1], reason) && reason.empty())
            reason = "stopped";
        observeUnlocked(index);
    };
    pool.run(machines.size(), job);
    return std::size_t(std::count_if(reasons.begin(), reasons.end(), [](const std::string& r) { return !r.empty(); }));
}

void VectorMachine::observe(std::size_t index) {
    std::lock_guard<std::mutex> guard(turn);
    observeUnlocked(index);
}

void VectorMachine::observeUnlocked(std::size_t index) {
    LibraryMachine& machine = *machines[index];
    uint8_t* ramCopy = ramCopies.data() + index * LibraryMachine::ramSize;
    // With no RAM, the copy is zeroed. A RAM observation reads this copy, not the live RAM.
    if (const std::shared_ptr<uint8_t> ram = machine.ram())
        std::memcpy(ramCopy, ram.get(), LibraryMachine::ramSize);
    else
        std::memset(ramCopy, 0, LibraryMachine::ramSize);
    seen.make(machine.screen(), ramCopy, views.data() + index * seen.size());
}

void VectorMachine::frameHashes(uint64_t* hashes) {
    std::lock_guard<std::mutex> guard(turn);
    auto job = [&](std::size_t index) { hashes[index] = machines[index]->frameHash(); };
    pool.run(machines.size(), job);
}

}  // namespace parvex
