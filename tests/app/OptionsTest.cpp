/*
 * Checks the command line reader through a helper that builds argv from a list of words. Accepted
 * lines are judged by the fields of the returned options, refused ones by an empty result and a
 * message in the error string.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a program name first, as argument 0 is not an option. The words are literals behind a cast,
// so the parser must not write to them.
std::optional<app::Options> Parse(std::vector<const char*> args, std::string& error) {
    args.insert(args.begin(), "roadmere");
    return app::ParseOptions(int(args.size()), const_cast<char**>(args.data()), error);
}

} // namespace

TEST(Options, PlayAndListControls) {
    std::string error;
    auto o = Parse({"--play", "s.txt", "--frames", "10", "--data", "/tmp/d"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->play, "s.txt");
    EXPECT_FALSE(o->listControls);
    o = Parse({"--list-controls", "--scene", "city"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->listControls);
    EXPECT_TRUE(o->play.empty());

    struct Bad {
        std::vector<const char*> args;
        const char* says;
    } bad[] = {
        {{"--play"}, "--play needs a value"},
        {{"--list-controls", "--play", "s.txt"}, "do not go together"},
        {{"--play", "s.txt", "--list-controls"}, "do not go together"},
    };
    for (const Bad& b : bad) {
        // One string serves all rows, so a message left from the row before could pass for this
        // one.
        error.clear();
        EXPECT_FALSE(Parse(b.args, error));
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}

TEST(Options, AutoplayTakesAnOptionalCount) {
    struct Case {
        std::vector<const char*> args;
        // 0 without an autoplay option, 1 when it has no count.
        int races;
        bool realtime;
        const char* rest; // what follows is still read: the --data value
    } cases[] = {
        {{"--autoplay", "--data", "/tmp/d"}, 1, false, "/tmp/d"},
        {{"--autoplay", "3", "--data", "/tmp/d"}, 3, false, "/tmp/d"},
        {{"--autoplay-realtime", "--data", "/tmp/d"}, 1, true, "/tmp/d"},
        {{"--autoplay", "2", "--autoplay-realtime", "--data", "/tmp/d"}, 2, true, "/tmp/d"},
        {{"--data", "/tmp/d"}, 0, false, "/tmp/d"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto o = Parse(c.args, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->autoplay, c.races) << c.args[0];
        EXPECT_EQ(o->autoplayRealtime, c.realtime) << c.args[0];
        EXPECT_EQ(o->dataDir, c.rest);
    }
    // A count of 0 or a word is refused rather than taken as the default 1. Autoplay also excludes
    // a script and the control list.
    for (std::vector<const char*> bad : {std::vector<const char*>{"--autoplay", "0"}, {"--autoplay", "two"},
                                         {"--autoplay", "--play", "s.txt"}, {"--list-controls", "--autoplay"}}) {
        std::string error;
        EXPECT_FALSE(Parse(bad, error)) << bad[1];
        EXPECT_FALSE(error.empty());
    }
}
