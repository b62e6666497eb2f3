#pragma once
// Loadable resources by path ("Cars/celica", "Vinyls/87"). Content code registers a maker per
// family (a path prefix, or an exact path); a resource is made on first load and cached until
// UnloadUnused finds nothing else holding it.
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Resource {
public:
    virtual ~Resource() = default;
    const std::string& ResourcePath() const { return path_; }

private:
    friend class Resources;
    std::string path_;
};

// An object tree kept as a template (cars, wheels, tips); copy it with Object::Instantiate.
class ObjectTemplate : public Resource {
public:
    explicit ObjectTemplate(std::unique_ptr<Object> root) : root_(std::move(root)) {}
    Object& Root() const { return *root_; }

private:
    std::unique_ptr<Object> root_;
};

class ResourceRequest : public AsyncOperation {
public:
    std::shared_ptr<Resource> asset; // null when the path has no resource
    std::string path;
};

class Resources {
public:
    using Maker = std::function<std::shared_ptr<Resource>(const std::string& path)>;
    // `prefix` ending in '/' serves every path below it; otherwise it serves that exact path.
    // The longest matching registration wins.
    static void Register(const std::string& prefix, Maker maker);
    static bool CanLoad(const std::string& path);

    static std::shared_ptr<Resource> Load(const std::string& path);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path));
    }
    // Makes the resource on a later frame; the request is done the frame after.
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path);
    static void UnloadUnused();
    static bool IsCached(const std::string& path);
    // Forgets every maker and cached resource (tests).
    static void Reset();
};

} // namespace engine
