// The game server host: the master server and the NAT facilitator, each on its own port.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "server/master/MasterServer.h"
#include "server/nat/NatFacilitator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnStopSignal(int) { stopRequested = 1; }

const char* kUsage =
    "usage: roadmere-server [options]\n"
    "  --data DIR          keep the server's files in DIR (default: current folder)\n"
    "  --bind ADDR         address to listen on (default 0.0.0.0)\n"
    "  --master-port N     master server port (default 23466)\n"
    "  --nat-port N        NAT facilitator port (default 23467)\n"
    "  --web-port N        web service port (default 23465)\n"
    "  --help              this text\n"
    "Stops cleanly on SIGTERM or SIGINT.\n";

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
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);

    server::MasterServer master;
    server::NatFacilitator nat;
    server::MasterServer::Options mo;
    mo.bind = bind;
    mo.port = masterPort;
    server::NatFacilitator::Options no;
    no.bind = bind;
    no.port = natPort;
    if (!master.Start(mo) || !nat.Start(no)) return 1;
    engine::Log::Info("roadmere-server: running, data in " + data);
    while (!stopRequested) {
        master.Poll(5);
        nat.Poll(5);
    }
    engine::Log::Info("roadmere-server: stopping");
    nat.Stop();
    master.Stop();
    return 0;
}
