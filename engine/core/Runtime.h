#pragma once
// The main loop and everything that lives for one run: scenes, the live components, timed
// sequences and time. One runtime exists at a time; tests make their own and drive it frame by
// frame with a chosen frame time.
//
// A frame: pending Starts -> fixed steps (FixedUpdate, then fixed-step hooks such as physics)
// -> Update -> sequences waiting on a frame, seconds or a condition -> scene loading ->
// LateUpdate -> deferred destroys -> render hook -> end-of-frame sequences.
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool Exists();

    // Runs one frame with `frameSeconds` of unscaled time.
    void Step(float frameSeconds);
    // Runs `frames` frames of `frameSeconds` each.
    void StepFrames(int frames, float frameSeconds = 1.f / 60.f);
    // Steps until `done` or `maxFrames` ran; returns whether `done` became true.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 10000, float frameSeconds = 1.f / 60.f);

    using FixedHook = std::function<void(float step)>;
    using Hook = std::function<void()>;
    int AddFixedStepHook(FixedHook hook);
    void RemoveFixedStepHook(int id);
    void SetRenderHook(Hook hook) { renderHook_ = std::move(hook); }
    // Runs at the very start of each frame (input polling).
    void SetFrameStartHook(Hook hook) { frameStartHook_ = std::move(hook); }
    int maxFixedStepsPerFrame = 10;

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Tells every component the app quits or pauses (OnApplicationQuit / OnApplicationPause).
    void NotifyQuit();
    void NotifyPause(bool paused);

    bool InFrame() const { return inFrame_; }
    // Different for every runtime of the process, even one made where an old one stood.
    std::uint64_t Serial() const { return serial_; }

private:
    friend class Object;
    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend class Time;
    friend struct WaitAwaiter;
    friend struct Sequence::promise_type;

    struct TimeState {
        float delta = 0, unscaledDelta = 0, smoothDelta = 1.f / 60.f, fixedDelta = 0.02f, scale = 1;
        double now = 0, unscaledNow = 0, levelLoadAt = 0, accumulator = 0;
        std::uint64_t frame = 0;
        bool inFixed = false;
    };

    // live components
    void RegisterLive(Component* c);
    void UnregisterLive(Component* c);
    void QueueStart(Component* c);
    void RunPendingStarts();
    template <class F>
    void ForEachRunning(F&& f);

    // destroys
    void QueueDestroy(Object* o);
    void QueueDestroy(Component* c);
    void ProcessDestroys();

    // sequences
    SequenceId StartSequence(Component* owner, Sequence s);
    void StopSequence(SequenceId id);
    void StopSequencesOf(const Component* owner);
    void ResumeChain(SequenceChain& chain);
    void ResumeWaiting(bool endOfFrame);
    void KillChain(SequenceChain& chain);

    // scenes
    void ProcessSceneLoads();
    void ActivateScene(std::unique_ptr<Scene> scene);

    TimeState time_;
    std::vector<Component*> live_;
    std::vector<Component*> pendingStart_;
    std::vector<Object*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<std::unique_ptr<SequenceChain>> chains_;
    SequenceId nextSequenceId_ = 1;
    std::vector<std::pair<int, FixedHook>> fixedHooks_;
    int nextHookId_ = 1;
    Hook renderHook_, frameStartHook_;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    Scene* building_ = nullptr; // where Object::Create puts roots while a builder runs
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op; // null for a synchronous load
        std::unique_ptr<Scene> staged;
    };
    std::deque<PendingLoad> loads_;

    bool inFrame_ = false;
    std::uint64_t serial_ = 0;
    bool quitRequested_ = false;
    std::vector<Component*> scratch_;
};

} // namespace engine
