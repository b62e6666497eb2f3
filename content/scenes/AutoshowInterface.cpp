#include "content/scenes/AutoshowInterface.h"

#include "content/scenes/CarInfoPanel.h"
#include "content/ui/UiKit.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/garage/Autoshow.h"
#include "game/garage/CarInfo.h"
#include "game/garage/LoadCar.h"
#include "game/garage/OpensAtLevelTip.h"
#include "game/records/CarParams.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;
using namespace content::ui;

namespace content {
namespace {

constexpr float kSlot = 92;     // one list button and its gap
constexpr int kVisible = 7;     // buttons in view at once

// The car id rides on the picture's name. The picture itself is drawn when its button first
// comes into view, one a frame (each is a render of the car); until then it is a clear pixel.
std::shared_ptr<Sprite> CarPicture(const std::string& id) {
    static std::shared_ptr<Texture> clear = [] {
        auto t = Texture::Create(1, 1);
        t->Fill(Color(1, 1, 1, 0));
        t->Apply();
        return t;
    }();
    auto s = Sprite::Create(clear);
    s->name = id;
    return s;
}

// Draws the first picture still missing among the buttons in view; false when none is.
bool DrawOnePicture(Object& content) {
    for (int i = 0; i < content.ChildCount(); ++i) {
        Object* slot = content.GetChild(i);
        if (!slot->ActiveSelf()) continue;
        Object* o = slot->Find("Picture");
        auto* image = o ? o->GetComponent<Image>() : nullptr;
        if (!image || !image->sprite || image->sprite->texture->Width() > 1) continue;
        auto picture = Resources::Load<Texture>("CarsImages/" + image->sprite->name);
        if (!picture) return false; // no renderer: the buttons stay clear
        auto s = Sprite::Create(picture);
        s->name = image->sprite->name;
        image->sprite = s;
        return true;
    }
    return false;
}

// Keeps the shown car's button in view, and lets the mouse wheel move the row. Buttons outside
// the frame are switched off, as the canvas clips nothing.
class CarListRow : public Component {
public:
    Ref<RectTransform> frame, content;
    Autoshow* dealer = nullptr;
    float first = 0;    // list index at the row's left edge, where it is heading
    float shown = 0;    // where it is now

    void Update() override {
        if (!dealer || !content) return;
        int count = dealer->CarCount();
        float last = float(std::max(0, count - kVisible));
        if (float(dealer->carIndex) < first) first = float(dealer->carIndex);
        if (float(dealer->carIndex) > first + kVisible - 1) first = float(dealer->carIndex - kVisible + 1);
        float wheel = Input::GetAxis("Mouse ScrollWheel");
        if (wheel != 0 && frame && frame->ContainsScreenPoint(Input::MousePosition())) first -= wheel > 0 ? 1.f : -1.f;
        first = std::clamp(std::round(first), 0.f, last);
        shown += (first - shown) * std::min(1.f, Time::DeltaTime() * 12.f);
        if (std::abs(first - shown) < 0.01f) shown = first;
        content->anchoredPosition.x = -shown * kSlot;
        for (int i = 0; i < content->GetObject()->ChildCount(); ++i) {
            float at = float(i) - shown;
            Object* slot = content->GetObject()->GetChild(i);
            slot->SetActive(at > -0.5f && at < kVisible - 0.5f);
            // The shown car's button is marked.
            if (auto* frame = slot->GetComponent<Image>()) frame->color = i == dealer->carIndex ? palette::accentDark : palette::panelLight;
        }
        DrawOnePicture(*content->GetObject());
    }
};

void CarList(Autoshow& d, Object* canvas) {
    Object* frame = MakeRect("carList", canvas, {0.5f, 0}, {0, 42}, {kSlot * kVisible, 68});
    AddPanel(frame);
    Object* content = MakeRect("listRoot", frame, {0, 0.5f}, {0, 0}, {kSlot * 25, 64});
    content->GetComponent<RectTransform>()->pivot = {0, 0.5f};
    auto* tip = frame->AddComponent<OpensAtLevelTip>();
    int i = 0;
    for (const auto& car : CarParams::Cars()) {
        std::string id(car.id);
        Object* slot = MakeRect("car_" + id, content, {0, 0.5f}, {kSlot * (float(i) + 0.5f), 0}, {kSlot - 6, 58});
        AddPanel(slot, palette::panelLight);
        slot->AddComponent<Button>();
        Object* o = MakeStretched("Picture", slot);
        auto* picture = o->AddComponent<Image>();
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        picture->sprite = CarPicture(id);
        std::int32_t level = Autoshow::OpensAtLevel(id);
        if (level > 1) {
            // Over the picture but not in the way: a locked car can still be looked at.
            Object* lock = MakeRect("Lock", slot, {0.5f, 0}, {0, 10}, {kSlot - 6, 20});
            AddPanel(lock, palette::panelSolid)->raycastTarget = false;
            MakeLabel("Text", lock, std::to_string(level) + " 级解锁", 12, TextAnchor::MiddleCenter, palette::textDim)
                ->raycastTarget = false;
            tip->tips.push_back(lock);
            tip->tipLevels.push_back(level);
        }
        ++i;
    }
    d.listRoot = content;
    auto* row = frame->AddComponent<CarListRow>();
    row->frame = frame->GetComponent<RectTransform>();
    row->content = content->GetComponent<RectTransform>();
    row->dealer = &d;

    Autoshow* dealer = &d;
    MakeButton("Previous", canvas, {0.5f, 0}, {-kSlot * kVisible / 2 - 34, 42}, {56, 68}, "◀", false)
        ->onClick.AddListener([dealer] { dealer->ShowCar(dealer->carIndex - 1); });
    MakeButton("Next", canvas, {0.5f, 0}, {kSlot * kVisible / 2 + 34, 42}, {56, 68}, "▶", false)
        ->onClick.AddListener([dealer] { dealer->ShowCar(dealer->carIndex + 1); });
}

void TopBar(Autoshow& d, Object* canvas) {
    Autoshow* dealer = &d;
    MakeButton("garageButton", canvas, {0, 1}, {70, -35}, {120, 50}, "◀ 车库", false)
        ->onClick.AddListener([dealer] { dealer->GarageClicked(); });
    Object* title = MakeRect("Title", canvas, {0, 1}, {250, -35}, {220, 50});
    MakeLabel("Text", title, "汽车经销商", 26, TextAnchor::MiddleLeft);
    Object* money = MakeRect("Money", canvas, {1, 1}, {-105, -35}, {190, 50});
    AddPanel(money);
    Object* sign = MakeRect("Sign", money, {0, 0.5f}, {22, 0}, {30, 40});
    MakeLabel("Text", sign, "$", 22, TextAnchor::MiddleCenter, palette::accent);
    Object* amount = MakeRect("money", money, {1, 0.5f}, {-80, 0}, {140, 40});
    d.moneyText = MakeLabel("Text", amount, "", 22, TextAnchor::MiddleRight, palette::accent);
}

void BuyRow(Autoshow& d, Object* canvas) {
    Autoshow* dealer = &d;
    Object* price = MakeRect("PriceBox", canvas, {1, 0}, {-345, 125}, {150, 48});
    AddPanel(price);
    d.priceText = MakeLabel("priceText", price, "", 24, TextAnchor::MiddleCenter, palette::accent);
    Button* buy = MakeButton("Buy", canvas, {1, 0}, {-195, 125}, {130, 52}, "购买");
    buy->onClick.AddListener([dealer] { dealer->BuyClicked(); });
    d.buyButton = buy;
    Button* video = MakeButton("buyVideoButton", canvas, {1, 0}, {-65, 125}, {110, 52}, "", false);
    d.videoButton = video;
    video->onClick.AddListener([dealer] { dealer->BuyLookVideoClicked(); });
    video->GetObject()->Find("Text")->GetComponent<Text>()->text = "▶ 视频";
    video->GetObject()->Find("Text")->GetComponent<RectTransform>()->anchoredPosition = {0, 8};
    Object* counter = MakeRect("LookVideo", video->GetObject(), {0.5f, 0}, {0, 12}, {100, 18});
    d.LookVideoText = MakeLabel("LookVideoText", counter, "0/2", 14, TextAnchor::MiddleCenter, palette::textDim);
    d.LookVideoText->raycastTarget = false;
    // Over both buttons, so they take no taps while a locked car is shown.
    Object* lock = MakeRect("buyLock", canvas, {1, 0}, {-133, 125}, {264, 60});
    AddPanel(lock, palette::panelSolid);
    d.buyLockText = MakeLabel("Text", lock, "", 20, TextAnchor::MiddleCenter, palette::textDim);
    lock->SetActive(false);
    d.buyLock = lock;
}

} // namespace

void MakeAutoshowInterface(Autoshow& d) {
    Object* canvas = MakeCanvas("AutoshowCanvas", nullptr, 0);
    TopBar(d, canvas);
    d.carInfo = MakeCarInfoPanel(canvas);
    BuyRow(d, canvas);
    CarList(d, canvas);
    // While the next car loads the old one stays on screen, with this notice over it.
    if (d.loadCar) {
        Object* loading = MakeRect("loadingImage", canvas, {0.5f, 1}, {0, -100}, {160, 40});
        AddPanel(loading)->raycastTarget = false;
        MakeLabel("Text", loading, "加载中…", 18, TextAnchor::MiddleCenter, palette::textDim);
        loading->SetActive(false);
        d.loadCar->loadingImage = loading;
    }
}

} // namespace content
