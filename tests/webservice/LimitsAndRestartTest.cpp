/*
 * Checks that each endpoint's request limits hold per player and per address, and that registered
 * names outlive a restart of the service. The limit test starts the service anew with tight limits
 * for one endpoint at a time and moves the rig's clock by hand instead of waiting. The restart
 * test fills the store, calls StartService again and reads the names back.
 */
#include "ServiceRig.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

using namespace webtest;

namespace {

struct LimitsAndRestartTest : ServiceRig {};

// Member pointers pick the two limits to tighten, so one loop can serve four endpoints. The
// attempt number lets ask vary the name or message from call to call.
struct Endpoint {
    const char* what;
    web::Rate web::Limits::*perGuid;
    web::Rate web::Limits::*perAddress;
    std::function<std::string(LimitsAndRestartTest&, const std::string& guid, int attempt)> ask;
};

} // namespace

TEST_P(LimitsAndRestartTest, PerGuidAndPerAddressLimits) {
    const std::vector<Endpoint> endpoints = {
        {"lookup", &web::Limits::nameLookupPerGuid, &web::Limits::nameLookupPerAddress,
         [](auto& t, const std::string& g, int) { return t.GetName(g); }},
        {"register", &web::Limits::registerPerGuid, &web::Limits::registerPerAddress,
         [](auto& t, const std::string& g, int i) { return t.Register(g, "Name" + std::to_string(i)); }},
        {"message", &web::Limits::messagePerGuid, &web::Limits::messagePerAddress,
         [](auto& t, const std::string& g, int i) { return t.Send(g, "m" + std::to_string(i)); }},
        {"report", &web::Limits::reportPerGuid, &web::Limits::reportPerAddress,
         [](auto& t, const std::string& g, int) { return t.Spam(g, "Somebody", "x"); }},
    };
    for (const auto& e : endpoints) {
        auto options = RoomyOptions();
        options.limits.*(e.perGuid) = web::Rate{3, 60};
        // The address allowance must be wide enough to outlast the first player's six requests,
        // and slow enough not to refill: 20 seconds give back 8 * 20 / 3600, about 0.04 of a
        // request.
        options.limits.*(e.perAddress) = web::Rate{8, 3600};
        StartService(options);
        int attempt = 0;
        const auto a = Guid(1000 + attempt);
        // Any answer but 429 will do: a second registration by the same player gets 3, yet it
        // still counts as a request.
        for (int i = 0; i < 3; ++i) EXPECT_NE(e.ask(*this, a, ++attempt), "429") << e.what << " " << i;
        EXPECT_EQ(e.ask(*this, a, ++attempt), "429") << e.what << ": the fourth in a minute from one player";
        // Three requests per 60 seconds come back at one per 20 seconds, so exactly one more
        // passes and the next is refused.
        now = now + 20; // one request's worth refilled
        EXPECT_NE(e.ask(*this, a, ++attempt), "429") << e.what;
        EXPECT_EQ(e.ask(*this, a, ++attempt), "429") << e.what;
        // Other players behind the same address share its allowance: 6 of 8 are spent
        // (refused requests count too).
        EXPECT_NE(e.ask(*this, Guid(2000), ++attempt), "429") << e.what;
        EXPECT_NE(e.ask(*this, Guid(2001), ++attempt), "429") << e.what;
        EXPECT_EQ(e.ask(*this, Guid(2002), ++attempt), "429") << e.what << ": the address is spent";
    }
}

TEST_P(LimitsAndRestartTest, ARestartKeepsEveryName) {
    for (int i = 0; i < 40; ++i) ASSERT_EQ(Register(Guid(i), "Player " + std::to_string(i)), "ok");
    ASSERT_EQ(Register(Guid(40), "玩家四十号"), "ok");
    StartService(RoomyOptions());
    for (int i = 0; i < 40; ++i) EXPECT_EQ(GetName(Guid(i)), "Player " + std::to_string(i));
    EXPECT_EQ(GetName(Guid(40)), "玩家四十号");
    // The name differs from "Player 7" only in case. On the next line the name is free, but guid 7
    // already holds one.
    EXPECT_EQ(Register(Guid(41), "player 7"), "3") << "uniqueness survives too";
    EXPECT_EQ(Register(Guid(7), "Another One"), "3");
    // WAL mode is recorded in the database file, so a separate connection can see what the service
    // has set.
    if (GetParam() == Backend::Sqlite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(SqliteFile().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
        // The column text belongs to the statement, so it is compared before this call; closing
        // with the statement still open would fail as busy.
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, LimitsAndRestartTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);
