#pragma once
// The proving ground: a long flat straight with marker posts, a ramp in a side lane, kerbs,
// a grass patch and walls, with the car of the profile's current garage place (a box car when
// that place is empty) set up as the player's car: keyboard, gamepad and the on-screen
// controls drive it, the chase camera follows it (the view button or C changes the view) and
// Escape returns to the garage. Registers the scene "proving_ground".
namespace content {
void RegisterProvingGround();
}
