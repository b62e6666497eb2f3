#pragma once
// Enabled components of one kind, kept in a flat list so the frame never walks the scene tree.
#include <cstddef>
#include <vector>

namespace engine {

// A component's place in its LiveList. A copied component starts outside any list.
struct LiveIndex {
    std::size_t value = std::size_t(-1);
    LiveIndex() = default;
    LiveIndex(const LiveIndex&) {}
    LiveIndex& operator=(const LiveIndex&) { return *this; }
};

template <class T>
class LiveList {
public:
    void Add(T* item, LiveIndex& slot) {
        if (slot.value != npos) return;
        slot.value = items_.size();
        items_.push_back(item);
    }
    // `indexOf(moved)` gives the index field of the item moved into the hole.
    template <class F>
    void Remove(T* item, LiveIndex& slot, F&& indexOf) {
        std::size_t index = slot.value;
        slot.value = npos;
        if (index == npos || index >= items_.size() || items_[index] != item) return;
        T* last = items_.back();
        items_[index] = last;
        if (last != item) indexOf(last).value = index;
        items_.pop_back();
    }
    const std::vector<T*>& Items() const { return items_; }
    static constexpr std::size_t npos = std::size_t(-1);

private:
    std::vector<T*> items_;
};

} // namespace engine
