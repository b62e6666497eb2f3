/*
 * Drives the engine frame by frame. Step advances the clocks, then runs pending starts, fixed
 * steps, updates, waiting sequences, scene loads, late updates, rendering and end-of-frame
 * sequences, carrying out queued destroys after the late updates and again at the end. Component
 * callbacks may add or remove components, so removal only empties a slot in the live list, and
 * Step closes the gaps last. Stopping a sequence likewise only marks it, and its frame is freed
 * once it is not running. A new scene is built aside and then swapped in.
 */
#include "engine/core/Runtime.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cassert>

namespace engine {

const SceneBuilder* FindSceneBuilder(const std::string& name);

namespace {
Runtime* current = nullptr;
std::uint64_t lastSerial = 0;
}

Runtime::Runtime() {
    if (current) Log::Error("a second runtime replaces the first");
    current = this;
    serial_ = ++lastSerial;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
    persistent_->live_ = true;
}

Runtime::~Runtime() {
    // Sequences end before the scenes do, because destroying a frame runs the destructors of its
    // locals, which may still use scene objects.
    for (auto& c : chains_) c->killed = true;
    for (auto& c : chains_)
        if (c->root) c->root.destroy();
    chains_.clear();
    for (Scene* s : {active_.get(), persistent_.get()})
        if (s)
            for (auto& r : s->roots_) r->DestroyTree();
    for (auto& l : loads_)
        if (l.staged)
            for (auto& r : l.staged->roots_) r->DestroyTree();
    loads_.clear();
    active_.reset();
    persistent_.reset();
    // A newer runtime may have taken over; it then stays current.
    if (current == this) current = nullptr;
}

Runtime& Runtime::Current() {
    assert(current && "no engine runtime");
    return *current;
}

bool Runtime::Exists() { return current != nullptr; }

// ---------------------------------------------------------------- frame

template <class F>
void Runtime::ForEachRunning(F&& f) {
    // The count is taken once, so components added during the walk wait for the next one. Entries
    // are read by index because the list may reallocate meanwhile.
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            // Start may have removed or disabled the component; the slot is tested first so a
            // removed one is not touched.
            if (!live_[i] || !c->IsActiveAndEnabled()) continue;
        }
        f(c);
    }
}

void Runtime::Step(float frameSeconds) {
    inFrame_ = true;
    TimeState& t = time_;
    t.frame++;
    t.unscaledDelta = frameSeconds;
    // A frame counts as at most a third of a second before scaling: 1 s at scale 0.5 gives a delta
    // of about 0.167, while unscaledDelta stays 1.
    t.delta = std::min(frameSeconds, 1.f / 3.f) * t.scale;
    t.now += t.delta;
    t.unscaledNow += frameSeconds;
    // Moves a fifth of the way to the new delta: from 0.020 towards 0.030 gives 0.022.
    t.smoothDelta += (t.delta - t.smoothDelta) * 0.2f;

    if (frameStartHook_) frameStartHook_();
    RunPendingStarts();

    t.accumulator += t.delta;
    int steps = 0;
    // With 0.05 accumulated and a fixedDelta of 0.02, two steps run and 0.01 carries over to the
    // next frame. A fixedDelta of 0 would loop without using up time, hence the second test.
    while (t.accumulator >= t.fixedDelta && t.fixedDelta > 0) {
        if (steps >= maxFixedStepsPerFrame) {
            t.accumulator = 0; // drop time we cannot catch up on
            break;
        }
        t.inFixed = true;
        ForEachRunning([](Component* c) { c->FixedUpdate(); });
        for (size_t i = 0; i < fixedHooks_.size(); ++i) fixedHooks_[i].second(t.fixedDelta);
        t.inFixed = false;
        t.accumulator -= t.fixedDelta;
        ++steps;
    }

    ForEachRunning([](Component* c) { c->Update(); });
    ResumeWaiting(false);
    // Enabled components that go live here are started by the LateUpdate walk below; their first
    // Update comes next frame.
    ProcessSceneLoads();
    ForEachRunning([](Component* c) { c->LateUpdate(); });
    ProcessDestroys();

    if (renderHook_) renderHook_();
    ResumeWaiting(true);
    // Catches destroys requested by the render hook or by end-of-frame sequences.
    ProcessDestroys();

    // Compact the live list.
    live_.erase(std::remove(live_.begin(), live_.end(), nullptr), live_.end());
    // Removing gaps shifts entries, and UnregisterLive finds a component by its index: in [A,
    // null, B], B moves from 2 to 1.
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
    inFrame_ = false;
}

void Runtime::StepFrames(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i) Step(frameSeconds);
}

bool Runtime::StepUntil(const std::function<bool()>& done, int maxFrames, float frameSeconds) {
    // The condition is tested before each step and once after the last, so zero frames still gives
    // an answer.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Step(frameSeconds);
    }
    return done();
}

int Runtime::AddFixedStepHook(FixedHook hook) {
    fixedHooks_.emplace_back(nextHookId_, std::move(hook));
    return nextHookId_++;
}

void Runtime::RemoveFixedStepHook(int id) {
    fixedHooks_.erase(std::remove_if(fixedHooks_.begin(), fixedHooks_.end(), [id](auto& h) { return h.first == id; }),
                      fixedHooks_.end());
}

void Runtime::NotifyQuit() {
    // Disabled components in the live list are told too, unlike in the frame callbacks.
    for (size_t i = 0; i < live_.size(); ++i)
        if (live_[i]) live_[i]->OnApplicationQuit();
}

void Runtime::NotifyPause(bool paused) {
    for (size_t i = 0; i < live_.size(); ++i)
        if (live_[i]) live_[i]->OnApplicationPause(paused);
}

// ---------------------------------------------------------------- live components

void Runtime::RegisterLive(Component* c) {
    c->liveIndex_ = live_.size();
    live_.push_back(c);
}

void Runtime::UnregisterLive(Component* c) {
    // Emptying the slot instead of erasing it keeps the indexes of a walk in progress valid. The
    // comparison protects another component's slot if this one is not listed.
    if (c->liveIndex_ < live_.size() && live_[c->liveIndex_] == c) live_[c->liveIndex_] = nullptr;
    c->liveIndex_ = size_t(-1);
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), c), pendingStart_.end());
}

void Runtime::QueueStart(Component* c) { pendingStart_.push_back(c); }

void Runtime::RunPendingStarts() {
    // Start runs before the first fixed step or update; a component still disabled waits.
    scratch_.swap(pendingStart_);
    pendingStart_.clear();
    for (size_t i = 0; i < scratch_.size(); ++i) {
        Component* c = scratch_[i];
        if (c->started_ || c->destroying_) continue;
        if (!c->IsActiveAndEnabled()) {
            // Tried again next frame, unless ForEachRunning starts it first once it is enabled.
            pendingStart_.push_back(c);
            continue;
        }
        c->started_ = true;
        c->Start();
    }
    scratch_.clear();
}

// ---------------------------------------------------------------- destroys

void Runtime::QueueDestroy(Object* o) { destroyObjects_.push_back(o); }
void Runtime::QueueDestroy(Component* c) { destroyComponents_.push_back(c); }

void Runtime::ProcessDestroys() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Destroying one entry can destroy others in the same batch, so both lists become Refs
        // before anything is destroyed, and dead ones are skipped. The outer loop picks up
        // destroys queued along the way.
        std::vector<Ref<Component>> comps;
        for (Component* c : destroyComponents_) comps.emplace_back(c);
        destroyComponents_.clear();
        std::vector<Ref<Object>> objs;
        for (Object* o : destroyObjects_) objs.emplace_back(o);
        destroyObjects_.clear();
        for (auto& c : comps)
            if (c) Object::DestroyImmediate(c.Get());
        for (auto& o : objs)
            if (o) Object::DestroyImmediate(o.Get());
    }
}

// ---------------------------------------------------------------- sequences

SequenceId Runtime::StartSequence(Component* owner, Sequence s) {
    if (!s.Valid()) return 0;
    auto chain = std::make_unique<SequenceChain>();
    SequenceChain* c = chain.get();
    c->id = nextSequenceId_++;
    c->owner = owner;
    c->ownerLife = owner->LifeToken();
    c->root = s.Release();
    c->root.promise().chain = c;
    c->leaf = c->root;
    chains_.push_back(std::move(chain));
    SequenceId id = c->id;
    // The sequence runs inside this call up to its first wait, before the caller has the id.
    ResumeChain(*c);
    return id;
}

void Runtime::ResumeChain(SequenceChain& c) {
    // The old wait is cleared first, so that a wait set during the resume is kept. The running
    // flag stops the frame from being resumed again or freed while it executes.
    c.wait = WaitKind::None;
    c.until = nullptr;
    c.running = true;
    c.leaf.resume();
    c.running = false;
}

void Runtime::StopSequence(SequenceId id) {
    // A sequence may stop itself, so its frame is not destroyed here; ResumeWaiting frees it
    // later.
    for (auto& c : chains_)
        if (c->id == id) c->killed = true;
}

void Runtime::StopSequencesOf(const Component* owner) {
    for (auto& c : chains_)
        if (c->owner == owner) c->killed = true;
}

void Runtime::KillChain(SequenceChain& c) { c.killed = true; }

void Runtime::ResumeWaiting(bool endOfFrame) {
    const TimeState& t = time_;
    // Sequences started by a resumed one are left for a later pass.
    size_t n = chains_.size();
    for (size_t i = 0; i < n; ++i) {
        SequenceChain* c = chains_[i].get();
        if (c->done || c->killed || c->running) continue;
        if (c->ownerLife.expired()) {
            c->killed = true;
            continue;
        }
        bool ready = false;
        // False in the frame of the suspension, so even a wait of 0 seconds lasts until the next
        // frame.
        bool later = c->suspendedFrame < t.frame;
        switch (c->wait) {
        // Does not test later: a wait begun in Update ends after rendering in the same frame.
        case WaitKind::EndOfFrame: ready = endOfFrame; break;
        case WaitKind::NextFrame: ready = !endOfFrame && later; break;
        case WaitKind::Seconds: ready = !endOfFrame && later && t.now >= c->wakeAt; break;
        case WaitKind::SecondsRealtime: ready = !endOfFrame && later && t.unscaledNow >= c->wakeAt; break;
        case WaitKind::Until: ready = !endOfFrame && later && (!c->until || c->until()); break;
        case WaitKind::None: ready = false; break;
        }
        // The until condition is outside code that may stop this sequence or destroy its owner, so
        // both are checked again.
        if (ready && !c->killed && !c->ownerLife.expired()) ResumeChain(*c);
    }
    // Free what ended. Destroying a root frame also destroys the frames it awaits.
    auto dead = [](const std::unique_ptr<SequenceChain>& c) { return (c->done || c->killed) && !c->running; };
    for (auto& c : chains_)
        if (dead(c) && c->root) {
            c->root.destroy();
            c->root = {};
        }
    chains_.erase(std::remove_if(chains_.begin(), chains_.end(), dead), chains_.end());
}

// ---------------------------------------------------------------- scenes

void Runtime::ActivateScene(std::unique_ptr<Scene> scene) {
    if (active_) {
        for (size_t i = 0; i < active_->roots_.size(); ++i) active_->roots_[i]->DestroyTree();
        // Sequences of the old scene end here, before their frames lose their objects.
        chains_.erase(std::remove_if(chains_.begin(), chains_.end(),
                                     [](const std::unique_ptr<SequenceChain>& c) {
                                         if ((c->killed || c->ownerLife.expired()) && !c->running && c->root) {
                                             c->root.destroy();
                                             c->root = {};
                                             return true;
                                         }
                                         return false;
                                     }),
                      chains_.end());
        active_.reset();
    }
    active_ = std::move(scene);
    time_.levelLoadAt = time_.now;
    // The old scene has let go of its resources and the new one is already built, so what both use
    // stays cached.
    Resources::UnloadUnused();
    active_->SetLive();
}

void Runtime::ProcessSceneLoads() {
    if (loads_.empty()) return;
    PendingLoad& l = loads_.front();
    const SceneBuilder* builder = FindSceneBuilder(l.name);
    // Without an op, a load is built and activated in one frame. With one, it is built now and
    // activated from the next frame on, once allowed; later loads wait behind it.
    if (!l.staged) {
        l.staged = std::make_unique<Scene>(l.name);
        Scene* prev = building_;
        building_ = l.staged.get();
        // A name with no builder still gives an empty scene, which replaces the active one.
        if (builder) (*builder)(*l.staged);
        building_ = prev;
        if (l.op) {
            l.op->SetProgress(0.9f);
            return; // activation on a later frame
        }
    }
    if (l.op && !l.op->AllowSceneActivation()) return;
    std::unique_ptr<Scene> s = std::move(l.staged);
    std::shared_ptr<AsyncOperation> op = l.op;
    // Popping ends the life of l, so its scene and op are taken out first. The op finishes last,
    // when the new scene is already active.
    loads_.pop_front();
    ActivateScene(std::move(s));
    if (op) op->Finish();
}

} // namespace engine
