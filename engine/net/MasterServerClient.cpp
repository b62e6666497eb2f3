/*
 * Keeps one ENet connection to the master server, opened by the first message, and turns the
 * answers into callbacks. Requests go through Send, which queues encoded messages until the
 * connection stands. Service has to be called regularly: it reports player count changes, sends
 * the queue once connected and passes packets to Receive. Close is the common teardown; it drops
 * the queue and the registration but keeps the last host list, and the next Send opens a new link.
 */
#include "engine/net/MasterServerClient.h"

#include "engine/core/Log.h"
#include "engine/net/Enet.h"
#include "engine/net/NetPeer.h"

#include <algorithm>

namespace engine::net {

MasterServerClient::~MasterServerClient() { Close(); }

// Setting the same address again keeps the link. A different one drops the registration and the
// queue along with it, since both belong to the old server.
void MasterServerClient::SetAddress(const std::string& host, std::uint16_t port) {
    if (host == address_ && port == port_) return;
    Close();
    address_ = host;
    port_ = port;
}

void MasterServerClient::Close() {
    if (host_) {
        // The notice has to leave at once, because the ENet host that would deliver it later is
        // destroyed next.
        if (peer_) enet_peer_disconnect_now(peer_, 0);
        enet_host_destroy(host_);
    }
    host_ = nullptr;
    peer_ = nullptr;
    connected_ = registered_ = false;
    registeredPeer_ = nullptr;
    pending_.clear();
}

void MasterServerClient::Send(const MasterMessage& m) {
    Bytes bytes = Encode(m);
    if (connected_) {
        SendReliable(peer_, bytes);
        return;
    }
    // Queued before the host_ test, so messages sent while a connection attempt is running also
    // wait their turn, in order.
    pending_.push_back(std::move(bytes));
    if (host_) return;
    auto to = ResolveAddress(address_, port_);
    if (to) host_ = enet_host_create(nullptr, 1, 1, 0, 0);
    if (host_) peer_ = enet_host_connect(host_, &*to, 1, 0);
    auto ms = enet_uint32(lostConnectionSeconds * 1000);
    if (peer_) enet_peer_timeout(peer_, 0, ms, ms);
    // An unresolved address, a failed host and a failed peer all end here with peer_ null. Close
    // also discards the message just queued, and the callback comes last so that it finds a closed
    // client and may send again.
    if (!peer_) {
        Log::Warning("master server: cannot reach " + address_);
        Close();
        if (onFailedToConnect) onFailedToConnect(ConnectError::ConnectionFailed);
    }
}

void MasterServerClient::RequestHostList(const std::string& gameType) {
    MasterMessage m;
    m.type = MasterMessageType::RequestList;
    m.host.gameType = gameType;
    Send(m);
}

void MasterServerClient::RegisterHost(const NetPeer& peer, const std::string& gameType, const std::string& gameName) {
    if (!peer.IsServer()) {
        if (onEvent) onEvent(MasterEvent::RegistrationFailedNoServer);
        return;
    }
    MasterMessage m;
    m.type = MasterMessageType::Register;
    m.host.gameType = gameType;
    m.host.gameName = gameName;
    m.host.guid = peer.Guid();
    m.host.port = peer.Port();
    // The host plays too but is not among its own connections: three clients are reported as four
    // players.
    m.host.connectedPlayers = peer.ConnectionCount() + 1;
    m.host.playerLimit = peer.MaxConnections() + 1;
    m.host.useNat = peer.UsesNat();
    registeredPeer_ = &peer;
    reportedPlayers_ = m.host.connectedPlayers;
    Send(m);
}

void MasterServerClient::UnregisterHost() {
    registeredPeer_ = nullptr;
    // With nothing registered or queued, no link is opened just to withdraw. A Register still in
    // the queue is followed by the Unregister instead.
    if (!registered_ && pending_.empty()) return;
    registered_ = false;
    MasterMessage m;
    m.type = MasterMessageType::Unregister;
    Send(m);
}

void MasterServerClient::Receive(std::span<const std::uint8_t> data) {
    auto m = DecodeMaster(data);
    if (!m) {
        Log::Warning("master server: unreadable answer, closing");
        Close();
        if (onFailedToConnect) onFailedToConnect(ConnectError::InternalError);
        return;
    }
    if (m->type == MasterMessageType::HostList) {
        hostList_ = std::move(m->list);
        if (onEvent) onEvent(MasterEvent::HostListReceived);
    } else if (m->type == MasterMessageType::Result) {
        // UnregisterHost may have run while the answer was on its way; registeredPeer_ is then
        // null and the late success must not mark the game as registered.
        if (m->event == MasterEvent::RegistrationSucceeded) registered_ = registeredPeer_ != nullptr;
        if (onEvent) onEvent(m->event);
    }
}

void MasterServerClient::Service() {
    if (!host_) return;
    if (registered_ && registeredPeer_) {
        int players = registeredPeer_->ConnectionCount() + 1;
        if (players != reportedPlayers_) {
            reportedPlayers_ = players;
            MasterMessage m;
            m.type = MasterMessageType::Update;
            m.host.connectedPlayers = players;
            m.host.playerLimit = registeredPeer_->MaxConnections() + 1;
            Send(m);
        }
    }
    ENetEvent ev;
    // At most 256 events a call. host_ is tested again each round because Receive or a callback
    // may have closed the link.
    for (int n = 0; n < 256 && host_ && enet_host_service(host_, &ev, 0) > 0; ++n) {
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            connected_ = true;
            auto queued = std::move(pending_);
            pending_.clear();
            for (const Bytes& b : queued) SendReliable(peer_, b);
        } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            Bytes data(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            enet_packet_destroy(ev.packet);
            Receive(data);
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            bool was = connected_;
            // ENet has already let go of this peer, so Close must not disconnect it again.
            peer_ = nullptr;
            Close();
            Log::Warning(was ? "master server: connection lost" : "master server: cannot connect");
            if (onFailedToConnect) onFailedToConnect(ConnectError::ConnectionFailed);
        }
    }
    if (host_) enet_host_flush(host_);
}

// Blocks the caller for up to about the given time, on an ENet host of its own. Completing the
// connection counts as the answer; no master message is exchanged.
bool MasterServerAnswers(const std::string& host, std::uint16_t port, double seconds) {
    auto to = ResolveAddress(host, port);
    if (!to) return false;
    ENetHost* h = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!h) return false;
    ENetPeer* p = enet_host_connect(h, &*to, 1, 0);
    bool answered = false;
    double until = SteadySeconds() + seconds;
    ENetEvent ev;
    while (p && !answered && SteadySeconds() < until) {
        // The added millisecond keeps a remainder such as 0.4 ms from truncating to a wait of zero
        // and spinning.
        int left = int((until - SteadySeconds()) * 1000) + 1;
        if (enet_host_service(h, &ev, enet_uint32(std::min(left, 20))) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) answered = true;
            else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) break;
            else if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    }
    if (answered) {
        enet_peer_disconnect_now(p, 0);
        enet_host_flush(h);
    }
    enet_host_destroy(h);
    return answered;
}

} // namespace engine::net
