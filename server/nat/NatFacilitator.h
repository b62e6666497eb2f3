#pragma once
// The NAT facilitator: hosts behind NAT announce their unique id from their game socket, and a
// joiner asks to be introduced from the socket it will connect with. Each side learns the
// other's address as seen from here, so the host can open its NAT towards the joiner.
#include "engine/net/MessageBudget.h"
#include "engine/net/NatProtocol.h"

#include <cstdint>
#include <map>
#include <string>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace server {

class NatFacilitator {
public:
    struct Options {
        std::string bind = "0.0.0.0";
        std::uint16_t port = 23467;
        std::size_t maxConnections = 1024;
        int messagesPerSecond = 20;
    };
    NatFacilitator() = default;
    ~NatFacilitator();
    NatFacilitator(const NatFacilitator&) = delete;
    NatFacilitator& operator=(const NatFacilitator&) = delete;

    bool Start(const Options& options);
    void Stop();
    void Poll(int timeoutMs);
    std::uint16_t Port() const;
    std::size_t HostCount() const { return hosts_.size(); }

private:
    void Receive(ENetPeer* peer, std::span<const std::uint8_t> data);
    void Send(ENetPeer* peer, const engine::net::NatMessage& m);
    void Forget(ENetPeer* peer);

    Options options_;
    ENetHost* host_ = nullptr;
    std::map<ENetPeer*, engine::net::MessageBudget> budgets_;
    std::map<std::uint64_t, ENetPeer*> hosts_; // announced guid -> its connection
};

} // namespace server
