/*
 * Checks four parts of the engine core with no scene running: stored preferences, atomic file
 * writes, injected input and angle math. The preference and file tests first make a data folder of
 * their own, and Preferences::Reload stands in for a restart. Injected keys and touches take
 * effect at the next BeginFrame, so the input test alternates the two. It also resets Input at
 * both ends, because that state is shared by the whole process.
 */
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Preferences.h"
#include "engine/input/Input.h"

#include "tests/support/TempDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {
// The tests below only need a data folder of their own.
struct TempData {
    TempDataFolder folder{"roadmere-core"};
};
} // namespace

TEST(Preferences, SurviveARestartWithTheirTypes) {
    TempData data;
    Preferences::SetInt("carIndex0", 2);
    Preferences::SetFloat("volume", 0.25f);
    Preferences::SetString("savedGameName", "slot");
    Preferences::Reload(); // as if the game started again
    EXPECT_EQ(Preferences::GetInt("carIndex0"), 2);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Preferences::GetString("savedGameName"), "slot");
    // The stored 0.25 would read as 0 if it were truncated, so the default of -1 shows that a
    // value of the wrong type counts as missing.
    EXPECT_EQ(Preferences::GetInt("volume", -1), -1) << "a float is not read as an int";
    EXPECT_EQ(Preferences::GetString("missing", "x"), "x");
    Preferences::DeleteKey("carIndex0");
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("carIndex0"));
}

TEST(Preferences, ABadFileKeepsWhatItCanAndNeverCrashesASave) {
    // The brackets balance, so depth is the only trouble: a parser that recurses once per level
    // could run out of stack here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string deepObjects;
    for (int i = 0; i < 50000; ++i) deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(50000, '}');
    struct Case {
        const char* what;
        std::string file;
        // False where the top level gives no usable object: the bare lists hold no volume, and the
        // cut-off text is dropped whole although it names one.
        bool keepsVolume; // "volume": 3 survives
    };
    const Case cases[] = {
        {"deep lists at the top", deep, false},
        {"deep lists under a key", R"({"volume": 3, "deep": )" + deep + "}", true},
        {"deep objects under a key", R"({"volume": 3, "deep": )" + deepObjects + "}", true},
        {"values of no preference type", R"({"volume": 3, "flag": true, "none": null, "list": [1], "obj": {"a": 1}})", true},
        {"not JSON", R"({"volume": 3,)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempData data;
        std::string path = Files::PersistentDataPath() + "/prefs.json";
        ASSERT_TRUE(Files::WriteAtomic(path, c.file));
        // Capture starts before the first read, because that read is what loads the file and logs
        // the complaint.
        LogCapture log;
        EXPECT_EQ(Preferences::GetInt("volume", -1), c.keepsVolume ? 3 : -1);
        EXPECT_FALSE(log.Lines().empty()) << "a bad file is logged";
        Preferences::SetString("savedGameName", "slot"); // the first save writes the file back
        Preferences::Reload();
        log.Clear();
        EXPECT_EQ(Preferences::GetString("savedGameName"), "slot");
        EXPECT_EQ(Preferences::GetInt("volume", -1), c.keepsVolume ? 3 : -1);
        EXPECT_TRUE(log.Lines().empty()) << "what was written reads back cleanly";
        // Two short entries fit easily, so this shows that the deeply nested text was dropped and
        // not copied back.
        EXPECT_LT(Files::ReadText(path)->size(), 200u);
    }
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporary) {
    TempData data;
    std::string path = Files::PersistentDataPath() + "/player";
    ASSERT_TRUE(Files::WriteAtomic(path, std::string("first")));
    ASSERT_TRUE(Files::WriteAtomic(path, std::string("second")));
    EXPECT_EQ(*Files::ReadText(path), "second");
    int entries = 0;
    // Each regular file adds 1, so a total of 1 leaves room for the target alone and no leftover
    // beside it.
    for (auto& e : std::filesystem::directory_iterator(Files::PersistentDataPath())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
    EXPECT_FALSE(Files::WriteAtomic(Files::PersistentDataPath() + "/no/such/dir/file", std::string("x")));
}

TEST(Input, InjectedKeysTouchesAndAxes) {
    Input::Reset();
    Input::InjectKey(Key::D, true);
    Input::InjectTouch(3, TouchPhase::Began, {100, 50});
    Input::BeginFrame(0.1f);
    EXPECT_TRUE(Input::GetKeyDown(Key::D));
    EXPECT_TRUE(Input::GetKey(Key::D));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
    // In 0.1 s the smoothed axis covers 0.3, a rate of 3 per second, while the raw one jumps
    // straight to 1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5) << "keyboard axes ramp up";
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);

    Input::InjectTouch(3, TouchPhase::Moved, {110, 45});
    Input::BeginFrame(0.1f);
    EXPECT_FALSE(Input::GetKeyDown(Key::D));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, -5));

    Input::BeginFrame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(3, TouchPhase::Ended, {110, 45});
    Input::InjectKey(Key::D, false);
    Input::BeginFrame(0.1f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyUp(Key::D));
    // An ended touch stays listed for one frame so that its end can be seen; this frame drops it.
    Input::BeginFrame(0.1f);
    EXPECT_EQ(Input::TouchCount(), 0);

    // the mouse is touch 0
    Input::InjectMouseButton(0, true, {5, 6});
    Input::BeginFrame(0.1f);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetButton("Fire1"));
    Input::Reset();
}

TEST(Math, EulerConventions) {
    // yaw turns forward towards +x
    Vec3 f = QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    struct Case { Vec3 in; };
    // These triples survive the round trip because x stays clear of 90 to 270: (135, 0, 0) would
    // come back as the equal rotation (45, 180, 180).
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 0, 0), Vec3(45, 200, 300), Vec3(0, 0, 359)}) {
        Vec3 back = EulerFromQuat(QuatFromEuler(e));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[i], e[i], 1e-3) << e.x << "," << e.y << "," << e.z;
    }
    // z is applied first, then x, then y
    Quat q = QuatFromEuler({30, 40, 50});
    Quat manual = AngleAxis(40, {0, 1, 0}) * AngleAxis(30, {1, 0, 0}) * AngleAxis(50, {0, 0, 1});
    // q and -q are the same rotation, so only the size of the dot product counts.
    EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.f, 1e-6);
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 190), 180);
    // The short way from 350 to 10 is +20, and half of it gives 360, which is not wrapped to 0.
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Lerp(0, 10, 2), 10);
    // 3 * 0.0625 - 2 * 0.015625 = 0.15625.
    EXPECT_FLOAT_EQ(SmoothStep(0, 1, 0.25f), 0.15625f);
    EXPECT_NEAR(Angle({1, 0, 0}, {-1, 0, 0}), 180, 1e-4);
    Vec3 look = LookRotation({1, 0, 1}) * Vec3(0, 0, 1);
    EXPECT_NEAR(look.x, std::sqrt(0.5f), 1e-5);
}
