#pragma once
// The command line of roadmere-server.
#include <optional>
#include <string>
#include <vector>

struct ServerOptions {
    std::string dataDir;       // --data
    std::string bind = "0.0.0.0"; // --bind
    int webPort = 23465;       // --web-port
    int masterPort = 23466;    // --master-port
    int natPort = 23467;       // --nat-port
    std::string postgres;      // --postgres, over web.json's "postgres"
    bool help = false;
};

// The options, or nothing with `error` set when the command line is wrong.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error);
std::string ServerUsage();
// $XDG_DATA_HOME/roadmere-server, else ~/.local/share/roadmere-server.
std::string DefaultServerDataDir();
