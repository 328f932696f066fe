// The VectorConsole's thread pool: every job of a run exactly once, its results seen by
// the caller when run returns, run after run, whatever the number of threads and jobs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "python/WorkerPool.h"

using namespace parvex;

namespace {

struct Case {
    unsigned threads;
    std::size_t jobs;
};

class WorkerPoolCases : public testing::TestWithParam<Case> {};

TEST_P(WorkerPoolCases, EveryJobRunsOnceAndTheCallerSeesItsResult) {
    const Case given = GetParam();
    WorkerPool pool(given.threads);
    EXPECT_EQ(pool.threads(), given.threads);
    std::vector<std::atomic<int>> calls(given.jobs);
    std::vector<std::size_t> results(given.jobs);
    for (std::size_t run = 1; run <= 500; ++run) {
        auto job = [&](std::size_t index) {
            calls[index].fetch_add(1, std::memory_order_relaxed);
            results[index] = run * 1000 + index;
        };
        pool.run(given.jobs, job);
        for (std::size_t index = 0; index < given.jobs; ++index) {
            ASSERT_EQ(calls[index].load(), int(run)) << "run " << run << ", job " << index;
            ASSERT_EQ(results[index], run * 1000 + index) << "run " << run << ", job " << index;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ThreadsAndJobs, WorkerPoolCases,
                         testing::Values(Case{1, 0}, Case{1, 5}, Case{2, 0}, Case{2, 1}, Case{2, 2}, Case{2, 7},
                                         Case{3, 2}, Case{4, 16}));

TEST(WorkerPool, JobsRunSideBySide) {
    // Each job waits for the other to have started: only two threads at once get through.
    WorkerPool pool(2);
    std::atomic<int> started{0};
    auto job = [&](std::size_t) {
        started.fetch_add(1);
        while (started.load() < 2) std::this_thread::yield();
    };
    pool.run(2, job);
    EXPECT_EQ(started.load(), 2);
}

TEST(WorkerPool, EachJobStaysOnItsThreadWhileEveryThreadRuns) {
    // Each job holds its thread until every job has started, so no thread can take a
    // job of another's share: job 0 is the caller's, job 1 the worker's, run after run.
    WorkerPool pool(2);
    std::atomic<int> started{0};
    std::thread::id ranOn[2];
    std::thread::id firstWorker;
    for (int run = 0; run < 200; ++run) {
        started.store(0);
        auto job = [&](std::size_t index) {
            ranOn[index] = std::this_thread::get_id();
            started.fetch_add(1);
            while (started.load() < 2) std::this_thread::yield();
        };
        pool.run(2, job);
        ASSERT_EQ(ranOn[0], std::this_thread::get_id()) << "run " << run;
        if (run == 0) firstWorker = ranOn[1];
        ASSERT_EQ(ranOn[1], firstWorker) << "run " << run;
        ASSERT_NE(ranOn[1], std::this_thread::get_id());
    }
}

TEST(WorkerPool, ClosesRightAfterARunAndUnused) {
    for (int round = 0; round < 50; ++round) {
        WorkerPool used(3);
        std::atomic<int> calls{0};
        auto job = [&](std::size_t) { calls.fetch_add(1); };
        used.run(4, job);
        EXPECT_EQ(calls.load(), 4);
        WorkerPool unused(2);
    }
}

}  // namespace
