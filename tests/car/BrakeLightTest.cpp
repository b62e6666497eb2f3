// The driven car's brake lamps light while it brakes: its own copies of the lens material turn
// bright and unlit, and go back to the painted lens when the brake is let go. The model's
// material, other cars and the lamp's other parts are left alone.
#include "content/cars/CarModelBuilder.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/ReferenceCar.h"
#include "game/car/AxisCarController.h"

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

// Input is reset on the way in and again on the way out, so a button pressed in one test can't
// carry over into the next.
struct Road {
    Runtime rt;
    Road() {
        Input::Reset();
        SceneManager::Register("brake_light_test", [](Scene&) {});
        SceneManager::LoadScene("brake_light_test");
        Time::SetFixedDeltaTime(0.02f);
        Object* road = Object::Create("road");
        road->SetLayer(13);
        // A 1000 by 1000 square at height 0. In both triangles the cross product of the first two
        // edges points up: for 0, 2, 1 it is (1000, 0, 1000) x (1000, 0, 0), which lies along +y.
        road->AddComponent<MeshCollider>()->SetMesh({{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}},
                                                   {0, 2, 1, 0, 3, 2});
    }
    ~Road() { Input::Reset(); }
    void Frames(int n) { rt.StepFrames(n, 0.02f); }
};

// The player's controls on `car`, driven by its on-screen buttons.
AxisCarController* Drive(Object* car) {
    // The car needs a CarController already, since the new controls are plugged into it as its
    // input source.
    auto* input = car->AddComponent<AxisCarController>();
    input->controlsType = AxisCarController::Buttons;
    car->GetComponent<CarController>()->inputSource = input;
    return input;
}

// Slots keep the order of `mats`; the test below relies on this when it reads slot 0 as chrome and
// slot 1 as the lens.
MeshRenderer* Lamp(Object* car, const std::vector<std::shared_ptr<Material>>& mats) {
    auto* r = Object::Create("stop_lamp", car)->AddComponent<MeshRenderer>();
    r->SetSharedMaterials(mats);
    return r;
}

} // namespace

TEST(BrakeLights, TheDrivenCarsLensesLightWhileItBrakes) {
    Road road;
    auto lens = Material::Create("Diffuse", "lights_red");
    const Color painted(0.75f, 0.04f, 0.04f);
    lens->SetMainColor(painted);
    auto chrome = Material::Create("Diffuse", "chrome");
    Object* car = ReferenceCar::Create({});
    MeshRenderer* lamp = Lamp(car, {chrome, lens});
    MeshRenderer* plain = Lamp(car, {chrome}); // no lens: keeps sharing the model's material
    // The parked car's lamp holds the same lens pointer, so a change made to the shared material
    // instead of to a copy would show there too.
    ReferenceCarOptions beside;
    beside.position = {10, 0, 0};
    beside.name = "parked";
    Object* other = ReferenceCar::Create(beside);
    MeshRenderer* otherLamp = Lamp(other, {chrome, lens});
    AxisCarController* input = Drive(car);
    road.Frames(2);

    const BrakeLightMaterials& lights = input->BrakeLights();
    // One, not three: `plain` has no lens material and the parked car has no player controls.
    ASSERT_EQ(lights.Count(), 1u);
    // Taken once and kept, so the later checks follow this same copy through dark, lit and dark
    // again.
    const std::shared_ptr<Material> own = lamp->SharedMaterials()[1];
    ASSERT_NE(own, lens);
    EXPECT_EQ(own->name, "lights_red (Instance)");
    EXPECT_EQ(plain->SharedMaterials()[0], chrome);

    Shader* diffuse = Shader::Find("Diffuse");
    Shader* unlit = Shader::Find("Unlit");
    auto unlitNow = [&] { return own->GetShader() == unlit; };
    // rolling: the lamps are dark
    input->throttleButtonPressed = true;
    // 100 frames of 0.02 s are two seconds of throttle, so the car has speed before it brakes.
    road.Frames(100);
    EXPECT_FALSE(lights.Lit());
    EXPECT_EQ(own->GetShader(), diffuse);
    EXPECT_EQ(own->MainColor(), painted);

    // The throttle is let go first, so the brake acts alone.
    input->throttleButtonPressed = false;
    input->brakePressed = true;
    road.Frames(10);
    EXPECT_TRUE(car->GetComponent<CarController>()->brakeLightsOn);
    EXPECT_TRUE(lights.Lit());
    EXPECT_TRUE(unlitNow());
    Color lit = own->MainColor();
    EXPECT_GT(lit.r, painted.r) << "a lit lamp is brighter than the painted lens";
    // Low green keeps the lamp red: a lens that simply turned white would pass the check on red
    // above.
    EXPECT_LT(lit.g, 0.2f);
    // nothing else changes: the model's lens, the other car, the lamp's chrome
    EXPECT_EQ(lens->GetShader(), diffuse);
    EXPECT_EQ(lens->MainColor(), painted);
    EXPECT_EQ(otherLamp->SharedMaterials()[1], lens);
    EXPECT_EQ(lamp->SharedMaterials()[0]->GetShader(), diffuse);

    input->brakePressed = false;
    road.Frames(10);
    EXPECT_FALSE(lights.Lit());
    EXPECT_EQ(own->GetShader(), diffuse);
    EXPECT_EQ(own->MainColor(), painted);
}

TEST(BrakeLights, ACarShownOnlyTakesNoLenses) {
    Road road;
    Object* car = ReferenceCar::Create({});
    // The lamp carries a material with the lens name, so the zero below is down to onlyView.
    Lamp(car, {Material::Create("Diffuse", "lights_red")});
    car->GetComponent<CarController>()->onlyView = true;
    AxisCarController* input = Drive(car);
    road.Frames(2);
    EXPECT_EQ(input->BrakeLights().Count(), 0u);
}

TEST(BrakeLights, EveryCarModelHasLensesToLight) {
    Road road;
    content::RegisterCarContent();
    for (const char* id : {"silvia", "civic", "impreza"}) {
        Object* car = Object::Instantiate(Resources::Load<ObjectTemplate>(std::string("Cars/") + id)->Root());
        AxisCarController* input = Drive(car);
        road.Frames(1);
        EXPECT_GE(input->BrakeLights().Count(), 1u) << id;
        // The car is destroyed and a frame is run before the next model is built, so two models
        // never stand on the road together.
        Object::Destroy(car);
        road.Frames(1);
    }
}
