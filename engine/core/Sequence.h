#pragma once
// Timed sequences: C++20 coroutines resumed by the main loop. A sequence is started on a
// component (Component::StartSequence) and runs at once up to its first wait:
//   co_await NextFrame();        after Update of the next frame
//   co_await Seconds(t);         scaled time; SecondsRealtime(t) for unscaled
//   co_await EndOfFrame();       after the frame is drawn (it can be read back)
//   co_await Until(predicate);   checked after every Update
//   co_await Await(operation);   an asynchronous load or request finishing
//   co_await OtherSequence();    runs another sequence to its end
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

using SequenceId = std::uint64_t;

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    float Progress() const { return progress_; }
    bool IsDone() const { return done_; }
    // Held activation: a scene load stops at 0.9 until this is true.
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool on) { allowActivation_ = on; }

    // For the producer of the operation.
    void SetProgress(float p) { progress_ = p; }
    void Finish() { progress_ = 1.f; done_ = true; }

private:
    float progress_ = 0.f;
    bool done_ = false;
    bool allowActivation_ = true;
};

struct SequenceChain;

class Sequence {
public:
    struct promise_type {
        SequenceChain* chain = nullptr;
        std::coroutine_handle<> continuation;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    Handle Release() { Handle h = handle_; handle_ = {}; return h; }
    bool Valid() const { return bool(handle_); }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Until };

// What a chain of nested sequences is waiting for. Owned by the runtime's scheduler.
struct SequenceChain {
    SequenceId id = 0;
    class Component* owner = nullptr;
    std::weak_ptr<int> ownerLife;
    Sequence::Handle root;
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    std::uint64_t suspendedFrame = 0;
    std::function<bool()> until;
    bool running = false;
    bool done = false;
    bool killed = false;
};

// Awaitables.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame}; }
inline WaitAwaiter Seconds(double s) { return {WaitKind::Seconds, s}; }
inline WaitAwaiter SecondsRealtime(double s) { return {WaitKind::SecondsRealtime, s}; }
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
inline WaitAwaiter Until(std::function<bool()> predicate) { return {WaitKind::Until, 0, std::move(predicate)}; }
inline WaitAwaiter While(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, [p = std::move(predicate)] { return !p(); }};
}
inline WaitAwaiter Await(std::shared_ptr<AsyncOperation> op) {
    return {WaitKind::Until, 0, [op = std::move(op)] { return !op || op->IsDone(); }};
}

} // namespace engine
