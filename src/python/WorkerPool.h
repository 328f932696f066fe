#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace parvex {

// A fixed set of native threads that share out numbered jobs: run(count, job) calls
// job(i) once for every i below count, spread over the workers and the calling thread,
// and returns when all are done. Each thread has its own share of the numbers, the same
// run after run, so a job that works on the same data each run finds it in that thread's
// cache. A thread that has finished its share takes the jobs left in the others', so a
// worker that is not running (the system gave its core to another program) is not
// waited for: the others take its jobs. One run at a time; nothing is allocated per run.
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
    // A worker's loop: thread `slot` (1 and up; the caller is 0) takes each new batch's
    // jobs, its own share first.
    void work(unsigned slot);
    // Takes jobs of batch `batch`, its own share first, until none is left.
    void drain(uint32_t batch, unsigned slot);
    // Takes the jobs left in `share` while they are batch `batch`'s.
    void drainShare(uint32_t batch, unsigned share);

    // The next job of one thread's share: the batch's number in the high 32 bits, the
    // job's index in the low 32. A job is taken by moving it on, so a thread that read an
    // earlier batch's value cannot take a job of a later batch. A cache line each, as the
    // threads move them at once.
    struct alignas(64) Share {
        std::atomic<uint64_t> next{0};
    };

    std::vector<std::thread> workers;
    std::unique_ptr<Share[]> shares;
    std::mutex lock;
    std::condition_variable wake;
    std::condition_variable finished;
    bool closing = false;
    // The current batch's number, for the workers to see that there is one.
    std::atomic<uint32_t> batches{0};
    // The current batch: what its jobs call and how many there are, written before its
    // shares and only after every job of the one before has finished.
    std::atomic<Call> call{nullptr};
    std::atomic<void*> context{nullptr};
    std::atomic<std::size_t> count{0};
    // Jobs of the current batch finished.
    std::atomic<std::size_t> done{0};
};

}  // namespace parvex
