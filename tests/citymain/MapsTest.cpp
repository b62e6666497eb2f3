// The maps: world positions land on the map picture by its reference pairs, markers follow
// their cars and drop destroyed ones, and a far rival sits on the minimap's rim.
#include "content/city/CityMap.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DefaultControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"
#include "game/city/MainMap.h"
#include "game/city/MiniMap.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// Both structs hold two world/map pairs, and the order here is world then map within each pair.
// Two points are enough to fix the scale and the offset.
MapProjection Of(const content::city::MapFrame& f) { return {f.worldCoords1, f.mapCoords1, f.worldCoords2, f.mapCoords2}; }

// A bare rect with no parent or canvas is enough here, as the marker checks read only the anchored
// position and never a place on the screen.
Object* Rect(const char* name) {
    Object* o = Object::Create(name);
    o->AddComponent<RectTransform>();
    return o;
}
Vec2 At(Object* o) { return o->GetComponent<RectTransform>()->anchoredPosition; }

TEST(Maps, WorldPointsLandOnThePictureByTheReferencePairs) {
    MapProjection full = Of(content::city::MainMapFrame());
    // Map units per metre: 600 units of picture for 800 m of world.
    EXPECT_FLOAT_EQ(full.Koef(), 0.75f);
    // the picture's corners (1,200 units, centre pivot) are the world's +-800 m
    struct Case { Vec2 world, map; } cases[] = {
        {{-800, -800}, {-600, -600}}, {{800, 800}, {600, 600}}, {{0, 0}, {0, 0}}, {{-466.67f, -760}, {-350, -570}},
        {{426.67f, 760}, {320, 570}},
    };
    for (const Case& c : cases) {
        Vec2 m = full.ToMap(c.world);
        EXPECT_NEAR(m.x, c.map.x, 0.01f) << c.world.x;
        EXPECT_NEAR(m.y, c.map.y, 0.01f) << c.world.y;
        // The frame has a ToMap of its own. Both must give the same point, or markers would stand
        // beside the roads they belong to.
        Vec2 painted = content::city::MainMapFrame().ToMap(c.world);
        EXPECT_NEAR(m.x, painted.x, 0.01f);
        EXPECT_NEAR(m.y, painted.y, 0.01f);
    }
    // The minimap has a smaller scale, so 50 m is 20 units there.
    EXPECT_FLOAT_EQ(Of(content::city::MiniMapFrame()).Koef(), 0.4f);
}

TEST(Maps, MarkersFollowTheirCarsAndDropDestroyedOnes) {
    Runtime rt;
    SceneManager::Register("maps_test", [](Scene&) {});
    SceneManager::LoadScene("maps_test");
    auto* map = Rect("map")->AddComponent<MainMap>();
    map->frame = Of(content::city::MainMapFrame());
    Object* player = Object::Create("player");
    // The world's x and z become the map's x and y, and height plays no part: 400 * 0.75 = 300 and
    // -400 * 0.75 = -300.
    player->SetPosition({400, 0, -400});
    player->SetEulerAngles({0, 90, 0}); // heading east
    map->car = player;
    map->carPoint = Rect("playerPoint");
    std::vector<Object*> cars;
    for (int i = 0; i < 3; ++i) {
        cars.push_back(Object::Create("rival"));
        // At x = 0, 100 and 200 m the rivals belong at 0, 75 and 150 on the map, so each marker's
        // x tells which car it shows.
        cars.back()->SetPosition({float(i) * 100, 0, 0});
        map->rivalsTransforms.push_back(cars.back());
    }
    for (int i = 0; i < 2; ++i) map->rivalsPoints.push_back(Rect("rivalPoint"));
    map->Refresh();
    EXPECT_NEAR(At(map->carPoint.Get()).x, 300, 0.01f);
    EXPECT_NEAR(At(map->carPoint.Get()).y, -300, 0.01f);
    // heading east, the marker's nose (its up) points right on the map
    Vec3 nose = map->carPoint->LocalRotation() * Vec3(0, 1, 0);
    EXPECT_NEAR(nose.x, 1, 0.01f);
    EXPECT_NEAR(nose.y, 0, 0.01f);
    // more cars than markers: the first two are shown
    EXPECT_NEAR(At(map->rivalsPoints[1].Get()).x, 75, 0.01f);
    // The car is gone at once, so the next Refresh already meets a dead entry. From here cars[0]
    // dangles and must not be used.
    Object::DestroyImmediate(cars[0]);
    map->Refresh();
    EXPECT_EQ(map->rivalsTransforms.size(), 2u);
    // The remaining cars move up: the one at 100 m takes the first marker, and the one at 200 m,
    // which had none, takes the second.
    EXPECT_NEAR(At(map->rivalsPoints[0].Get()).x, 75, 0.01f);
    EXPECT_NEAR(At(map->rivalsPoints[1].Get()).x, 150, 0.01f);
    // The local vector never shrinks, so index 2 is still the rival at 200 m, although the map's
    // own list now holds two.
    Object::DestroyImmediate(cars[2]);
    map->Refresh();
    EXPECT_TRUE(map->rivalsPoints[0]->ActiveSelf());
    // A marker without a car is switched off, not left standing at the last place it showed.
    EXPECT_FALSE(map->rivalsPoints[1]->ActiveSelf());
}

TEST(Maps, AFarRivalSitsOnTheMinimapRimInItsDirection) {
    // RivalOffset works from the three fields set below, so the component needs no object or
    // scene.
    MiniMap mini;
    mini.frame = Of(content::city::MiniMapFrame());
    mini.panelWidth = 180;
    mini.maxDistOffset = 16;
    // At 0.4 units a metre this is (12, 16), 20 units long and well within the rim's 82, so it
    // stays unclamped.
    Vec2 nearBy = mini.RivalOffset({0, 0}, {30, 40}); // 50 m: inside
    EXPECT_NEAR(nearBy.x, 12, 0.01f);
    EXPECT_NEAR(nearBy.y, 16, 0.01f);
    // Unclamped this would be (240, 320), 400 units long. It is shortened to the rim at (180 - 16)
    // / 2 = 82, about (49.2, 65.6).
    Vec2 far = mini.RivalOffset({100, 100}, {100 + 600, 100 + 800}); // 1 km to the north-east
    EXPECT_NEAR(glm::length(far), (180 - 16) / 2.f, 0.01f);
    // Both axes must shrink by the same factor: clamping each alone would lose the 600:800
    // direction.
    EXPECT_NEAR(far.x / far.y, 0.75f, 0.001f);
}

// Where a point of the picture (in map units from its centre) is drawn on the screen.
Vec2 OnScreen(engine::Image* picture, Vec2 mapPoint) {
    // The layout is asked for on each call, so the result follows the picture's latest move and
    // turn.
    for (const UILayout::Element& e : UILayout::ForHitTesting().Elements())
        if (e.graphic.Get() == picture) {
            // The 1 in w makes the matrix's translation count, as this is a point and not a
            // direction.
            Vec4 s = e.toScreen * Vec4(mapPoint, 0, 1);
            return {s.x, s.y};
        }
    // A fatal ASSERT can't be used in a function that returns a value, so this records the failure
    // and the caller goes on with zero.
    ADD_FAILURE() << "the picture is not laid out";
    return {};
}

TEST(Maps, TheMinimapPictureMovesAndTurnsUnderItsFrameWithTheCarInTheCentre) {
    Runtime rt;
    SceneManager::Register("minimap_test", [](Scene&) {});
    SceneManager::LoadScene("minimap_test");
    Screen::SetSizeForTests(800, 450); // a unit a pixel
    Canvas* canvas = DefaultControls::CreateCanvas("Canvas");
    RectTransform* frameRect = DefaultControls::CreateRect(canvas->GetObject(), "MiniMap", {130, 130});
    frameRect->anchorMin = frameRect->anchorMax = {0, 1};
    frameRect->anchoredPosition = {90, -240};
    Object* frame = frameRect->GetObject();
    auto* mini = frame->AddComponent<MiniMap>();
    mini->frame = Of(content::city::MiniMapFrame());
    // The picture and the player's marker are both children of this panel, so turning it turns
    // them together while the frame above keeps still.
    mini->panel = DefaultControls::CreateRect(frame, "Panel", {130, 130})->GetObject();
    // 640 units at 0.4 a metre span the world's 1,600 m.
    auto* picture = DefaultControls::CreateImage(mini->panel.Get(), "Picture", {640, 640}, Color::White());
    mini->picture = picture->GetObject();
    mini->carPoint = DefaultControls::CreateRect(mini->panel.Get(), "PlayerPoint", {16, 16})->GetObject();
    Object* player = Object::Create("player");
    mini->car = player;
    const Vec2 centre = frameRect->ScreenRect().Center();

    struct Case { Vec2 world; float heading; Vec2 aheadOnScreen; } cases[] = {
        {{0, 0}, 0, {0, 1}}, {{400, -200}, 90, {0, 1}}, {{-650, 500}, -135, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        player->SetPosition({c.world.x, 0, c.world.y});
        player->SetEulerAngles({0, c.heading, 0});
        // The minimap is not refreshed by hand here; the step lets it take up the car's new pose
        // before anything is measured.
        rt.Step(0.02f);
        const Vec2 carOnPicture = mini->frame.ToMap(c.world);
        const Vec2 at = OnScreen(picture, carOnPicture);
        EXPECT_NEAR(at.x, centre.x, 0.01f);
        EXPECT_NEAR(at.y, centre.y, 0.01f);
        // 50 m straight ahead of the car is 20 units straight up: heading-up
        const float h = glm::radians(c.heading);
        // Heading runs clockwise from north, hence (sin, cos). At 90 degrees the point ahead of
        // (400, -200) is (450, -200), which lies 20 units to the right on the picture yet must
        // show straight up.
        const Vec2 ahead = OnScreen(picture, mini->frame.ToMap(c.world + 50.f * Vec2(std::sin(h), std::cos(h))));
        EXPECT_NEAR(ahead.x - centre.x, 0, 0.01f);
        EXPECT_NEAR(ahead.y - centre.y, 20, 0.01f);
        // the player's marker points up on the screen
        Vec3 nose = mini->panel->LocalRotation() * (mini->carPoint->LocalRotation() * Vec3(0, 1, 0));
        // The marker inherits the panel's turn, so its direction on the screen is both rotations
        // combined, and they have to cancel out.
        EXPECT_NEAR(nose.x, 0, 0.001f);
        EXPECT_NEAR(nose.y, 1, 0.001f);
        // the frame stays put
        EXPECT_NEAR(glm::length(frameRect->ScreenRect().Center() - centre), 0, 0.001f);
        // A unit quaternion with w = 1 is no rotation at all.
        EXPECT_FLOAT_EQ(frame->LocalRotation().w, 1);
    }
    // The size is static and outlives this test, so it is put back for the tests that run after
    // it.
    Screen::SetSizeForTests(0, 0);
}

} // namespace
