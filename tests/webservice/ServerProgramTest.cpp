// The roadmere-server program itself: options, serving, a clean stop on SIGTERM, and names
// kept in its data folder from one run to the next.
#include "PostgresCluster.h"
#include "ServiceRig.h"
#include "tests/http/LoopbackPort.h"

#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace webtest;
using namespace std::chrono_literals;

namespace {

// Runs the program with `args`, its stderr into `log`.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // O_TRUNC empties the log for each run, so text found after the second run cannot be left
        // over from the first.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 2);
        ::dup2(fd, 1);
        std::vector<char*> argv{const_cast<char*>(ROADMERE_SERVER_EXE)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv needs a null pointer at the end of the list. The other pointers refer to strings
        // in `args`, which stay alive in the child until the program is replaced; if that fails,
        // the child exits with 127.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Polls 500 times with 10 ms pauses, about five seconds. Returns the exit code, 128 when a signal
// ended the process, or -1 when it had to be killed here; the last waitpid then reaps it.
int WaitExit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Tries up to 200 times, about two seconds of pauses, since the server may not be listening yet.
// Whatever HTTP answer arrives first ends the loop, even an error status.
std::string Post(int port, const std::string& path, const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    for (int i = 0; i < 200; ++i) {
        if (auto res = client.Post(path.c_str(), body, "application/x-www-form-urlencoded")) return res->body;
        std::this_thread::sleep_for(10ms); // still starting
    }
    return "no answer";
}

// Two runs of the program over one store: the first registers, the second finds the name.
void ServeTwice(const std::vector<std::string>& storeArgs) {
    // The process id keeps parallel test programs apart, and the removal clears what an earlier
    // process with the same id may have left.
    const auto data = std::filesystem::temp_directory_path() / ("roadmere-server-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    const std::string log = data.string() + ".log";
    const std::string guid = Guid(1);
    for (int run = 0; run < 2; ++run) {
        const int port = UnusedLoopbackPort();
        std::vector<std::string> args{"--data", data.string(), "--bind", "127.0.0.1", "--web-port", std::to_string(port)};
        args.insert(args.end(), storeArgs.begin(), storeArgs.end());
        const pid_t pid = Spawn(args, log);
        if (run == 0) {
            // An id without a name gets "ok" here, while the second run expects the name itself,
            // so the two answers tell an empty store from a kept one.
            EXPECT_EQ(Post(port, "/roadmere/get_name.php", "get_name=get_name&guid=" + guid), "ok");
            EXPECT_EQ(Post(port, "/roadmere/register.php", "register=register&guid=" + guid + "&name=RaceKing"), "ok");
        } else {
            EXPECT_EQ(Post(port, "/roadmere/get_name.php", "get_name=get_name&guid=" + guid), "RaceKing")
                << "the name outlives the process";
        }
        ::kill(pid, SIGTERM);
        // Dying from an unhandled SIGTERM would give 128, so 0 shows that the program caught the
        // signal and ended by itself. The log is read only after this wait, when it is complete.
        EXPECT_EQ(WaitExit(pid), 0);
        const std::string text = Read(log);
        EXPECT_NE(text.find("roadmere-server: stopped"), std::string::npos) << text;
        if (run == 0) {
            // Only the first eight characters of the id may be logged: Guid(1) appears as "player
            // 5eed0001... registered a name".
            EXPECT_NE(text.find("player " + guid.substr(0, 8) + "... registered a name"), std::string::npos) << text;
        }
        EXPECT_EQ(text.find(guid), std::string::npos) << "no whole id in the log";
    }
    // Without store arguments the names must be in web.sqlite; with --postgres that file must not
    // appear, which shows that the option really moved the store.
    EXPECT_EQ(std::filesystem::exists(data / "web.sqlite"), storeArgs.empty());
    std::filesystem::remove_all(data);
    std::filesystem::remove(log);
}

} // namespace

TEST(ServerProgram, ServesStopsOnSigtermAndKeepsNames) { ServeTwice({}); }

// A cluster that cannot start fails this test rather than skipping it, so the machine running it
// needs PostgreSQL installed.
TEST(ServerProgram, KeepsNamesInPostgresWhenGivenAConnectionString) {
    std::string error;
    PostgresCluster* cluster = PostgresCluster::Get(error);
    ASSERT_NE(cluster, nullptr) << "PostgreSQL could not be started for the test: " << error;
    const std::string conninfo = cluster->NewDatabase(error);
    ASSERT_FALSE(conninfo.empty()) << error;
    ServeTwice({"--postgres", conninfo});
}

TEST(ServerProgram, HelpAndBadOptions) {
    const std::string log = std::filesystem::temp_directory_path() / ("roadmere-server-opt-" + std::to_string(::getpid()));
    EXPECT_EQ(WaitExit(Spawn({"--help"}, log)), 0);
    EXPECT_NE(Read(log).find("--web-port"), std::string::npos);
    // 99999 is above 65535, the highest port number. A bad value and an unknown option both end
    // with exit code 2, while --help ends with 0.
    EXPECT_EQ(WaitExit(Spawn({"--web-port", "99999"}, log)), 2);
    EXPECT_EQ(WaitExit(Spawn({"--frobnicate"}, log)), 2);
    std::filesystem::remove(log);
}
