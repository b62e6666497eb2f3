#pragma once
// The proving ground: flat road, a ramp, kerbs, a grass patch and walls, with the car of the
// profile's current garage place (a box car when that place is empty) to drive from the
// keyboard or a gamepad. Registers the scene "proving_ground".
namespace content {
void RegisterProvingGround();
}
