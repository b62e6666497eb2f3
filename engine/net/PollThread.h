#pragma once
// Runs a server's Poll(timeoutMs) on a thread of its own until stopped, for programs whose main
// thread only waits for a signal.
#include <atomic>
#include <thread>

namespace engine::net {

template <class Service>
class PollThread {
public:
    explicit PollThread(Service& service, int timeoutMs = 10) : service_(service), timeoutMs_(timeoutMs) {}
    ~PollThread() { Stop(); }
    PollThread(const PollThread&) = delete;
    PollThread& operator=(const PollThread&) = delete;

    void Start() {
        if (thread_.joinable()) return;
        stop_ = false;
        thread_ = std::thread([this] {
            while (!stop_) service_.Poll(timeoutMs_);
        });
    }
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    Service& service_;
    int timeoutMs_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace engine::net
