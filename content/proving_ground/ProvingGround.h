#pragma once
// The proving ground: flat road, a ramp, kerbs, a grass patch and walls, with a box car to
// drive from the keyboard or a gamepad. Registers the scene "proving_ground".
namespace content {
void RegisterProvingGround();
}
