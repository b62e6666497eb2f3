#pragma once
// A list of callbacks fired by interface controls (a button's onClick, a slider's
// onValueChanged). Listeners added or removed while it fires take effect from the next call.
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        listeners_.push_back({nextId_, std::move(fn)});
        return nextId_++;
    }
    void RemoveListener(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return int(listeners_.size()); }

    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        // A listener may clear or extend the list (a yes button that opens the next dialog).
        auto snapshot = listeners_;
        for (auto& l : snapshot)
            if (l.second) l.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace engine
