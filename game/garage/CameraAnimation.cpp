/*
 * Holds the garage camera's fixed views as constants, each an orbit rotation, a point to look at
 * and three orbit radii, in the form CarViewCamera::AnimateCamera accepts. In that camera's orbit
 * formula yaw 180 stands at +z, 0 at -z, 90 at -x and 270 at +x. All pairs the constants with
 * their names and VinylSide picks one by index; both hand out the constants themselves, so a
 * number changed in the table reaches either route.
 */
#include "game/garage/CameraAnimation.h"

#include <algorithm>

using engine::Vec3;

namespace {
// The arguments fill the fields of CamViewParameters by position, so their order has to follow the
// struct; two swapped triples would still compile.
constexpr CamViewParameters VP(Vec3 rotation, Vec3 position, Vec3 distance) { return {rotation, position, distance}; }
} // namespace

// clang-format off
const CamViewParameters CameraAnimation::defaultVP          = VP({15, 130, 0},   {0, 0.1f, 0},          {4, 4, 5});
// Yaw 230 reads back as heading -130, which makes theta 40 degrees: the camera stands at x = 4 cos
// 40 = 3.06 and z = 5 sin 40 = 3.21 before the pull-in for height.
const CamViewParameters CameraAnimation::upgradeVP          = VP({5, 230, -10},  {0, 0.8f, 0.4f},       {4, 4, 5});
const CamViewParameters CameraAnimation::upgradeActiveVP    = VP({50, 180, 0},   {-0.5f, 0, 0},         {4, 4, 5});
const CamViewParameters CameraAnimation::tuningVP           = VP({5, 210, 4},    {-0.2f, 0.1f, 0},      {4, 4, 6});
const CamViewParameters CameraAnimation::paintingVP         = VP({50, 225, -10}, {0.2f, 0, 0.5f},       {5, 4, 6});
const CamViewParameters CameraAnimation::bumperFVP          = VP({10, 150, -15}, {0, 0, 0.8f},          {3.5f, 4, 4.5f});
const CamViewParameters CameraAnimation::bumperRVP          = VP({10, 330, -5},  {0, 0, -0.8f},         {3.5f, 4, 4.5f});
const CamViewParameters CameraAnimation::exhaustTipVP       = VP({5, 335, -3},   {0, 0.1f, -1.5f},      {3.5f, 3.5f, 4});
const CamViewParameters CameraAnimation::skirtVP            = VP({10, 240, -10}, {0, 0, 0.2f},          {3, 4, 4});
const CamViewParameters CameraAnimation::wingVP             = VP({25, 70, 0},    {0, 0.3f, -2.5f},      {2, 4, 3});
const CamViewParameters CameraAnimation::hoodVP             = VP({25, 150, -10}, {0, 0.1f, 0.8f},       {3.5f, 4, 4.5f});
// AnimateCamera wraps -90 to 270, so after the flight camVP does not compare equal to this
// constant.
const CamViewParameters CameraAnimation::clearanceVP        = VP({5, -90, 0},    {0, 0.1f, 0},          {4, 4, 5});
const CamViewParameters CameraAnimation::wheelsSetupAllVP   = VP({12, 210, 2},   {0.7f, 0, 0},          {3, 3, 4.5f});
const CamViewParameters CameraAnimation::wheelsSetupRearVP  = VP({10, 335, -4},  {0.8f, 0.1f, -1.25f},  {2.5f, 3, 3});
const CamViewParameters CameraAnimation::wheelsSetupFrontVP = VP({10, 205, 4},   {0.7f, 0.1f, 1.25f},   {2.5f, 3, 3});
const CamViewParameters CameraAnimation::brakesAngleAllVP   = VP({5, 90, 0},     {0, 0, 0},             {4, 4, 5});
// The look point's negative x lies on the camera's side of the car, since yaw 64 gives x = -2.25.
// The front view keeps the same x and radii and flips z to +1.25.
const CamViewParameters CameraAnimation::brakesAngleRearVP  = VP({5, 64, 0},     {-0.7f, 0.05f, -1.25f}, {2.5f, 3, 3});
const CamViewParameters CameraAnimation::brakesAngleFrontVP = VP({5, 115, 0},    {-0.7f, 0.05f, 1.25f}, {2.5f, 3, 3});
const CamViewParameters CameraAnimation::lightsVP           = VP({3, 179, 0},    {-0.5f, 0.5f, 0},      {4, 4, 5});
const CamViewParameters CameraAnimation::allCarVP           = VP({50, 120, 0},   {-0.3f, 0, 0},         {5, 4, 6});
const CamViewParameters CameraAnimation::bodyVP             = VP({25, 80, 0},    {0, 0.2f, -0.5f},      {4, 4, 5});
// A tall y radius with a short z one gives a view from above: 5 sin 50 + 0.2 is 4.03 up, yet only
// about 1.7 behind the centre.
const CamViewParameters CameraAnimation::roofVP             = VP({50, 357, 0},   {0.2f, 0.2f, -0.25f},  {4, 5, 2});
const CamViewParameters CameraAnimation::doorsVP            = VP({25, 90, 0},    {0, 0.2f, 0},          {3.5f, 4, 4});
const CamViewParameters CameraAnimation::trunkVP            = VP({35, 340, -15}, {-0.3f, 0, -0.8f},     {3.5f, 3.5f, 4});
const CamViewParameters CameraAnimation::mirrorsVP          = VP({20, 120, 0},   {-0.5f, 0.3f, -0.3f},  {2.5f, 4, 3.5f});
const CamViewParameters CameraAnimation::windowVP           = VP({30, 100, 0},   {0, 0, -0.5f},         {2.5f, 3.5f, 3.5f});
const CamViewParameters CameraAnimation::neonVP             = VP({20, 250, -5},  {0, 0.1f, 0.2f},       {4, 4, 5});
const CamViewParameters CameraAnimation::wheelsVP           = VP({10, 50, -5},   {0, 0.1f, -0.5f},      {4, 4, 5});
const CamViewParameters CameraAnimation::wheelsAllVP        = VP({5, 140, 8},    {-0.8f, 0, 0.9f},      {3, 3, 3});
const CamViewParameters CameraAnimation::wheelsRearVP       = VP({5, 45, 0},     {-0.8f, 0.1f, -1.25f}, {2.5f, 3, 3});
const CamViewParameters CameraAnimation::wheelsFrontVP      = VP({8, 135, 5},    {-0.8f, 0.1f, 1.25f},  {2.5f, 3, 3});
const CamViewParameters CameraAnimation::vinylsLeftSideVP   = VP({20, 90, 0},    {0, 0.5f, 0},          {4, 4, 5});
const CamViewParameters CameraAnimation::vinylsRightSideVP  = VP({20, 270, 0},   {0, 0.5f, 0},          {4, 4, 5});
// Pitch 75 holds only while smoothRotate is off; the free view clamps pitch to 50.
const CamViewParameters CameraAnimation::vinylsTopHoodVP    = VP({75, 90, 0},    {0.3f, 0.1f, 0},       {1.5f, 4, 3.2f});
const CamViewParameters CameraAnimation::vinylsBumperFrontVP = VP({10, 180, 0},  {0, 0.1f, 0},          {4, 4, 4.5f});
// Yaw 0 is wrapped to 360. Flights interpolate the plain numbers, so coming from 330 turns 30
// degrees, but from 45 it turns 315.
const CamViewParameters CameraAnimation::vinylsBumperRearVP = VP({18, 0, 0},     {0, 0.1f, 0},          {4, 4, 4.5f});
// clang-format on

const std::array<CameraAnimation::Named, 36>& CameraAnimation::All() {
    // Built on the first call and kept, so the returned reference and the view pointers stay
    // usable. The size is fixed by hand here and in the header: one row too many fails to compile,
    // while one too few leaves a last entry with an empty name and a null view.
    static const std::array<Named, 36> all{{
        {"defaultVP", &defaultVP},
        {"upgradeVP", &upgradeVP},
        {"upgradeActiveVP", &upgradeActiveVP},
        {"tuningVP", &tuningVP},
        {"paintingVP", &paintingVP},
        {"bumperFVP", &bumperFVP},
        {"bumperRVP", &bumperRVP},
        {"exhaustTipVP", &exhaustTipVP},
        {"skirtVP", &skirtVP},
        {"wingVP", &wingVP},
        {"hoodVP", &hoodVP},
        {"clearanceVP", &clearanceVP},
        {"wheelsSetupAllVP", &wheelsSetupAllVP},
        {"wheelsSetupRearVP", &wheelsSetupRearVP},
        {"wheelsSetupFrontVP", &wheelsSetupFrontVP},
        {"brakesAngleAllVP", &brakesAngleAllVP},
        {"brakesAngleRearVP", &brakesAngleRearVP},
        {"brakesAngleFrontVP", &brakesAngleFrontVP},
        {"lightsVP", &lightsVP},
        {"allCarVP", &allCarVP},
        {"bodyVP", &bodyVP},
        {"roofVP", &roofVP},
        {"doorsVP", &doorsVP},
        {"trunkVP", &trunkVP},
        {"mirrorsVP", &mirrorsVP},
        {"windowVP", &windowVP},
        {"neonVP", &neonVP},
        {"wheelsVP", &wheelsVP},
        {"wheelsAllVP", &wheelsAllVP},
        {"wheelsRearVP", &wheelsRearVP},
        {"wheelsFrontVP", &wheelsFrontVP},
        {"vinylsLeftSideVP", &vinylsLeftSideVP},
        {"vinylsRightSideVP", &vinylsRightSideVP},
        {"vinylsTopHoodVP", &vinylsTopHoodVP},
        {"vinylsBumperFrontVP", &vinylsBumperFrontVP},
        {"vinylsBumperRearVP", &vinylsBumperRearVP},
    }};
    return all;
}

// An index outside 0..4 is clamped, not rejected: -1 gives the left side and 9 the rear bumper.
const CamViewParameters& CameraAnimation::VinylSide(int side) {
    // The position in this array is the side number callers pass, so reordering it changes which
    // view they get.
    static const CamViewParameters* sides[] = {&vinylsLeftSideVP, &vinylsRightSideVP, &vinylsTopHoodVP,
                                               &vinylsBumperFrontVP, &vinylsBumperRearVP};
    // The upper bound 4 is the last index of the array above and has to grow with it.
    return *sides[std::clamp(side, 0, 4)];
}
