/*
 * Runs one end of a session over ENet, as host or as client. Service sends due streams and clock
 * pings, then hands ENet's events to OnConnect, OnDisconnect and OnReceive, which pass decoded
 * messages to FromClient on the host or FromHost on a client. A client's game messages go only to
 * the host, which checks and relays them and stores buffered calls and instantiations for later
 * joiners. A set host_ marks a session or an attempt at one; Reset ends either, and callbacks may
 * cause that in the middle of Service.
 */
#include "engine/net/NetPeer.h"

#include "engine/core/Log.h"
#include "engine/net/Enet.h"
#include "engine/net/NatProtocol.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace engine::net {
namespace {
constexpr int kChannels = 3;
// SendTo makes only the first channel reliable. ENet orders each channel by itself, so a lost call
// that is being resent does not hold back streams or clock messages.
constexpr int kReliable = 0, kStreamChannel = 1, kClockChannel = 2;
constexpr int kClockSamples = 8;

// The shift binds tighter than the xor, so one draw fills the upper 32 bits and another the lower.
// Zero is drawn again.
std::uint64_t RandomGuid() {
    std::random_device rd;
    std::uint64_t g = 0;
    while (g == 0) g = std::uint64_t(rd()) << 32 ^ rd();
    return g;
}

// Drops the facilitator's punch datagrams before ENet tries to read them.
int InterceptPunch(ENetHost* host, ENetEvent*) {
    // Returning 1 tells ENet that the datagram is dealt with; 0 lets it through to normal
    // handling.
    const auto& d = host->receivedData;
    // Leaves out the terminating zero, as OnFacilitator does when sending: seven bytes are
    // compared.
    std::size_t n = sizeof kPunchMagic - 1;
    return host->receivedDataLength >= n && std::memcmp(d, kPunchMagic, n) == 0 ? 1 : 0;
}

// ENet gives up on a connection after this long without an answer, connecting included.
ENetPeer* ConnectPeer(ENetHost* host, const ENetAddress& to, double seconds) {
    ENetPeer* p = enet_host_connect(host, &to, kChannels, 0);
    // A limit of 0 keeps ENet's default, while equal minimum and maximum pin the timeout to the
    // wanted time: 5 seconds gives 5000 for both.
    auto ms = enet_uint32(seconds * 1000);
    if (p) enet_peer_timeout(p, 0, ms, ms);
    return p;
}

std::string PlayerText(PlayerId p) { return "player " + std::to_string(p); }
} // namespace

NetPeer::NetPeer() : guid_(RandomGuid()), epoch_(SteadySeconds()) {
    EnsureEnet();
    std::fill(std::begin(sendEnabled_), std::end(sendEnabled_), true);
    std::fill(std::begin(receiveEnabled_), std::end(receiveEnabled_), true);
}

NetPeer::~NetPeer() {
    Disconnect();
    // Identities may outlive the peer. With their ids cleared, their destructors skip Unbind and
    // do not touch a peer that is gone.
    for (auto& [id, identity] : identities_) identity->id_ = ViewId{};
}

void NetPeer::SetFacilitator(const std::string& host, std::uint16_t port) {
    facilitatorHost_ = host;
    facilitatorPort_ = port;
}

double NetPeer::LocalTime() const { return SteadySeconds() - epoch_; }
// The host's clock is the reference, so only a client adds an offset, the one AddClockSample
// estimated.
double NetPeer::NetworkTime() const { return LocalTime() + (server_ ? 0.0 : clockOffset_); }
// Clamped because a negative offset can put network time below zero, which does not convert to an
// unsigned number: one second in with an offset of -2 would give -1000.
std::uint32_t NetPeer::NowMs() const { return std::uint32_t(std::max(0.0, NetworkTime()) * 1000.0); }

bool NetPeer::CreateHost(const ENetAddress* bind, std::size_t peers) {
    host_ = enet_host_create(bind, peers, kChannels, 0, 0);
    if (!host_) return false;
    host_->maximumPacketSize = Limits::kPacketBytes + 1024;
    host_->intercept = InterceptPunch;
    return true;
}

InitResult NetPeer::InitializeServer(int maxConnections, std::uint16_t port, bool useNat, const std::string& bindAddress) {
    if (host_) return InitResult::AlreadyRunning;
    auto bind = ResolveAddress(bindAddress, port);
    if (!bind) return InitResult::CannotBind;
    std::optional<ENetAddress> facilitator;
    if (useNat) {
        // Resolved before the ENet host exists, so that a missing facilitator fails with nothing
        // to undo. Port 0 counts as none configured.
        facilitator = ResolveAddress(facilitatorHost_, facilitatorPort_);
        if (!facilitator || facilitatorPort_ == 0) return InitResult::NoFacilitator;
    }
    // One spare slot for the facilitator, one for refusing a client politely when full.
    if (!CreateHost(&*bind, std::size_t(maxConnections) + 2)) {
        Log::Warning("net: cannot host on " + bindAddress + ":" + std::to_string(port));
        return InitResult::CannotBind;
    }
    server_ = true;
    maxConnections_ = maxConnections;
    usesNat_ = useNat;
    me_ = kHostPlayer;
    players_ = {kHostPlayer};
    if (facilitator) facilitatorPeer_ = ConnectPeer(host_, *facilitator, lostConnectionSeconds);
    Log::Info("net: hosting on port " + std::to_string(Port()) + (useNat ? " with NAT traversal" : ""));
    // Called last, so the callback finds the session set up and can already use it.
    if (onServerInitialized) onServerInitialized();
    return InitResult::Ok;
}

// Only starts the attempt: None means it is under way. The outcome comes later, out of Service,
// through onConnectedToServer or onFailedToConnect.
ConnectError NetPeer::Connect(const std::string& address, std::uint16_t port) {
    if (server_) return ConnectError::AlreadyConnectedToServer;
    if (host_) return ConnectError::AlreadyConnectedToAnotherServer;
    auto to = ResolveAddress(address, port);
    // The any-address is good for binding but names no machine to connect to.
    if (!to || to->host == ENET_HOST_ANY) return ConnectError::ConnectionFailed;
    if (!CreateHost(nullptr, 2)) return ConnectError::InternalError;
    serverPeer_ = ConnectPeer(host_, *to, lostConnectionSeconds);
    if (!serverPeer_) {
        Reset();
        return ConnectError::InternalError;
    }
    connectStarted_ = LocalTime();
    return ConnectError::None;
}

// Asks the facilitator for an introduction first; the link to the game host is made in
// OnFacilitator when the answer comes. Both links use this one ENet host, and so one socket,
// because the address the facilitator saw is the one the game host opens its NAT for.
ConnectError NetPeer::ConnectThroughFacilitator(std::uint64_t hostGuid) {
    if (server_) return ConnectError::AlreadyConnectedToServer;
    if (host_) return ConnectError::AlreadyConnectedToAnotherServer;
    auto to = ResolveAddress(facilitatorHost_, facilitatorPort_);
    if (!to || facilitatorPort_ == 0) return ConnectError::NatIntroductionFailed;
    if (!CreateHost(nullptr, 2)) return ConnectError::InternalError;
    facilitatorPeer_ = ConnectPeer(host_, *to, lostConnectionSeconds);
    // Kept until the facilitator link stands; OnConnect then sends it in the Introduce message.
    introduceGuid_ = hostGuid;
    connectStarted_ = LocalTime();
    return ConnectError::None;
}

ConnectError NetPeer::Connect(const HostData& game) {
    return game.useNat ? ConnectThroughFacilitator(game.guid) : Connect(game.ip, game.port);
}

// Raises no callback, so a caller that wants onDisconnected must call it itself, as OnReceive
// does.
void NetPeer::Disconnect() {
    if (!host_) return;
    bool wasActive = IsActive();
    // Say goodbye, and give the goodbyes a moment to leave.
    for (Client& c : clients_) enet_peer_disconnect(c.peer, std::uint32_t(DisconnectReason::Disconnected));
    if (serverPeer_) enet_peer_disconnect(serverPeer_, std::uint32_t(DisconnectReason::Disconnected));
    // The goodbyes are only queued until this flush, and Reset destroys the host that holds them.
    enet_host_flush(host_);
    Reset();
    if (wasActive) Log::Info("net: disconnected");
}

// Ends the session without notifying anyone. Bound identities, the guid and the view counter stay,
// so the same peer can start another session with its identities still in place.
void NetPeer::Reset() {
    if (host_) enet_host_destroy(host_);
    host_ = nullptr;
    server_ = welcomed_ = false;
    clients_.clear();
    players_.clear();
    serverPeer_ = facilitatorPeer_ = nullptr;
    buffered_.clear();
    spawned_.clear();
    clockSamples_.clear();
    clockOffset_ = 0;
    pingsSent_ = 0;
    nextPlayer_ = 1;
    me_ = kNoPlayer;
    introduceGuid_ = 0;
}

std::uint16_t NetPeer::Port() const { return host_ ? host_->address.port : 0; }
std::uint64_t NetPeer::BytesSent() const { return host_ ? host_->totalSentData : 0; }
std::uint64_t NetPeer::PacketsSent() const { return host_ ? host_->totalSentPackets : 0; }

std::vector<PlayerId> NetPeer::Players() const { return players_; }
// A client counts its link to the host as one connection, and only after the welcome.
int NetPeer::ConnectionCount() const { return server_ ? int(clients_.size()) : (welcomed_ ? 1 : 0); }

NetPeer::Client* NetPeer::FindClient(PlayerId id) {
    for (Client& c : clients_)
        if (c.id == id) return &c;
    return nullptr;
}
NetPeer::Client* NetPeer::FindClient(ENetPeer* peer) {
    for (Client& c : clients_)
        if (c.peer == peer) return &c;
    return nullptr;
}

// Gives each player a block of kPerPlayer ids, so peers can allocate without asking the host. With
// a block size of K, player 1 gets 2K + 1, 2K + 2 and so on; values below K lie outside every
// player's block. The counter returns to 1 at the end of the block, so ids come round again.
// Without a player id the result is an empty view.
ViewId NetPeer::AllocateViewId() {
    if (me_ == kNoPlayer) return {};
    if (nextView_ >= ViewId::kPerPlayer) nextView_ = 1;
    return ViewId{std::uint32_t(me_ + 1) * ViewId::kPerPlayer + nextView_++};
}

// The last identity to take an id receives its traffic.
void NetPeer::Bind(NetIdentity& identity) { identities_[identity.id_.value] = &identity; }
void NetPeer::Unbind(NetIdentity& identity) {
    auto it = identities_.find(identity.id_.value);
    // Another identity may have taken the id since; its entry must stay when the earlier holder
    // lets go.
    if (it != identities_.end() && it->second == &identity) identities_.erase(it);
}

void NetPeer::SetSendingEnabled(int group, bool on) {
    if (group >= 0 && group < Limits::kGroups) sendEnabled_[group] = on;
}
void NetPeer::SetReceivingEnabled(int group, bool on) {
    if (group >= 0 && group < Limits::kGroups) receiveEnabled_[group] = on;
}

// ---- sending ----

void NetPeer::SendTo(ENetPeer* peer, const Bytes& bytes, int channel) {
    enet_uint32 flags = channel == kReliable ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), flags);
    // ENet owns the packet once the send succeeds. After a failure it is still ours to free.
    if (enet_peer_send(peer, enet_uint8(channel), p) != 0) enet_packet_destroy(p);
}

void NetPeer::SendToHost(const PeerMessage& m, int channel) {
    // Drops the message before the welcome, when this client has no player id yet.
    if (serverPeer_ && welcomed_) SendTo(serverPeer_, Encode(m), channel);
}

// Encodes once for all receivers. Passing kNoPlayer as the exception leaves nobody out.
void NetPeer::Relay(const PeerMessage& m, PlayerId except, int channel) {
    Bytes bytes = Encode(m);
    for (Client& c : clients_)
        if (c.id != except) SendTo(c.peer, bytes, channel);
}

void NetPeer::Store(const PeerMessage& m, const Bytes& bytes) {
    buffered_.push_back(Buffered{m.sender, m.view, m.type == MessageType::Instantiate, bytes});
}

// Returns the reason for refusal, or an empty string. The number of entries is limited over all
// players together, the bytes for each sender, with the new message included: 100 bytes held and
// 30 arriving are judged as 130.
std::string NetPeer::CheckBuffering(PlayerId sender, std::size_t bytes) const {
    if (buffered_.size() >= Limits::kBufferedCalls) return "too many buffered calls";
    std::size_t held = bytes;
    for (const Buffered& b : buffered_)
        if (b.sender == sender) held += b.bytes.size();
    return held > Limits::kBufferedBytesPerPlayer ? "too much buffered data" : "";
}

void NetPeer::SendCall(ViewId view, const std::string& name, Target target, PlayerId toPlayer,
                       std::vector<NetValue> args, bool buffered, std::uint8_t group) {
    if (!IsActive() || group >= Limits::kGroups || !sendEnabled_[group]) return;
    PeerMessage m;
    m.type = MessageType::Call;
    m.sender = me_;
    m.timeMs = NowMs();
    m.view = view;
    m.target = target;
    m.toPlayer = toPlayer;
    // Only calls to All or Others can concern a player who joins later, so the flag is dropped for
    // the other targets.
    m.buffered = buffered && (target == Target::All || target == Target::Others);
    m.group = group;
    m.name = name;
    m.args = std::move(args);
    // Whether the call also runs on this peer. The host does not send a client's own call back to
    // it, so All has to run here.
    bool here = target == Target::All || (target == Target::One && toPlayer == me_) ||
                (target == Target::Host && server_);
    if (!server_) {
        // A client leaves the routing to the host; only a call to itself never goes out.
        if (!(target == Target::One && toPlayer == me_)) SendToHost(m, kReliable);
    } else if (target == Target::One) {
        if (Client* c = FindClient(toPlayer)) SendTo(c->peer, Encode(m), kReliable);
    } else if (target != Target::Host) {
        Bytes bytes = Encode(m);
        for (Client& c : clients_) SendTo(c.peer, bytes, kReliable);
        if (m.buffered) Store(m, bytes);
    }
    // Runs after the sending, so calls made by the handler reach the others behind this one.
    if (here) RunCall(m);
}

// Spawns locally at once and returns the id without waiting for the host. The host stores the
// message, so later joiners get the object too.
ViewId NetPeer::Instantiate(const std::string& path, const Vec3& position, const Quat& rotation, std::uint8_t group) {
    if (!IsActive() || group >= Limits::kGroups) return {};
    PeerMessage m;
    m.type = MessageType::Instantiate;
    m.sender = me_;
    m.timeMs = NowMs();
    m.view = AllocateViewId();
    m.group = group;
    m.name = path;
    m.position = position;
    // Every receiver then gets a unit quaternion, whatever the caller passed.
    m.rotation = glm::normalize(rotation);
    if (server_) {
        Bytes bytes = Encode(m);
        for (Client& c : clients_) SendTo(c.peer, bytes, kReliable);
        Store(m, bytes);
    } else {
        SendToHost(m, kReliable);
    }
    Spawn(m);
    return m.view;
}

// The host may destroy any view, a client only those in its own id block. Other requests are
// ignored.
void NetPeer::Destroy(ViewId view) {
    if (!IsActive() || (!server_ && view.Owner() != me_)) return;
    PeerMessage m;
    m.type = MessageType::Destroy;
    m.sender = me_;
    m.timeMs = NowMs();
    m.view = view;
    if (server_) {
        // Removes the stored instantiation as well as the view's calls; otherwise a later joiner
        // would be sent an object that no longer exists.
        RemoveBufferedCalls(view);
        Relay(m, kNoPlayer, kReliable);
    } else {
        SendToHost(m, kReliable);
    }
    Despawn(view);
}

// Host only. OnDisconnect does not call this, so a departed player's objects stay until the game
// asks for their removal.
void NetPeer::DestroyPlayerObjects(PlayerId player) {
    if (!server_) return;
    // Collected first, because Destroy erases from spawned_ and would disturb a loop over it.
    std::vector<ViewId> views;
    for (auto& [v, owner] : spawned_)
        if (owner == player) views.push_back(ViewId{v});
    for (ViewId v : views) Destroy(v);
}

void NetPeer::RemoveBufferedCalls(PlayerId player) {
    std::erase_if(buffered_, [&](const Buffered& b) { return b.sender == player; });
}
void NetPeer::RemoveBufferedCalls(ViewId view) {
    std::erase_if(buffered_, [&](const Buffered& b) { return b.view == view; });
}

void NetPeer::CloseConnection(PlayerId player, DisconnectReason reason) {
    if (Client* c = FindClient(player)) enet_peer_disconnect(c->peer, std::uint32_t(reason));
}

void NetPeer::Kick(PlayerId player, const std::string& why) {
    Log::Warning("net: disconnecting " + PlayerText(player) + ": " + why);
    // The client stays in clients_ until ENet reports the disconnect; until then this flag makes
    // OnReceive ignore what still arrives from it.
    if (Client* c = FindClient(player)) c->closing = true;
    CloseConnection(player, DisconnectReason::Kicked);
}

// ---- receiving ----

void NetPeer::Service() {
    if (!host_) return;
    SendStreams();
    SendClockPings();
    ENetEvent ev;
    // Bounded, so a flood cannot hold the frame.
    for (int n = 0; n < 4096 && host_ && enet_host_service(host_, &ev, 0) > 0; ++n) {
        switch (ev.type) {
        case ENET_EVENT_TYPE_CONNECT: OnConnect(ev.peer); break;
        case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(ev.peer, ev.data); break;
        case ENET_EVENT_TYPE_RECEIVE: {
            // Copied so that the packet can be freed before the handlers run, which may destroy
            // the whole ENet host.
            Bytes data(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            enet_packet_destroy(ev.packet);
            OnReceive(ev.peer, data, ev.channelID);
            break;
        }
        default: break;
        }
    }
    // One limit covers the whole attempt: the introduction if there is one, the connection and the
    // wait for the welcome.
    if (host_ && !server_ && !welcomed_ && LocalTime() - connectStarted_ > connectTimeoutSeconds) {
        Log::Warning("net: connecting timed out");
        Reset();
        if (onFailedToConnect) onFailedToConnect(ConnectError::ConnectionFailed);
        return;
    }
    if (host_) enet_host_flush(host_);
}

void NetPeer::OnConnect(ENetPeer* peer) {
    auto ms = enet_uint32(lostConnectionSeconds * 1000);
    enet_peer_timeout(peer, 0, ms, ms);
    // Keep-alives once a second rather than twice: streams keep the link busy anyway.
    enet_peer_ping_interval(peer, 1000);
    if (peer == facilitatorPeer_) {
        NatMessage m;
        m.type = server_ ? NatMessageType::Announce : NatMessageType::Introduce;
        // The host names itself, the joiner names the host it is looking for.
        m.guid = server_ ? guid_ : introduceGuid_;
        SendTo(peer, Encode(m), kReliable);
        return;
    }
    if (!server_) return; // the host's welcome completes the connection
    if (int(clients_.size()) >= maxConnections_) {
        // A refused peer never enters clients_, so its messages and its later disconnect find no
        // client and are ignored. The reason code becomes TooManyConnectedPlayers at the other
        // end.
        enet_peer_disconnect_later(peer, std::uint32_t(DisconnectReason::ServerFull));
        return;
    }
    // Ids count up through the session, so one that has left is not handed to the next newcomer.
    Client c{nextPlayer_++, peer, false};
    clients_.push_back(c);
    players_.push_back(c.id);
    Log::Info("net: " + PlayerText(c.id) + " connected from " + AddressText(peer->address));
    PeerMessage w;
    w.type = MessageType::Welcome;
    w.sender = kHostPlayer;
    w.timeMs = NowMs();
    w.player = c.id;
    w.players = players_;
    // Must go out before anything else to this client: FromHost ignores other messages until the
    // welcome, and the shared reliable channel keeps that order.
    SendTo(peer, Encode(w), kReliable);
    PeerMessage joined;
    joined.type = MessageType::PlayerJoined;
    joined.sender = kHostPlayer;
    joined.timeMs = w.timeMs;
    joined.player = c.id;
    // The newcomer is left out because the player list in its welcome already includes it.
    Relay(joined, c.id, kReliable);
    // What was buffered reaches the newcomer in the order it was sent.
    for (const Buffered& b : buffered_) SendTo(peer, b.bytes, kReliable);
    if (onPlayerConnected) onPlayerConnected(c.id);
}

void NetPeer::OnDisconnect(ENetPeer* peer, std::uint32_t data) {
    if (peer == facilitatorPeer_) {
        // A client needs the facilitator only until it has the host's address. Losing it before
        // then ends the attempt; afterwards it means nothing.
        facilitatorPeer_ = nullptr;
        if (server_) Log::Warning("net: lost the NAT facilitator");
        else if (!welcomed_ && !serverPeer_) {
            Reset();
            if (onFailedToConnect) onFailedToConnect(ConnectError::NatIntroductionFailed);
        }
        return;
    }
    if (server_) {
        Client* c = FindClient(peer);
        if (!c) return; // refused as full
        // Copied out, because erasing the client leaves c pointing at something else.
        PlayerId id = c->id;
        std::erase_if(clients_, [&](const Client& x) { return x.peer == peer; });
        std::erase(players_, id);
        Log::Info("net: " + PlayerText(id) + " disconnected");
        PeerMessage left;
        left.type = MessageType::PlayerLeft;
        left.sender = kHostPlayer;
        left.timeMs = NowMs();
        left.player = id;
        Relay(left, kNoPlayer, kReliable);
        // By now the player is out of both lists, but its objects and buffered messages are still
        // there for the callback to remove.
        if (onPlayerDisconnected) onPlayerDisconnected(id);
        return;
    }
    if (peer != serverPeer_) return;
    // Read before Reset clears it; it decides between a failed attempt and a lost session.
    bool wasWelcomed = welcomed_;
    Reset();
    if (!wasWelcomed) {
        ConnectError e = data == std::uint32_t(DisconnectReason::ServerFull) ? ConnectError::TooManyConnectedPlayers
                                                                             : ConnectError::ConnectionFailed;
        Log::Warning(std::string("net: failed to connect: ") + ToString(e));
        if (onFailedToConnect) onFailedToConnect(e);
        return;
    }
    // The number comes from the other end. Only 0 to 3 are cast; a 7, for instance, is reported as
    // Disconnected.
    auto reason = data <= 3 ? DisconnectReason(data) : DisconnectReason::Disconnected;
    Log::Info(std::string("net: disconnected from host: ") + ToString(reason));
    if (onDisconnected) onDisconnected(reason);
}

void NetPeer::OnReceive(ENetPeer* peer, std::span<const std::uint8_t> data, int channel) {
    if (peer == facilitatorPeer_) {
        OnFacilitator(data);
        return;
    }
    std::string why;
    auto m = Decode(data, &why);
    if (server_) {
        Client* c = FindClient(peer);
        if (!c || c->closing) return;
        // The host drops a client for one undecodable message, while a client in the same case
        // leaves the host.
        if (!m) return Kick(c->id, why);
        FromClient(*c, *m);
    } else if (peer == serverPeer_) {
        if (!m) {
            Log::Warning("net: leaving a host that sent a bad message: " + why);
            Disconnect();
            if (onDisconnected) onDisconnected(DisconnectReason::Kicked);
            return;
        }
        FromHost(*m);
    }
}

void NetPeer::OnFacilitator(std::span<const std::uint8_t> data) {
    auto m = DecodeNat(data);
    if (!m) return;
    if (server_ && m->type == NatMessageType::PunchTo) {
        ENetAddress to{m->ip, m->port};
        ENetBuffer buf{const_cast<char*>(kPunchMagic), sizeof kPunchMagic - 1};
        // Sent straight through the game socket, past ENet, so that the NAT opens for the port the
        // joiner will use. One datagram getting out is enough, and a receiving peer discards them
        // in InterceptPunch.
        for (int i = 0; i < 3; ++i) enet_socket_send(host_->socket, &to, &buf, 1);
        Log::Info("net: opening the way for a joiner at " + AddressText(to));
    } else if (!server_ && m->type == NatMessageType::ConnectTo && !serverPeer_) {
        ENetAddress to{m->ip, m->port};
        // The serverPeer_ test above makes a repeated ConnectTo harmless: only the first starts a
        // connection.
        serverPeer_ = ConnectPeer(host_, to, lostConnectionSeconds);
        if (facilitatorPeer_) enet_peer_disconnect_later(facilitatorPeer_, 0);
    } else if (!server_ && m->type == NatMessageType::UnknownHost) {
        Log::Warning("net: the facilitator knows no such host");
        Reset();
        if (onFailedToConnect) onFailedToConnect(ConnectError::NatIntroductionFailed);
    }
}

// Returns an objection, or an empty string. A view or call unknown here raises none, so the host
// still relays and buffers such a call, while RunCall logs and skips it.
std::string NetPeer::CheckCall(const PeerMessage& m) const {
    auto it = identities_.find(m.view.value);
    if (it == identities_.end()) return {}; // not here (yet): nothing to check against
    auto spec = it->second->calls_.find(m.name);
    if (spec == it->second->calls_.end()) return {};
    if (spec->second.from == CallFrom::Host && m.sender != kHostPlayer) return "host-only call \"" + m.name + "\"";
    const auto& sig = spec->second.signature;
    // The sizes are compared first because std::equal reads as many arguments as the signature has
    // entries: two types against one argument would run past the end.
    bool typesMatch = sig.size() == m.args.size() &&
                      std::equal(sig.begin(), sig.end(), m.args.begin(),
                                 [](ValueType t, const NetValue& v) { return TypeOf(v) == t; });
    if (!typesMatch) return "parameters of \"" + m.name + "\" do not match";
    return {};
}

void NetPeer::RunCall(const PeerMessage& m) {
    if (!receiveEnabled_[m.group]) return;
    auto it = identities_.find(m.view.value);
    if (it == identities_.end()) {
        Log::Info("net: call \"" + m.name + "\" for unknown view " + std::to_string(m.view.value));
        return;
    }
    auto spec = it->second->calls_.find(m.name);
    if (spec == it->second->calls_.end()) {
        Log::Info("net: view " + std::to_string(m.view.value) + " has no call \"" + m.name + "\"");
        return;
    }
    // Repeated here because local calls and those from the host arrive without an earlier check.
    std::string refused = CheckCall(m);
    if (!refused.empty()) {
        Log::Warning("net: refused " + refused + " from " + PlayerText(m.sender));
        return;
    }
    CallHandler handler = spec->second.handler; // the handler may replace itself
    handler(CallArgs(m.args), MessageInfo{m.sender, m.timeMs / 1000.0, m.view});
}

// False only when a handler ran and its reading failed. A missing identity, a missing handler or a
// muted group counts as fine, so the host still relays the stream.
bool NetPeer::RunStream(const PeerMessage& m) {
    auto it = identities_.find(m.view.value);
    if (it == identities_.end() || !it->second->stream_) return true;
    if (!receiveEnabled_[it->second->group]) return true;
    StateStream s = StateStream::ForReading(m.payload);
    it->second->stream_(s, MessageInfo{m.sender, m.timeMs / 1000.0, m.view});
    return !s.Failed();
}

void NetPeer::Spawn(const PeerMessage& m) {
    // Recorded even if the callback is skipped, so that Despawn and DestroyPlayerObjects know the
    // view.
    spawned_[m.view.value] = m.view.Owner();
    if (!receiveEnabled_[m.group] || !onInstantiate) return;
    onInstantiate(SpawnInfo{m.name, m.view, m.position, m.rotation, m.group, MessageInfo{m.sender, m.timeMs / 1000.0, m.view}});
}

void NetPeer::Despawn(ViewId view) {
    // A view that is unknown or already removed ends here, so onDestroy runs once for each
    // recorded spawn.
    if (!spawned_.erase(view.value)) return;
    if (onDestroy) onDestroy(view);
}

// Each case checks first, and a Kick returns before anything is relayed, stored or run.
void NetPeer::FromClient(Client& from, PeerMessage& m) {
    PlayerId sender = from.id;
    m.sender = sender; // never what the client claims
    switch (m.type) {
    case MessageType::Call: {
        std::string refused = CheckCall(m);
        if (!refused.empty()) return Kick(sender, refused);
        // The addressee may have left in the meantime, which is no offence. The test also
        // guarantees that the lookup further down finds a client.
        if (m.target == Target::One && m.toPlayer != kHostPlayer && !FindClient(m.toPlayer)) return;
        if (m.buffered) {
            // Measured after the sender was overwritten, so the size is that of the bytes Store
            // will keep.
            std::string tooMuch = CheckBuffering(sender, Encode(m).size());
            if (!tooMuch.empty()) return Kick(sender, tooMuch);
        }
        // To a client, Others includes the host, so only a call to one other player does not run
        // here.
        bool here = m.target != Target::One || m.toPlayer == kHostPlayer;
        if (m.target == Target::One && m.toPlayer != kHostPlayer) {
            SendTo(FindClient(m.toPlayer)->peer, Encode(m), kReliable);
        } else if (m.target == Target::All || m.target == Target::Others) {
            Bytes bytes = Encode(m);
            for (Client& c : clients_)
                if (c.id != sender) SendTo(c.peer, bytes, kReliable);
            if (m.buffered) Store(m, bytes);
        }
        if (here) RunCall(m);
        return;
    }
    case MessageType::Stream:
        if (m.view.Owner() != sender)
            return Kick(sender, "state stream for view " + std::to_string(m.view.value) + " owned by " +
                                    PlayerText(m.view.Owner()));
        if (!identities_.count(m.view.value)) return; // not built here yet: nothing can check it
        // The host reads the stream before passing it on, so one its handler cannot read does not
        // reach the other clients.
        if (!RunStream(m)) return Kick(sender, "malformed state stream");
        Relay(m, sender, kStreamChannel);
        return;
    case MessageType::Instantiate:
        if (m.view.Owner() != sender) return Kick(sender, "instantiating a view it does not own");
        if (m.name.empty()) return Kick(sender, "instantiating nothing");
        {
            Bytes bytes = Encode(m);
            std::string tooMuch = CheckBuffering(sender, bytes.size());
            if (!tooMuch.empty()) return Kick(sender, tooMuch);
            Relay(m, sender, kReliable);
            Store(m, bytes);
        }
        Spawn(m);
        return;
    case MessageType::Destroy:
        if (m.view.Owner() != sender) return Kick(sender, "destroying a view it does not own");
        RemoveBufferedCalls(m.view);
        Relay(m, sender, kReliable);
        Despawn(m.view);
        return;
    case MessageType::ClockPing: {
        PeerMessage pong;
        pong.type = MessageType::ClockPong;
        pong.sender = kHostPlayer;
        pong.timeMs = NowMs();
        // Returned unchanged, so the client can measure the round trip on its own clock alone.
        pong.clientTime = m.clientTime;
        pong.hostTime = NetworkTime();
        SendTo(from.peer, Encode(pong), kClockChannel);
        return;
    }
    default: return Kick(sender, "a message only the host sends");
    }
}

void NetPeer::FromHost(PeerMessage& m) {
    if (m.type == MessageType::Welcome) {
        if (welcomed_) return;
        welcomed_ = true;
        me_ = m.player;
        players_ = m.players;
        nextPing_ = 0;
        Log::Info("net: connected as " + PlayerText(me_));
        if (onConnectedToServer) onConnectedToServer();
        return;
    }
    if (!welcomed_) return;
    switch (m.type) {
    case MessageType::PlayerJoined:
        // Keeps a player already in the welcome list from being added twice.
        if (std::find(players_.begin(), players_.end(), m.player) == players_.end()) players_.push_back(m.player);
        return;
    case MessageType::PlayerLeft: std::erase(players_, m.player); return;
    case MessageType::Call: RunCall(m); return;
    case MessageType::Stream:
        // The host passes on other players' streams, so the sender must match the owner written
        // into the view id. Unlike the host, a client only logs a bad stream and stays.
        if (m.view.Owner() != m.sender || !RunStream(m)) Log::Warning("net: dropped a bad state stream from the host");
        return;
    case MessageType::Instantiate: Spawn(m); return;
    case MessageType::Destroy: Despawn(m.view); return;
    case MessageType::ClockPong: AddClockSample(m.clientTime, m.hostTime); return;
    default: return;
    }
}

// ---- streams and clock ----

void NetPeer::SendStreams() {
    if (!IsActive()) return;
    double now = LocalTime();
    for (auto& [id, identity] : identities_) {
        if (!identity->stream_ || identity->Owner() != me_ || identity->sendRate <= 0) continue;
        if (now < identity->nextSend_ || !sendEnabled_[identity->group]) continue;
        // Keep to the rate on average; after a stall start afresh rather than catch up.
        double interval = 1.0 / identity->sendRate;
        // At 10 updates a second, a stream due at 5.00 and served at 5.03 is next due at 5.10,
        // keeping the rate. Served at 5.25, it is more than one interval late and is next due at
        // 5.35.
        identity->nextSend_ = now - identity->nextSend_ > interval ? now + interval : identity->nextSend_ + interval;
        PeerMessage m;
        m.type = MessageType::Stream;
        m.sender = me_;
        m.timeMs = NowMs();
        m.view = identity->id_;
        StateStream s = StateStream::ForWriting();
        // The loop is still standing on this entry of identities_, so the handler must not destroy
        // its identity or change its id.
        identity->stream_(s, MessageInfo{me_, m.timeMs / 1000.0, m.view});
        // A handler that writes nothing skips this update. One that writes too much loses it, and
        // the next chance comes an interval later.
        if (s.Data().empty() || s.Data().size() > Limits::kStreamBytes) continue;
        m.payload = s.Data();
        if (server_) Relay(m, kNoPlayer, kStreamChannel);
        else SendToHost(m, kStreamChannel);
    }
}

void NetPeer::SendClockPings() {
    if (server_ || !welcomed_) return;
    double now = LocalTime();
    if (now < nextPing_) return;
    // A quick burst first for a good start, then one a second to follow drift.
    nextPing_ = now + (pingsSent_ < 5 ? 0.1 : 1.0);
    ++pingsSent_;
    PeerMessage m;
    m.type = MessageType::ClockPing;
    m.sender = me_;
    m.timeMs = NowMs();
    // Local rather than network time: the offset may change while the ping is travelling and would
    // distort the round trip.
    m.clientTime = now;
    SendToHost(m, kClockChannel);
}

void NetPeer::AddClockSample(double clientSent, double hostTime) {
    double now = LocalTime();
    double rtt = now - clientSent;
    if (rtt < 0 || rtt > 10) return;
    // Assumes the answer took half the round trip. Sent at 10.0 and back at 10.2 with host time
    // 50.0, the offset is 50.0 + 0.1 - 10.2 = 39.9, which makes network time 50.1 now.
    clockSamples_.push_back({rtt, hostTime + rtt / 2 - now});
    // Old samples age out, so a single quick one from long ago cannot hold the offset against
    // clock drift.
    if (clockSamples_.size() > kClockSamples) clockSamples_.pop_front();
    // The quickest round trip says the most about the one-way delay.
    auto best = std::min_element(clockSamples_.begin(), clockSamples_.end(),
                                 [](const ClockSample& a, const ClockSample& b) { return a.rtt < b.rtt; });
    clockOffset_ = best->offset;
}

} // namespace engine::net
