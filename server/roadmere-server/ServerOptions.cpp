/*
 * Turns the command line into a ServerOptions, starting from defaults and overwriting them option
 * by option. Parsing stops at the first mistake with a message in error, and the caller is left to
 * print it together with the usage text.
 */
#include "ServerOptions.h"

#include <cstdlib>

// A variable that is set but empty counts as unset. With neither variable available the result is
// a relative path, so it depends on the working directory.
std::string DefaultServerDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/roadmere-server";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/roadmere-server";
    return "roadmere-server";
}

std::string ServerUsage() {
    return "usage: roadmere-server [options]\n"
           "  --data DIR        keep the server's files in DIR (default " + DefaultServerDataDir() + ")\n"
           "  --bind ADDR       listen on ADDR only (default 0.0.0.0, every IPv4 address)\n"
           "  --web-port N      port of the web service (default 23465)\n"
           "  --master-port N   port of the master server (default 23466)\n"
           "  --nat-port N      port of the NAT facilitator (default 23467)\n"
           "  --postgres INFO   keep the web service's data in PostgreSQL (a libpq connection string)\n"
           "                    instead of the SQLite file web.sqlite in the data folder\n"
           "  --help            show this\n";
}

// When an option is repeated the last value wins. --help does not end the parsing, so a mistake
// after it is still reported as an error.
std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& error) {
    ServerOptions o;
    o.dataDir = DefaultServerDataDir();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a != "--data" && a != "--bind" && a != "--web-port" && a != "--master-port" && a != "--nat-port" &&
            a != "--postgres") {
            error = "unknown option " + a;
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like: "--data --bind" makes
        // "--bind" the data folder.
        const std::string& v = args[++i];
        if (a == "--data") o.dataDir = v;
        else if (a == "--bind") o.bind = v;
        else if (a == "--postgres") o.postgres = v;
        else {
            char* end = nullptr;
            const long port = std::strtol(v.c_str(), &end, 10);
            // *end is nonzero when strtol stopped early, so "80x" is refused, as is "70000" for
            // its range. A number too big for long comes back as LONG_MAX or LONG_MIN and fails
            // the range check too.
            if (v.empty() || *end || port < 1 || port > 65535) {
                error = a + " needs a port number, not " + v;
                return std::nullopt;
            }
            (a == "--web-port" ? o.webPort : a == "--master-port" ? o.masterPort : o.natPort) = static_cast<int>(port);
        }
    }
    return o;
}
