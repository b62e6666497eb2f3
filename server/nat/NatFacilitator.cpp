/*
 * Pairs joiners with announced hosts by telling each the address the other is seen at. Poll feeds
 * packets to Receive, which checks the sender's message budget and then either records an
 * announced id or looks one up for an introduction. budgets_ has an entry for each accepted
 * connection and hosts_ maps ids to some of those same peers, so both must lose a peer together,
 * which is the job of Forget.
 */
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
    host_ = CreateListeningHost(options.bind, options.port, options.maxConnections, 3, 1024, "NAT facilitator");
    return host_ != nullptr;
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

void NatFacilitator::Send(ENetPeer* peer, const NatMessage& m) { SendReliable(peer, Encode(m)); }

// hosts_ is keyed by id, so removing a peer means scanning its values. An entry left behind would
// send later introductions to a peer that is gone.
void NatFacilitator::Forget(ENetPeer* peer) {
    budgets_.erase(peer);
    std::erase_if(hosts_, [&](const auto& h) { return h.second == peer; });
}

void NatFacilitator::Poll(int timeoutMs) {
    if (!host_) return;
    EnetHandlers on;
    on.connected = [&](ENetPeer* peer) {
        enet_peer_timeout(peer, 0, 10000, 10000);
        budgets_.try_emplace(peer, MessageBudget(options_.messagesPerSecond));
    };
    on.disconnected = [&](ENetPeer* peer, std::uint32_t) { Forget(peer); };
    on.received = [&](ENetPeer* peer, std::span<const std::uint8_t> data, int) { Receive(peer, data); };
    ServiceHost(host_, timeoutMs, 10000, on);
    enet_host_flush(host_);
}

void NatFacilitator::Receive(ENetPeer* peer, std::span<const std::uint8_t> data) {
    auto budget = budgets_.find(peer);
    if (budget == budgets_.end()) return;
    auto m = DecodeNat(data);
    // Take comes first in the condition, so a malformed message uses up budget as well. When both
    // checks fail, the log gives the malformed message as the reason.
    if (!budget->second.Take(SteadySeconds()) || !m) {
        Log::Warning("NAT facilitator: closing " + AddressText(peer->address) + (m ? ": too many messages" : ": malformed message"));
        // enet_peer_disconnect_now raises no disconnect event, so the tables are cleaned by hand.
        Forget(peer);
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    if (m->type == NatMessageType::Announce) {
        auto it = hosts_.find(m->guid);
        if (it != hosts_.end() && it->second != peer) return; // the id is taken by a live host
        // Drops the id this connection announced earlier, so a connection has at most one: after
        // announcing 5 and then 9, only 9 can be found.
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
        // Both addresses come from the live ENet connections, not from the messages, so they are
        // the ones visible from outside a NAT. The host's message is queued before the joiner's.
        Send(host, NatMessage{NatMessageType::PunchTo, m->guid, peer->address.host, peer->address.port});
        Send(peer, NatMessage{NatMessageType::ConnectTo, m->guid, host->address.host, host->address.port});
        Log::Info("NAT facilitator: introduced " + AddressText(peer->address) + " to " + AddressText(host->address));
    }
}

} // namespace server
