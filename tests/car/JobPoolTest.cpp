#include "engine/core/JobPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using engine::JobPool;

// Every index is handed out exactly once, whatever the pool size, count and grain.
TEST(JobPool, ParallelForCoversEachIndexOnce) {
    for (int threads : {1, 2, 5}) {
        JobPool pool(threads);
        for (int count : {0, 1, 7, 64, 1000}) {
            for (int grain : {1, 16}) {
                std::vector<std::atomic<int>> seen(size_t(count > 0 ? count : 1));
                pool.ParallelFor(count, grain, [&](int begin, int end) {
                    for (int i = begin; i < end; ++i) seen[size_t(i)].fetch_add(1);
                });
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(seen[size_t(i)].load(), 1) << threads << " threads, " << count << " items, index " << i;
            }
        }
    }
}

// A background job may share its own work out again; a pool of one thread works on the caller.
TEST(JobPool, JobsFinishAndMayUseThePoolThemselves) {
    JobPool pool(4);
    std::atomic<long> sum{0};
    auto job = pool.Run([&] {
        pool.ParallelFor(10000, 100, [&](int begin, int end) {
            long s = 0;
            for (int i = begin; i < end; ++i) s += i;
            sum += s;
        });
    });
    job->Wait();
    EXPECT_TRUE(job->Done());
    EXPECT_EQ(sum.load(), 10000L * 9999 / 2);

    JobPool single(1);
    const auto caller = std::this_thread::get_id();
    bool onCaller = true;
    single.ParallelFor(100, 1, [&](int, int) { onCaller = onCaller && std::this_thread::get_id() == caller; });
    EXPECT_TRUE(onCaller);
}
