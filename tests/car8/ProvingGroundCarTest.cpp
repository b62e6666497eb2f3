// The proving ground drives the profile's own car, with its stored upgrades, from the
// keyboard; with an empty garage place it keeps the box car.
#include "StoredCarScene.h"

#include "content/proving_ground/ProvingGround.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "game/car/AxisCarController.h"
#include "game/car/Car.h"
#include "game/car/components/CarUpgrade.h"

using namespace engine;

namespace {

class ProvingGroundCar : public StoredCarScene {
protected:
    void SetUp() override {
        StoredCarScene::SetUp();
        content::RegisterProvingGround();
        Time::SetFixedDeltaTime(0.02f);
        Input::Reset();
        rt.SetFrameStartHook([] { Input::BeginFrame(0.02f); }); // as the game's frame loop does
    }
    void TearDown() override {
        Input::Reset();
        StoredCarScene::TearDown();
    }
    // The car the scene drives: the object the follow camera looks at.
    static Object* DrivenCar() {
        for (CarController* c : SceneManager::FindObjectsOfType<CarController>()) return c->GetObject();
        return nullptr;
    }
    // Speed in km/h after holding the throttle key for `seconds` from a settled start.
    float SpeedAfterThrottle(Object* car, float seconds) {
        rt.StepFrames(60, 0.02f);
        Input::InjectKey(Key::Up, true);
        rt.StepFrames(int(seconds / 0.02f), 0.02f);
        Input::InjectKey(Key::Up, false);
        return car->GetComponent<CarDynamics>()->speed * 3.6f;
    }
};

} // namespace

TEST_F(ProvingGroundCar, DrivesTheProfilesCarWithItsStoredUpgrades) {
    CarData stock;
    stock.paintLoaded = true;
    // the fixture's set-up and gears with every upgrade element bought
    CarData full = Fixture();
    for (auto* list : {&full.engine, &full.engineBlock, &full.transmission, &full.suspension, &full.nitro, &full.tires,
                       &full.brakes, &full.mass, &full.turbo})
        std::fill(list->begin(), list->end(), true);
    float speeds[2] = {};
    for (int tuned = 0; tuned < 2; ++tuned) {
        SCOPED_TRACE(tuned ? "tuned" : "stock");
        CarData rec = tuned ? full : stock;
        Store("silvia", rec);
        ASSERT_TRUE(SceneManager::LoadScene("proving_ground"));
        rt.Step(0.02f);
        ASSERT_EQ(SceneManager::FindObjectsOfType<CarController>().size(), 1u) << "one car, not the box car as well";
        Object* car = DrivenCar();
        ASSERT_TRUE(car);
        EXPECT_EQ(car->Name(), "silvia");
        Car* c = car->GetComponentInChildren<Car>();
        ASSERT_TRUE(c && c->upgrade && c->drivetrain);
        EXPECT_EQ(c->upgrade->engine, rec.engine);
        if (tuned) {
            EXPECT_FLOAT_EQ(c->drivetrain->finalDriveRatio, rec.finalDriveRatio);
        }
        auto* controller = car->GetComponent<CarController>();
        EXPECT_FALSE(controller->onlyView);
        EXPECT_TRUE(dynamic_cast<AxisCarController*>(controller->inputSource));

        Vec3 start = car->Position();
        speeds[tuned] = SpeedAfterThrottle(car, 3.5f); // short of the ramp ahead
        EXPECT_GT(car->Position().z - start.z, 10.f) << "the car drove forward";
        // the camera follows it from behind
        Camera* cam = Camera::Main();
        ASSERT_TRUE(cam);
        Vec3 behind = car->Position() - cam->GetObject()->Position();
        EXPECT_LT(glm::length(behind), 15.f);
        EXPECT_GT(glm::dot(behind, car->Forward()), 0.f);
    }
    EXPECT_GT(speeds[1], speeds[0] * 1.1f) << "the stored upgrades make the car quicker";
}

TEST_F(ProvingGroundCar, AnEmptyGaragePlaceKeepsTheBoxCar) {
    PlayerData::data->curPlace = 3; // empty
    ASSERT_TRUE(SceneManager::LoadScene("proving_ground"));
    rt.Step(0.02f);
    Object* car = DrivenCar();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->Name(), "car");
    EXPECT_EQ(car->GetComponentInChildren<Car>(), nullptr);
    EXPECT_GT(SpeedAfterThrottle(car, 3.f), 10.f);
}
