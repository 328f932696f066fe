#include "python/WorkerPool.h"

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

}  // namespace

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned i = 1; i < threads; ++i) workers.emplace_back([this] { work(); });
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
    if (workers.empty()) {
        for (std::size_t index = 0; index < jobs; ++index) job(jobContext, index);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        call = job;
        context = jobContext;
        count = jobs;
        next.store(0, std::memory_order_relaxed);
        busy.store(workers.size(), std::memory_order_relaxed);
        batch.store(batch.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    wake.notify_all();
    drain();
    // Every worker has left this batch before the next one reuses `next`.
    if (spinUntil([this] { return busy.load(std::memory_order_acquire) == 0; })) return;
    std::unique_lock<std::mutex> guard(lock);
    finished.wait(guard, [this] { return busy.load(std::memory_order_acquire) == 0; });
}

void WorkerPool::drain() {
    for (;;) {
        const std::size_t index = next.fetch_add(1, std::memory_order_relaxed);
        if (index >= count) return;
        call(context, index);
    }
}

void WorkerPool::work() {
    uint64_t seen = 0;
    for (;;) {
        if (!spinUntil([&] { return batch.load(std::memory_order_acquire) != seen; })) {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [&] { return closing || batch.load(std::memory_order_relaxed) != seen; });
            if (closing) return;
        }
        seen = batch.load(std::memory_order_acquire);
        drain();
        if (busy.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            // Under the lock, so that a caller about to wait cannot miss it.
            std::lock_guard<std::mutex> guard(lock);
            finished.notify_one();
        }
    }
}

}  // namespace parvex
