#pragma once
// The master server: hosts register their games, peers ask for the games of a type. One game
// per connection, alive while the connection is; only that connection changes it. Names,
// lists and each connection's message rate are bounded; a connection that floods or sends
// garbage is closed.
#include "engine/net/MasterProtocol.h"
#include "engine/net/MessageBudget.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace server {

class MasterServer {
public:
    struct Options {
        std::string bind = "0.0.0.0";
        std::uint16_t port = 23466;
        std::size_t maxConnections = 1024;
        int messagesPerSecond = 50;
    };
    MasterServer() = default;
    ~MasterServer();
    MasterServer(const MasterServer&) = delete;
    MasterServer& operator=(const MasterServer&) = delete;

    bool Start(const Options& options);
    void Stop();
    // Handles what arrived, waiting up to `timeoutMs` for the first event.
    void Poll(int timeoutMs);
    std::uint16_t Port() const;
    std::size_t GameCount() const;

private:
    struct Connection {
        engine::net::MessageBudget budget;
        std::optional<engine::net::HostData> game;
        std::uint64_t registeredAs = 0; // lists keep registration order
    };
    void Receive(ENetPeer* peer, Connection& c, std::span<const std::uint8_t> data);
    void Reply(ENetPeer* peer, const engine::net::MasterMessage& m);
    void Drop(ENetPeer* peer, const std::string& why);

    Options options_;
    ENetHost* host_ = nullptr;
    std::map<ENetPeer*, Connection> connections_;
    std::uint64_t registrations_ = 0;
};

} // namespace server
