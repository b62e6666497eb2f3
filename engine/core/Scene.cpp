/*
 * Keeps a scene's root objects, wakes them once the scene goes live, and looks objects up by name
 * or path. Scene builders are registered by name in one map for the whole process, and a load
 * request is only a queue entry on the current runtime, which does the building and swapping.
 * Lookups through SceneManager try the active scene first and the persistent one second.
 */
#include "engine/core/Scene.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <algorithm>
#include <map>

namespace engine {

Scene::~Scene() = default;

Object* Scene::CreateObject(std::string name) {
    return Adopt(std::make_unique<Object>(std::move(name)));
}

// The root is stored and its whole subtree told its scene before Activate runs, so code that wakes
// already finds itself in this scene. In a scene that is not live yet nothing wakes here; SetLive
// does that later.
Object* Scene::Adopt(std::unique_ptr<Object> root) {
    Object* raw = root.get();
    raw->parent_ = nullptr;
    roots_.push_back(std::move(root));
    raw->SetSceneRecursive(this);
    if (live_ && raw->activeSelf_) raw->Activate();
    return raw;
}

// Hands ownership back to the caller without destroying anything; null means the object is not a
// root of this scene.
std::unique_ptr<Object> Scene::Remove(Object* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](auto& p) { return p.get() == root; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<Object> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

void Scene::SetLive() {
    live_ = true;
    // A root may leave the scene while it wakes (marked to survive loads): walk a copy, so the
    // root after it is not skipped. Roots made meanwhile woke when they were adopted.
    std::vector<Object*> roots;
    roots.reserve(roots_.size());
    for (auto& r : roots_) roots.push_back(r.get());
    for (Object* r : roots)
        if (r->activeSelf_) r->Activate();
}

namespace {
// Depth first, parent before children. An inactive or dying object hides its whole subtree.
Object* FindActiveByName(Object* o, std::string_view name) {
    if (!o->ActiveSelf() || o->IsPendingDestroy()) return nullptr;
    if (o->Name() == name) return o;
    for (auto& ch : o->Children())
        if (Object* f = FindActiveByName(ch.get(), name)) return f;
    return nullptr;
}
} // namespace

Object* Scene::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    // The slash is dropped, so "/a" is searched exactly like "a", at any depth.
    if (path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (auto& r : roots_)
            if (Object* f = FindActiveByName(r.get(), path)) return f;
        return nullptr;
    }
    std::string_view first = path.substr(0, slash);
    // For "a/b/c" the root must be named "a" and "b/c" is looked up below it. Several roots may
    // share the name, so a miss goes on to the next one.
    for (auto& r : roots_) {
        if (r->Name() != first || !r->ActiveSelf() || r->IsPendingDestroy()) continue;
        Object* f = r->Find(path.substr(slash + 1));
        if (f && f->ActiveInHierarchy()) return f;
    }
    return nullptr;
}

// ---------------------------------------------------------------- scene manager

namespace {
// Built on first call, so registering from another file's static initializer works.
std::map<std::string, SceneBuilder>& Builders() {
    static std::map<std::string, SceneBuilder> b;
    return b;
}
} // namespace

void SceneManager::Register(const std::string& name, SceneBuilder builder) { Builders()[name] = std::move(builder); }

bool SceneManager::IsRegistered(const std::string& name) { return Builders().count(name) > 0; }

// The pointer stays valid when more scenes are registered, since map nodes do not move.
const SceneBuilder* FindSceneBuilder(const std::string& name) {
    auto it = Builders().find(name);
    return it == Builders().end() ? nullptr : &it->second;
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return false;
    }
    Runtime& rt = Runtime::Current();
    rt.loads_.push_back({name, nullptr, nullptr});
    // Within a frame the load waits in the queue for the runtime, so the calling component's scene
    // is not replaced under it.
    if (!rt.inFrame_) rt.ProcessSceneLoads();
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // Unlike LoadScene, this only queues, even between frames.
    Runtime::Current().loads_.push_back({name, op, nullptr});
    return op;
}

Scene* SceneManager::ActiveScene() {
    Runtime& rt = Runtime::Current();
    // Made on demand, so callers get a scene even before the first load.
    if (!rt.active_) {
        rt.active_ = std::make_unique<Scene>("");
        rt.active_->SetLive();
    }
    return rt.active_.get();
}

std::string SceneManager::ActiveSceneName() { return ActiveScene()->Name(); }

Scene* SceneManager::PersistentScene() { return Runtime::Current().persistent_.get(); }

Object* SceneManager::Find(std::string_view path) {
    if (Object* o = ActiveScene()->Find(path)) return o;
    return PersistentScene()->Find(path);
}

} // namespace engine
