/*
 * Turns a path into a shared resource: the cache answers first, otherwise the best-matching maker
 * builds it and the result is cached under the full path. A failed load is not cached, so a later
 * call tries the maker again. LoadAsync runs the same Load from a helper object's Update when a
 * runtime exists, and at once when none does.
 */
#include "engine/core/Resources.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <map>
#include <unordered_map>

namespace engine {
namespace {
struct Registry {
    std::map<std::string, Resources::Maker> makers;
    std::unordered_map<std::string, std::shared_ptr<Resource>> cache;
};

Registry& R() {
    static Registry r;
    return r;
}

const Resources::Maker* FindMaker(const std::string& path) {
    auto& m = R().makers;
    if (auto it = m.find(path); it != m.end()) return &it->second;
    // longest prefix ending in '/'
    for (size_t slash = path.rfind('/'); slash != std::string::npos;
         slash = slash == 0 ? std::string::npos : path.rfind('/', slash - 1)) {
        // The slash stays in the key: "Cars/a/b" is looked up as itself, then as "Cars/a/", then
        // as "Cars/".
        if (auto it = m.find(path.substr(0, slash + 1)); it != m.end()) return &it->second;
        if (slash == 0) break;
    }
    return nullptr;
}

// Finishes asynchronous requests: made on the frame after the request, done one frame later.
class AsyncLoader : public Component {
public:
    std::shared_ptr<ResourceRequest> request;
    int frames = 0;
    void Update() override {
        if (++frames == 1) {
            request->asset = Resources::Load(request->path);
            request->SetProgress(0.9f);
        } else {
            request->Finish();
            Object::Destroy(GetObject());
        }
    }
};
} // namespace

void Resources::Register(const std::string& prefix, Maker maker) { R().makers[prefix] = std::move(maker); }

bool Resources::CanLoad(const std::string& path) { return FindMaker(path) != nullptr; }

std::shared_ptr<Resource> Resources::Load(const std::string& path) {
    auto& cache = R().cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const Maker* maker = FindMaker(path);
    if (!maker) return nullptr;
    std::shared_ptr<Resource> r = (*maker)(path);
    if (!r) return nullptr;
    r->path_ = path;
    cache[path] = r;
    return r;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path) {
    auto req = std::make_shared<ResourceRequest>();
    req->path = path;
    if (!Runtime::Exists()) {
        req->asset = Load(path);
        req->Finish();
        return req;
    }
    Object* o = Object::Create("ResourceRequest " + path);
    // A scene change destroys the old scene's objects; the helper has to outlive it or the request
    // would never finish.
    Object::DontDestroyOnLoad(o);
    o->AddComponent<AsyncLoader>()->request = req;
    return req;
}

void Resources::UnloadUnused() {
    auto& cache = R().cache;
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 means only the cache holds it. A resource held by another cached one may
        // need a second call, as the walk has no fixed order.
        if (it->second.use_count() == 1) it = cache.erase(it);
        else ++it;
    }
}

bool Resources::IsCached(const std::string& path) { return R().cache.count(path) > 0; }

void Resources::Reset() {
    R().cache.clear();
    R().makers.clear();
}

} // namespace engine
