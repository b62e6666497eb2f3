#pragma once
// The game's object layers: the numbers the scenes and car models are built on, and their
// names, which the game gives the engine's layer table at start (masks by name need them).
namespace GameLayers {

constexpr int Trees = 9;
constexpr int Highrises = 10;
constexpr int Apartments = 11;
constexpr int SmallHouses = 12;
constexpr int Road = 13;
constexpr int VeryFar = 14;
constexpr int PlayerCar = 15;
constexpr int Opponent = 16;
constexpr int Traffic = 17;
constexpr int Race = 18;
constexpr int Wheel = 19;
constexpr int SmallObjects = 20;
constexpr int MediumObjects = 21;

// Names every layer above in the engine's table ("Trees", "Player Car", …). Safe to repeat.
void RegisterNames();

} // namespace GameLayers
