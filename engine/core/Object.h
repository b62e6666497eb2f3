#pragma once
// A named object in a scene tree: transform, active flag, layer and components. Parents own
// their children; scenes own their roots. A tree outside any scene is a template: it stays
// asleep (no lifecycle) and is copied into scenes with Instantiate.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;
class CloneMap;

class Object : public Identity {
public:
    explicit Object(std::string name = "Object");
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // --- creation and destruction ---
    // A new object in the active scene (or under `parent`).
    static Object* Create(std::string name, Object* parent = nullptr);
    // A new detached tree root: a template that never wakes until instantiated.
    static std::unique_ptr<Object> CreateTemplate(std::string name);
    // Copies a tree (with components) into the active scene or under `parent`; Refs that point
    // inside the original tree are remapped to the copy.
    static Object* Instantiate(const Object& original, Object* parent = nullptr);
    static Object* Instantiate(const Object& original, const Vec3& position, const Quat& rotation,
                               Object* parent = nullptr);
    // Deferred to the end of the frame; Refs stay valid until then.
    static void Destroy(Object* object);
    static void Destroy(Component* component);
    static void DestroyImmediate(Object* object);
    static void DestroyImmediate(Component* component);
    // Keeps a root object across scene changes.
    static void DontDestroyOnLoad(Object* object);

    // --- identity ---
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    Scene* GetScene() const { return scene_; }
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // --- activity ---
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    // --- hierarchy ---
    Object* Parent() const { return parent_; }
    Object* Root();
    void SetParent(Object* parent, bool worldPositionStays = true);
    int ChildCount() const { return int(children_.size()); }
    Object* GetChild(int index) const { return children_[size_t(index)].get(); }
    const std::vector<std::unique_ptr<Object>>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Object* ancestor) const; // true for itself too
    // "a/b/c" relative to this object, inactive objects included; nullptr if absent.
    Object* Find(std::string_view path) const;
    // First descendant (depth first) with this name.
    Object* FindDeep(std::string_view name) const;
    std::string Path() const;

    // --- transform (left-handed, y up, z forward; Euler angles in degrees) ---
    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) { localRotation_ = glm::normalize(q); }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { localRotation_ = QuatFromEuler(e); }

    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEuler(e)); }
    Vec3 LossyScale() const;

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorldMatrix() const;
    Mat4 WorldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;        // rotation only
    Vec3 InverseTransformDirection(const Vec3& d) const;
    Vec3 TransformVector(const Vec3& v) const;           // rotation and scale
    Vec3 InverseTransformVector(const Vec3& v) const;
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    void LookAt(const Vec3& target, const Vec3& worldUp = Vec3(0, 1, 0));
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void Translate(const Vec3& delta, bool worldSpace = false);

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Component;
    friend class Scene;
    friend class Runtime;

    Component* Attach(std::unique_ptr<Component> c, Component::CloneFn clone);
    void SetSceneRecursive(Scene* scene);
    // Lifecycle propagation when the object's activity in a live scene changes.
    void Activate();   // wakes and enables what is now active
    void Deactivate(); // disables what is no longer active
    void DestroyTree(); // OnDisable/OnDestroy everywhere below, then stop sequences
    std::unique_ptr<Object> Detach();
    static Object* CopyTree(const Object& src, CloneMap& map);
    static Object* InstantiatePlaced(const Object& original, Object* parent, const Vec3* position,
                                     const Quat* rotation);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    Scene* scene_ = nullptr;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
};

// Pairs originals with copies while a tree is instantiated.
class CloneMap {
public:
    void Add(const Identity* from, Identity* to);
    Identity* Lookup(const Identity* from) const;
    // Points `ref` at the copy when its target was inside the copied tree.
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (T* raw = ref.Get())
            if (Identity* to = Lookup(raw)) ref = Ref<T>(static_cast<T*>(dynamic_cast<T*>(to)));
    }
    template <class T>
    void Remap(std::vector<Ref<T>>& refs) const {
        for (auto& r : refs) Remap(r);
    }

private:
    std::vector<std::pair<const Identity*, Identity*>> pairs_; // sorted by `from`
    friend class Object;
    void Sort();
};

// ---- templates ----

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    Component::CloneFn clone = nullptr;
    if constexpr (std::is_copy_constructible_v<T>)
        clone = [](const Component& c) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(c));
        };
    return static_cast<T*>(Attach(std::make_unique<T>(std::forward<Args>(args)...), clone));
}

template <class T>
T* Object::GetComponent() const {
    for (auto& c : components_)
        if (!c->pendingDestroy_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->pendingDestroy_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
void Object::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeSelf_) return;
    for (auto& c : components_) {
        if (c->pendingDestroy_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (auto& ch : children_) {
        ch->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !ActiveInHierarchy()) return out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

} // namespace engine
