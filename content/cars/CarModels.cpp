/*
 * Holds the car catalogue as a compact table and expands it into the full CarModelData records the
 * rest of the game reads. Build converts units and derives what the table leaves out, such as
 * shift points, engine pitch, decal areas and a seed. CarModels runs it once, on first use, and
 * hands out the same list from then on; FindCarModel returns pointers into that list. A row's
 * place in the table becomes the model's index.
 */
#include "content/cars/CarModelData.h"

#include "content/tips/ExhaustTipTable.h"

namespace content {
namespace {
using engine::Color;

// One line per model; figures from the reference sheet, tuned for play.
struct Row {
    // The rows below fill these fields by position, so moving or inserting a field shifts the
    // meaning of the columns after it.
    const char* id;
    BodyKind kind;
    float l, w, h, wb; // mm
    int price;
    float mass, hp, hpRpm, limit;
    DriveType drive;
    int gears;
    float finalDrive;
    float brakeF, brakeR;
    Color paint;
    int cylinders;
    float turbo;
    int stockExhausts, pipes, tipMounts;
    bool spoiler, scoop, popUp;
};

constexpr BodyKind C = BodyKind::Coupe, H = BodyKind::Hatchback, R = BodyKind::Roadster, S = BodyKind::Saloon,
                   M = BodyKind::Muscle;
constexpr DriveType RWD = DriveType::Rear, FWD = DriveType::Front, AWD = DriveType::All;

// Add new models at the end: the index feeds the seed here and the choice of stock rim in the car
// builder, so a row inserted in the middle changes the look of the models after it. The rows also
// climb in price.
const Row kRows[] = {
    {"celica", C, 4335, 1735, 1305, 2600, 10000, 1130, 190, 7600, 8200, FWD, 6, 4.53f, 950, 620, {0.85f, 0.1f, 0.08f}, 4, 0, 1, 1, 1, true, false, false},
    {"cooper_s", H, 3655, 1690, 1425, 2467, 12000, 1140, 163, 6000, 6750, FWD, 6, 3.94f, 920, 600, {0.1f, 0.35f, 0.2f}, 4, 0.3f, 1, 2, 2, false, true, false},
    {"eclipse", C, 4390, 1745, 1295, 2510, 14500, 1300, 210, 6000, 7000, FWD, 5, 4.15f, 980, 640, {0.95f, 0.75f, 0.1f}, 6, 0, 2, 2, 2, true, false, false},
    {"civic", H, 4180, 1695, 1360, 2620, 16500, 1050, 185, 8200, 8400, FWD, 5, 4.76f, 940, 620, {0.9f, 0.9f, 0.92f}, 4, 0, 1, 1, 1, true, false, false},
    {"mx_5", R, 3950, 1680, 1230, 2265, 18500, 1000, 140, 6500, 7000, RWD, 5, 4.10f, 900, 600, {0.75f, 0.05f, 0.05f}, 4, 0, 1, 2, 2, false, false, true},
    {"scion_fr_s", C, 4235, 1775, 1285, 2570, 24000, 1250, 200, 7000, 7400, RWD, 6, 4.10f, 1000, 700, {0.15f, 0.2f, 0.55f}, 4, 0, 2, 2, 2, false, false, false},
    {"240sx", C, 4520, 1730, 1295, 2525, 27000, 1230, 155, 5600, 6800, RWD, 5, 4.08f, 990, 680, {0.2f, 0.45f, 0.35f}, 4, 0, 1, 1, 1, false, false, true},
    {"rx_8", S, 4430, 1770, 1340, 2700, 33000, 1310, 232, 8500, 9000, RWD, 6, 4.44f, 1020, 720, {0.1f, 0.2f, 0.6f}, 2, 0, 2, 2, 2, false, false, false},
    {"focus_1", H, 4170, 1700, 1430, 2615, 36000, 1280, 170, 7000, 7200, FWD, 6, 4.06f, 1000, 700, {0.1f, 0.6f, 0.8f}, 4, 0, 1, 2, 1, true, false, false},
    {"s2000", R, 4135, 1750, 1285, 2400, 42000, 1260, 240, 8300, 9000, RWD, 6, 4.10f, 1050, 750, {0.95f, 0.95f, 0.95f}, 4, 0, 2, 2, 2, false, false, false},
    {"silvia", C, 4445, 1695, 1285, 2525, 47000, 1240, 250, 6400, 7500, RWD, 6, 3.92f, 1060, 760, {0.7f, 0.72f, 0.75f}, 4, 0.4f, 1, 1, 1, true, false, false},
    {"rx_7", C, 4285, 1760, 1230, 2425, 53000, 1280, 255, 6500, 8000, RWD, 5, 4.10f, 1080, 780, {0.95f, 0.55f, 0.1f}, 2, 0.6f, 2, 2, 2, true, false, true},
    {"mustang_gt", M, 4775, 1880, 1385, 2720, 60000, 1570, 300, 5750, 6250, RWD, 5, 3.55f, 1120, 800, {0.15f, 0.15f, 0.17f}, 8, 0, 2, 2, 2, false, true, false},
    {"integra", C, 4380, 1695, 1320, 2570, 64000, 1100, 195, 8000, 8400, FWD, 5, 4.40f, 1000, 720, {0.95f, 0.85f, 0.2f}, 4, 0, 1, 1, 1, true, false, false},
    {"skyline_32", C, 4545, 1755, 1340, 2615, 72000, 1430, 280, 6800, 8000, AWD, 5, 4.11f, 1100, 820, {0.2f, 0.22f, 0.26f}, 6, 0.6f, 1, 1, 1, true, false, false},
    {"cobra_r", M, 4655, 1857, 1330, 2573, 80000, 1510, 385, 6250, 7000, RWD, 4, 3.31f, 1180, 850, {0.9f, 0.1f, 0.1f}, 8, 0, 2, 2, 2, true, true, false},
    {"audi_tt", C, 4040, 1765, 1345, 2420, 88000, 1420, 225, 5900, 6800, AWD, 6, 3.94f, 1100, 800, {0.75f, 0.77f, 0.8f}, 4, 0.5f, 2, 2, 2, false, false, false},
    {"golf_32", H, 4150, 1735, 1440, 2515, 95000, 1480, 241, 6250, 6800, AWD, 6, 3.65f, 1120, 820, {0.1f, 0.25f, 0.55f}, 6, 0, 2, 2, 2, true, false, false},
    {"lancer_6", S, 4350, 1770, 1405, 2510, 105000, 1360, 280, 6500, 7500, AWD, 5, 4.53f, 1140, 840, {0.95f, 0.95f, 0.97f}, 4, 0.7f, 1, 1, 1, true, true, false},
    {"bmw_m3_gtr", C, 4490, 1780, 1370, 2730, 115000, 1350, 380, 7000, 8000, RWD, 6, 3.62f, 1200, 880, {0.12f, 0.3f, 0.7f}, 8, 0, 2, 2, 2, true, false, false},
    {"350z", C, 4310, 1815, 1315, 2650, 125000, 1430, 287, 6200, 6600, RWD, 6, 3.54f, 1160, 860, {0.95f, 0.45f, 0.05f}, 6, 0, 2, 2, 2, true, false, false},
    {"supra", C, 4515, 1810, 1275, 2550, 138000, 1500, 320, 5600, 6800, RWD, 6, 3.27f, 1200, 880, {0.9f, 0.9f, 0.88f}, 6, 0.7f, 1, 1, 1, true, false, false},
    {"skyline_34", C, 4600, 1785, 1360, 2665, 150000, 1560, 330, 6800, 8000, AWD, 6, 3.55f, 1220, 900, {0.2f, 0.35f, 0.8f}, 6, 0.7f, 2, 2, 2, true, false, false},
    {"lancer_9", S, 4490, 1770, 1450, 2625, 162000, 1400, 286, 6500, 7500, AWD, 5, 4.53f, 1240, 900, {0.6f, 0.62f, 0.65f}, 4, 0.8f, 1, 1, 1, true, true, false},
    {"impreza", S, 4465, 1740, 1425, 2525, 175000, 1470, 300, 6000, 7900, AWD, 6, 3.90f, 1240, 900, {0.1f, 0.2f, 0.6f}, 4, 0.8f, 1, 1, 1, true, true, false},
};

std::vector<float> Ratios(int gears, float top) {
    // Geometric spacing from first to top gear, closer at the top as real boxes are.
    static const std::vector<float> g4 = {2.97f, 1.82f, 1.30f, 1.00f};
    static const std::vector<float> g5 = {3.23f, 2.05f, 1.46f, 1.12f, 0.89f};
    static const std::vector<float> g6 = {3.63f, 2.19f, 1.54f, 1.21f, 1.00f, 0.82f};
    // A count other than 4 or 5 falls through to the six-speed set.
    const auto& base = gears == 4 ? g4 : gears == 5 ? g5 : g6;
    std::vector<float> out = base;
    // Scales the copy, so the shared tables keep their values. A `top` of 0.9 would turn a first
    // gear of 2.97 into 2.673; 1 leaves the ratios as listed.
    for (auto& r : out) r *= top;
    return out;
}

VinylArea Area(float x, float y, float w, float h, float cx, float cy) { return {{{x, y, w, h}}, {cx, cy}}; }

std::vector<CarModelData> Build() {
    std::vector<CarModelData> out;
    int index = 0;
    for (const Row& r : kRows) {
        CarModelData m;
        m.id = r.id;
        m.index = index++;
        m.kind = r.kind;
        m.length = r.l * 0.001f;
        m.width = r.w * 0.001f;
        m.height = r.h * 0.001f;
        m.wheelbase = r.wb * 0.001f;
        m.price = r.price;
        m.mass = r.mass;
        m.maxPower = r.hp;
        m.maxPowerRpm = r.hpRpm;
        m.maxRpm = r.limit;
        // Shifts up halfway between the power peak and the limiter: 7600 and 8200 give 7900.
        m.shiftUpRpm = r.hpRpm + 0.5f * (r.limit - r.hpRpm);
        // Must stay below the revs an upshift lands on. The widest step, first to second in the
        // six-speed, keeps 2.19 / 3.63 = 0.60 of the revs, and upshifts happen above the power
        // peak, so 0.55 of the peak leaves a gap. A factor over 0.60 could make the box hunt
        // between gears.
        m.shiftDownRpm = r.hpRpm * 0.55f;
        m.gearRatios = Ratios(r.gears, 1.f);
        m.finalDrive = r.finalDrive;
        m.drive = r.drive;
        m.wheelRadius = 0.336f;
        m.clearanceTuned = -0.05f;
        m.brakeTorqueFront = r.brakeF;
        m.brakeTorqueRear = r.brakeR;
        m.defaultColor = r.paint;
        m.defaultBrakesColor = {0.12f, 0.12f, 0.12f, 1};
        m.sound.cylinders = r.cylinders;
        m.sound.turboVolume = r.turbo;
        // Eight cylinders or more idle lowest and two highest; other counts share 0.75.
        m.sound.idlePitch = r.cylinders >= 8 ? 0.6f : r.cylinders == 2 ? 0.9f : 0.75f;
        // Pitch grows with the rev limit as if idle were 3000 rpm: 0.75 × 8200 / 3000 = 2.05.
        m.sound.maxPitch = m.sound.idlePitch * r.limit / 3000.f;
        m.sound.volume = r.cylinders >= 8 ? 1.f : 0.85f;
        // The five areas share one atlas with 16 units between neighbours and at the borders, so a
        // decal in one does not touch the next. Each centre is the middle of its rectangle, here
        // 16 + 992 / 2 = 512 and 592 + 416 / 2 = 800, and has to be changed along with it.
        m.topHood = Area(16, 592, 992, 416, 512, 800);
        m.leftSide = Area(16, 376, 992, 200, 512, 476);
        m.rightSide = Area(16, 160, 992, 200, 512, 260);
        m.bumperFront = Area(16, 16, 488, 128, 260, 80);
        m.bumperRear = Area(520, 16, 488, 128, 764, 80);
        m.rightSideFlipVertical = false;
        m.stockExhausts = r.stockExhausts;
        m.pipesPerExhaust = r.pipes;
        m.tipMounts = r.tipMounts;
        m.stockSpoiler = r.spoiler;
        m.hoodScoop = r.scoop;
        m.popUpLamps = r.popUp;
        // The product wraps at 32 bits, and because the multiplier is odd, different indices still
        // give different seeds.
        m.seed = uint32_t(0xC0FFEEu ^ (uint32_t(m.index) * 2654435761u));
        out.push_back(std::move(m));
    }
    return out;
}
} // namespace

const std::vector<CarModelData>& CarModels() {
    // Built on the first call and constant afterwards, so references and pointers to its entries
    // stay valid until the program ends.
    static const std::vector<CarModelData> models = Build();
    return models;
}

const CarModelData* FindCarModel(std::string_view id) {
    // The loop has to bind by reference: the address returned must be that of the catalogue entry,
    // not of a copy that dies with the loop. Ids match exactly, including case.
    for (const auto& m : CarModels())
        if (m.id == id) return &m;
    return nullptr;
}

// Reads the same tip list that the car builder makes its rear bumpers from, so the count agrees
// with the number of "bumperR" objects.
int RearBumperCount(const CarModelData& m) { return int(ExhaustTipsOf(m.id).size()); }

} // namespace content
