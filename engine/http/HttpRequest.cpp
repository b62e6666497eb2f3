/*
 * Hands a worker's result to the main thread: Complete stores it under the lock, Poll moves it to
 * where Result() reads it.
 */
#include "engine/http/HttpRequest.h"

namespace engine {

bool HttpRequest::Poll() {
    if (IsDone()) return true;
    {
        std::lock_guard lock(mutex_);
        if (!completed_) return false;
        result_ = std::move(arrived_);
    }
    Finish();
    return true;
}

void HttpRequest::Complete(HttpResult result) {
    std::lock_guard lock(mutex_);
    // The first result wins.
    if (completed_) return;
    arrived_ = std::move(result);
    completed_ = true;
}

} // namespace engine
