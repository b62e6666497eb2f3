/*
 * Keeps the scene's network-created objects in step with a peer. The peer's onInstantiate leads to
 * Create, which copies a template into the scene, binds its view and records it by view id;
 * onDestroy leads to Remove, which undoes this.
 */
#include "engine/net/NetworkObjects.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/net/NetworkView.h"

namespace engine::net {

NetworkObjects::NetworkObjects(NetPeer& peer) : peer_(peer) {
    peer_.onInstantiate = [this](const SpawnInfo& info) { Create(info); };
    peer_.onDestroy = [this](ViewId view) { Remove(view); };
}

NetworkObjects::~NetworkObjects() {
    // The handlers hold this object's address, so they must go before it does; the peer has to
    // outlive it.
    peer_.onInstantiate = nullptr;
    peer_.onDestroy = nullptr;
}

Object* NetworkObjects::Find(ViewId view) const {
    auto it = objects_.find(view.value);
    return it == objects_.end() ? nullptr : it->second.Get();
}

void NetworkObjects::Create(const SpawnInfo& info) {
    auto resource = Resources::Load<ObjectTemplate>(info.path);
    if (!resource) {
        Log::Warning("net: nothing to instantiate at \"" + info.path + "\"");
        return;
    }
    Object* object = Object::Instantiate(resource->Root(), info.position, info.rotation);
    // A template may carry its own view, whose settings are then kept.
    auto* view = object->GetComponent<NetworkView>();
    if (!view) view = object->AddComponent<NetworkView>();
    view->Bind(peer_, info.view);
    objects_[info.view.value] = object;
}

void NetworkObjects::Remove(ViewId view) {
    auto it = objects_.find(view.value);
    if (it == objects_.end()) return;
    // The entry is erased even when its object is already gone.
    if (Object* o = it->second.Get()) Object::Destroy(o);
    objects_.erase(it);
}

} // namespace engine::net
