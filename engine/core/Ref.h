#pragma once
// Weak handles to objects and components: a Ref tests false once its target is destroyed,
// which is how game code asks "does that car still exist".
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

// Base of everything a Ref can point at. The token dies with the object.
class Identity {
public:
    Identity() = default;
    Identity(const Identity&) : life_(std::make_shared<int>(0)) {} // a copy is a new identity
    Identity& operator=(const Identity&) { return *this; }
    virtual ~Identity() = default;

    std::weak_ptr<int> LifeToken() const { return life_; }

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p) {
        if (p) life_ = static_cast<const Identity*>(p)->LifeToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}

    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return !life_.expired(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    // The address it was made from, alive or not (for remapping and maps).
    T* Raw() const { return ptr_; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<int> life_;
};

} // namespace engine
