#include "app/Options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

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
        error.clear();
        EXPECT_FALSE(Parse(b.args, error));
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}
