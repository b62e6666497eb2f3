#pragma once
// What makes one model recognisable: its side profile, plan corners and the shapes of its lamps
// and grille. Kept apart from the driving data so the look can be tuned on its own.
#include "content/cars/CarModelData.h"

#include <string_view>

namespace content {

enum class HeadLampShape { Round, TwinRound, Slim, Swept, Rect, PopUp, Oval };
enum class GrilleShape { Mouth, Upper, Kidney, Frame, Hex };
enum class TailLampShape { RoundPair, Bar, Wrap, Vertical, TripleBar, Rect, Oval };
enum class StockWingShape { Lip, Pedestal, Hoop, Roof };

struct CarLook {
    // Top centreline keys: f a fraction of the length from the nose, h a fraction of the height.
    float noseH, bonnetF, bonnetH, cowlF, cowlH, roofF, roofR, deckF, deckH, tailH;
    float crown;              // roof drop at its front and rear keys (an arched roof)
    float nLow, nTop, g;      // section: superellipse exponents and tumblehome
    float noseRadius, tailRadius; // plan corners, metres
    float noseSill, tailSill; // bumper bottoms over the ground, metres
    HeadLampShape head;
    GrilleShape grille;
    TailLampShape tail;
    StockWingShape wing;      // what the stock spoiler looks like (cars that have one)
    bool fuelOnRight;
    bool roundFuelFlap;
    bool archCladding = false; // black lips round the wheel arches
    bool floatingRoof = false; // dark pillars behind the doors, so the roof seems to float over the glass
    float noseRake = 0.f;      // metres the nose face leans back from its chin to the bonnet's edge
};

// nullptr for a model without a look of its own.
const CarLook* FindLook(std::string_view id);
// The model's look; one without borrows the first model's, so it is still drawn.
const CarLook& LookOf(const CarModelData& model);

} // namespace content
