#pragma once
// One HTTP request in flight and its answer. A worker thread completes it; the main thread
// takes the answer over (Poll), and only then does the operation count as done.
#include "engine/core/Sequence.h"

#include <memory>
#include <mutex>
#include <string>

namespace engine {

struct HttpResult {
    bool ok = false;    // an answer with a 2xx status arrived whole
    int status = 0;     // the HTTP status, 0 when none arrived
    std::string text;   // the answer's body
    std::string error;  // why it failed, when not ok
};

class HttpRequest : public AsyncOperation {
public:
    // Main thread: takes over a completed answer; true once the request is done.
    bool Poll();
    const HttpResult& Result() const { return result_; }

    // Worker side.
    void Complete(HttpResult result);

private:
    std::mutex mutex_;
    bool completed_ = false;
    HttpResult arrived_;
    HttpResult result_;
};

// `co_await Await(request)` resumes the sequence on the main thread with the answer.
struct HttpAwaiter {
    std::shared_ptr<HttpRequest> request;
    bool await_ready() const { return !request || request->Poll(); }
    void await_suspend(Sequence::Handle h) const {
        WaitAwaiter wait = Until([r = request] { return r->Poll(); });
        wait.await_suspend(h);
    }
    HttpResult await_resume() const {
        if (!request) return HttpResult{false, 0, {}, "no request"};
        return request->Result();
    }
};

inline HttpAwaiter Await(std::shared_ptr<HttpRequest> request) { return HttpAwaiter{std::move(request)}; }

} // namespace engine
