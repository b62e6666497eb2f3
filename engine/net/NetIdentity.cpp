/*
 * Ties an object to its NetPeer under a view id and forwards its calls there.
 */
#include "engine/net/NetIdentity.h"

#include "engine/net/NetPeer.h"

namespace engine::net {

NetIdentity::~NetIdentity() {
    if (id_) peer_->Unbind(*this);
}

void NetIdentity::SetId(ViewId id) {
    // Unbind looks the identity up by its current id, so it must run before id_ changes.
    if (id_) peer_->Unbind(*this);
    id_ = id;
    if (id_) peer_->Bind(*this);
}

bool NetIdentity::IsMine() const { return id_ && peer_->IsActive() && Owner() == peer_->Me(); }

void NetIdentity::OnCall(const std::string& name, std::vector<ValueType> signature, CallHandler handler, CallFrom from) {
    // Registering a name again replaces the earlier signature, handler and permission.
    calls_[name] = CallSpec{std::move(signature), std::move(handler), from};
}

void NetIdentity::Call(const std::string& name, Target target, std::vector<NetValue> args, bool buffered) {
    peer_->SendCall(id_, name, target, kNoPlayer, std::move(args), buffered, group);
}

void NetIdentity::CallTo(PlayerId player, const std::string& name, std::vector<NetValue> args) {
    peer_->SendCall(id_, name, Target::One, player, std::move(args), false, group);
}

} // namespace engine::net
