#pragma once
// Network-created objects in the scene: what a peer's Instantiate names is loaded as an object
// template resource and copied into the active scene on every peer, its root's NetworkView
// bound to the new id; Destroy removes it everywhere. Installs itself as the peer's handler.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/net/NetPeer.h"

#include <map>

namespace engine::net {

class NetworkObjects {
public:
    explicit NetworkObjects(NetPeer& peer);
    ~NetworkObjects();
    NetworkObjects(const NetworkObjects&) = delete;
    NetworkObjects& operator=(const NetworkObjects&) = delete;

    Object* Find(ViewId view) const;

private:
    void Create(const SpawnInfo& info);
    void Remove(ViewId view);

    NetPeer& peer_;
    std::map<std::uint32_t, Ref<Object>> objects_;
};

} // namespace engine::net
