#pragma once
// The master server and the facilitator on ephemeral loopback ports, serviced in the test's
// own loop alongside the peers.
#include "server/master/MasterServer.h"
#include "server/nat/NatFacilitator.h"

#include <gtest/gtest.h>

namespace nettest {

struct LocalServers {
    server::MasterServer master;
    server::NatFacilitator nat;

    explicit LocalServers(std::size_t maxConnections = 64, int messagesPerSecond = 50) {
        server::MasterServer::Options mo;
        mo.bind = "127.0.0.1";
        mo.port = 0;
        mo.maxConnections = maxConnections;
        mo.messagesPerSecond = messagesPerSecond;
        server::NatFacilitator::Options no;
        no.bind = "127.0.0.1";
        no.port = 0;
        EXPECT_TRUE(master.Start(mo));
        EXPECT_TRUE(nat.Start(no));
    }
    void Poll() {
        master.Poll(0);
        nat.Poll(0);
    }
};

} // namespace nettest
