/*
 * Feeds the web service SQL fragments, oversized bodies and broken forms, and checks that it
 * refuses them with short codes or keeps them as plain text. Requests go in through the rig's
 * helpers, and the tests then read names and stored messages back to see that a refusal left
 * nothing behind. The suite runs against both the SQLite and the Postgres store.
 */
#include "ServiceRig.h"

#include <string>
#include <vector>

using namespace webtest;

namespace {

struct HostileInputTest : ServiceRig {};

// The first test compares a player's stored messages with this whole list, so an entry must be one
// the service accepts as a message and shows unchanged: no outer spaces, angle brackets or links.
const std::vector<std::string> injections = {
    "'; DROP TABLE names; --",
    "x' OR '1'='1",
    "\"); DELETE FROM messages; --",
    "a-- DROP TABLE names",
    "Robert'); DROP TABLE spam_reports;--",
};

} // namespace

TEST_P(HostileInputTest, SqlInEveryFieldIsJustText) {
    const auto holder = Guid(1);
    ASSERT_EQ(Register(holder, "RaceKing"), "ok");
    int n = 10;
    for (const auto& sql : injections) {
        EXPECT_EQ(GetName(sql), "400") << sql;
        EXPECT_EQ(Register(sql, "SomeName"), "400") << sql;
        EXPECT_EQ(Send(sql, "hi"), "400") << sql;
        EXPECT_EQ(Spam(sql, "RaceKing", "x"), "400") << sql;
        // A player can hold only one name, so each fragment gets a new guid; 11 to 15 stay clear
        // of 1, 2 and 99 used elsewhere in the test.
        const auto guid = Guid(++n);
        const auto answer = Register(guid, sql);
        // A fragment may fail as a name for its length (1) or its characters (2), but one that is
        // accepted must read back unchanged.
        EXPECT_TRUE(answer == "1" || answer == "2" || answer == "ok") << sql << " -> " << answer;
        if (answer == "ok") {
            EXPECT_EQ(GetName(guid), sql) << "stored exactly as sent";
        }
        // Only the prefix is compared, because the reply carries the message itself after "ok".
        EXPECT_EQ(Send(holder, sql).substr(0, 2), "ok") << sql;
        EXPECT_EQ(Spam(Guid(2), sql, sql), "ok") << sql;
    }
    EXPECT_EQ(GetName(holder), "RaceKing") << "every table is still there";
    EXPECT_EQ(storage->MessagesOf(holder), injections);
    // At 22 characters this passes the length rule and is refused for its characters. Guid 99
    // therefore still has no name, and the 3 on the next line comes from RaceKing being taken.
    EXPECT_EQ(Register(Guid(99), "x' OR name_key LIKE '%"), "2");
    EXPECT_EQ(Register(Guid(99), "RaceKing"), "3");
}

TEST_P(HostileInputTest, OversizedBodiesAreRefusedAndTheServiceGoesOn) {
    // The message alone is 65536 or 10485760 bytes, and the fields before it push the body past
    // that.
    for (const std::size_t size : {std::size_t(64) << 10, std::size_t(10) << 20}) {
        const std::string huge = "send_message=send_message&guid=" + Guid(1) + "&message=" + std::string(size, 'a');
        // The form parser has a cap of its own; a body of another type meets only ours.
        const Answer a = Post("/roadmere/send_message.php", huge, size < (1 << 20) ? "text/plain" : "application/x-www-form-urlencoded");
        EXPECT_EQ(a.status, 413) << size;
        EXPECT_EQ(a.text, "413") << size;
    }
    EXPECT_EQ(Send(Guid(1), "after"), "okafter");
    EXPECT_TRUE(storage->MessagesOf(Guid(1)) == std::vector<std::string>{"after"});
}

TEST_P(HostileInputTest, MalformedFormsAndBadGuidsAreRefusedShort) {
    // Two entries are 36 bytes long, just like a hyphenated GUID: the hex digits without hyphens,
    // and twelve Chinese characters of three bytes each. A check of length alone would let them
    // in.
    const std::vector<std::string> badGuids = {
        "", "not-a-guid", "{" + Guid(1) + "}", Guid(1).substr(1), Guid(1) + "0", Guid(1) + " ",
        "g" + Guid(1).substr(1), "0f8fad5bd9cb469fa16570867728950e0000", "玩家玩家玩家玩家玩家玩家",
    };
    for (const auto& g : badGuids) {
        EXPECT_EQ(GetName(g), "400") << g;
        EXPECT_EQ(Register(g, "GoodName"), "400") << g;
        EXPECT_EQ(Send(g, "hi"), "400") << g;
        EXPECT_EQ(Spam(g, "GoodName", "hi"), "400") << g;
    }
    const std::string g = Guid(1);
    struct Case {
        std::string path, body, contentType;
    };
    const std::string form = "application/x-www-form-urlencoded";
    // The binary body passes its length of 4 explicitly, since a string built from the bare
    // literal would end at the leading zero byte.
    const std::vector<Case> cases = {
        {"/roadmere/register.php", "register=register&guid=" + g, form},                  // no name
        {"/roadmere/register.php", "guid=" + g + "&name=GoodName", form},                 // no marker
        {"/roadmere/register.php", "register=register&guid=" + g + "&name=A1b2&name=C3d4", form},
        {"/roadmere/send_message.php", "send_message=x&guid=" + g + "&message=hi", form},
        {"/roadmere/send_message.php", "send_message=send_message&guid=" + g + "&message=hi", "text/plain"},
        {"/roadmere/send_message.php", "send_message&guid&message", form},
        {"/roadmere/send_message.php", "%%%%&&&===", form},
        {"/roadmere/send_message.php", std::string("\0\1\2\xff", 4), form},
        {"/roadmere/spam.php", "spam=spam&guid_sender=" + g, form},
        {"/roadmere/nothing.php", "", form},
    };
    for (const auto& c : cases) {
        const Answer a = Post(c.path, c.body, c.contentType);
        EXPECT_LE(a.text.size(), 3u) << c.path << " " << c.body;
        EXPECT_NE(a.text.substr(0, 2), "ok") << c.path << " " << c.body;
    }
    // A lookup answers "ok" when the guid has no name, so here it proves that the register cases
    // stored nothing.
    EXPECT_EQ(GetName(g), "ok") << "nothing got registered";
    EXPECT_TRUE(storage->MessagesOf(g).empty()) << "nothing got sent";
}

INSTANTIATE_TEST_SUITE_P(Stores, HostileInputTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);
