// The real roadmere-server program: started by the game when nothing answers locally, shared by
// a second game, stopped cleanly; killed while games are listed and started again. Also where
// the game looks for its server host.
#include "engine/core/Log.h"
#include "engine/net/ChildProcess.h"
#include "engine/net/MasterServerClient.h"
#include "engine/net/NetPeer.h"
#include "game/online/GameServerHost.h"
#include "game/online/LocalServer.h"
#include "game/online/OnlineConstants.h"
#include "tests/net/FreePort.h"
#include "tests/net/NetLoop.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine::net;
using nettest::PumpUntil;
using nettest::FreePort;
using online::LocalServer;

namespace {

LocalServer::Ports TestPorts() { return {FreePort(), FreePort(), FreePort()}; }

TEST(ServerProcess, TheGameStartsItsOwnServerAndASecondGameSharesIt) {
    TempDataFolder data;
    engine::LogCapture log;
    LocalServer::Ports ports = TestPorts();
    LocalServer first;
    first.executable = ROADMERE_SERVER_EXE;
    EXPECT_EQ(first.EnsureRunning("127.0.0.1", ports), LocalServer::Outcome::Started);
    EXPECT_TRUE(first.StartedHere());
    EXPECT_TRUE(std::filesystem::is_directory(data.File("server")));

    LocalServer second;
    second.executable = ROADMERE_SERVER_EXE;
    EXPECT_EQ(second.EnsureRunning("127.0.0.1", ports), LocalServer::Outcome::AlreadyRunning);
    EXPECT_FALSE(second.StartedHere());
    EXPECT_TRUE(log.Contains("online: using the game server already running on this machine"));

    // Two game peers find each other through it.
    NetPeer host, guest;
    // Each side has a link of its own to the master server, as two separate games would.
    MasterServerClient hostLink, guestLink;
    hostLink.SetAddress("127.0.0.1", ports.master);
    guestLink.SetAddress("127.0.0.1", ports.master);
    bool registered = false, listed = false;
    // Or-ing keeps the flag set once the event was seen, so a later event of another kind cannot
    // clear it before the pump's condition looks.
    hostLink.onEvent = [&](MasterEvent e) { registered |= e == MasterEvent::RegistrationSucceeded; };
    guestLink.onEvent = [&](MasterEvent e) { listed |= e == MasterEvent::HostListReceived; };
    ASSERT_EQ(host.InitializeServer(5, 0, false, "127.0.0.1"), InitResult::Ok);
    hostLink.RegisterHost(host, online::kGameType, "garage night");
    // PumpUntil is handed only the peers, so the two master links are serviced through this
    // callback; without it neither awaited event would arrive.
    auto service = [&] {
        hostLink.Service();
        guestLink.Service();
    };
    ASSERT_TRUE(PumpUntil({&host}, [&] { return registered; }, 10, service));
    // Asked for only after the registration is confirmed, so the one reply has to contain the
    // host.
    guestLink.RequestHostList(online::kGameType);
    ASSERT_TRUE(PumpUntil({&host}, [&] { return listed; }, 10, service));
    // The list is read again on the next line, so the test relies on PollHostList leaving its
    // entries in place.
    ASSERT_EQ(guestLink.PollHostList().size(), 1u);
    ASSERT_EQ(guest.Connect(guestLink.PollHostList()[0]), ConnectError::None);
    ASSERT_TRUE(PumpUntil({&host, &guest}, [&] { return guest.IsClient(); }, 10, service));

    // The process belongs to the LocalServer that started it, so stopping it here ends the server
    // for the second game too, and the master port must then go quiet.
    first.Stop();
    EXPECT_FALSE(first.StartedHere());
    EXPECT_TRUE(log.Contains("online: stopped the local game server (0)")); // clean exit on SIGTERM
    EXPECT_FALSE(MasterServerAnswers("127.0.0.1", ports.master, 0.3));
}

TEST(ServerProcess, ARemoteServerHostIsNeverStartedHere) {
    LocalServer s;
    s.executable = ROADMERE_SERVER_EXE;
    // The address is from a range reserved for documentation. A usable executable is set, so it is
    // the address alone that must lead to Remote.
    EXPECT_EQ(s.EnsureRunning("192.0.2.10", TestPorts()), LocalServer::Outcome::Remote);
    EXPECT_FALSE(s.StartedHere());
}

TEST(ServerProcess, HostsNoticeAKilledServerAndRegisterAgainAfterItsRestart) {
    TempDataFolder data;
    LocalServer::Ports ports = TestPorts();
    // Kept in a variable because the restart below uses the same arguments: the new process gets
    // the same ports and the same data folder as the killed one.
    std::vector<std::string> args{"--data", data.Path(), "--bind", "127.0.0.1", "--master-port",
                                  std::to_string(ports.master), "--nat-port", std::to_string(ports.nat),
                                  "--web-port", std::to_string(ports.web)};
    ChildProcess server;
    ASSERT_TRUE(server.Start(ROADMERE_SERVER_EXE, args));
    // A successful Start only means that the process exists. The test polls until the master port
    // answers, or the registration could go out before anyone listens.
    ASSERT_TRUE(PumpUntil({}, [&] { return MasterServerAnswers("127.0.0.1", ports.master, 0.1); }, 10));

    NetPeer host;
    MasterServerClient link;
    // A killed server sends no goodbye, so the link can only notice by silence. One second of it
    // falls well inside the ten-second wait below.
    link.lostConnectionSeconds = 1;
    link.SetAddress("127.0.0.1", ports.master);
    // Counters, not flags: the second registration must be told apart from the first, and the loss
    // must be reported once by the time the wait ends.
    int succeeded = 0, lost = 0;
    link.onEvent = [&](MasterEvent e) { succeeded += e == MasterEvent::RegistrationSucceeded; };
    link.onFailedToConnect = [&](ConnectError) { ++lost; };
    ASSERT_EQ(host.InitializeServer(5, 0, false, "127.0.0.1"), InitResult::Ok);
    link.RegisterHost(host, online::kGameType, "before");
    ASSERT_TRUE(PumpUntil({&host}, [&] { return succeeded == 1; }, 10, [&] { link.Service(); }));
    EXPECT_TRUE(link.IsRegistered());

    server.Kill();
    ASSERT_TRUE(PumpUntil({&host}, [&] { return lost == 1; }, 10, [&] { link.Service(); }));
    EXPECT_FALSE(link.IsRegistered());

    ASSERT_TRUE(server.Start(ROADMERE_SERVER_EXE, args));
    ASSERT_TRUE(PumpUntil({}, [&] { return MasterServerAnswers("127.0.0.1", ports.master, 0.1); }, 10));
    // The test registers again itself once the server is back. The new name shows that the entry
    // listed later comes from this call and not from the one before the kill.
    link.RegisterHost(host, online::kGameType, "after");
    ASSERT_TRUE(PumpUntil({&host}, [&] { return succeeded == 2; }, 10, [&] { link.Service(); }));

    MasterServerClient viewer;
    viewer.SetAddress("127.0.0.1", ports.master);
    bool listed = false;
    viewer.onEvent = [&](MasterEvent e) { listed |= e == MasterEvent::HostListReceived; };
    viewer.RequestHostList(online::kGameType);
    ASSERT_TRUE(PumpUntil({&host}, [&] { return listed; }, 10, [&] {
        link.Service();
        viewer.Service();
    }));
    // Exactly one entry: nothing of "before" may come back from the data folder that both runs
    // share.
    ASSERT_EQ(viewer.PollHostList().size(), 1u);
    EXPECT_EQ(viewer.PollHostList()[0].gameName, "after");
    EXPECT_EQ(server.Stop(), 0);
}

TEST(GameServerHost, ComesFromTheEnvironmentThenTheSettingsFileThenThisMachine) {
    struct Case {
        const char* env;      // nullptr: unset
        const char* settings; // services.json, nullptr: none
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, "127.0.0.1"},
        {"games.example.net", R"({"gameServerHost": "other.example.net"})", "games.example.net"},
        {nullptr, R"({"gameServerHost": "other.example.net"})", "other.example.net"},
        {nullptr, R"({"gameServerHost": 12})", "127.0.0.1"},
        {nullptr, R"({"gameServerHost": "bad host/name"})", "127.0.0.1"},
        {"", R"({"gameServerHost": "10.0.0.2"})", "10.0.0.2"},
    };
    for (const Case& c : cases) {
        TempDataFolder data;
        if (c.settings) std::ofstream(data.File("services.json")) << c.settings;
        if (c.env) setenv("ROADMERE_SERVER", c.env, 1);
        else unsetenv("ROADMERE_SERVER");
        EXPECT_EQ(online::GameServerHost(), c.expected) << (c.settings ? c.settings : "no file");
        // The environment belongs to the whole process, so the variable is removed again before
        // other tests run.
        unsetenv("ROADMERE_SERVER");
    }
    EXPECT_TRUE(online::IsLocalHost("localhost"));
    EXPECT_FALSE(online::IsLocalHost("10.0.0.2"));
}

} // namespace
