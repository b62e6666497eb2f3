/*
 * Turns the state of the drivetrain and car controller into instrument readings and shows them in
 * two ways. Compute does the shared work and returns a Frame of angles, texts and boxes; Update
 * applies the angles and texts to needles and labels in the cockpit, while Draw paints the whole
 * frame with ImGui. Start finds the sources on the parent object and enters the board in a shared
 * list, DrawAll walks that list, and OnDestroy takes the board out again. DrawAll needs a current
 * ImGui frame.
 */
#include "game/car/DashBoard.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/Wheel.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

using namespace engine;

bool DashBoard::shownOnDrivenCars = false;

namespace {
// The list is created on first use and holds plain pointers that it does not own. Boards are drawn
// in the order they started.
std::vector<DashBoard*>& LiveBoards() {
    static std::vector<DashBoard*> boards;
    return boards;
}

// Tyre speed of the driven wheels, m/s.
float DriveWheelSpeed(const Drivetrain& d, const CarDynamics* dyn) {
    // Without wheel data the car's own speed stands in.
    if (!dyn) return std::abs(d.speed);
    const auto& wheels = dyn->WheelList();
    float sum = 0;
    int n = 0;
    for (const Wheel* w : wheels) {
        bool front = w->wheelPos < 2;
        // For any drive type other than all-wheel, a wheel counts when its end of the car matches
        // the driven end. With front drive, positions 0 and 1 pass; otherwise front is false for
        // the rear wheels, equals the false on the right, and those pass.
        bool driven = d.driveType == DriveType::AllWheelDrive || (front == (d.driveType == DriveType::FrontWheelDrive));
        if (driven) sum += std::abs(w->tyreVelocity), ++n;
    }
    // If no wheel counted, the car's speed is used, which also avoids dividing by zero.
    return n ? sum / float(n) : std::abs(d.speed);
}
} // namespace

// With neutral at 1, gear 0 gives "R", 1 gives "H" and 3 gives "2". Any gear below neutral reads
// as reverse.
std::string DashBoard::GearLabel(int gear, int neutralGear) {
    if (gear < neutralGear) return "R";
    if (gear == neutralGear) return "H";
    return std::to_string(gear - neutralGear);
}

void DashBoard::Start() {
    // Update and Compute also call Start when they come first, so the guard keeps the board from
    // entering the list twice and being drawn twice.
    if (started_) return;
    started_ = true;
    if (Object* parent = GetObject()->Parent()) {
        // Sources assigned before Start are kept; the parent is searched just for those still
        // null.
        if (!drivetrain) drivetrain = parent->GetComponent<Drivetrain>();
        if (!carController) carController = parent->GetComponent<CarController>();
    }
    // The factor converts m/s and is worked out only here, so choose digitalSpeedoUnit before the
    // board starts.
    factor = digitalSpeedoUnit == Unit::Mph ? 2.237f : 3.6f;
    LiveBoards().push_back(this);
}

// The size affects just the boxes, not the readings. Without a drivetrain, speed, revs and both
// gear numbers are zero, so the gear shows "H".
DashBoard::Frame DashBoard::Compute(float W, float H) {
    if (!started_) Start();
    Frame f;
    if (RPMFactor < 0) RPMFactor = 0;
    // The lower bound matters to Draw, which divides by 20 times this factor to count the
    // speedometer ticks.
    if (speedoMeterFactor < 0.5f) speedoMeterFactor = 0.5f;
    float v = 0, rpm = 0;
    int gear = 0, neutral = 0;
    if (drivetrain) {
        const Object* root = GetObject()->Parent();
        v = speedoMeterType == SpeedoMeterType::Wheel
                ? DriveWheelSpeed(*drivetrain, root ? root->GetComponent<CarDynamics>() : nullptr)
                : std::abs(drivetrain->speed);
        rpm = drivetrain->rpm, gear = drivetrain->gear, neutral = drivetrain->NeutralGear();
    }
    // The round dial works in km/h whatever the digital unit is: 27.78 m/s is about 100 km/h,
    // which at factor 1 and a rest angle of -135 puts the needle at -35 degrees.
    f.speedoSpeed = v * 3.6f;
    f.digitalSpeed = v * factor;
    f.tachoAngle = tachoMeterNeedleAngle + rpm * RPMFactor / 10.f;
    f.speedoAngle = f.speedoSpeed * speedoMeterFactor + speedoMeterNeedleAngle;

    auto dial = [&](Vec2 size, Vec2 pos, Docking dock, float dim) {
        Box b;
        b.w = size.x * dim, b.h = size.y * dim;
        // For the right side this comes to W - b.w - pos.x, so pos.x becomes the margin to the
        // edge: with W = 1920, a 200 wide dial and pos.x = 10, x is 1710.
        b.x = pos.x + (dock == Docking::Right ? W - b.w - 2 * pos.x : 0.f);
        b.y = H - size.y - pos.y + 4;
        return b;
    };
    f.tacho = dial(tachoMeter, tachoMeterPosition, tachoMeterDocking, tachoMeterDimension);
    f.speedo = dial(speedoMeter, speedoMeterPosition, speedoMeterDocking, speedoMeterDimension);

    // Lights side by side, from the left or (mirrored) from the right edge.
    const bool lightsRight = dashboardLightsDocking == Docking::Right;
    const float sign = lightsRight ? -1.f : 1.f;
    // The right-hand row is moved as a block whose length is taken as three TCS widths. With W =
    // 1920 and the default sizes, shift is 1800 and the lights start at 1790, 1830 and 1870,
    // leaving 10 pixels at the edge.
    const float shift = lightsRight ? std::round(W - dashboardLightsDimension * 3 * TCS.x) : 0.f;
    float before = 0;
    const std::pair<const char*, Vec2> lights[] = {{"TCS", TCS}, {"ABS", ABS}, {"ESP", ESP}};
    for (const auto& [name, size] : lights) {
        // The first letter of the name selects the controller flag, so a new light needs its own
        // initial and its own test here.
        bool lit = carController && ((name[0] == 'T' && carController->TCSTriggered) ||
                                     (name[0] == 'A' && carController->ABSTriggered) ||
                                     (name[0] == 'E' && carController->ESPTriggered));
        Box b{sign * dashboardLightsPosition.x + shift + before, H - size.y * dashboardLightsDimension - dashboardLightsPosition.y,
              size.x * dashboardLightsDimension, size.y * dashboardLightsDimension};
        if (lit) f.lights.push_back({name, b});
        // Unlit lights advance the offset too, so each light keeps its place whichever others are
        // on.
        before += size.x * dashboardLightsDimension;
    }

    // Pedal bars grow upward from a common baseline.
    const float base = H - pedalsMonitorPosition.y, left = pedalsMonitorPosition.x + W - 10;
    const float throttle = carController ? carController->throttle : 0.f, brake = carController ? carController->brake : 0.f;
    // A missing drivetrain counts as position 1, which leaves the clutch bar empty, since the bar
    // shows 1 - position.
    const float clutch = drivetrain ? drivetrain->clutch.position : 1.f;
    // Screen y grows downward, so the top edge rises with the share: a baseline at 850, a share of
    // 0.5 and a size of 80 give a bar from 810 down to 850. The width is fixed at 10; size.x is
    // not used.
    auto bar = [&](float x, float share, Vec2 size) { return Box{x, base - share * size.y, 10, share * size.y}; };
    f.throttleBar = bar(left, throttle, throttleMonitor);
    f.brakeBar = bar(left - 12, brake, brakeMonitor);
    f.clutchBar = bar(left - 24, 1 - clutch, clutchMonitor);

    auto box = [&](Vec2 pos, Docking dock) {
        bool right = dock == Docking::Right;
        return Box{(right ? -1.f : 1.f) * pos.x + (right ? W - 25 : 0.f), H - pos.y - 50, 50, 50};
    };
    f.gear = box(gearMonitorPosition, gearMonitorDocking);
    f.speed = box(digitalSpeedoPosition, digitalSpeedoDocking);
    f.gearText = GearLabel(gear, neutral);
    f.speedText = std::to_string(int(std::nearbyint(f.digitalSpeed))); // halves to even
    return f;
}

void DashBoard::Update() {
    if (!started_) Start();
    // Any size will do here, because only the texts and angles of the frame are used.
    Frame f = Compute(1, 1);
    if (Text* t = digitalSpeedoOnBoard.Get()) t->text = f.speedText;
    if (Text* t = digitalGearOnBoard.Get()) t->text = f.gearText;
    auto turn = [](Object* o, float z) {
        // Only z is replaced, so the tilt with which the needle is mounted in the cockpit stays.
        Vec3 e = o->LocalEulerAngles();
        e.z = z;
        o->SetLocalEulerAngles(e);
    };
    if (Object* o = tachoMeterNeedleOnBoard.Get()) turn(o, f.tachoAngle);
    if (Object* o = speedoMeterNeedleOnBoard.Get()) turn(o, f.speedoAngle);
}

namespace {
ImU32 Rgba(float r, float g, float b, float a = 1) { return ImGui::GetColorU32(ImVec4(r, g, b, a)); }

// A round dial with numbered ticks every `tickDegrees` and a needle at `angle` (clockwise from up).
void DrawDial(ImDrawList* dl, const DashBoard::Box& b, float angle, float startAngle, float tickDegrees, int ticks,
              const char* label, float needleLength) {
    const ImVec2 c(b.x + b.w / 2, b.y + b.h / 2);
    const float r = std::min(b.w, b.h) / 2;
    dl->AddCircleFilled(c, r, Rgba(0.05f, 0.06f, 0.08f, 0.8f), 48);
    dl->AddCircle(c, r - 2, Rgba(0.8f, 0.82f, 0.86f), 48, 2);
    for (int i = 0; i <= ticks; ++i) {
        float a = (startAngle + tickDegrees * float(i)) * 3.14159265f / 180.f;
        // Zero degrees points straight up because y grows downward: 0 gives (0, -1) and 90 gives
        // (1, 0). The needle below uses the same convention, so equal angles line up with the
        // ticks.
        ImVec2 d(std::sin(a), -std::cos(a));
        dl->AddLine(ImVec2(c.x + d.x * r * 0.8f, c.y + d.y * r * 0.8f), ImVec2(c.x + d.x * r * 0.93f, c.y + d.y * r * 0.93f),
                    Rgba(0.9f, 0.9f, 0.9f), 2);
        char num[12];
        std::snprintf(num, sizeof num, "%d", i);
        dl->AddText(ImVec2(c.x + d.x * r * 0.66f - 4, c.y + d.y * r * 0.66f - 7), Rgba(0.8f, 0.8f, 0.8f), num);
    }
    dl->AddText(ImVec2(c.x - 18, c.y + r * 0.45f), Rgba(0.7f, 0.75f, 0.8f), label);
    float a = angle * 3.14159265f / 180.f;
    // A length of 0 picks 85 percent of the dial's radius; a positive one is taken as pixels.
    float len = needleLength > 0 ? needleLength : r * 0.85f;
    dl->AddLine(c, ImVec2(c.x + std::sin(a) * len, c.y - std::cos(a) * len), Rgba(1, 0.4f, 0.1f), 3);
    dl->AddCircleFilled(c, 5, Rgba(0.85f, 0.85f, 0.85f));
}

void DrawBox(ImDrawList* dl, const DashBoard::Box& b, ImU32 fill) {
    dl->AddRectFilled(ImVec2(b.x, b.y), ImVec2(b.x + b.w, b.y + b.h), fill, 3);
}

void DrawLabelBox(ImDrawList* dl, const DashBoard::Box& b, const std::string& text) {
    DrawBox(dl, b, Rgba(0.05f, 0.06f, 0.08f, 0.8f));
    ImVec2 size = ImGui::CalcTextSize(text.c_str());
    dl->AddText(ImVec2(b.x + (b.w - size.x) / 2, b.y + (b.h - size.y) / 2), Rgba(1, 1, 1), text.c_str());
}
} // namespace

void DashBoard::Draw() {
    // A hidden board or one on an inactive car is skipped before any work is done.
    if (!showGUIDashboard || !GetObject()->ActiveInHierarchy()) return;
    ImVec2 screen = ImGui::GetIO().DisplaySize;
    Frame f = Compute(screen.x, screen.y);
    // The background list lies behind ImGui's windows, so menus and panels cover the instruments.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // Ticks every 1000 rpm and every 20 km/h over a 270 degree sweep.
    const float perThousand = 1000 * RPMFactor / 10, perTwenty = 20 * speedoMeterFactor;
    // An RPMFactor of 0 would make the tick spacing 0, so the count falls back to the single tick
    // at zero instead of dividing by it.
    DrawDial(dl, f.tacho, f.tachoAngle, tachoMeterNeedleAngle, perThousand,
             perThousand > 0 ? int(270 / perThousand) : 0, "x1000 rpm", tachoMeterNeedleSize.y);
    // No such guard is needed here, as Compute has already raised the factor to at least 0.5. At
    // factor 1 the ticks stand 20 degrees apart and 270 / 20 is cut to 13, so the last mark means
    // 260 km/h.
    DrawDial(dl, f.speedo, f.speedoAngle, speedoMeterNeedleAngle, perTwenty, int(270 / perTwenty), "x20 km/h",
             speedoMeterNeedleSize.y);
    for (const auto& [name, b] : f.lights) {
        DrawBox(dl, b, name == "ABS" ? Rgba(1, 0.7f, 0.1f) : Rgba(0.9f, 0.2f, 0.1f));
        dl->AddText(ImVec2(b.x + 6, b.y + 3), Rgba(0, 0, 0), name.c_str());
    }
    DrawBox(dl, f.throttleBar, Rgba(0.2f, 0.85f, 0.3f));
    DrawBox(dl, f.brakeBar, Rgba(0.9f, 0.2f, 0.15f));
    DrawBox(dl, f.clutchBar, Rgba(0.3f, 0.5f, 1));
    DrawLabelBox(dl, f.gear, f.gearText);
    DrawLabelBox(dl, f.speed, f.speedText + (digitalSpeedoUnit == Unit::Mph ? " mph" : " km/h"));
}

// DrawAll would otherwise call through a pointer to a destroyed board. For a board that never
// started, nothing is found and the erase does nothing.
void DashBoard::OnDestroy() {
    auto& boards = LiveBoards();
    boards.erase(std::remove(boards.begin(), boards.end(), this), boards.end());
}

void DashBoard::DrawAll() {
    // Listed boards have already started, so the Compute call inside Draw cannot add to the list
    // while this loop walks it.
    for (DashBoard* d : LiveBoards()) d->Draw();
}
