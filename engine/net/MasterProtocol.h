#pragma once
// Messages between peers and the master server. A host registers one game per connection; the
// registration lasts as long as that connection and only it may change or withdraw it.
#include "engine/net/Wire.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::net {

struct HostData {
    std::string gameType;
    std::string gameName;
    std::uint64_t guid = 0;
    std::string ip;          // as the master server sees the host
    std::uint16_t port = 0;
    int connectedPlayers = 0;
    int playerLimit = 0;
    bool useNat = false;
    friend bool operator==(const HostData&, const HostData&) = default;
};

enum class MasterMessageType : std::uint8_t {
    Register = 1,  // peer -> master: type, name, guid, port, players, limit, NAT
    Update,        // peer -> master: players, limit
    Unregister,    // peer -> master
    RequestList,   // peer -> master: type
    Result,        // master -> peer: MasterEvent
    HostList,      // master -> peer: type, entries
};

enum class MasterEvent : std::uint8_t {
    RegistrationSucceeded = 1,
    RegistrationFailedGameName,
    RegistrationFailedGameType,
    RegistrationFailedNoServer,
    HostListReceived,
};
const char* ToString(MasterEvent e);

struct MasterLimits {
    static constexpr std::size_t kGameName = 64;
    static constexpr std::size_t kGameType = 64;
    static constexpr std::size_t kListEntries = 200;
    static constexpr int kPlayerLimit = 64;
};

struct MasterMessage {
    MasterMessageType type = MasterMessageType::RequestList;
    HostData host;              // Register, Update; gameType for RequestList
    MasterEvent event = MasterEvent::RegistrationSucceeded;
    std::vector<HostData> list; // HostList
};

Bytes Encode(const MasterMessage& m);
std::optional<MasterMessage> DecodeMaster(std::span<const std::uint8_t> data);

} // namespace engine::net
