#pragma once
// A peer's link to the master server: host lists by game type, and the registration of the
// game this peer hosts. The connection is made on first use and kept while a game is
// registered (the server forgets the game when it closes). Serviced once a frame.
#include "engine/net/MasterProtocol.h"
#include "engine/net/NetTypes.h"

#include <functional>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace engine::net {

class NetPeer;

class MasterServerClient {
public:
    MasterServerClient() = default;
    ~MasterServerClient();
    MasterServerClient(const MasterServerClient&) = delete;
    MasterServerClient& operator=(const MasterServerClient&) = delete;

    void SetAddress(const std::string& host, std::uint16_t port);

    void RequestHostList(const std::string& gameType);
    void ClearHostList() { hostList_.clear(); }
    const std::vector<HostData>& PollHostList() const { return hostList_; }

    // Registers the game `peer` hosts; its player count follows the peer's connections while
    // registered. The peer must outlive the registration.
    void RegisterHost(const NetPeer& peer, const std::string& gameType, const std::string& gameName);
    void UnregisterHost();
    bool IsRegistered() const { return registered_; }
    bool IsConnected() const { return connected_; }

    void Service();
    // Closes the link; the server forgets this peer's game.
    void Disconnect() { Close(); }

    std::function<void(MasterEvent)> onEvent;
    std::function<void(ConnectError)> onFailedToConnect; // could not reach it, or lost it
    double lostConnectionSeconds = 5;

private:
    void Send(const MasterMessage& m);
    void Close();
    void Receive(std::span<const std::uint8_t> data);

    std::string address_ = "127.0.0.1";
    std::uint16_t port_ = 23466;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    std::vector<Bytes> pending_;
    std::vector<HostData> hostList_;
    const NetPeer* registeredPeer_ = nullptr;
    bool registered_ = false;
    int reportedPlayers_ = -1;
};

// Whether a master server answers at host:port within `seconds` (a connection attempt).
bool MasterServerAnswers(const std::string& host, std::uint16_t port, double seconds);

} // namespace engine::net
