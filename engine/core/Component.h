#pragma once
// Base of every behaviour attached to an object. Lifecycle:
//   Awake      once, when the object is first active in the hierarchy of a live scene
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first Update
//   FixedUpdate / Update / LateUpdate while active and enabled
//   OnDisable  when it stops being active and enabled
//   OnDestroy  when destroyed, if it was awake
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

#include <cstddef>
#include <memory>

namespace engine {

class Object;
class CloneMap;

class Component : public Identity {
public:
    Component() = default;
    Component(const Component& other); // copies settings, never the attachment or state
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object* GetObject() const { return object_; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool IsActiveAndEnabled() const;

    // Timed sequences owned by this component. They end when it is destroyed or its object is
    // deactivated; starting one on an inactive object does nothing.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    // Called on every component of a copied tree after the copy is complete: replace Refs that
    // point inside the original tree with the matching parts of the copy.
    virtual void RemapReferences(const CloneMap& map) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    using CloneFn = std::unique_ptr<Component> (*)(const Component&);

private:
    friend class Object;
    friend class Runtime;

    Object* object_ = nullptr;
    CloneFn clone_ = nullptr; // set by Object::AddComponent<T>
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    bool pendingDestroy_ = false;
    std::size_t liveIndex_ = static_cast<std::size_t>(-1);
};

} // namespace engine
