/*
 * Loads a scene whose first root moves itself out of the scene during its own Awake, and checks
 * that the roots after it are still woken.
 */
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Wakes and leaves its scene for good, as the game shell does.
struct Survivor : Component {
    void Awake() override { Object::DontDestroyOnLoad(GetObject()); }
};
struct Waker : Component {
    bool woke = false;
    void Awake() override { woke = true; }
};

} // namespace

TEST(SceneActivation, EveryRootWakesWhenOneLeavesTheSceneAsItWakes) {
    Runtime rt;
    SceneManager::Register("shellscene", [](Scene& s) {
        s.CreateObject("shell")->AddComponent<Survivor>();
        s.CreateObject("next")->AddComponent<Waker>();
        s.CreateObject("last")->AddComponent<Waker>();
    });
    ASSERT_TRUE(SceneManager::LoadScene("shellscene"));
    // "next" is the one a walk by index would skip once "shell" is gone; "last" shows that waking
    // went on to the end.
    for (const char* name : {"next", "last"}) {
        Object* o = SceneManager::Find(name);
        ASSERT_TRUE(o) << name;
        EXPECT_TRUE(o->GetComponent<Waker>()->woke) << name;
    }
}
