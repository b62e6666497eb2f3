#pragma once
// One peer of a session on ENet: it hosts (clients connect to it, and it relays their messages)
// or it connects to a host. Everything happens in Service(), called once a frame on the main
// thread; events and remote calls are delivered from there.
//
// The host checks every message a client sends before acting on it or passing it on: a state
// stream only from the identity's owner, host-only calls never from a client, sizes, counts
// and floats within bounds. A client that breaks a rule is disconnected with a log line.
#include "engine/net/MasterProtocol.h"
#include "engine/net/NetIdentity.h"
#include "engine/net/NetTypes.h"
#include "engine/net/PeerMessages.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetAddress ENetAddress;

namespace engine::net {

struct SpawnInfo {
    std::string path;
    ViewId view;
    Vec3 position{0.f};
    Quat rotation{1, 0, 0, 0};
    std::uint8_t group = 0;
    MessageInfo info;
};

class NetPeer {
public:
    NetPeer();
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // A random id for this peer, as the master server and the facilitator know it.
    std::uint64_t Guid() const { return guid_; }
    void SetFacilitator(const std::string& host, std::uint16_t port);

    // Hosting. With NAT on, the game socket keeps a connection to the facilitator so joiners
    // can be introduced.
    InitResult InitializeServer(int maxConnections, std::uint16_t port, bool useNat,
                                const std::string& bindAddress = "0.0.0.0");
    // Joining: directly, or through the facilitator by the host's unique id. A refused start
    // gives the error at once; later failures come through onFailedToConnect.
    ConnectError Connect(const std::string& address, std::uint16_t port);
    ConnectError ConnectThroughFacilitator(std::uint64_t hostGuid);
    // A listed game: through the facilitator when its host is behind NAT, else directly.
    ConnectError Connect(const HostData& game);
    void Disconnect();
    void Service();

    bool IsServer() const { return server_; }
    bool IsClient() const { return !server_ && welcomed_; }
    bool IsActive() const { return server_ || welcomed_; }
    bool IsConnecting() const { return !server_ && host_ && !welcomed_; }
    PlayerId Me() const { return me_; }
    std::vector<PlayerId> Players() const; // everyone in the session, this peer included
    int ConnectionCount() const;           // clients on the host; 1 on a connected client
    std::uint16_t Port() const;
    int MaxConnections() const { return server_ ? maxConnections_ : 0; }
    bool UsesNat() const { return server_ && usesNat_; }

    ViewId AllocateViewId();
    void SendCall(ViewId view, const std::string& name, Target target, PlayerId toPlayer,
                  std::vector<NetValue> args, bool buffered, std::uint8_t group = 0);

    // Host only.
    void RemoveBufferedCalls(PlayerId player);
    void RemoveBufferedCalls(ViewId view);
    std::size_t BufferedCallCount() const { return buffered_.size(); }
    void DestroyPlayerObjects(PlayerId player);
    void CloseConnection(PlayerId player, DisconnectReason reason = DisconnectReason::Kicked);

    // Network-created objects: made on every peer (late joiners too) through onInstantiate,
    // removed everywhere by Destroy.
    ViewId Instantiate(const std::string& path, const Vec3& position, const Quat& rotation, std::uint8_t group = 0);
    void Destroy(ViewId view);

    void SetSendingEnabled(int group, bool on);
    void SetReceivingEnabled(int group, bool on);

    // Seconds on the session's clock (the host's); clients keep their estimate in step.
    double NetworkTime() const;

    std::function<void()> onServerInitialized;
    std::function<void()> onConnectedToServer;
    std::function<void(ConnectError)> onFailedToConnect;
    std::function<void(DisconnectReason)> onDisconnected;
    std::function<void(PlayerId)> onPlayerConnected;    // host
    std::function<void(PlayerId)> onPlayerDisconnected; // host
    std::function<void(const SpawnInfo&)> onInstantiate;
    std::function<void(ViewId)> onDestroy;

    double connectTimeoutSeconds = 10;
    double lostConnectionSeconds = 5;

    // Wire figures, counted by ENet on this peer's socket.
    std::uint64_t BytesSent() const;
    std::uint64_t PacketsSent() const;

private:
    friend class NetIdentity;
    struct Client {
        PlayerId id;
        ENetPeer* peer;
        bool closing = false; // refused: nothing more it sends is read
    };
    struct Buffered {
        PlayerId sender;
        ViewId view;
        bool instantiate;
        Bytes bytes;
    };

    void Bind(NetIdentity& identity);
    void Unbind(NetIdentity& identity);
    double LocalTime() const;
    std::uint32_t NowMs() const;
    bool CreateHost(const ENetAddress* bind, std::size_t peers);
    void Reset();

    void OnConnect(ENetPeer* peer);
    void OnDisconnect(ENetPeer* peer, std::uint32_t data);
    void OnReceive(ENetPeer* peer, std::span<const std::uint8_t> data, int channel);
    void OnFacilitator(std::span<const std::uint8_t> data);
    void FromClient(Client& from, PeerMessage& m);
    void FromHost(PeerMessage& m);
    void Kick(PlayerId player, const std::string& why);

    // Runs a call here; returns an empty text or why it was refused.
    std::string CheckCall(const PeerMessage& m) const;
    void RunCall(const PeerMessage& m);
    bool RunStream(const PeerMessage& m); // false when the stream is malformed
    void Spawn(const PeerMessage& m);
    void Despawn(ViewId view);
    void Relay(const PeerMessage& m, PlayerId except, int channel);
    void SendTo(ENetPeer* peer, const Bytes& bytes, int channel);
    void SendToHost(const PeerMessage& m, int channel);
    void Store(const PeerMessage& m, const Bytes& bytes);
    // Empty when `sender` may buffer `bytes` more; else why not.
    std::string CheckBuffering(PlayerId sender, std::size_t bytes) const;
    void SendStreams();
    void SendClockPings();
    void AddClockSample(double clientSent, double hostTime);
    Client* FindClient(PlayerId id);
    Client* FindClient(ENetPeer* peer);

    std::uint64_t guid_;
    double epoch_;
    ENetHost* host_ = nullptr;
    bool server_ = false;
    int maxConnections_ = 0;
    bool usesNat_ = false;
    std::vector<Client> clients_;
    PlayerId nextPlayer_ = 1;
    ENetPeer* serverPeer_ = nullptr;
    bool welcomed_ = false;
    double connectStarted_ = 0;
    std::vector<PlayerId> players_;
    PlayerId me_ = kNoPlayer;
    std::uint32_t nextView_ = 1;

    std::string facilitatorHost_;
    std::uint16_t facilitatorPort_ = 0;
    ENetPeer* facilitatorPeer_ = nullptr;
    std::uint64_t introduceGuid_ = 0;

    std::map<std::uint32_t, NetIdentity*> identities_;
    std::vector<Buffered> buffered_;
    std::map<std::uint32_t, PlayerId> spawned_; // network-created views and their owners
    bool sendEnabled_[Limits::kGroups];
    bool receiveEnabled_[Limits::kGroups];

    struct ClockSample {
        double rtt, offset;
    };
    std::deque<ClockSample> clockSamples_;
    double clockOffset_ = 0;
    double nextPing_ = 0;
    int pingsSent_ = 0;
};

} // namespace engine::net
