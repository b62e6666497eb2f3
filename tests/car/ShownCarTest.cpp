#include "content/cars/CarModelBuilder.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/vehicle/CarController.h"

#include <gtest/gtest.h>

using namespace engine;

// A car that is only shown (garage, dealer) casts no wheel rays; its wheels must stay where
// the model stands them on the floor, not hang at full suspension drop.
TEST(ShownCar, WheelsStayWhereTheModelStandsThem) {
    Runtime rt;
    content::RegisterCarContent();
    auto model = Resources::Load<ObjectTemplate>("Cars/silvia");
    ASSERT_TRUE(model);
    const Vec3 authored = model->Root().Find("wrl/wheel")->LocalPosition();
    for (bool shownFromTheStart : {true, false}) {
        Object* car = Object::Instantiate(model->Root());
        auto* controller = car->GetComponent<CarController>();
        controller->onlyView = shownFromTheStart;
        rt.StepFrames(3, 0.02f); // a driven car's wheels drop while it falls
        controller->onlyView = true;
        rt.StepFrames(3, 0.02f);
        Vec3 now = car->Find("wrl/wheel")->LocalPosition();
        EXPECT_NEAR(now.y, authored.y, 1e-4) << (shownFromTheStart ? "shown from the start" : "shown later");
        Object::DestroyImmediate(car);
    }
}
