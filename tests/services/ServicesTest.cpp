#include "engine/core/Runtime.h"
#include "engine/services/Publisher.h"
#include "engine/services/SignIn.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

TEST(Publisher, RewardVideoReportsOnceAfterItsOverlay) {
    Publisher::ResetForTests();
    Runtime rt;
    int rewards = 0;
    Publisher::PrepareRewardVideo();
    ASSERT_TRUE(Publisher::IsRewardVideoReady());
    Publisher::ShowRewardVideo("car", [&] { ++rewards; });
    EXPECT_EQ(rewards, 0) << "the reward comes after the video, not during the call";
    EXPECT_TRUE(Publisher::IsShowingAd());
    // Sixty frames of 1/60 s make one second: the overlay outlasts this batch and is gone by the
    // end of the next, at two seconds.
    rt.StepFrames(60, 1 / 60.f);
    EXPECT_EQ(rewards, 0) << "the overlay is still up after one second";
    rt.StepFrames(60, 1 / 60.f);
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(Publisher::IsShowingAd());
    rt.StepFrames(120, 1 / 60.f);
    EXPECT_EQ(rewards, 1);

    Publisher::SetImmediate(true);
    Publisher::ShowRewardVideo("car", [&] { ++rewards; });
    rt.Step(1 / 60.f);
    EXPECT_EQ(rewards, 2);
    EXPECT_EQ(Publisher::Recorded().rewardVideosShown, 2);
}

TEST(Publisher, RemoteSwitchComesFromTheEnvironment) {
    Publisher::ResetForTests();
    setenv("ROADMERE_SWITCH_400", "1,extra", 1);
    EXPECT_EQ(Publisher::RemoteSwitch("400"), (std::vector<std::string>{"1", "extra"}));
    // The variable is removed first, so that the value set in code is the one read.
    unsetenv("ROADMERE_SWITCH_400");
    Publisher::SetRemoteSwitch("400", {"0"});
    EXPECT_EQ(Publisher::RemoteSwitch("400"), std::vector<std::string>{"0"});
}

TEST(SignIn, AnswersOnALaterFrameAndCanBeMadeToFail) {
    SignIn::ResetForTests();
    Runtime rt;
    int answers = 0;
    bool last = true;
    SignIn::SetFailForTests(true);
    SignIn::Authenticate([&](bool ok) {
        ++answers;
        last = ok;
    });
    EXPECT_EQ(answers, 0);
    rt.Step(1 / 60.f);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(last);
    EXPECT_FALSE(SignIn::IsAuthenticated());
    SignIn::SetFailForTests(false);
    SignIn::Authenticate([&](bool ok) { last = ok; });
    rt.Step(1 / 60.f);
    EXPECT_TRUE(last);
    EXPECT_TRUE(SignIn::IsAuthenticated());
}
