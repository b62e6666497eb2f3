#include "server/nat/NatFacilitator.h"

#include "engine/core/Log.h"
#include "engine/net/Enet.h"

#include <vector>

using namespace engine::net;
using engine::Log;

namespace server {

NatFacilitator::~NatFacilitator() { Stop(); }

bool NatFacilitator::Start(const Options& options) {
    Stop();
    options_ = options;
    auto bind = ResolveAddress(options.bind, options.port);
    if (!bind) return false;
    host_ = enet_host_create(&*bind, options.maxConnections, 3, 0, 0);
    if (!host_) {
        Log::Error("NAT facilitator: cannot bind " + options.bind + ":" + std::to_string(options.port));
        return false;
    }
    host_->maximumPacketSize = 1024;
    Log::Info("NAT facilitator: listening on " + AddressText(host_->address));
    return true;
}

void NatFacilitator::Stop() {
    if (!host_) return;
    for (auto& [peer, b] : budgets_) enet_peer_disconnect_now(peer, 0);
    budgets_.clear();
    hosts_.clear();
    enet_host_destroy(host_);
    host_ = nullptr;
}

std::uint16_t NatFacilitator::Port() const { return host_ ? host_->address.port : 0; }

void NatFacilitator::Send(ENetPeer* peer, const NatMessage& m) {
    Bytes b = Encode(m);
    ENetPacket* p = enet_packet_create(b.data(), b.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, 0, p) != 0) enet_packet_destroy(p);
}

void NatFacilitator::Forget(ENetPeer* peer) {
    budgets_.erase(peer);
    std::erase_if(hosts_, [&](const auto& h) { return h.second == peer; });
}

void NatFacilitator::Poll(int timeoutMs) {
    if (!host_) return;
    ENetEvent ev;
    int wait = timeoutMs;
    for (int n = 0; n < 10000 && enet_host_service(host_, &ev, enet_uint32(wait)) > 0; ++n) {
        wait = 0;
        if (ev.type == ENET_EVENT_TYPE_CONNECT) {
            enet_peer_timeout(ev.peer, 0, 10000, 10000);
            budgets_.try_emplace(ev.peer, MessageBudget(options_.messagesPerSecond));
        } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
            Forget(ev.peer);
        } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
            Bytes data(ev.packet->data, ev.packet->data + ev.packet->dataLength);
            enet_packet_destroy(ev.packet);
            Receive(ev.peer, data);
        }
    }
    enet_host_flush(host_);
}

void NatFacilitator::Receive(ENetPeer* peer, std::span<const std::uint8_t> data) {
    auto budget = budgets_.find(peer);
    if (budget == budgets_.end()) return;
    auto m = DecodeNat(data);
    if (!budget->second.Take(SteadySeconds()) || !m) {
        Log::Warning("NAT facilitator: closing " + AddressText(peer->address) + (m ? ": too many messages" : ": malformed message"));
        Forget(peer);
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    if (m->type == NatMessageType::Announce) {
        auto it = hosts_.find(m->guid);
        if (it != hosts_.end() && it->second != peer) return; // the id is taken by a live host
        std::erase_if(hosts_, [&](const auto& h) { return h.second == peer; });
        hosts_[m->guid] = peer;
        Log::Info("NAT facilitator: host at " + AddressText(peer->address));
    } else if (m->type == NatMessageType::Introduce) {
        auto it = hosts_.find(m->guid);
        if (it == hosts_.end()) {
            Send(peer, NatMessage{NatMessageType::UnknownHost, m->guid, 0, 0});
            return;
        }
        ENetPeer* host = it->second;
        Send(host, NatMessage{NatMessageType::PunchTo, m->guid, peer->address.host, peer->address.port});
        Send(peer, NatMessage{NatMessageType::ConnectTo, m->guid, host->address.host, host->address.port});
        Log::Info("NAT facilitator: introduced " + AddressText(peer->address) + " to " + AddressText(host->address));
    }
}

} // namespace server
