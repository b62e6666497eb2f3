// What the garage changes on a real car model and saves after a purchase is what the next
// load of that car shows: body kit, wheels, paint and vinyls go through the file and back.
#include "StoredCarScene.h"

#include "engine/render/Texture.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/CarTuningNew.h"

#include <cmath>

using namespace engine;
using Part = CarPaint::Part;
using Side = CarTuningParts::WheelsSide;

namespace {
class GarageRoundTrip : public StoredCarScene {};

bool Near(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f;
}
} // namespace

TEST_F(GarageRoundTrip, ChangesSavedOnPurchaseComeBackWithTheNextLoad) {
    const Color hoodColour(0.95f, 0.8f, 0.1f, 1.f);
    for (const char* id : {"cooper_s", "skyline_34"}) {
        SCOPED_TRACE(id);
        Store(id, Fixture());
        loader->Load(id, false);
        ASSERT_TRUE(loader->car);
        Car& car = *loader->car;
        auto& tuning = dynamic_cast<CarTuningNew&>(*car.tuning);

        // what the menus do: try an option, then the purchase copies it into the record
        tuning.SetFrontBumper(1);
        tuning.SetHood(2);
        tuning.wheelsSide = Side::Rear;
        tuning.SetInches(20);
        tuning.SetWheels(33);
        car.save->SaveTuning();
        car.save->SaveWheels(Side::Rear);
        car.paint->SetMaterial(2);
        car.paint->PaintPart(Part::Hood, hoodColour);
        car.save->SavePartPaint(Part::Hood);
        auto layer = std::make_shared<Decal>(*car.decals->decalsList.front());
        layer->side = Decal::Side::BumperFront;
        layer->imageName = "412";
        layer->decalImage = Resources::Load<Texture>("Vinyls/412");
        layer->position = {0.f, 0.f};
        car.decals->decalsList.push_back(layer);
        car.save->SaveDecals();
        car.save->SaveToFile();

        // the car comes back from its file in a new object
        Ref<Object> before = loader->loadedCarObject;
        loader->Load(id, true);
        ASSERT_TRUE(WaitForLoad());
        rt.Step(1.f / 60.f);
        ASSERT_FALSE(before);
        ASSERT_TRUE(loader->car);
        Car& again = *loader->car;
        auto& t = dynamic_cast<CarTuningNew&>(*again.tuning);
        EXPECT_TRUE(t.frontBumpers[1]->ActiveSelf());
        EXPECT_FALSE(t.frontBumpers[0]->ActiveSelf());
        EXPECT_TRUE(t.hoods[2]->ActiveSelf());
        EXPECT_EQ(t.wheelsRear, 33);
        EXPECT_EQ(t.inchesRear, 20);
        EXPECT_EQ(t.wheelsFront, Fixture().wheelsFront) << "the front axle kept its rims";
        ASSERT_TRUE(t.NewWheel(2) && t.NewWheel(3));
        EXPECT_TRUE(Near(again.paint->GetPartColor(Part::Hood), hoodColour));
        EXPECT_EQ(again.paint->GetPartMaterial(Part::Hood), 2);
        ASSERT_EQ(again.decals->decalsList.size(), Fixture().decals.size() + 1);
        EXPECT_EQ(again.decals->decalsList.back()->imageName, "412");
        EXPECT_EQ(again.decals->decalsList.back()->side, Decal::Side::BumperFront);
        // the new layer is composed into the front bumper's rectangles
        const CarDecals& d = *again.decals;
        const Rect& r = d.RectsOf(Decal::Side::BumperFront).front();
        const float k = float(d.decalsMainTexture->Width()) / 1024.f;
        int changed = 0;
        for (int y = int(std::ceil(k * r.YMin())); y < int(k * r.YMax()); ++y)
            for (int x = int(std::ceil(k * r.XMin())); x < int(k * r.XMax()); ++x)
                changed += d.decalsMainTexture->GetPixel32(x, y) != d.textureSource->GetPixel32(x, y);
        EXPECT_GT(changed, 100);
    }
}
