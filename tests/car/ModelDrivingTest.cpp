#include "content/cars/CarModelBuilder.h"
#include "content/cars/CarModelData.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/ICarInputSource.h"
#include "engine/vehicle/Wheel.h"
#include "game/car/components/CarUpgrade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct Pedals : ICarInputSource {
    CarInput in;
    void Sample(const CarTelemetry&, float, CarInput& out) override {
        int gear = out.targetGear;
        out = in;
        out.targetGear = gear;
    }
};

// A flat road and one car model, made drivable by its content.
struct Road {
    Runtime rt;
    Object* car = nullptr;
    Pedals* pedals = nullptr;
    // `parts`: the upgrade parts owned in full; `upgraded` owns every part; `elements` single
    // elements owned, as (part, element).
    explicit Road(const std::string& id, bool upgraded = false, std::vector<CarUpgrade::Part> parts = {},
                  std::vector<std::pair<CarUpgrade::Part, int>> elements = {}) {
        content::RegisterCarContent();
        SceneManager::Register("road_test", [](Scene&) {});
        SceneManager::LoadScene("road_test");
        Time::SetFixedDeltaTime(0.02f);
        Object* road = Object::Create("road");
        road->SetLayer(13);
        road->AddComponent<MeshCollider>()->SetMesh({{-3000, 0, -200}, {3000, 0, -200}, {3000, 0, 20000}, {-3000, 0, 20000}},
                                                   {0, 2, 1, 0, 3, 2});
        auto model = Resources::Load<ObjectTemplate>("Cars/" + id);
        car = Object::Instantiate(model->Root());
        auto* up = car->Find("car_body")->GetComponent<CarUpgrade>();
        if (upgraded)
            for (int p = 0; p < 9; ++p)
                for (int e = 0; e < CarUpgrade::kElementCounts[size_t(p)]; ++e) up->SetPart(CarUpgrade::Part(p), e, true);
        for (CarUpgrade::Part p : parts)
            for (int e = 0; e < CarUpgrade::kElementCounts[size_t(p)]; ++e) up->SetPart(p, e, true);
        for (auto [p, e] : elements) up->SetPart(p, e, true);
        up->Init();
        pedals = new Pedals;
        car->GetComponent<CarController>()->SetInputSource(std::unique_ptr<ICarInputSource>(pedals));
    }
    float Kmh() const { return car->GetComponent<CarDynamics>()->speed * 3.6f; }
    // Seconds of full throttle to reach 100 km/h (or the cap), from standing on the road.
    float ZeroTo100(float cap = 30) { return ZeroTo(100, cap); }
    float ZeroTo(float kmh, float cap = 30) {
        rt.StepFrames(100, 0.02f);
        pedals->in.throttle = 1;
        float t = 0;
        while (Kmh() < kmh && t < cap) {
            rt.Step(0.02f);
            t += 0.02f;
        }
        return t;
    }
    // Full throttle until the car stops gaining; the best speed on the way.
    float TopSpeed(float cap = 90) {
        pedals->in.throttle = 1;
        float best = 0, last = 0;
        for (float t = 0; t < cap; t += 2) {
            rt.StepFrames(100, 0.02f);
            best = std::max(best, Kmh());
            if (t > 20 && Kmh() - last < 0.2f) break;
            last = Kmh();
        }
        return best;
    }
    // Compression over travel of the most loaded wheel.
    float DeepestCompression() const {
        auto* axles = car->GetComponent<Axles>();
        float deepest = 0;
        for (const char* w : {"wfl", "wfr", "wrl", "wrr"}) {
            const Wheel* wh = car->Find(w)->GetComponent<Wheel>();
            const Axle* a = axles->AxleOf(wh);
            deepest = std::max(deepest, wh->compression / a->suspensionTravel);
        }
        return deepest;
    }
};

} // namespace

TEST(ModelDriving, EveryModelRestsOnItsWheels) {
    for (const char* id : {"celica", "cooper_s", "mustang_gt", "impreza", "cobra_r"}) {
        Road r(id);
        r.rt.StepFrames(150, 0.02f); // settle
        float y0 = r.car->Position().y;
        r.rt.StepFrames(100, 0.02f);
        EXPECT_NEAR(r.car->Position().y, y0, 0.005f) << id << " keeps still at rest";
        int grounded = 0;
        for (const char* w : {"wfl", "wfr", "wrl", "wrr"}) grounded += r.car->Find(w)->GetComponent<Wheel>()->onGround;
        EXPECT_EQ(grounded, 4) << id;
        EXPECT_LT(glm::length(r.car->GetComponent<Rigidbody>()->Velocity()), 0.05f) << id;
    }
}

TEST(ModelDriving, StockCarsAccelerateAndUpgradesMakeThemQuicker) {
    for (const char* id : {"civic", "silvia", "skyline_34"}) {
        float stock = Road(id).ZeroTo100();
        float tuned = Road(id, true).ZeroTo100();
        EXPECT_LT(stock, 20.f) << id << " reaches 100 km/h";
        EXPECT_LT(tuned, stock * 0.85f) << id << ": upgrades are felt";
    }
}


// Parts that add power (and the lighter body) may be held back by the tyres, but never cost
// time. At 100 km/h a quicker car may just have begun a gear change the stock car makes after
// the mark, so there it may lose at most that shift; by 160 km/h it must be ahead.
TEST(ModelDriving, NoPowerPartMakesACarSlower) {
    using P = CarUpgrade::Part;
    for (const char* id : {"silvia", "civic", "skyline_34"}) {
        float shift = 0, stock100 = 0;
        {
            Road stock(id); // one road (and runtime) at a time
            shift = stock.car->GetComponent<Drivetrain>()->shiftTime;
            stock100 = stock.ZeroTo100();
        }
        float stock160 = Road(id).ZeroTo(160);
        for (P part : {P::Engine, P::EngineBlock, P::Turbo, P::Mass, P::Tires}) {
            EXPECT_LE(Road(id, false, {part}).ZeroTo100(), stock100 + shift) << id << " with part " << int(part);
            EXPECT_LE(Road(id, false, {part}).ZeroTo(160), stock160 + 0.02f) << id << " with part " << int(part);
        }
    }
}

TEST(ModelDriving, EveryModelHasAPlausibleTopSpeedAndKeepsStraight) {
    for (const auto& m : content::CarModels()) {
        for (bool upgraded : {false, true}) {
            Road r(m.id, upgraded);
            r.rt.StepFrames(50, 0.02f);
            float top = r.TopSpeed();
            if (!upgraded) {
                EXPECT_GT(top, 180.f) << m.id;
                EXPECT_LT(top, 320.f) << m.id;
            }
            // no steering: the car runs down the road without weaving off it
            EXPECT_LT(std::fabs(r.car->Position().x), 5.f) << m.id << (upgraded ? " upgraded" : "");
            EXPECT_LT(std::fabs(DeltaAngle(0, r.car->EulerAngles().y)), 3.f) << m.id << (upgraded ? " upgraded" : "");
        }
    }
}

// At rest every model sits clear of its bump stop (the last tenth of the travel), stock, with
// the first suspension element alone, with the full suspension and with every part.
TEST(ModelDriving, EveryModelRestsClearOfItsBumpStop) {
    for (const auto& m : content::CarModels()) {
        using P = CarUpgrade::Part;
        for (int setup = 0; setup < 4; ++setup) {
            Road r(m.id, setup == 3, setup == 2 ? std::vector{P::Suspension} : std::vector<P>{},
                   setup == 1 ? std::vector{std::pair{P::Suspension, 0}} : std::vector<std::pair<P, int>>{});
            r.rt.StepFrames(150, 0.02f);
            EXPECT_LT(r.DeepestCompression(), 0.9f) << m.id << " set-up " << setup;
            EXPECT_GT(r.DeepestCompression(), 0.2f) << m.id << " set-up " << setup << " still sits on its springs";
        }
    }
}

// Throttle held through a long turn at 90 km/h with the assists a player drives with: a
// rear-drive car takes a curve its grip can hold (no tail sliding out, no inner rear wheel
// spinning away) and runs straight again once the wheel comes back. Steer 0.3 is what a held
// key asks at that speed, 1 a held on-screen button.
TEST(ModelDriving, ARearDriveCarHoldsAPoweredTurnAt90) {
    struct Case {
        const char* id;
        float steer;
    } cases[] = {{"silvia", 0.3f}, {"silvia", -1.f}, {"mustang_gt", 0.3f}, {"supra", 0.3f}, {"350z", -1.f}};
    for (const Case& k : cases) {
        Road r(k.id);
        r.ZeroTo(90);
        auto* dyn = r.car->GetComponent<CarDynamics>();
        const Wheel* innerRear = r.car->Find(k.steer > 0 ? "wrr" : "wrl")->GetComponent<Wheel>();
        r.pedals->in.steer = k.steer;
        float drift = 0, turning = 0, spin = 0;
        for (int i = 0; i < 200; ++i) {
            r.rt.Step(0.02f);
            drift = std::max(drift, std::fabs(dyn->driftAngle));
            // yaw rate times speed over g: the turn-in overshoots a little, but well past 1 the
            // car turns faster than any path its tyres could hold: it is spinning
            turning = std::max(turning, std::fabs(dyn->yawRate * dyn->speed) / 9.81f);
            spin = std::max(spin, innerRear->slipRatio);
        }
        std::string c = std::string(k.id) + " steer " + std::to_string(k.steer);
        EXPECT_LT(drift, 8.f) << c << ": the tail slides out";
        EXPECT_LT(turning, 1.6f) << c;
        EXPECT_LT(spin, 0.4f) << c << ": the inner rear wheel spins";
        EXPECT_GT(r.Kmh(), 70.f) << c << " keeps its speed through the turn";
        r.pedals->in.steer = 0;
        r.rt.StepFrames(100, 0.02f);
        EXPECT_LT(std::fabs(dyn->yawRate), 0.05f) << c << " straightens";
        EXPECT_LT(std::fabs(dyn->driftAngle), 2.f) << c;
    }
}
