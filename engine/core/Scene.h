#pragma once
// A named scene: the roots of one object forest. Scenes are made by registered builders and
// loaded through SceneManager.
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();

    const std::string& Name() const { return name_; }
    // Live scenes run the lifecycle; a scene being built for a held load is not live yet.
    bool IsLive() const { return live_; }

    Object* CreateObject(std::string name);
    Object* Adopt(std::unique_ptr<Object> root);
    const std::vector<std::unique_ptr<Object>>& Roots() const { return roots_; }

    // Scene-wide finds over active objects. A path "a/b" starts at a root named "a"; a single
    // name matches any active object.
    Object* Find(std::string_view path) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

private:
    friend class Object;
    friend class SceneManager;
    friend class Runtime;
    void SetLive();
    std::unique_ptr<Object> Remove(Object* root);

    std::string name_;
    bool live_ = false;
    std::vector<std::unique_ptr<Object>> roots_;
};

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (auto& r : roots_)
        if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
        auto v = r->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    static void Register(const std::string& name, SceneBuilder builder);
    static bool IsRegistered(const std::string& name);
    // Replaces the active scene now. Returns false (and logs) for an unknown name.
    static bool LoadScene(const std::string& name);
    // Builds the scene over the next frames; progress stops at 0.9 until activation is
    // allowed, then reaches 1.0 when the new scene becomes active.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene* ActiveScene();
    static std::string ActiveSceneName();
    // The scene of objects kept across loads.
    static Scene* PersistentScene();

    // Every live scene's finds together (active scene first, then the persistent one).
    static Object* Find(std::string_view path);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
};

template <class T>
T* SceneManager::FindObjectOfType(bool includeInactive) {
    if (Scene* s = ActiveScene())
        if (T* t = s->FindObjectOfType<T>(includeInactive)) return t;
    return PersistentScene()->FindObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    if (Scene* s = ActiveScene()) out = s->FindObjectsOfType<T>(includeInactive);
    auto p = PersistentScene()->FindObjectsOfType<T>(includeInactive);
    out.insert(out.end(), p.begin(), p.end());
    return out;
}

} // namespace engine
