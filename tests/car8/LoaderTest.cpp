// The loader's failures end the load instead of hanging, and a background load keeps the old
// car in the scene until the next one is there.
#include "StoredCarScene.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/MeshRenderer.h"
#include "game/car/Car.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarPaint.h"

#include <set>

using namespace engine;

namespace {

class Loader : public StoredCarScene {};

// The car content without any car models: every catalogue id names a model that does not exist.
class LoaderWithoutModels : public StoredCarScene {
    void RegisterContent() override {
        content::RegisterCarContent();
        Resources::Register("Cars/", [](const std::string&) -> std::shared_ptr<Resource> { return nullptr; });
    }
};

} // namespace

TEST_F(Loader, AnIdOutsideTheCatalogueLogsAnErrorAndEndsTheLoad) {
    for (bool async : {false, true}) {
        LogCapture log;
        bool called = false;
        loader->Load("../profile", async, [&] { called = true; });
        EXPECT_TRUE(WaitForLoad(5)) << (async ? "async" : "sync");
        bool error = false;
        for (auto& l : log.Lines()) error |= l.level == LogLevel::Error && l.text.find("../profile") != std::string::npos;
        EXPECT_TRUE(error);
        EXPECT_FALSE(loader->loadedCarObject);
        // the loader takes the next request
        loader->Load("civic", false);
        EXPECT_TRUE(loader->loadedCarObject);
        Object::DestroyImmediate(loader->loadedCarObject.Get());
    }
}

TEST_F(LoaderWithoutModels, AMissingModelLogsAnErrorAndEndsTheLoad) {
    for (bool async : {false, true}) {
        LogCapture log;
        loader->Load("civic", async);
        EXPECT_TRUE(WaitForLoad(30)) << (async ? "async" : "sync") << ": the load never ended";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "LoadCar: no model \"Cars/civic\""));
        EXPECT_FALSE(loader->loadedCarObject);
        EXPECT_EQ(loader->car, nullptr);
    }
}

TEST_F(Loader, ABackgroundLoadKeepsTheOldCarUntilTheNextIsThere) {
    CarData red;
    red.paintLoaded = true;
    for (auto* e : red.PaintEntries()) e->color = {Color(0.9f, 0.1f, 0.1f, 1.f), Color::Black()};
    Store("civic", red);
    loader->Load("civic", false);
    ASSERT_TRUE(loader->loadedCarObject);
    Ref<Object> old = loader->loadedCarObject;
    Car* oldCar = loader->car;

    PlayerData::data->garagePlace[1] = "supra";
    PlayerData::data->curPlace = 1;
    bool called = false;
    loader->Load("supra", true, [&] { called = true; });
    loader->Load("celica", false); // refused while a load runs
    int framesWithOld = 0;
    while (loader->IsCarLoading && framesWithOld < 600) {
        ASSERT_TRUE(old) << "the old car went before the new one was there";
        EXPECT_TRUE(old->ActiveInHierarchy());
        EXPECT_EQ(loader->car, oldCar);
        rt.Step(1.f / 60.f);
        ++framesWithOld;
    }
    ASSERT_FALSE(loader->IsCarLoading);
    EXPECT_GE(framesWithOld, 1) << "a background load finished within the call";
    EXPECT_TRUE(called);
    rt.Step(1.f / 60.f);
    EXPECT_FALSE(old) << "the old car is gone once the new one is in";
    ASSERT_TRUE(loader->loadedCarObject && loader->car);
    EXPECT_EQ(loader->loadedCarObject->Name(), "supra");
    EXPECT_EQ(loader->car->carName, "supra");
    EXPECT_EQ(SceneManager::FindObjectsOfType<Car>().size(), 1u);
    // the second place has no file: the supra shows its model's default paint, not the civic's
    EXPECT_FALSE(loader->car->paint->GetPartColor(CarPaint::Part::Body) == Color(0.9f, 0.1f, 0.1f, 1.f));
}

// A background load reads the file ahead and composes the vinyls on the job pool; the car it
// makes, the car's log lines and the moment of the callback are those of a load at once.
TEST_F(Loader, ABackgroundLoadMakesTheCarALoadAtOnceMakes) {
    Store("civic", Fixture());
    struct Outcome {
        std::vector<std::uint8_t> atlas;
        std::vector<std::string> lines;
        bool atlasAtCallback = false;
    };
    auto load = [&](bool async) {
        Outcome out;
        LogCapture log;
        loader->Load("civic", async, [&] {
            out.atlasAtCallback = loader->car && loader->car->decals->decalsMainTexture;
        });
        EXPECT_TRUE(WaitForLoad());
        if (loader->car) out.atlas = loader->car->decals->GetDecalsTextureBytes();
        for (const auto& l : log.Lines()) out.lines.push_back(l.text);
        return out;
    };
    Outcome atOnce = load(false);
    Outcome background = load(true);
    ASSERT_FALSE(atOnce.atlas.empty());
    EXPECT_TRUE(atOnce.atlas == background.atlas) << "the atlas differs";
    EXPECT_EQ(atOnce.lines, background.lines);
    EXPECT_TRUE(background.atlasAtCallback) << "the callback came before the vinyls";
    ASSERT_GE(Fixture().decals.size(), 2u);
}

// Cars of one model share its meshes, however far apart they are loaded: the model stays
// loaded while a car made from it lives.
TEST_F(Loader, CarsOfOneModelShareItsMeshes) {
    auto* second = Object::Create("SecondLoader")->AddComponent<LoadCar>();
    loader->Load("civic", false);
    ASSERT_TRUE(loader->loadedCarObject);
    rt.Step(1.f / 60.f);
    second->Load("civic", true);
    for (int i = 0; i < 600 && second->IsCarLoading; ++i) rt.Step(1.f / 60.f);
    ASSERT_TRUE(second->loadedCarObject);
    auto meshes = [](Object& car) {
        std::set<const Mesh*> out;
        for (MeshRenderer* r : car.GetComponentsInChildren<MeshRenderer>(true))
            if (r->mesh) out.insert(r->mesh.get());
        return out;
    };
    EXPECT_EQ(meshes(*loader->loadedCarObject), meshes(*second->loadedCarObject));
}

// A stock car draws with its model's own materials; a part painted another colour gets a copy
// of its own, and the model's material is left as it was.
TEST_F(Loader, AStockCarSharesItsModelsMaterialsUntilAPartIsPainted) {
    loader->Load("civic", false);
    ASSERT_TRUE(loader->car);
    auto model = Resources::Load<ObjectTemplate>("Cars/civic");
    ASSERT_TRUE(model);
    std::set<const Material*> modelMaterials;
    for (MeshRenderer* r : model->Root().GetComponentsInChildren<MeshRenderer>(true))
        for (const auto& m : r->SharedMaterials()) modelMaterials.insert(m.get());
    auto shared = [&](std::string_view token) {
        int yes = 0, no = 0;
        for (MeshRenderer* r : loader->loadedCarObject->GetComponentsInChildren<MeshRenderer>(true))
            for (const auto& m : r->SharedMaterials())
                if (m && m->name.find(token) != std::string::npos) (modelMaterials.count(m.get()) ? yes : no)++;
        return std::pair{yes, no};
    };
    EXPECT_GT(shared("body").first, 0);
    EXPECT_EQ(shared("body").second, 0) << "body materials copied though nothing changed them";
    EXPECT_EQ(shared("hood").second, 0);

    const Color red(0.9f, 0.05f, 0.05f, 1.f);
    loader->car->paint->PaintPart(CarPaint::Part::Hood, red);
    EXPECT_GT(shared("hood").second, 0) << "the painted hood has a copy of its own";
    EXPECT_EQ(shared("body").second, 0);
    EXPECT_TRUE(loader->car->paint->GetPartColor(CarPaint::Part::Hood) == red);
    for (const Material* m : modelMaterials)
        if (m && m->name.find("hood") != std::string::npos) EXPECT_FALSE(m->MainColor() == red);
}

// The rims, tyres and tips a car wears stay loaded while it wears them, so the next car with
// the same parts shares their meshes instead of making the models again.
TEST_F(Loader, FittedPartsStayLoadedWhileTheCarWearsThem) {
    CarData record = Fixture();
    ASSERT_GT(record.wheelsRear, 0);
    Store("civic", record);
    loader->Load("civic", false);
    ASSERT_TRUE(loader->car);
    Resources::UnloadUnused();
    EXPECT_TRUE(Resources::IsCached("Wheels/wheel" + std::to_string(record.wheelsRear)));
    EXPECT_TRUE(Resources::IsCached("Wheels/" + std::to_string(record.inchesRear) + "inches"));
    Object::DestroyImmediate(loader->loadedCarObject.Get());
    Resources::UnloadUnused();
    EXPECT_FALSE(Resources::IsCached("Wheels/wheel" + std::to_string(record.wheelsRear))) << "no longer once the car is gone";
}

// A car with vinyls holds one atlas of its own, and it goes with the car.
TEST_F(Loader, TheVinylAtlasGoesWithTheCar) {
    Store("civic", Fixture());
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "background" : "at once");
        loader->Load("civic", async);
        ASSERT_TRUE(WaitForLoad());
        ASSERT_TRUE(loader->car && loader->car->decals->decalsMainTexture);
        std::weak_ptr<Texture> atlas = loader->car->decals->decalsMainTexture;
        EXPECT_EQ(loader->car->decals->decalsLowerTexture, nullptr);
        EXPECT_EQ(loader->car->decals->decalsUpperTexture, nullptr);
        for (const auto& layer : loader->car->decals->decalsList)
            EXPECT_EQ(layer->decal, nullptr) << "a working picture kept";
        Object::DestroyImmediate(loader->loadedCarObject.Get());
        Resources::UnloadUnused();
        EXPECT_TRUE(atlas.expired());
    }
}
