#pragma once
// The game server host (`gameServerHost`): the machine of the master server, the NAT
// facilitator and the web service. $ROADMERE_SERVER, else "gameServerHost" in services.json,
// else this machine.
#include <string>

namespace online {

std::string GameServerHost();
// 127.0.0.1, localhost or ::1: a server the game may start itself.
bool IsLocalHost(const std::string& host);

} // namespace online
