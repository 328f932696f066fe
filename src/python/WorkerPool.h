#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace parvex {

// A fixed set of native threads that share out numbered jobs: run(count, job) calls
// job(i) once for every i below count, spread over the workers and the calling thread,
// and returns when all are done. One run at a time; nothing is allocated per run.
class WorkerPool {
public:
    // `threads` counts the calling thread: 1 runs every job on the caller.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned threads() const { return unsigned(workers.size()) + 1; }

    template <typename Job>
    void run(std::size_t count, Job& job) {
        runJobs(count, [](void* context, std::size_t index) { (*static_cast<Job*>(context))(index); }, &job);
    }

private:
    using Call = void (*)(void*, std::size_t);
    void runJobs(std::size_t count, Call call, void* context);
    void work();
    // Takes jobs of the current batch until none is left.
    void drain();

    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable finished;
    // The current batch: raised `batch` tells the workers to take jobs from `next`.
    std::atomic<uint64_t> batch{0};
    bool closing = false;
    Call call = nullptr;
    void* context = nullptr;
    std::size_t count = 0;
    std::atomic<std::size_t> next{0};
    // Workers still inside the current batch.
    std::atomic<std::size_t> busy{0};
};

}  // namespace parvex
