/*
 * Checks how player names are registered and looked up: the length and character rules, clashes
 * between names, malformed lookups and simultaneous claims. Most tests register through the rig
 * and then look the guid up, because the lookup shows what was really stored. Note that "ok" means
 * success from a registration but "no name yet" from a lookup. The suite runs once for each
 * storage backend.
 */
#include "ServiceRig.h"

#include <string>
#include <thread>
#include <vector>

using namespace webtest;

namespace {

struct NamesTest : ServiceRig {};

} // namespace

TEST_P(NamesTest, LookupAndRegistrationAnswers) {
    const auto a = Guid(1);
    EXPECT_EQ(GetName(a), "ok") << "no name yet";
    EXPECT_EQ(Register(a, "RaceKing"), "ok");
    EXPECT_EQ(GetName(a), "RaceKing");
    EXPECT_EQ(Register(a, "RaceKing"), "ok") << "the same name again is still this player's";
    // Code 3 covers both a player who already has another name and a name that someone else holds.
    EXPECT_EQ(Register(a, "OtherName"), "3") << "one name per player";
    EXPECT_EQ(GetName(a), "RaceKing");
    EXPECT_EQ(Register(Guid(2), "RaceKing"), "3");
    EXPECT_EQ(GetName(Guid(2)), "ok") << "a refused registration stores nothing";
}

TEST_P(NamesTest, LengthAndContentRules) {
    struct Case {
        std::string name;
        std::string answer;
        std::string stored; // what the lookup gives afterwards, when registered
    };
    // Names of 4 to 25 characters pass, counted after trimming and not in bytes. The refusals for
    // content are at least 4 characters long, so the length rule can't answer for them. The
    // zero-width case splits its literal because a hex escape would otherwise swallow the "cd"
    // that follows.
    const std::vector<Case> cases = {
        {"abc", "1", ""},
        {"abcd", "ok", "abcd"},
        {"   abc   ", "1", ""},                       // 3 once trimmed
        {"  spaced name  ", "ok", "spaced name"},     // trimmed, inner space kept
        {Repeat("x", 25), "ok", Repeat("x", 25)},
        {Repeat("y", 26), "1", ""},
        {"赛车手", "1", ""},                            // 3 characters, 9 bytes
        {"赛车高手", "ok", "赛车高手"},
        {Repeat("龙", 25), "ok", Repeat("龙", 25)},    // 75 bytes, 25 characters
        {Repeat("虎", 26), "1", ""},
        {"Ab_C-d9", "ok", "Ab_C-d9"},
        {"Ärger Öl", "ok", "Ärger Öl"},
        {"abc!", "2", ""},
        {"ab<b>x", "2", ""},
        {"a\tbcd", "2", ""},
        {"ab\xE2\x80\x8B" "cd", "2", ""},              // zero-width space inside
        {"abc\xF0\x9F\x98\x80", "2", ""},             // emoji
        {"abc\xFF\xFE", "2", ""},                     // not UTF-8
        {"", "1", ""},
    };
    int n = 100;
    for (const auto& c : cases) {
        // A new guid for each case keeps the rule of one name per player from turning a later
        // answer into 3.
        const auto guid = Guid(++n);
        EXPECT_EQ(Register(guid, c.name), c.answer) << "name \"" << c.name << "\"";
        EXPECT_EQ(GetName(guid), c.answer == "ok" ? c.stored : "ok") << "name \"" << c.name << "\"";
    }
}

TEST_P(NamesTest, NamesClashWithoutRegardToCaseAndSurroundingSpaces) {
    ASSERT_EQ(Register(Guid(1), "RaceKing"), "ok");
    ASSERT_EQ(Register(Guid(2), "Ärger"), "ok");
    ASSERT_EQ(Register(Guid(3), "赛车高手"), "ok");
    int n = 10;
    // The third entry starts with an ideographic space (U+3000), which is trimmed like a plain
    // one. Case is ignored beyond ASCII too, as the two spellings with Ä show.
    for (const std::string clash : {"raceking", " RACEKING ", "\xE3\x80\x80racEKing", "ärger", "ÄRGER", " 赛车高手"}) {
        EXPECT_EQ(Register(Guid(++n), clash), "3") << clash;
    }
    EXPECT_EQ(Register(Guid(20), "RaceKing2"), "ok") << "only whole names clash";
}

TEST_P(NamesTest, EveryLookupRefusalIsShortAndNeverOk) {
    // A longer answer would become the player's name in the game.
    ASSERT_EQ(Register(Guid(1), "RaceKing"), "ok");
    // The bodies cover a bad, missing, repeated or zero-byte guid and a missing or wrong marker
    // field.
    const std::vector<std::string> bodies = {
        "get_name=get_name&guid=not-a-guid",
        "get_name=get_name",
        "guid=" + Guid(1),
        "get_name=other&guid=" + Guid(1),
        "get_name=get_name&guid=" + Guid(1) + "&guid=" + Guid(2),
        "get_name=get_name&guid=%00",
        "%zz%&&==",
        "",
    };
    for (const auto& body : bodies) {
        const auto answer = Post("/roadmere/get_name.php", body).text;
        EXPECT_LE(answer.size(), 3u) << body;
        EXPECT_NE(answer, "ok") << body;
    }
}

TEST_P(NamesTest, ConcurrentClaimsOnOneNameLeaveOneHolder) {
    // Sized up front so that each thread writes only its own element and needs no lock; the
    // answers are read after all threads have joined.
    std::vector<std::string> answers(16);
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i)
        threads.emplace_back([&, i] { answers[i] = Register(Guid(500 + i), i % 2 ? "samename" : "SameName"); });
    for (auto& t : threads) t.join();
    int holders = 0;
    for (int i = 0; i < 16; ++i) {
        EXPECT_TRUE(answers[i] == "ok" || answers[i] == "3") << answers[i];
        if (answers[i] == "ok") {
            ++holders;
            EXPECT_NE(GetName(Guid(500 + i)), "ok");
        } else {
            // A loser's lookup must still say that it has no name, so a lost race may leave no
            // partial record.
            EXPECT_EQ(GetName(Guid(500 + i)), "ok");
        }
    }
    EXPECT_EQ(holders, 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, NamesTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);
