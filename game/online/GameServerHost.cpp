/*
 * Settles the game server host by trying its sources in turn; a malformed entry costs a warning
 * and the next source is tried, so callers get a non-empty name.
 */
#include "game/online/GameServerHost.h"

#include "engine/core/Log.h"
#include "engine/services/ServiceSettings.h"

#include <cstdlib>

namespace online {
namespace {
constexpr std::size_t kLongestHostName = 253;

bool Plausible(const std::string& host) {
    if (host.empty() || host.size() > kLongestHostName) return false;
    for (char c : host)
        if (c <= ' ' || c == '/' || c == '\\') return false;
    return true;
}
} // namespace

std::string GameServerHost() {
    if (const char* env = std::getenv("ROADMERE_SERVER"); env && *env) {
        if (Plausible(env)) return env;
        engine::Log::Warning("ROADMERE_SERVER is not a host name, ignored");
    }
    nlohmann::json cfg = engine::ReadServiceSettings();
    if (auto it = cfg.find("gameServerHost"); it != cfg.end()) {
        // The type test comes first because get<std::string>() throws on a JSON number.
        if (it->is_string() && Plausible(it->get<std::string>())) return it->get<std::string>();
        engine::Log::Warning("services.json: \"gameServerHost\" must be a host name, ignored");
    }
    return "127.0.0.1";
}

bool IsLocalHost(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

} // namespace online
