/*
 * Runs jobs on background threads fed from one mutex-guarded queue. Run appends a job and returns
 * a Handle that the job's wrapper marks done. ParallelFor cuts a range into chunks, puts helpers
 * at the front of the queue, ahead of waiting jobs, and works through the chunks beside them. The
 * destructor lets the workers empty the queue before joining them.
 */
#include "engine/core/JobPool.h"

#include <algorithm>

namespace engine {

namespace {
std::unique_ptr<JobPool>& SharedSlot() {
    static std::unique_ptr<JobPool> pool;
    return pool;
}
std::mutex& SharedMutex() {
    static std::mutex m;
    return m;
}
} // namespace

void JobPool::Handle::Wait() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return Done(); });
}

JobPool::JobPool(int threads) : threads_(std::max(1, threads)) {
    // With 1 or 2 threads there is one worker; with 8 there are seven, the caller being the
    // eighth.
    int background = std::max(1, threads_ - 1);
    for (int i = 0; i < background; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

JobPool::~JobPool() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    for (auto& t : workers_) t.join();
}

void JobPool::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping and nothing left
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

std::shared_ptr<JobPool::Handle> JobPool::Run(std::function<void()> job) {
    auto handle = std::make_shared<Handle>();
    {
        std::lock_guard lock(m_);
        queue_.emplace_back([handle, job = std::move(job)] {
            job();
            {
                // Setting the flag under the mutex keeps it from falling between Wait's check and
                // its sleep, which would lose the wake-up.
                std::lock_guard l(handle->m_);
                handle->done_.store(true, std::memory_order_release);
            }
            handle->cv_.notify_all();
        });
    }
    cv_.notify_one();
    return handle;
}

void JobPool::ParallelFor(int count, int grain, const std::function<void(int, int)>& fn) {
    if (count <= 0) return;
    grain = std::max(1, grain);
    // With 4 threads, count 1000 and grain 10, 100 chunks are cut to 16.
    int chunks = std::min((count + grain - 1) / grain, threads_ * 4);
    if (threads_ == 1 || chunks <= 1) {
        fn(0, count);
        return;
    }
    // Chunks are claimed from a counter, so helpers that start late find nothing left and the
    // caller never waits for work nobody has begun.
    struct Batch {
        std::atomic<int> next{0}, finished{0};
        int chunks, count;
        const std::function<void(int, int)>* fn;
        std::mutex m;
        std::condition_variable cv;
        void Work() {
            for (int c; (c = next.fetch_add(1)) < chunks;) {
                // Each end is the next chunk's begin: 1000 over 16 chunks gives 0 to 62, then 62
                // to 125. The product is 64-bit because count * c can overflow an int.
                int begin = int(std::int64_t(count) * c / chunks), end = int(std::int64_t(count) * (c + 1) / chunks);
                (*fn)(begin, end);
                if (finished.fetch_add(1) + 1 == chunks) {
                    std::lock_guard lock(m);
                    cv.notify_all();
                }
            }
        }
    };
    auto batch = std::make_shared<Batch>();
    batch->chunks = chunks;
    batch->count = count;
    // fn is only borrowed. A helper that runs after the return finds next at or past chunks and
    // never follows the pointer, while its shared_ptr keeps the batch alive.
    batch->fn = &fn;
    int helpers = std::min(threads_ - 1, chunks - 1);
    {
        std::lock_guard lock(m_);
        for (int i = 0; i < helpers; ++i) queue_.emplace_front([batch] { batch->Work(); });
    }
    if (helpers == 1) cv_.notify_one();
    else cv_.notify_all();
    batch->Work();
    std::unique_lock lock(batch->m);
    batch->cv.wait(lock, [&] { return batch->finished.load() == chunks; });
}

int JobPool::DefaultThreads() {
    unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency may return 0 when the count is unknown; that becomes 1.
    return int(std::clamp(n, 1u, 8u));
}

JobPool& JobPool::Shared() {
    std::lock_guard lock(SharedMutex());
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<JobPool>(DefaultThreads());
    return *slot;
}

void JobPool::SetSharedThreads(int threads) {
    std::lock_guard lock(SharedMutex());
    SharedSlot() = std::make_unique<JobPool>(threads);
}

} // namespace engine
