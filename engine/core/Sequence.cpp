/*
 * Links nested coroutines into one chain and notes on it what the innermost one waits for.
 * Awaiting a sequence makes the child the chain's leaf, and finishing it hands the leaf back to
 * the parent. The scheduler can therefore resume the leaf without knowing how deep the nesting
 * goes.
 */
#include "engine/core/Sequence.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // In a killed chain the parent is not resumed, so an exception in a child ends the parents
    // too.
    if (p.continuation && !(p.chain && p.chain->killed)) {
        if (p.chain) p.chain->leaf = p.continuation;
        return p.continuation;
    }
    if (p.chain && !p.continuation) p.chain->done = true;
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("sequence stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("sequence stopped by an exception");
    }
    // Set before the final suspend, whose awaiter reads it.
    if (chain) chain->killed = true;
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    auto& p = handle_.promise();
    p.continuation = parent;
    // The child shares the parent's chain, so its waits are recorded where the scheduler looks.
    p.chain = parent.promise().chain;
    if (p.chain) p.chain->leaf = handle_;
    return handle_;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
    SequenceChain* c = h.promise().chain;
    if (!c) return; // not scheduled: it simply stays suspended
    c->leaf = h;
    c->wait = kind;
    c->until = std::move(until);
    if (Runtime::Exists()) {
        auto& t = Runtime::Current().time_;
        c->suspendedFrame = t.frame;
        // The wake time is fixed at suspension, on the scaled or the unscaled clock.
        if (kind == WaitKind::Seconds) c->wakeAt = t.now + seconds;
        if (kind == WaitKind::SecondsRealtime) c->wakeAt = t.unscaledNow + seconds;
    }
}

} // namespace engine
