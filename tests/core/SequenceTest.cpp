/*
 * Drives coroutine sequences through a Runtime one frame at a time and checks when each wait ends.
 * A sequence belongs to the component that starts it: it runs at once to its first wait, then goes
 * on in later frames until it returns or its owner is destroyed or deactivated. Host logs its
 * progress, so the first test can read the order and the frames back.
 */
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Host : Component {
    std::vector<std::string> log;
    bool flag = false;

    Sequence Inner() {
        log.push_back("inner start");
        co_await NextFrame();
        log.push_back("inner end");
    }

    Sequence Steps() {
        log.push_back("start " + std::to_string(Time::FrameCount()));
        co_await NextFrame();
        log.push_back("next " + std::to_string(Time::FrameCount()));
        co_await Seconds(0.5);
        log.push_back("seconds " + std::to_string(Time::FrameCount()));
        co_await Until([this] { return flag; });
        log.push_back("until " + std::to_string(Time::FrameCount()));
        co_await Inner();
        log.push_back("after inner " + std::to_string(Time::FrameCount()));
        co_await EndOfFrame();
        log.push_back("end of frame " + std::to_string(Time::FrameCount()));
    }
};

} // namespace

TEST(Sequences, StepsResumeOnTheRightFrames) {
    Runtime rt;
    auto* h = Object::Create("h")->AddComponent<Host>();
    rt.Step(0.1f); // frame 1
    h->StartSequence(h->Steps());
    EXPECT_EQ(h->log.back(), "start 1") << "runs at once up to its first wait";
    rt.Step(0.1f); // frame 2
    EXPECT_EQ(h->log.back(), "next 2");
    rt.StepFrames(4, 0.1f); // frames 3..6: 0.4 s
    EXPECT_EQ(h->log.back(), "next 2");
    rt.Step(0.1f); // frame 7: 0.5 s passed
    EXPECT_EQ(h->log.back(), "seconds 7");
    // The flag is still false, so frames 8 to 10 leave the sequence in its Until wait.
    rt.StepFrames(3, 0.1f);
    EXPECT_EQ(h->log.back(), "seconds 7");
    h->flag = true;
    rt.Step(0.1f); // frame 11
    // Frame 11 logs "until 11" and then enters Inner without a wait, so Inner's line is the last.
    EXPECT_EQ(h->log.back(), "inner start");
    rt.Step(0.1f); // frame 12
    ASSERT_GE(h->log.size(), 3u);
    EXPECT_EQ(h->log[h->log.size() - 3], "inner end");
    EXPECT_EQ(h->log[h->log.size() - 2], "after inner 12") << "the awaiting sequence goes on at once";
    EXPECT_EQ(h->log.back(), "end of frame 12") << "end of frame is the same frame";
}

TEST(Sequences, EndWithTheirOwner) {
    Runtime rt;
    int steps = 0;
    struct Ticker : Component {
        int* steps = nullptr;
        Sequence Tick() {
            for (;;) {
                ++*steps;
                co_await NextFrame();
            }
        }
    };
    Object* o = Object::Create("o");
    auto* t = o->AddComponent<Ticker>();
    // Must be set before StartSequence, which runs Tick at once and writes through the pointer.
    t->steps = &steps;
    t->StartSequence(t->Tick());
    rt.StepFrames(3);
    // One step from the start and one for each of three frames.
    EXPECT_EQ(steps, 4);
    Object::Destroy(o);
    rt.StepFrames(3);
    EXPECT_EQ(steps, 5) << "one more resume in the frame of the destroy, then none";

    // deactivating the object stops them too
    Object* p = Object::Create("p");
    auto* t2 = p->AddComponent<Ticker>();
    int s2 = 0;
    t2->steps = &s2;
    t2->StartSequence(t2->Tick());
    p->SetActive(false);
    p->SetActive(true);
    rt.StepFrames(3);
    // Only the step from StartSequence counts; activating the object again does not revive the
    // sequence.
    EXPECT_EQ(s2, 1);
}

TEST(Sequences, AwaitAnAsynchronousSceneLoad) {
    Runtime rt;
    SceneManager::Register("target", [](Scene&) {});
    struct Loader : Component {
        bool done = false;
        Sequence Load() {
            auto op = SceneManager::LoadSceneAsync("target");
            co_await Await(op);
            done = true;
        }
    };
    Object* o = Object::Create("loader");
    // The load replaces the active scene, and a loader that went with it would end its sequence
    // before `done` is set.
    Object::DontDestroyOnLoad(o);
    auto* l = o->AddComponent<Loader>();
    l->StartSequence(l->Load());
    EXPECT_TRUE(rt.StepUntil([&] { return l->done; }, 10));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "target");
}
