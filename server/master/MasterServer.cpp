/*
 * Keeps a table of connected ENet peers, each with a message budget and at most one registered
 * game. Poll drives everything: its handlers add and erase table entries and pass packets to
 * Receive, which charges the budget, decodes the message and then changes the sender's entry or
 * answers it. Start must succeed before Poll does anything, and Stop empties the table along with
 * the host. There is no locking, so calls must not overlap between threads.
 */
#include "server/master/MasterServer.h"

#include "engine/core/Log.h"
#include "engine/net/Enet.h"

#include <algorithm>
#include <vector>

using namespace engine::net;
using engine::Log;

namespace server {

MasterServer::~MasterServer() { Stop(); }

bool MasterServer::Start(const Options& options) {
    Stop();
    options_ = options;
    host_ = CreateListeningHost(options.bind, options.port, options.maxConnections, 1, 64 * 1024, "master server");
    return host_ != nullptr;
}

// Does nothing when not started, so Start and the destructor can both call it freely. The peers
// belong to the host, so they are disconnected and the table is cleared before the host is
// destroyed. registrations_ is left alone and keeps rising across restarts.
void MasterServer::Stop() {
    if (!host_) return;
    for (auto& [peer, c] : connections_) enet_peer_disconnect_now(peer, 0);
    connections_.clear();
    enet_host_destroy(host_);
    host_ = nullptr;
}

std::uint16_t MasterServer::Port() const { return host_ ? host_->address.port : 0; }

std::size_t MasterServer::GameCount() const {
    std::size_t n = 0;
    for (auto& [peer, c] : connections_) n += c.game.has_value();
    return n;
}

void MasterServer::Reply(ENetPeer* peer, const MasterMessage& m) { SendReliable(peer, Encode(m)); }

// ENet raises no disconnect event after enet_peer_disconnect_now, so the entry has to be erased
// here. That ends the life of the Connection that Receive holds by reference, which is why callers
// return at once.
void MasterServer::Drop(ENetPeer* peer, const std::string& why) {
    Log::Warning("master server: closing " + AddressText(peer->address) + ": " + why);
    connections_.erase(peer);
    enet_peer_disconnect_now(peer, 0);
}

void MasterServer::Poll(int timeoutMs) {
    if (!host_) return;
    EnetHandlers on;
    on.connected = [&](ENetPeer* peer) {
        // Zero keeps ENet's default retry limit. Equal bounds of 10000 ms mean a vanished peer,
        // and its game with it, goes after about ten seconds without acknowledging reliable data.
        enet_peer_timeout(peer, 0, 10000, 10000);
        connections_.try_emplace(peer, Connection{MessageBudget(options_.messagesPerSecond), std::nullopt});
    };
    on.disconnected = [&](ENetPeer* peer, std::uint32_t) {
        auto it = connections_.find(peer);
        if (it != connections_.end() && it->second.game)
            Log::Info("master server: \"" + it->second.game->gameName + "\" gone with its host");
        connections_.erase(peer);
    };
    on.received = [&](ENetPeer* peer, std::span<const std::uint8_t> data, int) {
        auto it = connections_.find(peer);
        if (it != connections_.end()) Receive(peer, it->second, data);
    };
    ServiceHost(host_, timeoutMs, 10000, on);
    // Sends the replies queued by the handlers now instead of leaving them for the next poll.
    enet_host_flush(host_);
}

void MasterServer::Receive(ENetPeer* peer, Connection& c, std::span<const std::uint8_t> data) {
    // The budget is charged before decoding, so malformed messages count too.
    if (!c.budget.Take(SteadySeconds())) return Drop(peer, "too many messages");
    auto m = DecodeMaster(data);
    if (!m) return Drop(peer, "malformed message");
    MasterMessage reply;
    reply.type = MasterMessageType::Result;
    switch (m->type) {
    case MasterMessageType::Register: {
        HostData& h = m->host;
        if (h.gameType.empty()) reply.event = MasterEvent::RegistrationFailedGameType;
        else if (h.gameName.empty()) reply.event = MasterEvent::RegistrationFailedGameName;
        else if (h.port == 0 || h.playerLimit < 1) reply.event = MasterEvent::RegistrationFailedNoServer;
        else {
            // The sender's own entry is skipped, so a host can register again under the name it
            // already has.
            for (auto& [other, oc] : connections_)
                if (other != peer && oc.game && oc.game->gameType == h.gameType && oc.game->gameName == h.gameName)
                    reply.event = MasterEvent::RegistrationFailedGameName;
        }
        // No branch above assigns success: this relies on a new MasterMessage already holding
        // RegistrationSucceeded.
        if (reply.event == MasterEvent::RegistrationSucceeded) {
            h.ip = IpText(peer->address.host); // where the host really is, whatever it says
            Log::Info("master server: registered \"" + h.gameName + "\" (" + h.gameType + ") at " + h.ip + ":" +
                      std::to_string(h.port));
            // A number is taken only when the connection has no game. Registering again keeps its
            // place in the lists, while unregistering first and then registering moves it to the
            // end.
            if (!c.game) c.registeredAs = ++registrations_;
            c.game = std::move(h);
        }
        return Reply(peer, reply);
    }
    case MasterMessageType::Update:
        if (c.game) {
            c.game->connectedPlayers = m->host.connectedPlayers;
            c.game->playerLimit = m->host.playerLimit;
        }
        return;
    case MasterMessageType::Unregister:
        if (c.game) Log::Info("master server: unregistered \"" + c.game->gameName + "\"");
        c.game.reset();
        return;
    case MasterMessageType::RequestList: {
        MasterMessage list;
        list.type = MasterMessageType::HostList;
        list.host.gameType = m->host.gameType;
        std::vector<const Connection*> games;
        for (auto& [other, oc] : connections_)
            if (oc.game && oc.game->gameType == m->host.gameType) games.push_back(&oc);
        // The map is ordered by peer pointer, which says nothing about age, so the games are
        // sorted by registration number. Cutting the list afterwards keeps the oldest ones.
        std::sort(games.begin(), games.end(),
                  [](const Connection* a, const Connection* b) { return a->registeredAs < b->registeredAs; });
        if (games.size() > MasterLimits::kListEntries) games.resize(MasterLimits::kListEntries);
        for (const Connection* g : games) list.list.push_back(*g->game);
        return Reply(peer, list);
    }
    default: return Drop(peer, "a message only the server sends");
    }
}

} // namespace server
