// roadmere-server: the master server and the NAT facilitator in one process, polled together on
// a thread of their own (one thread, so their log lines never interleave); the main thread only
// waits for SIGTERM or SIGINT and then stops them.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/net/PollThread.h"
#include "server/master/MasterServer.h"
#include "server/nat/NatFacilitator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>

namespace {

const char* kUsage =
    "usage: roadmere-server [options]\n"
    "  --data DIR          keep the server's files in DIR (default: current folder)\n"
    "  --bind ADDR         address to listen on (default 0.0.0.0)\n"
    "  --master-port N     master server port (default 23466)\n"
    "  --nat-port N        NAT facilitator port (default 23467)\n"
    "  --web-port N        web service port (default 23465)\n"
    "  --help              this text\n"
    "Stops cleanly on SIGTERM or SIGINT.\n";

struct Matchmaking {
    server::MasterServer& master;
    server::NatFacilitator& nat;
    void Poll(int timeoutMs) {
        master.Poll(timeoutMs / 2);
        nat.Poll(timeoutMs / 2);
    }
};

bool ParsePort(const char* text, std::uint16_t& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end || v < 0 || v > 65535) return false;
    out = std::uint16_t(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string data = ".", bind = "0.0.0.0";
    std::uint16_t masterPort = 23466, natPort = 23467, webPort = 23465;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--data" && hasValue) data = argv[++i];
        else if (a == "--bind" && hasValue) bind = argv[++i];
        else if (a == "--master-port" && hasValue && ParsePort(argv[i + 1], masterPort)) ++i;
        else if (a == "--nat-port" && hasValue && ParsePort(argv[i + 1], natPort)) ++i;
        else if (a == "--web-port" && hasValue && ParsePort(argv[i + 1], webPort)) ++i;
        else {
            std::fprintf(stderr, "roadmere-server: bad option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (!engine::Files::MakeDirectories(data)) {
        engine::Log::Error("roadmere-server: cannot use data folder " + data);
        return 1;
    }
    // Threads started from here on inherit the blocked signals; only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    server::MasterServer master;
    server::NatFacilitator nat;
    server::MasterServer::Options masterOptions;
    masterOptions.bind = bind;
    masterOptions.port = masterPort;
    server::NatFacilitator::Options natOptions;
    natOptions.bind = bind;
    natOptions.port = natPort;
    if (!master.Start(masterOptions) || !nat.Start(natOptions)) return 1;
    Matchmaking matchmaking{master, nat};
    engine::net::PollThread<Matchmaking> matchmakingThread(matchmaking);
    matchmakingThread.Start();
    engine::Log::Info("roadmere-server: running, data in " + data);

    int signal = 0;
    sigwait(&stopSignals, &signal);
    engine::Log::Info(std::string("roadmere-server: stopping on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    matchmakingThread.Stop();
    nat.Stop();
    master.Stop();
    return 0;
}
