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
// and returns when all are done. A worker that is not running (the system gave its core
// to another program) takes no job and is not waited for: the others take them all. One
// run at a time; nothing is allocated per run.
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
    // Takes jobs of batch `batch` until none is left.
    void drain(uint32_t batch);

    std::vector<std::thread> workers;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable finished;
    bool closing = false;
    uint32_t batches = 0;
    // The current batch: what its jobs call and how many there are, written before its
    // first ticket and only after every job of the one before has finished.
    std::atomic<Call> call{nullptr};
    std::atomic<void*> context{nullptr};
    std::atomic<std::size_t> count{0};
    // The next job: the batch's number in the high 32 bits, the job's index in the low
    // 32. A job is taken by moving the ticket on, so a thread that read an earlier
    // batch's ticket cannot take a job of a later one.
    std::atomic<uint64_t> ticket{0};
    // Jobs of the current batch finished.
    std::atomic<std::size_t> done{0};
};

}  // namespace parvex
