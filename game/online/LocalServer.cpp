/*
 * Makes sure a game server answers before the game goes online. EnsureRunning() leaves a remote
 * host alone, then probes the master server port, and only when nothing answers finds the program,
 * starts it as child_ and polls until it answers, quits or runs out of time. child_ is the one
 * record of whether the server is ours, so Stop() ends nothing that another process started.
 */
#include "game/online/LocalServer.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/net/Enet.h"
#include "engine/net/MasterServerClient.h"
#include "game/online/GameServerHost.h"
#include "game/online/OnlineConstants.h"

#include <filesystem>

namespace online {
namespace {
// How long our child gets, once the port answers, to quit over taken ports.
constexpr double kBindGrace = 0.5;
}

LocalServer::Ports LocalServer::DefaultPorts() { return {kMasterServerPort, kFacilitatorPort, kWebPort}; }

std::string FindServerExecutable() {
    namespace fs = std::filesystem;
    fs::path here = engine::net::ExecutableFolder();
    // Installed side by side, or in the build tree (the game in app/, tools two folders down).
    const fs::path inBuild = fs::path("server") / "roadmere-server" / "roadmere-server";
    // For a game in build/app the second path gives build/server/roadmere-server/roadmere-server.
    // The error_code calls make an unreadable folder a miss, not an exception.
    for (fs::path p : {here / "roadmere-server", here / ".." / inBuild, here / ".." / ".." / inBuild}) {
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return fs::weakly_canonical(p, ec).string();
    }
    return {};
}

LocalServer::Outcome LocalServer::EnsureRunning(const std::string& host, Ports ports) {
    if (!IsLocalHost(host)) return Outcome::Remote;
    // Our own child is checked first, so a repeated call returns without waiting for a probe.
    if (child_.Running() || engine::net::MasterServerAnswers(host, ports.master, answerTimeout)) {
        if (!child_.Running()) engine::Log::Info("online: using the game server already running on this machine");
        return child_.Running() ? Outcome::Started : Outcome::AlreadyRunning;
    }
    std::string program = executable.empty() ? FindServerExecutable() : executable;
    if (program.empty()) {
        engine::Log::Warning("online: no game server answers and roadmere-server is not beside the game");
        return Outcome::Failed;
    }
    std::string data = engine::Files::PersistentDataPath() + "/server";
    engine::Files::MakeDirectories(data);
    bool started = child_.Start(program, {"--data", data, "--bind", "127.0.0.1", "--master-port",
                                          std::to_string(ports.master), "--nat-port", std::to_string(ports.nat),
                                          "--web-port", std::to_string(ports.web)});
    if (!started) {
        engine::Log::Warning("online: cannot start " + program);
        return Outcome::Failed;
    }
    double until = engine::net::SteadySeconds() + startTimeout;
    while (engine::net::SteadySeconds() < until) {
        if (engine::net::MasterServerAnswers(host, ports.master, 0.1)) {
            // Another game may have won the race for the ports: then ours quits as soon as it
            // finds them taken, which it does first thing.
            if (child_.Wait(kBindGrace) >= 0 || !child_.Running()) {
                engine::Log::Info("online: using the game server already running on this machine");
                return Outcome::AlreadyRunning;
            }
            engine::Log::Info("online: started the local game server (pid " + std::to_string(child_.Pid()) +
                              "), its files in " + data);
            return Outcome::Started;
        }
        // A child that has quit ends the wait at once instead of using up startTimeout.
        if (!child_.Running()) break;
    }
    engine::Log::Warning("online: the local game server did not start");
    // A slow child may still be alive here; left running, it would make the next call report
    // Started without a probe.
    child_.Stop();
    return Outcome::Failed;
}

void LocalServer::Stop() {
    if (!child_.Running()) return;
    int status = child_.Stop();
    engine::Log::Info("online: stopped the local game server (" + std::to_string(status) + ")");
}

} // namespace online
