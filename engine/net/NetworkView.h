#pragma once
// The network identity of an object in a scene. Components on the object register their
// calls and stream here at any time; they take effect once the view is bound to a peer and an
// id (by the game for its own objects, by NetworkObjects for network-created ones).
#include "engine/core/Component.h"
#include "engine/net/NetIdentity.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::net {

class NetworkView : public Component {
public:
    NetworkView() = default;
    NetworkView(const NetworkView& other); // settings only: a copy is a new, unbound view

    void Bind(NetPeer& peer, ViewId id);
    bool IsBound() const { return identity_ != nullptr; }
    ViewId Id() const { return identity_ ? identity_->Id() : ViewId{}; }
    PlayerId Owner() const { return Id().Owner(); }
    bool IsMine() const { return identity_ && identity_->IsMine(); }
    NetIdentity* Identity() const { return identity_.get(); }

    void OnCall(const std::string& name, std::vector<ValueType> signature, CallHandler handler,
                CallFrom from = CallFrom::Anyone);
    void SetStreamHandler(StreamHandler handler);
    // Sent only once bound; before that there is nobody to send to.
    void Call(const std::string& name, Target target, std::vector<NetValue> args, bool buffered = false);
    void CallTo(PlayerId player, const std::string& name, std::vector<NetValue> args);

    float sendRate = 15.f;
    std::uint8_t group = 0;

    void OnDestroy() override { identity_.reset(); }

private:
    struct PendingCall {
        std::string name;
        std::vector<ValueType> signature;
        CallHandler handler;
        CallFrom from;
    };
    std::vector<PendingCall> calls_;
    StreamHandler stream_;
    std::unique_ptr<NetIdentity> identity_;
};

} // namespace engine::net
