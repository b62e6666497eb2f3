#pragma once
// The computer rivals of a race alone. The race has no loading step of its own, so the rival
// cars are loaded at once when it asks for them: a short hitch at the race start, and every
// rival is on the grid before the start lights begin.
#include "game/city/RaceRivals.h"

#include <vector>

// Cars near the player's ("Cars/" + id), turned into rivals with "body_rival", detached (which
// dresses them) and placed on the grid facing the start point's successor: a drag puts them
// `interval` x (k + 1) to the right, other races `forwardDist` x (k + 1) ahead and, for even k,
// `interval` to the left. Each heads for the start point's successor.
std::vector<RaceRival> MakeComputerRivals(const RaceRivalsRequest& request);

// Hands MakeComputerRivals to the races (RaceRivals::create).
void UseComputerRivals();
