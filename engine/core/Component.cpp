/*
 * Implements the enable switch and the sequence calls that components share. enabledCalled_
 * records that OnEnable has run without its OnDisable, which keeps the two paired; SetEnabled
 * makes these calls only in a live scene, on an object active in its hierarchy. Sequences are
 * handed on to Runtime.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

Component::Component(const Component& other) : Identity(other), enabled_(other.enabled_) {}

Component::~Component() = default;

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroying_ && object_ && object_->ActiveInHierarchy() && enabledCalled_;
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (!object_ || destroying_ || !object_->GetScene() || !object_->GetScene()->IsLive() ||
        !object_->ActiveInHierarchy())
        return;
    if (on && !enabledCalled_) {
        // Set before the callback because OnEnable may depend on IsActiveAndEnabled: AudioSource's
        // calls Play, which would otherwise return without a sound.
        enabledCalled_ = true;
        OnEnable();
        if (!started_) Runtime::Current().QueueStart(this);
    } else if (!on && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

SequenceId Component::StartSequence(Sequence sequence) {
    // enabled_ is not tested, so a disabled component on an active object can still start
    // sequences.
    if (!object_ || destroying_ || !object_->GetScene() || !object_->GetScene()->IsLive() ||
        !object_->ActiveInHierarchy()) {
        Log::Warning("sequence not started: \"" + (object_ ? object_->Name() : std::string("?")) +
                     "\" is inactive");
        return 0;
    }
    return Runtime::Current().StartSequence(this, std::move(sequence));
}

void Component::StopSequence(SequenceId id) {
    if (Runtime::Exists()) Runtime::Current().StopSequence(id);
}

void Component::StopAllSequences() {
    if (Runtime::Exists()) Runtime::Current().StopSequencesOf(this);
}

} // namespace engine
