/*
 * Holds the fixed proportions and part shapes of each known car and finds the entry for a model
 * id. The table rows are filled by position, so their values must keep the order of the CarLook
 * fields; changing that order in the struct silently changes the cars. FindLook reports an unknown
 * id with null, while LookOf wraps it and puts a default in place of null. Both hand out addresses
 * inside a constant table that lasts as long as the program, so callers may keep them, as
 * CarDetails does with its look_ reference.
 */
#include "content/cars/CarLook.h"

#include <string_view>

namespace content {
namespace {
using H = HeadLampShape;
using G = GrilleShape;
using T = TailLampShape;
using Wg = StockWingShape;

// One table row. `id` points at a string literal, so nothing has to own or free it. A row may stop
// early, and the fields it leaves out take their defaults, but a late field can only be set by
// writing all those before it: "impreza" spells out four flags to reach its closing 0.04, where
// "celica" ends after two. Whole numbers such as 3 may fill float fields, as a constant that fits
// exactly is no narrowing inside braces.
struct Entry {
    const char* id;
    CarLook look;
};

// nose, bonnet f/h, cowl f/h, roof front/rear, deck f/h, tail | crown | n low/top, g |
// corners | sills | lamps, grille, tail lamps, wing | fuel flap
const Entry kLooks[] = {
    {"celica", {0.36f, 0.17f, 0.56f, 0.36f, 0.65f, 0.50f, 0.61f, 0.91f, 0.71f, 0.64f, 0.02f, 3, 4, 0.74f, 0.44f, 0.34f, 0.22f, 0.30f, H::Swept, G::Mouth, T::Wrap, Wg::Lip, true, false}},
    {"cooper_s", {0.46f, 0.08f, 0.575f, 0.27f, 0.665f, 0.40f, 0.86f, 0.965f, 0.70f, 0.56f, 0.02f, 3.2f, 3.8f, 0.83f, 0.34f, 0.3f, 0.25f, 0.27f, H::Round, G::Hex, T::Vertical, Wg::Roof, true, true, true, true}},
    {"eclipse", {0.42f, 0.15f, 0.57f, 0.34f, 0.63f, 0.52f, 0.60f, 0.93f, 0.69f, 0.62f, 0.05f, 2.6f, 3.2f, 0.72f, 0.45f, 0.44f, 0.25f, 0.3f, H::Swept, G::Mouth, T::Bar, Wg::Lip, false, false}},
    {"civic", {0.45f, 0.09f, 0.57f, 0.22f, 0.64f, 0.46f, 0.76f, 0.95f, 0.68f, 0.58f, 0.02f, 3, 3.5f, 0.84f, 0.36f, 0.30f, 0.24f, 0.28f, H::Slim, G::Upper, T::Vertical, Wg::Roof, true, false}},
    {"mx_5", {0.42f, 0.14f, 0.60f, 0.42f, 0.70f, 0.52f, 0.52f, 0.77f, 0.74f, 0.70f, 0.f, 2.8f, 3.5f, 0.8f, 0.45f, 0.40f, 0.24f, 0.28f, H::PopUp, G::Mouth, T::Oval, Wg::Lip, true, false}},
    {"scion_fr_s", {0.45f, 0.16f, 0.61f, 0.35f, 0.67f, 0.48f, 0.62f, 0.84f, 0.78f, 0.76f, 0.01f, 3, 4, 0.76f, 0.36f, 0.36f, 0.17f, 0.27f, H::Swept, G::Frame, T::Wrap, Wg::Lip, false, false}},
    {"240sx", {0.38f, 0.21f, 0.57f, 0.39f, 0.64f, 0.52f, 0.59f, 0.95f, 0.70f, 0.62f, 0.015f, 3.5f, 4.5f, 0.78f, 0.30f, 0.30f, 0.24f, 0.30f, H::PopUp, G::Upper, T::Bar, Wg::Lip, true, false}},
    {"rx_8", {0.50f, 0.15f, 0.64f, 0.30f, 0.66f, 0.43f, 0.62f, 0.82f, 0.82f, 0.80f, 0.05f, 3.5f, 4, 0.84f, 0.38f, 0.35f, 0.22f, 0.28f, H::Swept, G::Mouth, T::RoundPair, Wg::Lip, true, false}},
    {"focus_1", {0.52f, 0.11f, 0.63f, 0.28f, 0.66f, 0.44f, 0.87f, 0.965f, 0.66f, 0.52f, 0.02f, 3, 3.5f, 0.86f, 0.36f, 0.24f, 0.23f, 0.26f, H::Swept, G::Frame, T::Vertical, Wg::Roof, false, false}},
    {"s2000", {0.44f, 0.16f, 0.62f, 0.47f, 0.70f, 0.56f, 0.56f, 0.79f, 0.77f, 0.74f, 0.f, 3.5f, 4.5f, 0.8f, 0.36f, 0.28f, 0.22f, 0.28f, H::Slim, G::Mouth, T::Wrap, Wg::Lip, true, false}},
    {"silvia", {0.40f, 0.17f, 0.60f, 0.38f, 0.66f, 0.52f, 0.68f, 0.80f, 0.76f, 0.74f, 0.015f, 3, 4, 0.80f, 0.34f, 0.30f, 0.22f, 0.27f, H::Slim, G::Upper, T::Wrap, Wg::Lip, true, false}},
    {"rx_7", {0.34f, 0.19f, 0.55f, 0.42f, 0.63f, 0.53f, 0.62f, 0.90f, 0.72f, 0.66f, 0.06f, 2.5f, 3, 0.72f, 0.45f, 0.42f, 0.23f, 0.28f, H::PopUp, G::Mouth, T::Bar, Wg::Hoop, true, false}},
    {"mustang_gt", {0.54f, 0.22f, 0.67f, 0.42f, 0.69f, 0.55f, 0.65f, 0.83f, 0.77f, 0.75f, 0.01f, 4, 5, 0.80f, 0.28f, 0.26f, 0.26f, 0.30f, H::Rect, G::Upper, T::TripleBar, Wg::Lip, false, false}},
    {"integra", {0.46f, 0.13f, 0.62f, 0.33f, 0.67f, 0.47f, 0.62f, 0.90f, 0.73f, 0.68f, 0.02f, 3, 4, 0.80f, 0.36f, 0.34f, 0.23f, 0.28f, H::TwinRound, G::Upper, T::Bar, Wg::Pedestal, true, false}},
    {"skyline_32", {0.52f, 0.15f, 0.65f, 0.34f, 0.69f, 0.47f, 0.70f, 0.82f, 0.81f, 0.79f, 0.005f, 5, 5, 0.84f, 0.25f, 0.25f, 0.23f, 0.28f, H::Rect, G::Upper, T::RoundPair, Wg::Lip, true, false}},
    {"cobra_r", {0.42f, 0.24f, 0.63f, 0.45f, 0.66f, 0.57f, 0.67f, 0.86f, 0.74f, 0.72f, 0.01f, 4, 5, 0.79f, 0.32f, 0.28f, 0.13f, 0.30f, H::Slim, G::Mouth, T::TripleBar, Wg::Pedestal, false, false}},
    {"audi_tt", {0.46f, 0.13f, 0.60f, 0.30f, 0.64f, 0.45f, 0.55f, 0.92f, 0.66f, 0.60f, 0.07f, 2.5f, 2.8f, 0.78f, 0.45f, 0.45f, 0.24f, 0.26f, H::Oval, G::Frame, T::Wrap, Wg::Lip, true, true}},
    {"golf_32", {0.50f, 0.10f, 0.63f, 0.26f, 0.67f, 0.41f, 0.78f, 0.96f, 0.76f, 0.68f, 0.03f, 3.2f, 3.8f, 0.87f, 0.32f, 0.28f, 0.22f, 0.26f, H::TwinRound, G::Upper, T::Rect, Wg::Roof, true, false}},
    {"lancer_6", {0.41f, 0.14f, 0.59f, 0.31f, 0.65f, 0.46f, 0.72f, 0.84f, 0.74f, 0.71f, 0.01f, 3.5f, 4, 0.86f, 0.30f, 0.30f, 0.13f, 0.27f, H::Rect, G::Mouth, T::Rect, Wg::Pedestal, false, false, false, false, 0.06f}},
    {"bmw_m3_gtr", {0.46f, 0.17f, 0.63f, 0.37f, 0.67f, 0.50f, 0.67f, 0.84f, 0.76f, 0.73f, 0.02f, 3.5f, 4, 0.82f, 0.34f, 0.32f, 0.12f, 0.24f, H::TwinRound, G::Kidney, T::Wrap, Wg::Hoop, true, false}},
    {"350z", {0.39f, 0.16f, 0.58f, 0.40f, 0.65f, 0.49f, 0.60f, 0.94f, 0.70f, 0.62f, 0.04f, 3, 3.8f, 0.74f, 0.40f, 0.36f, 0.21f, 0.27f, H::Swept, G::Mouth, T::Vertical, Wg::Lip, false, true}},
    {"supra", {0.35f, 0.18f, 0.57f, 0.37f, 0.64f, 0.49f, 0.59f, 0.86f, 0.78f, 0.76f, 0.06f, 2.8f, 3.5f, 0.75f, 0.44f, 0.40f, 0.21f, 0.28f, H::Oval, G::Mouth, T::RoundPair, Wg::Hoop, false, false}},
    {"skyline_34", {0.42f, 0.17f, 0.62f, 0.37f, 0.67f, 0.50f, 0.63f, 0.85f, 0.78f, 0.76f, 0.02f, 4, 4.5f, 0.82f, 0.30f, 0.28f, 0.14f, 0.26f, H::Slim, G::Mouth, T::RoundPair, Wg::Pedestal, true, false}},
    {"lancer_9", {0.47f, 0.15f, 0.62f, 0.33f, 0.68f, 0.45f, 0.67f, 0.80f, 0.80f, 0.79f, 0.015f, 3.5f, 4, 0.86f, 0.38f, 0.28f, 0.18f, 0.30f, H::Rect, G::Frame, T::Rect, Wg::Pedestal, true, false, false, false, 0.10f}},
    {"impreza", {0.44f, 0.12f, 0.60f, 0.29f, 0.64f, 0.41f, 0.72f, 0.86f, 0.71f, 0.68f, 0.035f, 3, 3.8f, 0.85f, 0.40f, 0.36f, 0.24f, 0.28f, H::Round, G::Hex, T::RoundPair, Wg::Lip, false, false, false, false, 0.04f}},
};
} // namespace

// Compares the characters, not the pointers, and needs an exact match including case. The id is
// only read during the call, so a temporary string will do. Callers have to check for null.
const CarLook* FindLook(std::string_view id) {
    // A plain scan from the top: if two rows shared an id, the later one would never be found.
    for (const Entry& e : kLooks)
        if (std::string_view(e.id) == id) return &e.look;
    return nullptr;
}

// Gives every model a usable look, so callers need no null check. "supra" gets its own row, while
// an id that is not in the table gets the first one, "celica". The first row is therefore also the
// default: putting another car there changes how all unlisted models look.
const CarLook& LookOf(const CarModelData& model) {
    const CarLook* look = FindLook(model.id);
    return look ? *look : kLooks[0].look;
}

} // namespace content
