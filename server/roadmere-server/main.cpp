// roadmere-server: the programs of the game server host in one process. Each service runs on
// listeners of its own; the main thread only waits for SIGTERM or SIGINT and then stops them
// in reverse order.
#include "ServerOptions.h"

#include "engine/net/PollThread.h"
#include "server/master/MasterServer.h"
#include "server/nat/NatFacilitator.h"
#include "server/web/PostgresStorage.h"
#include "server/web/ServerLog.h"
#include "server/web/SqliteStorage.h"
#include "server/web/WebConfig.h"
#include "server/web/WebService.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <pthread.h>

namespace {

// The master server and the facilitator polled together on one thread.
struct Matchmaking {
    server::MasterServer& master;
    server::NatFacilitator& nat;
    // Each service gets half of the wait, so one round lasts about timeoutMs when both are idle:
    // 100 gives 50 and 50. While one waits, the other's packets stay queued.
    void Poll(int timeoutMs) {
        master.Poll(timeoutMs / 2);
        nat.Poll(timeoutMs / 2);
    }
};

// The command line wins over the config file; only when both leave the connection string empty is
// the SQLite file in the data folder used.
std::unique_ptr<web::Storage> OpenStorage(const ServerOptions& o, const web::WebConfig& config) {
    const std::string postgres = o.postgres.empty() ? config.postgres : o.postgres;
    if (!postgres.empty()) {
        web::LogLine("web: storage is PostgreSQL");
        return std::make_unique<web::PostgresStorage>(postgres, config.postgresConnections);
    }
    const std::string file = o.dataDir + "/web.sqlite";
    web::LogLine("web: storage is " + file);
    return std::make_unique<web::SqliteStorage>(file);
}

} // namespace

// Exit codes are 2 for a wrong command line, 1 when a service or its storage cannot start, and 0
// after help or a normal stop.
int main(int argc, char** argv) {
    std::string error;
    const auto options = ParseServerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "roadmere-server: %s\n%s", error.c_str(), ServerUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(ServerUsage().c_str(), stdout);
        return 0;
    }

    // Every thread started from here on inherits the blocked signals; only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a socket the other side has closed then fails with an error instead of killing
    // the process.
    std::signal(SIGPIPE, SIG_IGN);

    // Declared before the web service, which is built on a reference to it, so that it is
    // destroyed after the service.
    std::unique_ptr<web::Storage> storage;
    std::unique_ptr<web::WebService> webService;
    try {
        // Comes first because the config is looked up in this folder and the SQLite file is
        // created there.
        std::filesystem::create_directories(options->dataDir);
        const web::WebConfig config = web::LoadWebConfig(options->dataDir);
        storage = OpenStorage(*options, config);
        webService = std::make_unique<web::WebService>(*storage, config.options);
        if (webService->Start(options->bind, options->webPort) < 0) {
            web::LogLine("web: cannot listen on " + options->bind + ":" + std::to_string(options->webPort));
            return 1;
        }
        web::LogLine("web: listening on " + options->bind + ":" + std::to_string(options->webPort));
    } catch (const std::exception& e) {
        web::LogLine(std::string("roadmere-server: ") + e.what());
        return 1;
    }

    server::MasterServer master;
    server::NatFacilitator nat;
    server::MasterServer::Options masterOptions;
    masterOptions.bind = options->bind;
    // The cast loses nothing, since the parser admits only 1 to 65535.
    masterOptions.port = std::uint16_t(options->masterPort);
    server::NatFacilitator::Options natOptions;
    natOptions.bind = options->bind;
    natOptions.port = std::uint16_t(options->natPort);
    // If the master server fails, the facilitator is not started. If only the facilitator fails,
    // the master server's destructor closes its host on return.
    if (!master.Start(masterOptions) || !nat.Start(natOptions)) {
        webService->Stop();
        return 1;
    }
    // Holds references only, so it is declared after both services and before the thread that
    // polls it.
    Matchmaking matchmaking{master, nat};
    engine::net::PollThread<Matchmaking> matchmakingThread(matchmaking);
    matchmakingThread.Start();

    int signal = 0;
    sigwait(&stopSignals, &signal);
    web::LogLine(std::string("roadmere-server: stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    // Polling has to end before the hosts are destroyed: Poll and Stop use the same host pointer
    // and tables without a lock.
    matchmakingThread.Stop();
    nat.Stop();
    master.Stop();
    webService->Stop();
    web::LogLine("roadmere-server: stopped");
    return 0;
}
