#pragma once
// The game server the game starts for itself. When the game server host is this machine and
// nothing answers on the master server port, the `roadmere-server` built beside the game is
// started as a child process, with its files in the game's data folder, and stopped when the
// game quits. A second game that finds the port answering uses that server.
#include "engine/net/ChildProcess.h"

#include <cstdint>
#include <string>

namespace online {

class LocalServer {
public:
    enum class Outcome { Remote, AlreadyRunning, Started, Failed };

    struct Ports {
        std::uint16_t master, nat, web;
    };
    static Ports DefaultPorts();

    LocalServer() = default;
    ~LocalServer() { Stop(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    Outcome EnsureRunning(const std::string& host, Ports ports);
    Outcome EnsureRunning(const std::string& host) { return EnsureRunning(host, DefaultPorts()); }
    bool StartedHere() { return child_.Running(); }
    void Stop();

    // Where the server program is looked for: beside the game, or in the build tree's server folder.
    std::string executable;
    double answerTimeout = 0.3;   // how long a probe waits for the master server
    double startTimeout = 5;      // how long a started server may take to answer

private:
    engine::net::ChildProcess child_;
};

std::string FindServerExecutable();

} // namespace online
