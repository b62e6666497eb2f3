#pragma once
// A network identity: the id by which every peer names the same object, the remote calls it
// answers, and its state stream. The owner of the id (the player who allocated it) writes the
// stream at `sendRate`; every other peer reads it.
#include "engine/net/NetTypes.h"
#include "engine/net/StateStream.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine::net {

class NetPeer;

using CallHandler = std::function<void(const CallArgs& args, const MessageInfo& info)>;
// Called on the owner to write (info.sender is the owner) and elsewhere to read.
using StreamHandler = std::function<void(StateStream& stream, const MessageInfo& info)>;

enum class CallFrom { Anyone, Host };

class NetIdentity {
public:
    explicit NetIdentity(NetPeer& peer) : peer_(&peer) {}
    ~NetIdentity();
    NetIdentity(const NetIdentity&) = delete;
    NetIdentity& operator=(const NetIdentity&) = delete;

    // Takes the id (a fixed scene id, or one from NetPeer::AllocateViewId); calls and streams
    // for it reach this identity from now on.
    void SetId(ViewId id);
    ViewId Id() const { return id_; }
    PlayerId Owner() const { return id_.Owner(); }
    bool IsMine() const;

    // A call this identity answers: its parameter types (checked on arrival) and whether only
    // the host may send it.
    void OnCall(const std::string& name, std::vector<ValueType> signature, CallHandler handler,
                CallFrom from = CallFrom::Anyone);
    void SetStreamHandler(StreamHandler handler) { stream_ = std::move(handler); }

    void Call(const std::string& name, Target target, std::vector<NetValue> args, bool buffered = false);
    void CallTo(PlayerId player, const std::string& name, std::vector<NetValue> args);

    float sendRate = 15.f;   // state updates a second
    std::uint8_t group = 0;  // network group of its calls and stream

private:
    friend class NetPeer;
    struct CallSpec {
        std::vector<ValueType> signature;
        CallHandler handler;
        CallFrom from;
    };
    NetPeer* peer_;
    ViewId id_;
    std::map<std::string, CallSpec, std::less<>> calls_;
    StreamHandler stream_;
    double nextSend_ = 0;
};

} // namespace engine::net
