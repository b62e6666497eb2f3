/*
 * Sends messages through the service and compares each answer with the expected text or refusal
 * code, then checks that the store holds just the accepted ones, in order.
 */
#include "ServiceRig.h"

#include <string>
#include <vector>

using namespace webtest;

namespace {

struct MessagesTest : ServiceRig {};

} // namespace

TEST_P(MessagesTest, AnswersAndWhatIsShown) {
    struct Case {
        std::string message;
        std::string answer;
    };
    // Length is counted in characters after trimming, so 200 letters between four spaces still
    // pass. Angle brackets come back as their full-width forms. An ideographic full stop makes a
    // link as a dot does, while dots inside numbers are let through.
    const std::vector<Case> cases = {
        {"hello", "okhello"},
        {"   trimmed  ", "oktrimmed"},
        {"<color=#f00><b>big</b></color>", "ok＜color=#f00＞＜b＞big＜/b＞＜/color＞"},
        {"a < b > c", "ok" "a ＜ b ＞ c"},
        {Repeat("好", 200), "ok" + Repeat("好", 200)},   // 600 bytes, 200 characters
        {"  " + Repeat("z", 200) + "  ", "ok" + Repeat("z", 200)},
        {Repeat("好", 201), "1"},
        {Repeat("z", 201), "1"},
        {"this has a BadWord in it", "2"},
        {"里面有坏词的消息", "2"},
        {"visit www.example.org", "2"},
        {"see http://x", "2"},
        {"go to cheap-coins.com now", "2"},
        {"cheap。cn", "2"},
        {"3.14 is pi, v1.2 out", "ok3.14 is pi, v1.2 out"},
        {"   ", "400"},
        {"bad \xC3\x28 utf8", "400"},
    };
    const auto sender = Guid(1);
    std::vector<std::string> shown;
    for (const auto& c : cases) {
        const auto answer = Send(sender, c.message);
        EXPECT_EQ(answer, c.answer) << "message \"" << c.message << "\"";
        // What follows "ok" is the text as shown, which is collected here for the comparison with
        // the store.
        if (answer.rfind("ok", 0) == 0) shown.push_back(answer.substr(2));
        else EXPECT_LE(answer.size(), 3u);
    }
    EXPECT_EQ(storage->MessagesOf(sender), shown) << "every accepted message is stored as shown";
}

INSTANTIATE_TEST_SUITE_P(Stores, MessagesTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);
