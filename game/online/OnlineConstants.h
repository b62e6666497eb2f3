#pragma once
// Where the game's online services live and how its games are registered.
#include <cstdint>

namespace online {

inline constexpr const char* kGameType = "Roadmere 1.3.4"; // registered and queried at the master server
inline constexpr std::uint16_t kWebPort = 23465;
inline constexpr std::uint16_t kMasterServerPort = 23466;
inline constexpr std::uint16_t kFacilitatorPort = 23467;
inline constexpr std::uint16_t kHostingPort = 25002;
inline constexpr int kMaxConnections = 5; // so at most six players
inline constexpr double kConnectingTimeout = 12;
inline constexpr double kHostListTimeout = 10;

} // namespace online
