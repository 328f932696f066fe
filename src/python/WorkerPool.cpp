#include "python/WorkerPool.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace parvex {

namespace {

// How long a thread keeps looking before it sleeps: a step's jobs end close together, and
// a Python loop asks for the next step within microseconds, while waking a sleeping
// thread takes tens of them.
constexpr auto spinTime = std::chrono::microseconds(200);

void pause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// True as soon as `ready()`, false if it is not within spinTime.
template <typename Ready>
bool spinUntil(Ready ready) {
    const auto deadline = std::chrono::steady_clock::now() + spinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            pause();
        }
        if (std::chrono::steady_clock::now() > deadline) return false;
    }
}

uint32_t batchOf(uint64_t next) { return uint32_t(next >> 32); }

// The first job of thread `slot`'s share of `jobs` over `threads` threads.
std::size_t shareStart(unsigned slot, std::size_t jobs, unsigned threads) { return slot * jobs / threads; }

}  // namespace

WorkerPool::WorkerPool(unsigned threads) : shares(std::make_unique<Share[]>(std::max(threads, 1u))) {
    for (unsigned slot = 1; slot < threads; ++slot) workers.emplace_back([this, slot] { work(slot); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard<std::mutex> guard(lock);
        closing = true;
    }
    wake.notify_all();
    for (std::thread& worker : workers) worker.join();
}

void WorkerPool::runJobs(std::size_t jobs, Call job, void* jobContext) {
    if (workers.empty() || jobs == 0) {
        for (std::size_t index = 0; index < jobs; ++index) job(jobContext, index);
        return;
    }
    call.store(job, std::memory_order_relaxed);
    context.store(jobContext, std::memory_order_relaxed);
    count.store(jobs, std::memory_order_relaxed);
    done.store(0, std::memory_order_relaxed);
    uint32_t batch = 0;
    {
        // Under the lock, so that a worker about to sleep cannot miss it.
        std::lock_guard<std::mutex> guard(lock);
        batch = batches.load(std::memory_order_relaxed) + 1;
        for (unsigned slot = 0; slot < threads(); ++slot)
            shares[slot].next.store(uint64_t(batch) << 32 | shareStart(slot, jobs, threads()),
                                    std::memory_order_release);
        batches.store(batch, std::memory_order_release);
    }
    wake.notify_all();
    drain(batch, 0);
    auto allDone = [&] { return done.load(std::memory_order_acquire) == jobs; };
    if (spinUntil(allDone)) return;
    std::unique_lock<std::mutex> guard(lock);
    finished.wait(guard, allDone);
}

void WorkerPool::drain(uint32_t batch, unsigned slot) {
    for (unsigned step = 0; step < threads(); ++step) drainShare(batch, (slot + step) % threads());
}

void WorkerPool::drainShare(uint32_t batch, unsigned share) {
    std::atomic<uint64_t>& taken = shares[share].next;
    uint64_t next = taken.load(std::memory_order_acquire);
    for (;;) {
        if (batchOf(next) != batch) return;
        // Read before the job is taken: while job `index` is untaken its batch cannot
        // have finished, so these are still the batch's own.
        const Call job = call.load(std::memory_order_relaxed);
        void* const jobContext = context.load(std::memory_order_relaxed);
        const std::size_t jobs = count.load(std::memory_order_relaxed);
        const std::size_t index = std::size_t(uint32_t(next));
        if (index >= shareStart(share + 1, jobs, threads())) return;
        if (!taken.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        job(jobContext, index);
        if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == jobs) {
            // Under the lock, so that a caller about to wait cannot miss it.
            std::lock_guard<std::mutex> guard(lock);
            finished.notify_one();
        }
        next = taken.load(std::memory_order_acquire);
    }
}

void WorkerPool::work(unsigned slot) {
    uint32_t seen = 0;
    auto newBatch = [&] { return batches.load(std::memory_order_acquire) != seen; };
    for (;;) {
        if (!spinUntil(newBatch)) {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [&] { return closing || newBatch(); });
            if (closing) return;
        }
        seen = batches.load(std::memory_order_acquire);
        drain(seen, slot);
    }
}

}  // namespace parvex
