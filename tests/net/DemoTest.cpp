// Two game processes on one machine find each other through a game server the first one starts,
// connect, and exchange calls and streams.
#include "engine/net/ChildProcess.h"
#include "tests/net/FreePort.h"
#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

std::string FreePort() { return std::to_string(nettest::FreePort()); }

TEST(NetDemo, TwoGameProcessesMeetThroughTheLocalServer) {
    TempDataFolder hostData("netdemo-host"), joinData("netdemo-join");
    unsetenv("ROADMERE_DATA"); // each process gets its own folder by --data
    unsetenv("ROADMERE_SERVER");
    std::vector<std::string> common{"--name", "demo night", "--seconds", "5", "--master-port", FreePort(),
                                    "--nat-port", FreePort(), "--web-port", FreePort()};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), common.begin(), common.end());
        return extra;
    };
    engine::net::ChildProcess host, join;
    ASSERT_TRUE(host.Start(ROADMERE_NETDEMO_EXE,
                           with({"--role", "host", "--data", hostData.Path(), "--game-port", FreePort()})));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(join.Start(ROADMERE_NETDEMO_EXE, with({"--role", "join", "--data", joinData.Path()})));
    EXPECT_EQ(join.Wait(20), 0);
    EXPECT_EQ(host.Wait(20), 0);
}

} // namespace
