#pragma once
// Turns a freshly made, still asleep player-style car (under an inactive parent) into a rival
// the computer drives: tuned suspension and brakes, an AIController in place of the player's
// controls, no save or paint parts, the layer "Opponent" and the rival paint on every body
// panel. The looks are put on by RivalTuning when the car takes the road.
#include <cstdint>
#include <memory>

namespace engine {
class Object;
class Material;
} // namespace engine
class AIController;

// The layers a rival's obstacle rays see.
std::uint32_t RivalMask();

// Seats the rivals' computer driver in a car: an AIController (made when missing) with a
// rival's figures and the model's ray points, and a rival's hands on the car controller (the
// full lock at any speed, inputs eased in and out quickly). `carId` gives the braking figure.
AIController* SeatRivalDriver(engine::Object* carRoot, std::int32_t carId);

void ConvertToRival(engine::Object* carRoot, const std::shared_ptr<engine::Material>& rivalMaterial);

// Removes the parts of a player's car that read and keep its save, paint and vinyls from its
// "car_body" (for cars the computer drives).
void RemovePlayerCarParts(engine::Object* carBody);
