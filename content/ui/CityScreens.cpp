/*
 * Builds the city scene's race interface in code and hands the finished pieces to one CityMain,
 * which gets pointers to the panels, buttons and texts made here. Pieces that appear on demand,
 * such as the race display, its lights and the rival markers, start inactive. Data that arrives
 * later comes through callbacks set at the end of the build: they pass the player's car and the
 * rivals to both maps and move the race information panel between the map and the pause menu.
 * Listeners and callbacks hold Ref handles and test them before use, because they may outlive the
 * objects they touch.
 */
#include "content/ui/CityScreens.h"

#include "content/city/CityMap.h"
#include "content/ui/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/BuiltinSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/car/PlayerCarStart.h"
#include "game/city/CityMain.h"
#include "game/city/MainMap.h"
#include "game/city/MiniMap.h"
#include "game/city/Race.h"
#include "game/city/RaceRivalProvider.h"
#include "game/shell/Settings.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace content::ui {
namespace {

// The full map is drawn at this scale and scrolls up and down in the screen's height.
constexpr float kMapScale = 0.6f;
// Side of the square map panel before scaling. At 0.6 it covers 1200 * 0.6 = 720 canvas units,
// more than the 450 of the screen's height, which is why it has to scroll.
constexpr float kMapUnits = 1200;

// Two reference points tie the world to the picture. The braces fill the result by position, so
// each world point must be followed by its own map point.
MapProjection Projection(const city::MapFrame& f) {
    return {f.worldCoords1, f.mapCoords1, f.worldCoords2, f.mapCoords2};
}

// Neither the disc nor its nose takes touches, so a tap on a marker reaches the map or button
// behind it. The nose is centred on the disc's top edge: for a size of 40 it is 14 wide and 20
// high, and 10 of those units stick out.
Object* Marker(const std::string& name, Object* parent, Vec2 size, Color color) {
    Object* o = MakeRect(name, parent, {0.5f, 0.5f}, {0, 0}, size);
    auto* img = o->AddComponent<engine::Image>();
    img->sprite = DiscSprite();
    img->color = color;
    img->raycastTarget = false;
    // a nose shows the heading
    Object* nose = MakeRect("Nose", o, {0.5f, 1}, {0, 0}, {size.x * 0.35f, size.y * 0.5f});
    auto* n = nose->AddComponent<engine::Image>();
    n->color = Color(1, 1, 1, 1);
    n->raycastTarget = false;
    return o;
}

// The given name goes to the outer box; the label inside is always called "Text". It starts empty,
// for the caller to fill through the returned pointer.
Text* Column(const std::string& name, Object* parent, Vec2 pos, Vec2 size, TextAnchor align) {
    return MakeLabel("Text", MakeRect(name, parent, {0.5f, 0.5f}, pos, size), "", 17, align);
}

// Fills the display's pointers and leaves the whole tree inactive. The sound source sits on the
// owner, outside that tree, so hiding the display does not take the source with it.
void MakeRaceDisplay(Object* canvas, Object* owner, RaceDisplay* d) {
    Object* ui = MakeRect("raceUI", canvas, {0.5f, 0.5f}, {0, 0}, {800, 450});
    d->root = ui;
    // between the view and settings buttons; the points and the end count show only as text
    auto text = [&](const char* name, Vec2 pos, Vec2 size, int font, bool panel) {
        // Anchored to the middle of the top edge, so a negative y counts downwards: a box at -92
        // with height 40 spans 72 to 112 units below the top.
        Object* box = MakeRect(name, ui, {0.5f, 1}, pos, size);
        if (panel) AddPanel(box, palette::panel);
        return MakeLabel("Text", box, "", font, TextAnchor::MiddleCenter, palette::accent);
    };
    d->position = text("position", {-150, -92}, {120, 40}, 24, true);
    d->time = text("time", {0, -92}, {160, 40}, 24, true);
    d->distance = text("distance", {150, -92}, {120, 40}, 24, true);
    d->points = text("points", {0, -135}, {240, 36}, 24, false);
    d->timeToEnd = text("timeToEnd", {0, -170}, {240, 36}, 22, false);
    Object* light = MakeRect("light", ui, {0.5f, 0.5f}, {0, 60}, {300, 80});
    Object* bg = MakeRect("background", light, {0.5f, 0.5f}, {0, 0}, {300, 80});
    AddPanel(bg, Color(0.05f, 0.05f, 0.06f, 0.9f));
    d->lightBackground = bg;
    // Four discs of 56 units, 70 apart, centred at -105, -35, 35 and 105, which makes the row
    // symmetric within the 300 unit background. The first three are red and the last is green.
    for (int i = 0; i < 4; ++i) {
        Object* l = MakeRect("light_" + std::to_string(i), light, {0.5f, 0.5f}, {-105.f + 70.f * float(i), 0}, {56, 56});
        auto* img = l->AddComponent<engine::Image>();
        img->sprite = DiscSprite();
        img->color = i < 3 ? Color(0.95f, 0.12f, 0.1f, 1) : Color(0.15f, 0.95f, 0.3f, 1);
        img->raycastTarget = false;
        l->SetActive(false);
        d->lights[i] = l;
    }
    // The background and the lights are switched off separately from the root, so showing the
    // display alone does not bring up the start lights.
    bg->SetActive(false);
    ui->SetActive(false);
    // the race loads its start sounds by name; the scene's sound switch mutes this source
    d->sound = owner->AddComponent<AudioSource>();
}

// Drags move the map up and down within the screen's height.
void MakeScrollable(Object* map, Object* handle) {
    // The listener sits on the handle but moves the map, so the two may be different objects.
    auto* drag = handle->AddComponent<EventTrigger>();
    Ref<Object> m = map;
    drag->AddListener(EventTriggerType::Drag, [m](PointerEventData& e) {
        auto* rt = m ? m->GetComponent<RectTransform>() : nullptr;
        if (!rt) return;
        float scale = 1;
        // The drag distance is divided by the canvas scale to turn it into canvas units, so the
        // map keeps pace with the finger at any resolution. The lower bound of 0.01 prevents a
        // division by zero.
        if (Canvas* c = m->GetComponentInParent<Canvas>()) scale = std::max(c->ScaleFactor(), 0.01f);
        // With the present sizes this is (720 - 450) / 2 + 20 = 155 units either way, so the map's
        // edge can be pulled 20 units past the screen's. The max with 0 keeps the clamp's limits
        // in order should the map ever be smaller than the screen.
        float room = std::max(0.f, (kMapUnits * kMapScale - 450) * 0.5f + 20);
        rt->anchoredPosition.y = std::clamp(rt->anchoredPosition.y + e.delta.y / scale, -room, room);
    });
}

} // namespace

// Needs a canvas in the parts; the settings and the garage button may be null. The order matters
// in places: the information panel and the pause menu must both exist before the layout callback
// captures them.
CityMain* AddCityController(Scene& scene, const CityControllerParts& parts) {
    Object* canvas = parts.canvas;
    Object* owner = scene.CreateObject("CityMain");
    auto* main = owner->AddComponent<CityMain>();
    UseComputerRivals();
    main->carStart = parts.carStart;
    main->controls = parts.controls;
    main->settings = parts.settings;
    main->dialogs = parts.dialogs;
    main->money = parts.money;
    // The list gets an entry even without a garage button, and that entry is null, so code that
    // walks the list has to expect one.
    main->freeDriveOnly.push_back(parts.garageButton ? parts.garageButton->GetObject() : nullptr);
    MakeRaceDisplay(canvas, owner, &main->raceDisplay);

    main->mapButton = MakeButton("MapButton", canvas, {0.5f, 1}, {-70, -32}, {120, 46}, "地图", false);
    main->pause = MakeButton("PauseButton", canvas, {0.5f, 1}, {70, -32}, {120, 46}, "暂停", false);

    // the minimap, heading-up, in the left corner above the controls: the picture turns and
    // moves in a round frame that cuts it, over the sea's colour where the picture ends
    constexpr float kMiniSize = 130;
    Object* mini = MakeRect("MiniMap", canvas, {0, 1}, {90, -240}, {kMiniSize, kMiniSize});
    // The mask and the sea stay still on this outer object. The picture and the markers hang from
    // the inner panel, so turning that one panel turns them together under a fixed round edge.
    mini->AddComponent<ClipMask>()->shape = ClipMask::Shape::Ellipse;
    auto* sea = mini->AddComponent<engine::Image>();
    sea->sprite = DiscSprite();
    sea->color = Color(40 / 255.f, 86 / 255.f, 120 / 255.f, 1); // the map picture's water
    sea->raycastTarget = false;
    auto* miniMap = mini->AddComponent<MiniMap>();
    miniMap->frame = Projection(city::MiniMapFrame());
    miniMap->panelWidth = kMiniSize;
    Object* turning = MakeRect("Panel", mini, {0.5f, 0.5f}, {0, 0}, {kMiniSize, kMiniSize});
    miniMap->panel = turning;
    // The first reference point is taken to lie half a picture from the centre, so the side is
    // twice its x: an x of -400 would give 800 units. Picture and projection thus share one scale.
    const float pictureUnits = 2 * std::abs(city::MiniMapFrame().mapCoords1.x);
    Object* miniPicture = MakeRect("Picture", turning, {0.5f, 0.5f}, {0, 0}, {pictureUnits, pictureUnits});
    auto* pictureImg = miniPicture->AddComponent<engine::Image>();
    if (auto tex = Resources::Load<Texture>("Maps/city")) pictureImg->sprite = Sprite::Create(tex);
    pictureImg->raycastTarget = false;
    miniMap->picture = miniPicture;
    miniMap->carPoint = Marker("PlayerPoint", turning, {16, 16}, palette::accent);
    // A child of the canvas and not of the minimap, whose mask would cut it. It is 6 units larger,
    // so it reaches 3 units beyond the map all round.
    Object* rim = MakeRect("MiniMapRim", canvas, {0, 1}, {90, -240}, {kMiniSize + 6, kMiniSize + 6});
    auto* ring = rim->AddComponent<engine::Image>();
    ring->sprite = BuiltinSprites::Ring(256, 10); // a thin rim, the map showing up to it
    ring->color = Color(1, 1, 1, 0.85f);
    ring->raycastTarget = false;

    // the map, pause menu and results above the driving controls and the gauge
    Object* top = MakeCanvas("CityMenus", nullptr, 45);
    // the full map with the race points
    Object* screen = MakeStretched("MapScreen", top);
    screen->AddComponent<engine::Image>()->color = Color(0.03f, 0.05f, 0.08f, 0.96f);
    Object* map = MakeRect("MapPanel", screen, {0.5f, 0.5f}, {0, 0}, {kMapUnits, kMapUnits});
    // Everything under the map is laid out in its 1200 unit space and shrinks with it: the
    // player's marker of 40 units shows as 24. A child meant to keep its size must undo this
    // scale.
    map->SetLocalScale({kMapScale, kMapScale, 1});
    auto* picture = map->AddComponent<engine::Image>();
    if (auto tex = Resources::Load<Texture>("Maps/city")) picture->sprite = Sprite::Create(tex);
    main->mapRoot = map->AddComponent<Button>();
    MakeScrollable(map, map);
    auto* mainMap = map->AddComponent<MainMap>();
    mainMap->frame = Projection(city::MainMapFrame());
    mainMap->carPoint = Marker("PlayerMarker", map, {40, 40}, palette::accent);
    // Both maps later receive the same list of cars, so their marker lists are built in step, five
    // entries each.
    for (int i = 0; i < 5; ++i) {
        Object* m = Marker("RivalMarker" + std::to_string(i), map, {32, 32}, Color(0.9f, 0.2f, 0.2f, 1));
        m->SetActive(false);
        mainMap->rivalsPoints.push_back(m);
        Object* mm = Marker("RivalPoint" + std::to_string(i), turning, {12, 12}, Color(0.9f, 0.2f, 0.2f, 1));
        mm->SetActive(false);
        miniMap->rivalsPoints.push_back(mm);
    }
    // The label counts from 1 while the array counts from 0, so the button reading "1" is
    // racePoints[0].
    for (int i = 0; i < 4; ++i) {
        Object* p = MakeRect("RacePoint" + std::to_string(i), map, {0.5f, 0.5f}, {0, 0}, {64, 64});
        auto* img = p->AddComponent<engine::Image>();
        img->sprite = DiscSprite();
        auto* b = p->AddComponent<Button>();
        b->targetGraphic = img;
        MakeLabel("Text", p, std::to_string(i + 1), 30);
        main->racePoints[size_t(i)] = b;
    }
    // the race information panel, at the tapped point, drawn at screen scale
    Object* info = MakeRect("RaceInfo", map, {0.5f, 0.5f}, {0, 0}, {300, 250});
    // The negative pivot lies outside the panel, 0.08 * 300 = 24 units left of its edge. Placing
    // the panel at a race point therefore leaves a gap of 24 units beside the point instead of
    // covering it.
    info->GetComponent<RectTransform>()->pivot = {-0.08f, 0.5f};
    info->SetLocalScale({1 / kMapScale, 1 / kMapScale, 1});
    AddPanel(info, palette::panelSolid);
    main->info_leftText = Column("Left", info, {-70, 20}, {140, 190}, TextAnchor::UpperLeft);
    main->info_rightText = Column("Right", info, {75, 20}, {140, 190}, TextAnchor::UpperRight);
    main->infoPanel = info;
    main->startRaceButton = MakeButton("StartRace", info, {0.5f, 0}, {0, 30}, {160, 44}, "开始");
    main->mapScreen = screen;
    MakeButton("CloseMap", screen, {1, 1}, {-80, -40}, {130, 50}, "关闭", false)
        ->onClick.AddListener([m = Ref<CityMain>(main)] {
            if (m) m->ShowMap(false);
        });

    // pause menu
    // pause menu: the garage outside a race, restart and quit in its place during one
    Object* pausePanel = MakeModalPanel("PauseMenu", top, {300, 370});
    // The root is the shade around the panel, so switching it hides the dimming and the panel
    // together.
    main->pauseMenuRoot = pausePanel->Parent();
    // Rows are 65 units apart and counted from the panel's top: row 0 is centred at -50 and row 4
    // at -310, which leaves 35 units below the last 50 unit button.
    auto row = [](int i) { return Vec2(0, -50.f - 65.f * float(i)); };
    main->backButton = MakeButton("BackButton", pausePanel, {0.5f, 1}, row(0), {220, 50}, "继续");
    main->settingsButton = MakeButton("SettingsButton", pausePanel, {0.5f, 1}, row(1), {220, 50}, "设置", false);
    main->onlineButton = MakeButton("OnlineButton", pausePanel, {0.5f, 1}, row(2), {220, 50}, "在线", false);
    main->garageButton = MakeButton("PauseGarageButton", pausePanel, {0.5f, 1}, row(3), {220, 50}, "车库", false);
    main->restartButton = MakeButton("RestartButton", pausePanel, {0.5f, 1}, row(3), {220, 50}, "重新开始", false);
    main->raceQuitButton = MakeButton("QuitRaceButton", pausePanel, {0.5f, 1}, row(4), {220, 50}, "退出比赛", false);
    // during a race the race's information stands beside the pause menu, back on the map after
    {
        Ref<Object> panel = info, onMap = map, shade = main->pauseMenuRoot, start = main->startRaceButton->GetObject();
        // The closure is mutable because it remembers in mapAt where the panel stood on the map
        // between the call that opens the race layout and the one that undoes it.
        main->onPauseMenuLayout = [panel, onMap, shade, start, mapAt = Vec2(0)](bool racing) mutable {
            if (!panel || !onMap || !shade) return;
            auto* rt = panel->GetComponent<RectTransform>();
            // The panel's current parent tells which layout is in force, so no flag can fall out
            // of step. A repeated call returns early, which also keeps mapAt from being
            // overwritten with the place beside the menu.
            const bool wasRacing = panel->Parent() == shade.Get();
            if (racing == wasRacing) return;
            if (racing) mapAt = rt->anchoredPosition;
            panel->SetParent(racing ? shade.Get() : onMap.Get(), false);
            // On the map the scale cancels the map's own; beside the menu the panel is 225 units
            // wide. Its position there is -160 - 243 = -403, the pivot gap adds 18, and so it
            // spans -385 to -160, with the menu's edge at -150.
            panel->SetLocalScale(Vec3(racing ? 0.75f : 1 / kMapScale, racing ? 0.75f : 1 / kMapScale, 1));
            // right of its pivot; its right edge 10 units left of the menu's panel
            rt->anchoredPosition = racing ? Vec2(-160 - 300 * 0.75f * 1.08f, 0) : mapAt;
            if (start) start->SetActive(!racing);
        };
    }
    if (Settings* settings = parts.settings) {
        // the driving controls are edited in the open: the menu steps aside meanwhile
        Ref<Object> menu = main->pauseMenuRoot;
        Ref<CityMain> m = main;
        // The callbacks already set are copied first and called from the new ones, so whoever
        // installed them still gets the event.
        auto enter = settings->onCustomizeControlsEnter, exit = settings->onCustomizeControlsExit;
        settings->onCustomizeControlsEnter = [enter, menu] {
            if (enter) enter();
            if (menu) menu->SetActive(false);
        };
        settings->onCustomizeControlsExit = [exit, menu, m] {
            if (exit) exit();
            // The menu returns only if the game is still paused, so leaving the editor does not
            // open it over a running drive.
            if (menu && m) menu->SetActive(m->paused);
        };
    }

    // results
    Object* results = MakeModalPanel("Results", top, {360, 280});
    // As with the pause menu, the shade is what gets shown and hidden.
    main->resultsRoot = results->Parent();
    main->resultsTextLeft = Column("Left", results, {-80, 25}, {160, 170}, TextAnchor::UpperLeft);
    main->resultsTextRight = Column("Right", results, {80, 25}, {160, 170}, TextAnchor::UpperRight);
    main->resultsNextButton = MakeButton("ResultsNext", results, {0.5f, 0}, {0, 36}, {180, 48}, "继续");

    // both maps follow the player's car once it is on the road
    Ref<MainMap> full = mainMap;
    Ref<MiniMap> small = miniMap;
    main->onPlayerCar = [full, small](Object* car) {
        if (full) full->car = car;
        if (small) small->car = car;
    };
    main->onRivalCars = [full, small](const std::vector<Ref<Object>>& cars) {
        if (full) full->rivalsTransforms = cars;
        if (small) small->rivalsTransforms = cars;
    };
    return main;
}

} // namespace content::ui
