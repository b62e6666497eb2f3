#pragma once
// A small pool of worker threads for pure pixel and record work on buffers the job owns or
// only reads. Nothing that touches objects, components, resources or the log runs here: the
// main thread prepares the inputs, a job computes, the main thread applies the result.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class JobPool {
public:
    // A job started with Run; Done() turns true once it has finished.
    class Handle {
    public:
        bool Done() const { return done_.load(std::memory_order_acquire); }
        void Wait(); // blocks until done

    private:
        friend class JobPool;
        std::atomic<bool> done_{false};
        std::mutex m_;
        std::condition_variable cv_;
    };

    // `threads` threads share the work of a ParallelFor (the caller among them); with 1 it
    // runs on the caller alone. Background jobs always get at least one thread of their own.
    explicit JobPool(int threads);
    ~JobPool();
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    int Threads() const { return threads_; }

    // Calls fn(begin, end) over [0, count) in chunks of at least `grain`, returns when all are
    // done. The caller works too, so a pool busy with long jobs never stalls it.
    void ParallelFor(int count, int grain, const std::function<void(int begin, int end)>& fn);
    // Runs `job` on a worker.
    std::shared_ptr<Handle> Run(std::function<void()> job);

    // The engine's pool: as many threads as cores, at most 8, unless set otherwise.
    static JobPool& Shared();
    // Replaces the engine's pool (benchmarks compare one thread with many). Call only while
    // no job runs.
    static void SetSharedThreads(int threads);
    static int DefaultThreads();

private:
    void WorkerLoop();
    int threads_;
    std::vector<std::thread> workers_;
    std::deque<std::function<void()>> queue_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false;
};

} // namespace engine
