#include "python/WorkerPool.h"

namespace parvex {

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
    {
        std::lock_guard<std::mutex> guard(lock);
        call = job;
        context = jobContext;
        count = jobs;
        next.store(0, std::memory_order_relaxed);
        busy = workers.size();
        ++batch;
    }
    wake.notify_all();
    drain();
    // Every worker has left this batch before the next one reuses `next`.
    std::unique_lock<std::mutex> guard(lock);
    finished.wait(guard, [this] { return busy == 0; });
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
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
        wake.wait(guard, [&] { return closing || batch != seen; });
        if (closing) return;
        seen = batch;
        guard.unlock();
        drain();
        guard.lock();
        if (--busy == 0) finished.notify_one();
    }
}

}  // namespace parvex
