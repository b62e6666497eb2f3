/*
 * Keeps the object tree: ownership, the lifecycle of components, and the combination of local
 * transforms into world ones. A parent's child list or a scene's root list owns each placed
 * object, while parent_ and scene_ are plain back pointers that must change together with those
 * lists. SetActive, SetParent, Attach and InstantiatePlaced compare or check effective activity in
 * a live scene and run the callbacks that follow. Lifecycle flags are set before their callback,
 * because a callback may re-enter the tree. Instantiation copies a tree, remaps its references
 * through CloneMap, and only then lets it wake.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

namespace {
bool IsLiveScene(const Scene* s) { return s && s->IsLive(); }
} // namespace

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() {
    // Children and components go with us; their lifecycle already ended in DestroyTree.
    children_.clear();
    components_.clear();
}

// ---------------------------------------------------------------- creation

Object* Object::Create(std::string name, Object* parent) {
    if (parent) {
        auto child = std::make_unique<Object>(std::move(name));
        Object* raw = child.get();
        raw->parent_ = parent;
        raw->layer_ = 0;
        parent->children_.push_back(std::move(child));
        // The child takes the parent's scene, so a child created under a template has none and
        // stays asleep with it.
        raw->SetSceneRecursive(parent->scene_);
        return raw;
    }
    Runtime& rt = Runtime::Current();
    // A scene under construction takes precedence over the active one.
    Scene* s = rt.building_ ? rt.building_ : SceneManager::ActiveScene();
    return s->CreateObject(std::move(name));
}

std::unique_ptr<Object> Object::CreateTemplate(std::string name) {
    return std::make_unique<Object>(std::move(name));
}

// Copies a subtree without parent or scene, so nothing wakes while it is incomplete. Each original
// and its copy are recorded in the map for the later remapping. Objects and components already
// marked for destruction are left out.
Object* Object::CopyTree(const Object& src, CloneMap& map) {
    auto* copy = new Object(src.name_);
    copy->tag_ = src.tag_;
    copy->layer_ = src.layer_;
    copy->activeSelf_ = src.activeSelf_;
    copy->localPosition_ = src.localPosition_;
    copy->localRotation_ = src.localRotation_;
    copy->localScale_ = src.localScale_;
    map.Add(&src, copy);
    for (auto& c : src.components_) {
        if (c->pendingDestroy_) continue;
        // AddComponent leaves clone_ null for types that cannot be copy constructed; such a
        // component is skipped and the rest of the tree is still copied.
        if (!c->clone_) {
            Log::Error(std::string("Instantiate: a component of \"") + src.name_ + "\" cannot be copied");
            continue;
        }
        std::unique_ptr<Component> cc = c->clone_(*c);
        // Carried over so that the copy can itself be instantiated.
        cc->clone_ = c->clone_;
        cc->object_ = copy;
        map.Add(c.get(), cc.get());
        copy->components_.push_back(std::move(cc));
    }
    for (auto& ch : src.children_) {
        if (ch->pendingDestroy_) continue;
        Object* cc = CopyTree(*ch, map);
        cc->parent_ = copy;
        copy->children_.emplace_back(cc);
    }
    return copy;
}

namespace {
void RemapAll(Object* o, const CloneMap& map) {
    for (auto& c : o->Components()) c->RemapReferences(map);
    for (auto& ch : o->Children()) RemapAll(ch.get(), map);
}
} // namespace

Object* Object::Instantiate(const Object& original, Object* parent) {
    return InstantiatePlaced(original, parent, nullptr, nullptr);
}

Object* Object::Instantiate(const Object& original, const Vec3& position, const Quat& rotation, Object* parent) {
    return InstantiatePlaced(original, parent, &position, &rotation);
}

Object* Object::InstantiatePlaced(const Object& original, Object* parent, const Vec3* position, const Quat* rotation) {
    CloneMap map;
    std::unique_ptr<Object> copy(CopyTree(original, map));
    // Remapping waits until the whole tree is copied, because a reference may point to an object
    // or component copied later. Sorting comes first since Lookup does a binary search.
    map.Sort();
    RemapAll(copy.get(), map);
    Object* raw = copy.get();
    // Placed before it wakes, so Awake sees the final pose.
    auto place = [&] {
        if (position) raw->SetPosition(*position);
        if (rotation) raw->SetRotation(*rotation);
    };
    if (parent) {
        // The parent must be set before place() runs, because SetPosition and SetRotation convert
        // world values to local ones through it.
        raw->parent_ = parent;
        parent->children_.push_back(std::move(copy));
        raw->SetSceneRecursive(parent->scene_);
        place();
        // Under a template or an inactive parent the copy stays asleep.
        if (IsLiveScene(raw->scene_) && raw->ActiveInHierarchy()) raw->Activate();
    } else {
        place();
        Runtime& rt = Runtime::Current();
        Scene* s = rt.building_ ? rt.building_ : SceneManager::ActiveScene();
        s->Adopt(std::move(copy));
    }
    return raw;
}

void Object::Destroy(Object* o) {
    if (!o || o->pendingDestroy_) return;
    // Without a runtime or a scene there is no end of frame to wait for, so destruction happens at
    // once.
    if (!Runtime::Exists() || !o->scene_) {
        DestroyImmediate(o);
        return;
    }
    // The flag hides the object from Find, the component queries and copying right away, although
    // it stays in memory until the queue is processed. It also keeps a second Destroy from
    // queueing it twice.
    o->pendingDestroy_ = true;
    Runtime::Current().QueueDestroy(o);
}

void Object::Destroy(Component* c) {
    if (!c || c->pendingDestroy_) return;
    if (!Runtime::Exists() || !c->object_ || !c->object_->scene_) {
        DestroyImmediate(c);
        return;
    }
    c->pendingDestroy_ = true;
    Runtime::Current().QueueDestroy(c);
}

void Object::DestroyImmediate(Object* o) {
    if (!o) return;
    // Callbacks run while the tree is still attached, so OnDisable and OnDestroy can still reach
    // the parent and the scene.
    o->DestroyTree();
    if (o->parent_ || o->scene_) {
        std::unique_ptr<Object> owned = o->Detach();
        owned.reset();
    } else {
        Log::Error("DestroyImmediate: \"" + o->name_ + "\" is a template root owned elsewhere");
    }
}

void Object::DestroyImmediate(Component* c) {
    if (!c || !c->object_) return;
    Object* o = c->object_;
    if (!c->destroying_) {
        c->destroying_ = true;
        // OnDisable answers an earlier OnEnable and OnDestroy an earlier Awake; a component that
        // never woke gets neither.
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        if (c->awake_) c->OnDestroy();
        // The runtime must forget the component before the erase below frees it.
        if (Runtime::Exists()) {
            Runtime::Current().StopSequencesOf(c);
            Runtime::Current().UnregisterLive(c);
        }
    }
    auto& v = o->components_;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
}

void Object::DontDestroyOnLoad(Object* o) {
    if (!o) return;
    // A scene owns only roots, so passing a child moves the whole tree it belongs to. Templates
    // and trees that are already persistent are left as they are.
    Object* root = o->Root();
    if (!root->scene_ || root->scene_ == SceneManager::PersistentScene()) return;
    std::unique_ptr<Object> owned = root->scene_->Remove(root);
    if (owned) SceneManager::PersistentScene()->roots_.push_back(std::move(owned));
    root->SetSceneRecursive(SceneManager::PersistentScene());
}

// ---------------------------------------------------------------- lifecycle

Component* Object::Attach(std::unique_ptr<Component> c, Component::CloneFn clone) {
    Component* raw = c.get();
    // Set before Awake so the component can reach its object there.
    raw->object_ = this;
    raw->clone_ = clone;
    components_.push_back(std::move(c));
    if (IsLiveScene(scene_) && ActiveInHierarchy()) {
        Runtime& rt = Runtime::Current();
        raw->awake_ = true;
        rt.RegisterLive(raw);
        raw->Awake();
        // Awake may have disabled or destroyed the component, switched the object off, or caused a
        // nested Activate that already enabled it, so everything is checked again.
        if (raw->enabled_ && !raw->pendingDestroy_ && !raw->destroying_ && ActiveInHierarchy() && !raw->enabledCalled_) {
            raw->enabledCalled_ = true;
            raw->OnEnable();
        }
        rt.QueueStart(raw);
    }
    return raw;
}

// Wakes and enables this object's own components first, then descends into children. Components
// that are already awake are only enabled, and those already enabled are passed over, so repeated
// calls do no harm.
void Object::Activate() {
    if (!IsLiveScene(scene_)) return;
    Runtime& rt = Runtime::Current();
    // Indexed loop because a callback may add components, and the growing vector would invalidate
    // iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!ActiveInHierarchy()) return; // a callback switched us off again
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (!c->awake_) {
            c->awake_ = true;
            rt.RegisterLive(c);
            c->Awake();
            // Queued only on the first wake; switching the object off and on again does not queue
            // another start.
            rt.QueueStart(c);
        }
        if (c->enabled_ && !c->enabledCalled_ && !c->destroying_ && ActiveInHierarchy()) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        Object* ch = children_[i].get();
        // A child with its own flag off keeps its entire subtree asleep.
        if (ch->activeSelf_ && ActiveInHierarchy()) ch->Activate();
    }
}

// Disables components from this object downwards. Children whose own flag is off are skipped, as
// their subtrees were already inactive.
void Object::Deactivate() {
    Runtime* rt = Runtime::Exists() ? &Runtime::Current() : nullptr;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        // Done for disabled components as well, and Activate does not restart what is stopped
        // here.
        if (rt) rt->StopSequencesOf(c);
    }
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->activeSelf_) children_[i]->Deactivate();
}

// Ends the lifecycle of a subtree without freeing it. On each object, OnDisable runs for all
// components before the first OnDestroy, so a component can still use its siblings while shutting
// down. Parents are handled before children.
void Object::DestroyTree() {
    pendingDestroy_ = true;
    Runtime* rt = Runtime::Exists() ? &Runtime::Current() : nullptr;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        c->destroying_ = true;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Clearing awake_ makes OnDestroy run at most once, even if the tree is walked again.
        if (c->awake_) {
            c->awake_ = false;
            c->OnDestroy();
        }
        if (rt) {
            rt->StopSequencesOf(c);
            rt->UnregisterLive(c);
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->DestroyTree();
}

bool Object::ActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void Object::SetActive(bool active) {
    if (active == activeSelf_) return;
    bool live = IsLiveScene(scene_);
    // What counts is activity including the ancestors. Switching on a child under an inactive
    // parent changes only its flag; the callbacks come when the parent is activated.
    bool was = live && ActiveInHierarchy();
    activeSelf_ = active;
    bool now = live && ActiveInHierarchy();
    if (!was && now) Activate();
    else if (was && !now) Deactivate();
}

// ---------------------------------------------------------------- hierarchy

Object* Object::Root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

// Hands ownership to the caller, who must store the result or the tree is deleted with it. For a
// child, scene_ is left unchanged, so the caller must update it when the tree moves on.
std::unique_ptr<Object> Object::Detach() {
    std::unique_ptr<Object> owned;
    if (parent_) {
        auto& v = parent_->children_;
        auto it = std::find_if(v.begin(), v.end(), [this](auto& p) { return p.get() == this; });
        if (it != v.end()) {
            owned = std::move(*it);
            v.erase(it);
        }
        parent_ = nullptr;
    } else if (scene_) {
        owned = scene_->Remove(this);
    }
    return owned;
}

void Object::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf is true for the object itself too, so this also rejects being its own parent. A
    // cycle would make walks up the tree, such as Root, run forever.
    if (parent && parent->IsChildOf(this)) {
        Log::Error("SetParent: \"" + name_ + "\" cannot become a child of its own descendant");
        return;
    }
    if (!parent_ && !scene_) {
        Log::Error("SetParent: \"" + name_ + "\" is a template root owned elsewhere");
        return;
    }
    // World values have to be read before Detach clears parent_.
    Vec3 wp = Position();
    Quat wr = Rotation();
    Vec3 ws = LossyScale();
    bool was = IsLiveScene(scene_) && ActiveInHierarchy();
    Scene* oldScene = scene_;
    std::unique_ptr<Object> owned = Detach();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(owned));
        SetSceneRecursive(parent->scene_);
    } else {
        // A child taken out of a template has no old scene, so it becomes a root of the active
        // one.
        Scene* s = oldScene ? oldScene : SceneManager::ActiveScene();
        s->roots_.push_back(std::move(owned));
        SetSceneRecursive(s);
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = parent ? parent->LossyScale() : Vec3(1.f);
        // Undoes the parent's scale per axis: world 6 under a parent scale of 2 gives local 3.
        // Where the parent's scale is 0, the world value is used as it is.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    }
    bool now = IsLiveScene(scene_) && ActiveInHierarchy();
    // Moving between two active places in live scenes triggers no callbacks.
    if (!was && now) Activate();
    else if (was && !now) Deactivate();
}

int Object::SiblingIndex() const {
    const auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return int(i);
    return 0;
}

void Object::SetSiblingIndex(int index) {
    auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
    if (!list) return;
    int cur = SiblingIndex();
    // The index is the final position. Moving A to 2 in A, B, C first leaves B, C and then inserts
    // at 2, giving B, C, A.
    index = std::clamp(index, 0, int(list->size()) - 1);
    if (cur == index) return;
    std::unique_ptr<Object> me = std::move((*list)[size_t(cur)]);
    list->erase(list->begin() + cur);
    list->insert(list->begin() + index, std::move(me));
}

// The huge index is clamped to the last position.
void Object::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Object::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// Follows the path one name at a time, taking the first matching child at each step and never
// going back to try a sibling of the same name. Empty parts are skipped, so "a//b" equals "a/b",
// and an empty path returns this object.
Object* Object::Find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Object* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->pendingDestroy_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Object*>(cur);
}

Object* Object::FindDeep(std::string_view name) const {
    for (auto& ch : children_) {
        if (ch->pendingDestroy_) continue;
        if (ch->name_ == name) return ch.get();
        // A match deep inside the first child wins over a second child with that name.
        if (Object* o = ch->FindDeep(name)) return o;
    }
    return nullptr;
}

std::string Object::Path() const {
    return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// ---------------------------------------------------------------- transform

Mat4 Object::LocalMatrix() const {
    Mat4 m = glm::mat4_cast(localRotation_);
    // Scaling the rotation's columns applies scale first, then rotation; the last column adds the
    // translation.
    m[0] *= localScale_.x;
    m[1] *= localScale_.y;
    m[2] *= localScale_.z;
    m[3] = Vec4(localPosition_, 1.f);
    return m;
}

Mat4 Object::LocalToWorldMatrix() const {
    return parent_ ? parent_->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

// Needs nonzero scale on each axis up to the root, as a zero makes the matrix singular.
Mat4 Object::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vec3 Object::Position() const {
    // The local position is expressed in the parent's space, so this object's own rotation and
    // scale play no part.
    return parent_ ? Vec3(parent_->LocalToWorldMatrix() * Vec4(localPosition_, 1.f)) : localPosition_;
}

void Object::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? Vec3(parent_->WorldToLocalMatrix() * Vec4(p, 1.f)) : p;
}

Quat Object::Rotation() const {
    return parent_ ? parent_->Rotation() * localRotation_ : localRotation_;
}

void Object::SetRotation(const Quat& q) {
    // Solves world = parent * local for local. Normalising keeps rounding errors from building up
    // over repeated turns.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

// Multiplies scales per axis and ignores rotations between levels, so under a rotated parent with
// uneven scale it is only an approximation.
Vec3 Object::LossyScale() const {
    return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

Vec3 Object::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Object::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocalMatrix() * Vec4(p, 1.f)); }
Vec3 Object::TransformDirection(const Vec3& d) const { return Rotation() * d; }
Vec3 Object::InverseTransformDirection(const Vec3& d) const { return glm::inverse(Rotation()) * d; }
// With w = 0 the matrix's translation drops out.
Vec3 Object::TransformVector(const Vec3& v) const { return Vec3(LocalToWorldMatrix() * Vec4(v, 0.f)); }
Vec3 Object::InverseTransformVector(const Vec3& v) const { return Vec3(WorldToLocalMatrix() * Vec4(v, 0.f)); }

void Object::LookAt(const Vec3& target, const Vec3& worldUp) {
    Vec3 d = target - Position();
    // At the target itself there is no direction to face, so the rotation is kept.
    if (glm::length(d) < 1e-9f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Object::Rotate(const Vec3& euler, bool worldSpace) {
    Quat r = QuatFromEuler(euler);
    // Multiplying on the left turns about world axes, on the right about the object's own.
    if (worldSpace) SetRotation(r * Rotation());
    else localRotation_ = glm::normalize(localRotation_ * r);
}

void Object::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat r = AngleAxis(degrees, axis);
    // The offset from the point is turned, then the object itself. At (0, 0, 1), 90 degrees about
    // y around the origin leads to (1, 0, 0).
    SetPosition(point + r * (Position() - point));
    SetRotation(r * Rotation());
}

void Object::Translate(const Vec3& delta, bool worldSpace) {
    if (worldSpace) SetPosition(Position() + delta);
    else SetPosition(Position() + TransformDirection(delta));
}

// ---------------------------------------------------------------- clone map

void CloneMap::Add(const Identity* from, Identity* to) { pairs_.emplace_back(from, to); }

// Must run after the last Add and before the first Lookup.
void CloneMap::Sort() {
    std::sort(pairs_.begin(), pairs_.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

Identity* CloneMap::Lookup(const Identity* from) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), from,
                               [](const auto& p, const Identity* f) { return p.first < f; });
    // Null means the target lies outside the copied tree, and Remap then leaves the reference
    // pointing at the original.
    return it != pairs_.end() && it->first == from ? it->second : nullptr;
}

} // namespace engine
