/*
 * Checks that tuning choices on real car models show, hide, build, scale and place the right
 * parts. Each test builds a LiveCar, which instantiates a model, collects its parts and runs Init,
 * and then calls setters on the tuning component and reads the objects back. The setters share
 * state: the rear bumper decides which exhaust tips can be chosen, and wheelsSide decides which
 * axle the next wheel or inch call changes. An index the model doesn't have falls back to stock
 * instead of failing.
 */
#include "content/cars/CarModelBuilder.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/vehicle/Wheel.h"
#include "game/car/components/CarExhaustTips.h"
#include "game/car/components/CarTuningNew.h"
#include "game/car/components/WheelScale.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A live copy of a real car model with its tuning component set up.
struct LiveCar {
    // Declared first, so the runtime exists before the constructor loads and instantiates the
    // model, and is destroyed after the other members.
    Runtime rt;
    Object* root = nullptr;
    CarTuningNew* tuning = nullptr;

    explicit LiveCar(const std::string& id) {
        content::RegisterCarContent();
        auto model = Resources::Load<ObjectTemplate>("Cars/" + id);
        EXPECT_TRUE(model) << id;
        root = Object::Instantiate(model->Root());
        Object* body = root->Find("car_body");
        tuning = body->GetComponent<CarTuningNew>();
        if (!tuning) tuning = body->AddComponent<CarTuningNew>();
        // Order matters: the parts are collected and each of the four wheel objects is given a
        // Wheel before Init runs, so Init finds a complete car.
        tuning->CollectParts(*root);
        for (const char* w : {"wfl", "wfr", "wrl", "wrr"})
            if (!root->Find(w)->GetComponent<Wheel>()) root->Find(w)->AddComponent<Wheel>();
        tuning->Init();
    }
    // Counts the objects that are switched on; an empty reference counts as hidden.
    int VisibleCount(const std::vector<CarTuningNew::ObjectRef>& list) {
        int n = 0;
        for (auto& o : list) n += o && o->ActiveSelf();
        return n;
    }
};

} // namespace

TEST(CarExhaustTips, TableLookups) {
    EXPECT_EQ(CarExhaustTips::Count("rx_8", 0), 3);
    EXPECT_EQ(CarExhaustTips::Get("rx_8", 0, 0), 101);
    EXPECT_EQ(CarExhaustTips::Get("rx_8", 0, 2), 104);
    EXPECT_EQ(CarExhaustTips::Count("rx_8", 2), 0);
    // Bumper 0 has three tips, at indices 0 to 2, so index 3 is past the end and gives -1. An
    // unknown bumper or car gives -1 as well, while a bumper without tips has a count of 0.
    EXPECT_EQ(CarExhaustTips::Get("rx_8", 0, 3), -1);
    EXPECT_EQ(CarExhaustTips::Get("celica", 6, 0), -1);
    EXPECT_EQ(CarExhaustTips::Get("nosuchcar", 0, 0), -1);
    for (int b = 0; b < 5; ++b) EXPECT_EQ(CarExhaustTips::Count("cobra_r", b), 0);
}

TEST(CarTuning, ExhaustTipsAreBuiltOnEveryMountAndFallBackWhereTheBumperHasNone) {
    LiveCar car("rx_8");
    CarTuningNew& t = *car.tuning;
    t.SetRearBumper(0);
    // Tip choices are numbered with the stock exhausts first: 0 to stock - 1 pick a stock one, and
    // stock + k picks extra tip k.
    const int stock = int(t.defaultExhausts.size());
    ASSERT_GT(stock, 0);
    ASSERT_FALSE(t.exhaustPivots.empty());

    t.SetExhaustTip(0);
    EXPECT_EQ(car.VisibleCount(t.defaultExhausts), 1);
    EXPECT_TRUE(t.newExhaustRoots.empty());
    EXPECT_FALSE(t.flamePivots->empty()) << "flames come out of the stock exhaust";

    t.SetExhaustTip(stock + 1); // the second extra tip: model 102
    EXPECT_EQ(car.VisibleCount(t.defaultExhausts), 0);
    // One new root is built for each pivot, at the pivot's own local position, so a car with two
    // mounts gets two tips.
    ASSERT_EQ(t.newExhaustRoots.size(), t.exhaustPivots.size());
    for (size_t i = 0; i < t.newExhaustRoots.size(); ++i) {
        EXPECT_EQ(t.newExhaustRoots[i]->Name(), "newExhaustTip");
        EXPECT_EQ(t.newExhaustRoots[i]->LocalPosition(), t.exhaustPivots[i]->LocalPosition());
    }
    ASSERT_FALSE(t.newExhaustTips.empty());
    EXPECT_FALSE(t.flamePivots->empty());

    ASSERT_FALSE(t.newExhaustBases.empty());
    // The size runs from 0 to 100. Over that range the tip grows from 1 to 2.5 times and its base
    // from 0.55 to 1, so the two need separate checks.
    t.SetExhaustTipSize(100);
    EXPECT_FLOAT_EQ(t.newExhaustTips[0]->LocalScale().x, 2.5f);
    EXPECT_FLOAT_EQ(t.newExhaustBases[0]->LocalScale().x, 1.f);
    t.SetExhaustTipSize(0);
    EXPECT_FLOAT_EQ(t.newExhaustTips[0]->LocalScale().y, 1.f);
    EXPECT_FLOAT_EQ(t.newExhaustBases[0]->LocalScale().y, 0.55f);

    // Bumper 2 of this car takes no extra tips: the stored choice falls back to stock 0.
    t.SetRearBumper(2);
    // The count is read again here, because `stock` was taken for bumper 0 and the exhaust list
    // goes with the bumper.
    t.SetExhaustTip(int(t.defaultExhausts.size()) + 1);
    EXPECT_EQ(t.exhaustTip, 0);
    EXPECT_TRUE(t.defaultExhausts[0]->ActiveSelf());
    car.rt.Step(1 / 60.f); // the old tips go at the end of the frame
    EXPECT_EQ(car.root->FindDeep("newExhaustTip"), nullptr);

    // A stock exhaust is never scaled.
    t.SetExhaustTipSize(100);
    EXPECT_FLOAT_EQ(t.defaultExhausts[0]->LocalScale().x, 1.f);
}

TEST(CarTuning, VariantsClearanceAndInches) {
    LiveCar car("celica");
    CarTuningNew& t = *car.tuning;
    EXPECT_EQ(car.VisibleCount(t.frontBumpers), 0) << "Init hides every variant";
    t.SetFrontBumper(2);
    EXPECT_EQ(car.VisibleCount(t.frontBumpers), 1);
    EXPECT_TRUE(t.frontBumpers[2]->ActiveSelf());
    t.SetFrontBumper(99); // a stored index the model does not have
    EXPECT_EQ(t.frontBumper, 0);
    EXPECT_TRUE(t.frontBumpers[0]->ActiveSelf());
    EXPECT_EQ(car.VisibleCount(t.frontBumpers), 1);

    // The tuned height is set 0.08 below the start, so clearance 100 must lower the body by
    // exactly that much.
    t.clearanceTuned = t.startPos.y - 0.08f;
    t.SetClearance(100, 0);
    EXPECT_NEAR(car.root->Find("car_body")->LocalPosition().y, t.clearanceTuned, 1e-5);
    // With a second value of 40 the body also tilts. Quat(1, 0, 0, 0) is no rotation at all, so
    // the angle to it measures the tilt.
    t.SetClearance(50, 40);
    EXPECT_GT(QuatAngle(car.root->Find("car_body")->LocalRotation(), Quat(1, 0, 0, 0)), 0.01f);
    // Zero for both must undo the lowering and the tilt; the position is compared exactly.
    t.SetClearance(0, 0);
    EXPECT_EQ(car.root->Find("car_body")->LocalPosition(), t.startPos);
    EXPECT_NEAR(QuatAngle(car.root->Find("car_body")->LocalRotation(), Quat(1, 0, 0, 0)), 0.f, 1e-3);

    // Inches are held between 16 and 21: 25 becomes 21 on both axles, then 10 becomes 16 on the
    // front alone because wheelsSide has been switched.
    t.SetInches(25);
    EXPECT_EQ(t.inchesFront, 21);
    EXPECT_EQ(t.inchesRear, 21);
    t.wheelsSide = CarTuningNew::WheelsSide::Front;
    t.SetInches(10);
    EXPECT_EQ(t.inchesFront, 16);
    EXPECT_EQ(t.inchesRear, 21);
}

TEST(CarTuning, WheelsPerAxleAndTheirWidth) {
    LiveCar car("civic");
    CarTuningNew& t = *car.tuning;
    t.SetInches(18);
    t.wheelsSide = CarTuningNew::WheelsSide::Front;
    t.SetWheels(5);
    // In newWheels 0 and 1 are the front pair and 2 and 3 the rear. defaultWheels is laid out
    // differently: 1 is a front entry, 5 and 7 are rear ones.
    EXPECT_TRUE(t.newWheels[0] && t.newWheels[1]);
    EXPECT_FALSE(t.newWheels[2] || t.newWheels[3]);
    EXPECT_FALSE(t.defaultWheels[1]->ActiveSelf()) << "stock front wheel hidden";
    EXPECT_TRUE(t.defaultWheels[5]->ActiveSelf()) << "stock rear wheel still there";
    EXPECT_EQ(t.newWheels[0]->Name(), "wheelTransform0");
    EXPECT_EQ(t.tires[1]->Name(), "tire1");
    EXPECT_EQ(t.brakes[0]->Name(), "brake0");
    EXPECT_EQ(t.brakes[0]->Parent(), car.root->Find("wfl/brake")) << "the calliper sits with the stock brake";

    t.wheelsSide = CarTuningNew::WheelsSide::Rear;
    t.SetWheels(12);
    // Going back to wheel 0 on the front must leave the rear's wheel 12 alone, so each axle keeps
    // its own choice.
    t.wheelsSide = CarTuningNew::WheelsSide::Front;
    t.SetWheels(0);
    car.rt.Step(1 / 60.f);
    EXPECT_TRUE(t.defaultWheels[1]->ActiveSelf()) << "stock front wheels back";
    EXPECT_FALSE(t.newWheels[0]);
    EXPECT_TRUE(t.newWheels[2] && t.newWheels[3]) << "custom rear wheels kept";
    EXPECT_EQ(t.wheelsFront, 0);
    EXPECT_EQ(t.wheelsRear, 12);

    // Front width 0, rear width 100. For the rear that gives 1.5 * 0.225 = 0.3375.
    t.SetWheelsWidth(0, 100);
    auto* rearWheel = car.root->Find("wrl")->GetComponent<Wheel>();
    EXPECT_NEAR(rearWheel->width, 1.5f * 0.225f, 1e-5) << "width 100 is one and a half times the base";
    auto* scale = t.newWheels[2]->GetComponent<WheelScale>();
    // The scale is measured from the stored startScale, not from the current one, so setting a
    // width twice doesn't widen the wheel twice.
    EXPECT_NEAR(t.newWheels[2]->LocalScale().x, scale->startScale.x * 1.5f, 1e-5);

    t.wheelsSide = CarTuningNew::WheelsSide::All;
    t.SetWheels(999); // no such wheel model: stock wheels
    EXPECT_EQ(t.wheelsRear, 0);
    EXPECT_TRUE(t.defaultWheels[7]->ActiveSelf());
}

TEST(CarTuning, WheelSetupPlacesWheelsForTrackAndCamber) {
    LiveCar car("silvia");
    CarTuningNew& t = *car.tuning;
    Vec3 pivot = t.wheelsPivots[0]->LocalPosition();
    t.SetWheelsSetup(100, 0, 100, 0);
    Vec3 p = t.wheelsRoot[0]->LocalPosition();
    // The wheel moves out by 0.1, and the 10 degree lean adds 0.6725 * 0.5 * sin(-10°), about
    // -0.058, so x ends about 0.158 below the pivot.
    EXPECT_NEAR(p.x, pivot.x - 0.1f + 0.6725f * 0.5f * std::sin(-10.f * kDeg2Rad), 1e-4) << "wider track, cambered";
    // Euler angles are read back as 0 to 360, so -10 shows as 350. The wheel on the other side
    // leans the opposite way and reads 10.
    EXPECT_NEAR(t.wheelsRoot[0]->LocalEulerAngles().z, 350.f, 1e-2);
    EXPECT_NEAR(t.wheelsRoot[1]->LocalEulerAngles().z, 10.f, 1e-2);
}
