/*
 * Holds an object's call and stream handlers and hands them to a NetIdentity once there is one.
 * Registrations are remembered in calls_ and stream_, so Bind can replay them at any later time.
 */
#include "engine/net/NetworkView.h"

namespace engine::net {

// calls_, stream_ and identity_ start empty in the copy.
NetworkView::NetworkView(const NetworkView& other) : Component(other), sendRate(other.sendRate), group(other.group) {}

void NetworkView::Bind(NetPeer& peer, ViewId id) {
    identity_ = std::make_unique<NetIdentity>(peer);
    // Taken at this moment: later changes to the view's fields don't pass through here until the
    // next Bind.
    identity_->sendRate = sendRate;
    identity_->group = group;
    for (const PendingCall& c : calls_) identity_->OnCall(c.name, c.signature, c.handler, c.from);
    if (stream_) identity_->SetStreamHandler(stream_);
    identity_->SetId(id);
}

void NetworkView::OnCall(const std::string& name, std::vector<ValueType> signature, CallHandler handler, CallFrom from) {
    // This must come first, as the next line moves the signature and handler away.
    if (identity_) identity_->OnCall(name, signature, handler, from);
    calls_.push_back(PendingCall{name, std::move(signature), std::move(handler), from});
}

void NetworkView::SetStreamHandler(StreamHandler handler) {
    stream_ = std::move(handler);
    if (identity_) identity_->SetStreamHandler(stream_);
}

void NetworkView::Call(const std::string& name, Target target, std::vector<NetValue> args, bool buffered) {
    if (identity_) identity_->Call(name, target, std::move(args), buffered);
}

void NetworkView::CallTo(PlayerId player, const std::string& name, std::vector<NetValue> args) {
    if (identity_) identity_->CallTo(player, name, std::move(args));
}

} // namespace engine::net
