/*
 * Checks how a car's set-up travels between its components, the record in memory and the file on
 * disk. Each test gets its own data folder, a garage with two copies of one model, and the garage
 * scene as the current one, because the store behaves differently at the dealer. Saving takes two
 * steps: a part, paint or decal call fills the record, then SaveToFile writes it. Loading runs the
 * other way, with LoadFromFile first and the calls that apply the record to the car after it.
 * Results are judged by the folder's content, the log lines, the fake tuning's call list and the
 * material colours.
 */
#include "CarTree.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Texture.h"
#include "engine/vehicle/CarController.h"
#include "game/records/PlayerData.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;
using Part = CarPaint::Part;
using Side = CarTuningParts::WheelsSide;

namespace {

const Color kRed{0.9f, 0.1f, 0.2f, 1.f};
const Color kGreen{0.1f, 0.8f, 0.2f, 1.f};

// Owns the car templates and the data folder. The CarTree values that tests hold only point into
// those templates, so they are valid until TearDown clears the list.
class Store : public ::testing::Test {
protected:
    Runtime rt;
    std::string dir;
    std::vector<std::unique_ptr<Object>> cars;

    void SetUp() override {
        // Process id and counter together keep the folders apart, both between tests in one
        // process and between test processes running at once.
        static int counter = 0;
        dir = (fs::temp_directory_path() /
               ("roadmere-carparts-" + std::to_string(getpid()) + "-" + std::to_string(counter++)))
                  .string();
        // A process id can come round again, so files left by an earlier run are cleared before
        // the folder is used.
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("ROADMERE_DATA", dir.c_str(), 1);
        PlayerData::data = std::make_unique<PlayerData>();
        // Places 0 and 2 hold the same model. File numbers count copies, not places: place 2 gives
        // civic_2, while place 1 gives supra_1.
        PlayerData::data->garagePlace = {"civic", "supra", "civic", "", "", "", "", "", "", ""};
        SceneManager::Register("garage", [](Scene&) {});
        SceneManager::Register("autoshow", [](Scene&) {});
        SceneManager::LoadScene("garage");
    }
    void TearDown() override {
        // The cars go first, while the player data, the resources and the runtime still exist.
        cars.clear();
        PlayerData::data.reset();
        // A loader registered below captures a local variable of its test, so resources are reset
        // before the next test begins.
        Resources::Reset();
        unsetenv("ROADMERE_DATA");
        fs::remove_all(dir);
    }
    std::string File(const std::string& name) const { return dir + "/" + name; }

    // A car of the current garage place, wired but not started.
    CarTree NewCar(const std::string& id = "civic") {
        // The list keeps ownership, so a test can hold several cars at once. A test that wants
        // another garage place sets curPlace before calling this.
        cars.push_back(Object::CreateTemplate(id));
        CarTree t = CarTree::Build(cars.back().get(), id);
        t.Wire();
        t.save->Init();
        t.paint->Init();
        return t;
    }
    // A failed assertion here leaves only this helper; the calling test is marked as failed but
    // runs on.
    void WriteRecord(const std::string& name, CarData d) { ASSERT_TRUE(d.WriteFile(File(name))); }
    // Engine element 0 serves as a marker: the tests find it set when the record came from a file
    // and unset when defaults were used.
    static CarData PaintedRecord(const Color& c) {
        CarData d;
        d.engine[0] = true;
        for (auto* e : d.PaintEntries()) e->color = {c, Color::Black()};
        return d;
    }
    // Leaves out the log, which may share the folder, and sorts the names because directory order
    // is not specified.
    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "log.txt") out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

} // namespace

TEST_F(Store, EachCopyOfAModelHasItsOwnNumberedFile) {
    PlayerData::data->curPlace = 2;
    CarTree second = NewCar();
    EXPECT_EQ(second.save->FilePath(), File("civic_2"));
    PlayerData::data->curPlace = 1;
    EXPECT_EQ(NewCar("supra").save->FilePath(), File("supra_1"));

    // The two files differ in colour, so the colour on the hood tells which of them was read.
    WriteRecord("civic_1", PaintedRecord(kGreen));
    WriteRecord("civic_2", PaintedRecord(kRed));
    PlayerData::data->curPlace = 2;
    second.save->LoadFromFile();
    second.save->LoadAllPaint();
    EXPECT_TRUE(Near(second.paint->GetPartColor(Part::Hood), kRed));
}

// The warnings are compared as a full list, so an extra, missing or reordered line fails the test.
// A missing file is an ordinary case here: defaults are filled in and nothing is written.
TEST_F(Store, AFreshlyBoughtCarGetsDefaultsAndNoFile) {
    CarTree t = NewCar();
    LogCapture log;
    t.save->LoadFromFile();
    std::vector<std::string> warnings;
    for (auto& l : log.Lines())
        if (l.level == LogLevel::Warning) warnings.push_back(l.text);
    EXPECT_EQ(warnings, (std::vector<std::string>{"data IOException", "default paint loaded", "data loaded"}));
    ASSERT_TRUE(t.save->data);
    // the record took the model's default paint
    EXPECT_TRUE(Near(t.save->data->allCarPaint.color[0], t.paint->defaultCarColor));
    EXPECT_TRUE(Near(t.save->data->brakesRearPaint.color[0], t.paint->defaultBrakesColor));
    EXPECT_TRUE(FilesInFolder().empty());
}

// A file without a number belongs to the first copy only. The second copy is loaded first to show
// that it does not claim the file; then the first copy takes it over under the numbered name.
TEST_F(Store, TheOlderIdOnlyFileBecomesTheFirstCopysFile) {
    WriteRecord("civic", PaintedRecord(kGreen));
    PlayerData::data->curPlace = 2; // the second copy leaves it alone
    CarTree second = NewCar();
    second.save->LoadFromFile();
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"civic"}));

    PlayerData::data->curPlace = 0;
    CarTree first = NewCar();
    LogCapture log;
    first.save->LoadFromFile();
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"civic_1"}));
    // The takeover happens before reading, so the load finds its file and does not log a failed
    // read.
    EXPECT_FALSE(log.Contains("data IOException"));
    EXPECT_TRUE(first.save->data->engine[0]);
    EXPECT_TRUE(first.save->data->paintLoaded);
}

// Both the numbered and the plain file exist and hold green paint, so reading either one would
// show in the marker or the hood colour.
TEST_F(Store, TheDealerReadsAndWritesNothing) {
    WriteRecord("civic_1", PaintedRecord(kGreen));
    WriteRecord("civic", PaintedRecord(kGreen));
    auto before = Files::ReadAll(File("civic_1"));
    SceneManager::LoadScene("autoshow");
    CarTree t = NewCar();
    LogCapture log;
    t.save->LoadFromFile();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "loaded all default"));
    EXPECT_FALSE(t.save->data->engine[0]);
    EXPECT_TRUE(Near(t.paint->GetPartColor(Part::Hood), t.paint->defaultCarColor));
    t.save->SaveToFile();
    EXPECT_FALSE(log.Contains("data saved"));
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"civic", "civic_1"}));
    // The folder listing alone would miss a rewrite under the same name, so the bytes are compared
    // as well.
    EXPECT_EQ(Files::ReadAll(File("civic_1")), before);
}

TEST_F(Store, SavingReplacesTheFileWholeAndAFailedWriteIsLogged) {
    CarTree t = NewCar();
    t.save->LoadFromFile();
    t.upgrade->engine[3] = true;
    // Copies the element from the upgrade component into the record; without this step SaveToFile
    // would write the old value.
    t.save->SavePartUpgrade(CarUpgrade::Part::Engine);
    {
        LogCapture log;
        t.save->SaveToFile();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "data saved"));
    }
    EXPECT_EQ(FilesInFolder(), (std::vector<std::string>{"civic_1"})); // no temporary left behind
    auto back = CarData::ReadFile(File("civic_1"));
    ASSERT_TRUE(back.data);
    EXPECT_TRUE(back.data->engine[3]);

    // a place the file cannot go: the write fails, nothing is claimed saved
    PlayerData::data->curPlace = 2;
    // A directory already holding the target name makes the write fail, whatever rights the user
    // running the tests has.
    fs::create_directories(File("civic_2"));
    CarTree blocked = NewCar();
    blocked.save->LoadFromFile();
    LogCapture log;
    blocked.save->SaveToFile();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "data save IOException"));
    // The failure text contains "data save" but not "data saved", so the two checks do not
    // overlap.
    EXPECT_FALSE(log.Contains("data saved"));
}

// The id would lead out of the data folder if it were joined to a path. An empty path stands for
// no file: loading falls back to defaults and saving reports an error.
TEST_F(Store, ACarIdOutsideTheCatalogueNeverBecomesAPath) {
    PlayerData::data->garagePlace[0] = "../civic";
    CarTree t = NewCar("../civic");
    EXPECT_EQ(t.save->FilePath(), "");
    LogCapture log;
    t.save->LoadFromFile();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "loaded all default"));
    t.save->SaveToFile();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "data save IOException"));
    EXPECT_TRUE(FilesInFolder().empty());
    // This is where the folder, the id and the copy number would have ended up if simply joined.
    EXPECT_FALSE(fs::exists(fs::path(dir).parent_path() / "civic_1"));
}

// Gives the parts different finishes, colours and a neon mode, saves, and reads everything into a
// second car built from scratch, so the values can only have come through the file.
TEST_F(Store, PaintRoundTripsThroughTheFile) {
    PlayerData::data->racerLevel = 100000; // every finish open
    CarTree t = NewCar();
    t.save->LoadFromFile();
    CarPaint& p = *t.paint;
    p.Init();
    p.SetMaterial(4);
    p.secondColor = kGreen;
    p.PaintPart(Part::Hood, kRed);
    p.SetMaterial(1);
    p.PaintPart(Part::Doors, kGreen);
    p.PaintPart(Part::Windows, Color(0.6f, 0.2f, 0.4f, 1));
    p.SetNeonType(4);
    p.PaintPart(Part::Neon, Color(0.f, 0.5f, 1.f, 1));
    // Both axles get a wheel index other than stock, and the second car is given the same one
    // before it loads.
    t.tuning->s.wheelsRear = t.tuning->s.wheelsFront = 3;
    t.tuning->side = Side::Front;
    p.SetMaterial(2);
    p.PaintPart(Part::Rims, kGreen);
    t.save->SaveAllPaint();
    t.save->SaveToFile();

    CarTree again = NewCar();
    again.tuning->s.wheelsRear = again.tuning->s.wheelsFront = 3;
    again.save->LoadFromFile();
    again.save->LoadAllPaint();
    CarPaint& q = *again.paint;
    // Allows a wider tolerance than the default 1e-5, since the colours have been converted,
    // written and read back.
    EXPECT_TRUE(Near(q.GetPartColor(Part::Hood), kRed, 1e-4f));
    EXPECT_EQ(q.GetPartMaterial(Part::Hood), 4);
    EXPECT_TRUE(Near(q.GetPartSecondColor(Part::Hood), kGreen, 1e-4f));
    EXPECT_EQ(q.GetPartMaterial(Part::Doors), 1);
    EXPECT_TRUE(Near(q.GetPartColor(Part::Windows), Color(0.6f, 0.2f, 0.4f, 1), 1e-4f));
    EXPECT_EQ(q.GetNeonType(), 4);
    // Speed is derived from the mode, and mode 4 stands for 6.
    EXPECT_FLOAT_EQ(again.blink->speed, 6.f);
    // the rims were read with the side set to All, so both axles store the rear pair's paint
    EXPECT_TRUE(Near(again.WheelPartColor(again.tuning->rims[0].Get(), "wheel_face"), Color::White()));
    // The second car starts with both axles selected, and loading paint for each axle must leave
    // that selection as it was.
    EXPECT_EQ(again.tuning->side, Side::All);
}

TEST_F(Store, SavingWheelPaintOnOneSideChangesOnlyThatAxle) {
    CarTree t = NewCar();
    t.save->LoadFromFile();
    // A copy, not a reference, so it still holds the old paint after the record changes.
    CarData before = *t.save->data;
    t.tuning->side = Side::Rear;
    t.paint->PaintPart(Part::Wheels, kRed);
    t.save->SavePartPaint(Part::Wheels);
    const CarData& d = *t.save->data;
    EXPECT_TRUE(Near(d.wheelsRearPaint.color[0], kRed));
    // Wheel paint covers the rims as well, so saving the wheels has to update both rear entries.
    EXPECT_TRUE(Near(d.rimsRearPaint.color[0], kRed));
    EXPECT_TRUE(Near(d.wheelsFrontPaint.color[0], before.wheelsFrontPaint.color[0]));
    EXPECT_TRUE(Near(d.rimsFrontPaint.color[0], before.rimsFrontPaint.color[0]));
    EXPECT_TRUE(Near(d.brakesRearPaint.color[0], before.brakesRearPaint.color[0]));
}

// Brake size affects how the wheels fit, so saving a brake element puts the recorded wheels back
// on, axle by axle, and paints them from the record. The green preview was not saved and has to
// give way to the recorded red.
TEST_F(Store, ABrakeElementRefitsTheWheelsAndRepaintsThem) {
    CarTree t = NewCar();
    t.save->LoadFromFile();
    t.save->data->wheelsRear = 5;
    t.save->data->wheelsFront = 2;
    t.save->data->wheelsRearPaint.color[0] = kRed;
    t.save->data->wheelsFrontPaint.color[0] = kRed;
    t.paint->PaintPart(Part::Wheels, kGreen); // an unbought preview
    // Drops the calls made while loading, so the checks below see only the refit.
    t.tuning->calls.clear();
    // The refit has to switch sides to reach both axles; starting from Front shows that the
    // selection is put back afterwards.
    t.tuning->side = Side::Front;

    t.upgrade->brakes[3] = true;
    t.save->SavePartUpgrade(CarUpgrade::Part::Brakes);
    EXPECT_TRUE(t.save->data->brakes[3]);
    EXPECT_FLOAT_EQ(t.tuning->brakesSizeKoef, 1.f);
    EXPECT_TRUE(t.tuning->Called("SetWheels rear 5"));
    EXPECT_TRUE(t.tuning->Called("SetWheels front 2"));
    EXPECT_EQ(t.tuning->side, Side::Front);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(t.WheelPartColor(t.tuning->wheels[size_t(i)].Get(), "wheel_tyre"), kRed)) << i;

    // Without the element the brakes are fitted at 0.9 of full size; with it the factor was 1.
    t.upgrade->brakes[3] = false;
    t.save->SavePartUpgrade(CarUpgrade::Part::Brakes);
    EXPECT_FLOAT_EQ(t.tuning->brakesSizeKoef, 0.9f);
}

// With 3 variants the valid indexes are 0 to 2, so 2 is kept while 3 and -1 become 0. Wheel models
// end at 9, so 12 becomes 0 on the rear axle and the front keeps its 4. The rim size is limited
// instead of reset: 30 becomes 21.
TEST_F(Store, StoredIndexesTheModelLacksFallBackToStock) {
    CarData d = PaintedRecord(kGreen);
    d.frontBumper = 2;  // the model has 3 variants
    d.rearBumper = 3;
    d.wing = -1;
    d.wheelsRear = 12;  // no such rim model
    d.wheelsFront = 4;
    d.inchesRear = 30;
    WriteRecord("civic_1", d);
    CarTree t = NewCar();
    auto* controller = t.root->AddComponent<CarController>();
    // Connected by hand because the car's own start-up does not run here, and LoadTuning passes
    // the flame points on to it.
    t.car->controller = controller;
    t.save->LoadFromFile();
    t.save->LoadTuning();
    t.save->LoadAllWheels();
    EXPECT_TRUE(t.tuning->Called("SetFrontBumper 2"));
    EXPECT_TRUE(t.tuning->Called("SetRearBumper 0"));
    EXPECT_TRUE(t.tuning->Called("SetWing 0"));
    EXPECT_TRUE(t.tuning->Called("SetWheels rear 0"));
    EXPECT_TRUE(t.tuning->Called("SetWheels front 4"));
    EXPECT_TRUE(t.tuning->Called("SetInchesRear 21"));
    // the exhaust flame points go to the car controller as the very list the tuning keeps
    EXPECT_EQ(controller->flamePoints, t.tuning->flames);
}

// Checks both directions: saving copies the upgrade into the record and shows the cage, loading
// copies the record back into the upgrade and hides it.
TEST_F(Store, MassElementFiveShowsTheRollCage) {
    CarTree t = NewCar();
    t.save->LoadFromFile();
    t.upgrade->mass[5] = true;
    t.save->SavePartUpgrade(CarUpgrade::Part::Mass);
    EXPECT_TRUE(t.tuning->cageShown);
    // Changed in the record alone, so the upgrade can only turn false through the load that
    // follows.
    t.save->data->mass[5] = false;
    t.save->LoadPartUpgrade(CarUpgrade::Part::Mass);
    EXPECT_FALSE(t.tuning->cageShown);
    EXPECT_FALSE(t.upgrade->mass[5]);
}

// Picture names come from a file and are turned into resource paths, so only whole numbers in
// range may pass. Of the six names, 0 and 601 lie outside the range, 07 has a leading zero and one
// is a path; 12 would pass but has an unknown area. Only 600 is asked for.
TEST_F(Store, OnlyVinylNumbersReachTheResources) {
    std::vector<std::string> asked;
    Resources::Register("Vinyls/", [&](const std::string& path) -> std::shared_ptr<Resource> {
        // Noted before anything is returned, so the list shows each path requested, not just those
        // that ended up as layers.
        asked.push_back(path);
        auto tex = Texture::Create(8, 8);
        return tex;
    });
    CarData d = PaintedRecord(kGreen);
    for (const char* name : {"12", "../../player", "0", "601", "600", "07"}) {
        CarData::DecalSerializable s;
        s.texture_name = name;
        s.type = 2;
        s.scaleX = s.scaleY = 1;
        d.decals.push_back(s);
    }
    d.decals[0].type = 9; // not a body area
    WriteRecord("civic_1", d);
    CarTree t = NewCar();
    t.save->LoadFromFile();
    t.save->LoadDecals();
    EXPECT_EQ(asked, (std::vector<std::string>{"Vinyls/600"}));
    ASSERT_EQ(t.decals->decalsList.size(), 1u);
    EXPECT_EQ(t.decals->decalsList[0]->imageName, "600");
    EXPECT_EQ(t.decals->decalsList[0]->side, Decal::Side::TopHood);

    t.decals->decalsList[0]->changed = true;
    t.decals->decalsList[0]->rotation = 45;
    // Writes the layers back to the record and clears their changed marks; the rotation of 45
    // shows that the edited values were taken.
    t.save->SaveDecals();
    ASSERT_EQ(t.save->data->decals.size(), 1u);
    EXPECT_EQ(t.save->data->decals[0].texture_name, "600");
    EXPECT_FLOAT_EQ(t.save->data->decals[0].rotation, 45.f);
    EXPECT_FALSE(t.decals->decalsList[0]->changed);
}

// The vinyl editor makes a layer from a picture alone; a picture can also fail to load.
// Neither layer may vanish from the file on the next save.
TEST_F(Store, EveryLayerSurvivesASaveAndTheNextRead) {
    Resources::Register("Vinyls/", [](const std::string& path) -> std::shared_ptr<Resource> {
        // The second car meets the same failure, so this layer has to keep its name through both
        // loads without a picture.
        if (path == "Vinyls/13") return nullptr; // this picture fails to load
        return Texture::Create(8, 8);
    });
    CarData d = PaintedRecord(kGreen);
    for (const char* name : {"13", "250"}) {
        CarData::DecalSerializable s;
        s.texture_name = name;
        s.type = 1;
        s.scaleX = s.scaleY = 1;
        d.decals.push_back(s);
    }
    WriteRecord("civic_1", d);
    CarTree t = NewCar();
    t.save->LoadFromFile();
    t.save->LoadDecals();
    ASSERT_EQ(t.decals->decalsList.size(), 2u) << "the layer whose picture failed stays in the list";
    // The list entry exists but its picture is null, so code that walks the layers must allow for
    // that.
    EXPECT_EQ(t.decals->decalsList[0]->decalImage, nullptr);

    auto made = std::make_shared<Decal>();
    // The name to store can only come from the loaded picture here, which is why the final check
    // goes through PictureName.
    made->decalImage = Resources::Load<Texture>("Vinyls/412"); // no imageName, as the editor makes it
    made->side = Decal::Side::TopHood;
    t.decals->decalsList.push_back(made);
    t.save->SaveDecals();
    t.save->SaveToFile();

    CarTree again = NewCar();
    again.save->LoadFromFile();
    again.save->LoadDecals();
    std::vector<std::string> names;
    for (const auto& layer : again.decals->decalsList) names.push_back(layer->PictureName());
    // Also fixes the order: loaded layers keep their places and the new one comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"13", "250", "412"}));
}
