/*
 * Checks, over both stores, that spam reports by three different players within a day block the
 * named sender for a day. Each test starts with a registered spammer, files reports through Spam
 * and mostly reads the effect from Send, which answers "ok" followed by the message, or "2" while
 * the sender is blocked.
 */
#include "ServiceRig.h"

using namespace webtest;

namespace {

struct SpamTest : ServiceRig {
    const std::string spammer = Guid(1);
    void SetUp() override {
        // The base SetUp must come first, because registering needs the running service.
        ServiceRig::SetUp();
        ASSERT_EQ(Register(spammer, "Spammer"), "ok");
    }
};

} // namespace

TEST_P(SpamTest, ThreeReportersBlockTheSenderForADay) {
    EXPECT_EQ(Spam(Guid(10), "Spammer", "buy coins"), "ok");
    EXPECT_EQ(Spam(Guid(11), " spammer ", "buy coins"), "ok") << "the name is matched like a registration";
    EXPECT_EQ(Send(spammer, "still here"), "okstill here") << "two reporters are not enough";
    EXPECT_EQ(Spam(Guid(12), "SPAMMER", "buy coins"), "ok");
    EXPECT_EQ(Send(spammer, "hello"), "2") << "blocked after the third reporter";
    EXPECT_EQ(Send(Guid(10), "hello"), "okhello") << "only the reported player is blocked";

    StartService(RoomyOptions()); // the block is kept in the store
    EXPECT_EQ(Send(spammer, "hello"), "2");
    // The clock has not moved since the third report, so this is ten seconds before the block
    // ends; the later step of 20 lands ten seconds after it.
    now = now + web::WebService::day - 10;
    EXPECT_EQ(Send(spammer, "hello"), "2");
    now = now + 20;
    EXPECT_EQ(Send(spammer, "back"), "okback") << "the block lasts one day";
}

TEST_P(SpamTest, OnlyDifferentReportersWithinADayCount) {
    // Five reports by one player count as one reporter. With Guid(11) at 12 hours that makes two,
    // and the spammer's own report adds none. At 25 hours the first reports have expired, so
    // Guid(11) and Guid(12) make two again, and Guid(13) is the third.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Spam(Guid(10), "Spammer", "x"), "ok");
    now = now + 12 * 3600;
    EXPECT_EQ(Spam(Guid(11), "Spammer", "x"), "ok");
    EXPECT_EQ(Spam(spammer, "Spammer", "x"), "ok");
    EXPECT_EQ(Send(spammer, "hi"), "okhi") << "one player reporting many times, or oneself, does not count";
    now = now + 13 * 3600; // the first reports are now more than a day old
    EXPECT_EQ(Spam(Guid(12), "Spammer", "x"), "ok");
    EXPECT_EQ(Send(spammer, "hi"), "okhi");
    EXPECT_EQ(Spam(Guid(13), "Spammer", "x"), "ok");
    EXPECT_EQ(Send(spammer, "hi"), "2");
}

TEST_P(SpamTest, ReportsAreStoredAndRefusalsAreShort) {
    EXPECT_EQ(Spam(Guid(10), "Nobody Here", "text"), "ok") << "a report on an unknown name is kept too";
    EXPECT_EQ(Spam("not-a-guid", "Spammer", "x"), "400");
    // The first form lacks the message field and the second has a wrong value in its `spam` field;
    // both are refused like a malformed id.
    EXPECT_EQ(Post("/roadmere/spam.php", "spam=spam&guid_sender=" + Guid(10) + "&name=Spammer").text, "400");
    EXPECT_EQ(Post("/roadmere/spam.php", "spam=nope&guid_sender=" + Guid(10) + "&name=Spammer&message=x").text, "400");
    // Neither the refused forms nor the report on an unknown name may count against the spammer.
    EXPECT_EQ(storage->ReportersOf(spammer, 0), 0);
    EXPECT_EQ(Spam(Guid(10), "Spammer", "x"), "ok");
    EXPECT_EQ(storage->ReportersOf(spammer, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, SpamTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);
