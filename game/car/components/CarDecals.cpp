/*
 * Paints a car's list of decals into one square atlas texture and binds it to the car materials
 * whose names contain a side name. LoadDecals rebuilds the whole atlas, in place or with the
 * pixels made on the job pool; both ways end in ApplyAreas, which starts one update per side. The
 * updates are sequences sharing the atlas, the lower and upper layer textures and the
 * updatingDecals flag, so one started while another is waiting is refused. Init has to run before
 * materials can be reached, because it collects the renderers and shaders.
 */
#include "game/car/components/CarDecals.h"

#include "game/car/components/DecalPixels.h"

#include "engine/core/JobPool.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace {
// Multiplied by a texture's width it gives pixels per atlas unit: 2 for a 2048 atlas, 0.5 for a
// 512 one.
constexpr float kUnit = 0.0009765625f; // 1 / 1024: atlas units to texture fraction

// Halves go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int Nearest(float v) { return int(std::nearbyint(v)); }

} // namespace

// Indexed by the numeric value of Decal::Side, so the order must follow the enum. The strings are
// also searched for in material names; changing one detaches that side's materials.
const std::array<std::string, Decal::kSideCount> CarDecals::sidesStrings = {"LeftSide", "RightSide", "TopHood",
                                                                            "BumperFront", "BumperRear"};

// Copies the layout and the source texture only. Decals, atlas, renderers and update flags start
// at their defaults, so a copy never holds the other car's renderers and needs its own Init and
// LoadDecals.
CarDecals::CarDecals(const CarDecals& o)
    : Component(o), frontBumperRects(o.frontBumperRects), rearBumperRects(o.rearBumperRects),
      topHoodRects(o.topHoodRects), leftSideRects(o.leftSideRects), rightSideRects(o.rightSideRects),
      roofCenter(o.roofCenter), leftSideCenter(o.leftSideCenter), rightSideCenter(o.rightSideCenter),
      bumperFrontCenter(o.bumperFrontCenter), bumperRearCenter(o.bumperRearCenter),
      rightSideFlipVertical(o.rightSideFlipVertical), textureSource(o.textureSource) {}

// Returns a reference into this component; GetLayout copies the rectangles for work that must not
// depend on it.
const std::vector<Rect>& CarDecals::RectsOf(Decal::Side side) const {
    switch (side) {
    case Decal::Side::LeftSide: return leftSideRects;
    case Decal::Side::RightSide: return rightSideRects;
    case Decal::Side::TopHood: return topHoodRects;
    case Decal::Side::BumperFront: return frontBumperRects;
    case Decal::Side::BumperRear: return rearBumperRects;
    }
    return leftSideRects;
}

Vec2 CarDecals::CenterOf(Decal::Side side) const {
    switch (side) {
    case Decal::Side::LeftSide: return leftSideCenter;
    case Decal::Side::RightSide: return rightSideCenter;
    case Decal::Side::TopHood: return roofCenter;
    case Decal::Side::BumperFront: return bumperFrontCenter;
    case Decal::Side::BumperRear: return bumperRearCenter;
    }
    return leftSideCenter;
}

// Either shader may come back null, which is why every SetShader call tests its target first. The
// garage check is stored here and later decides the atlas size, so it reflects the scene active at
// this call.
void CarDecals::Init() {
    defaultDecalsShader = Shader::Find("Car/Reflective_Diffuse");
    editDecalsShader = Shader::Find("Car/Reflective_Diffuse_Decals");
    renderers.clear();
    if (Object* o = GetObject()) renderers = o->GetComponentsInChildren<MeshRenderer>(true);
    inGarage = SceneManager::ActiveSceneName() == "garage";
}

std::shared_ptr<Texture> CarDecals::NewBlankTexture(int size) const { return BlankTexture(textureSource.get(), size); }

// A source at least as large as the atlas is cropped, not scaled: a 2048 source gives a 1024 atlas
// its 1024 by 1024 corner at 0,0. A smaller source lends only the colour of its first pixel, and
// no source gives a transparent texture. Being static, it can run in the background job.
std::shared_ptr<Texture> CarDecals::BlankTexture(const Texture* source, int size) {
    auto t = Texture::Create(size, size);
    if (source && source->Width() >= size && source->Height() >= size) {
        std::vector<Color32> block;
        source->GetPixels32(0, 0, size, size, block);
        t->SetPixels32(0, 0, size, size, block);
    } else if (source) {
        t->Fill(source->GetPixel(0, 0));
    } else {
        t->Fill(Color::Clear());
    }
    t->SetAnisoLevel(16);
    return t;
}

void CarDecals::SetTextures(Decal::Side side, int size, bool onlyMainTexture) {
    Log::Warning("SetTextures(" + sidesStrings[size_t(side)] + ")");
    // An atlas of the right width is kept because it holds the other sides' pictures; only this
    // side is cleared. A change of size starts from a blank atlas, so the other sides must be
    // drawn again.
    if (!decalsMainTexture || decalsMainTexture->Width() != size) decalsMainTexture = NewBlankTexture(size);
    ClearArea(*decalsMainTexture, side);
    if (!onlyMainTexture) {
        decalsLowerTexture = NewBlankTexture(size);
        decalsUpperTexture = NewBlankTexture(size);
    }
}

void CarDecals::ClearArea(Texture& atlas, Decal::Side side) const {
    ClearArea(RectsOf(side), textureSource.get(), atlas);
}

void CarDecals::ClearArea(const std::vector<Rect>& rects, const Texture* textureSource, Texture& atlas) {
    const int size = atlas.Width();
    float k = float(size) * kUnit;
    std::vector<Color32> block;
    for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
        // Atlas units become pixels here: with a 2048 atlas, x 100 and width 50 give 200 and 100.
        int x = Nearest(k * it->x), y = Nearest(k * it->y), w = Nearest(k * it->width), h = Nearest(k * it->height);
        // Clip to the atlas: a model rectangle past its edge must not abort the update.
        int x0 = std::max(0, x), y0 = std::max(0, y);
        int x1 = std::min(size, x + w), y1 = std::min(size, y + h);
        // Also keeps a negative width or height from turning into a huge size_t below.
        if (x1 <= x0 || y1 <= y0) continue;
        if (textureSource && textureSource->Width() >= x1 - x0 && textureSource->Height() >= y1 - y0) {
            textureSource->GetPixels32(0, 0, x1 - x0, y1 - y0, block);
        } else {
            block.assign(size_t(x1 - x0) * size_t(y1 - y0),
                         textureSource ? textureSource->GetPixel32(0, 0) : Color32{0, 0, 0, 0});
        }
        atlas.SetPixels32(x0, y0, x1 - x0, y1 - y0, block);
    }
}

// Returned by value so that the background job can keep it while the component changes or goes
// away.
CarDecals::Layout CarDecals::GetLayout() const {
    Layout l;
    for (int i = 0; i < Decal::kSideCount; ++i) {
        l.rects[size_t(i)] = RectsOf(Decal::Side(i));
        l.centres[size_t(i)] = CenterOf(Decal::Side(i));
    }
    l.rightSideFlipVertical = rightSideFlipVertical;
    return l;
}

// The sign of layer picks the texture: negative is below the edited decal, 0 the atlas, positive
// above. The outer two exist only after a SetTextures that asked for them; without a target
// nothing is drawn.
void CarDecals::AddDecal(Decal& decal, int layer) {
    std::shared_ptr<Texture> target = layer < 0 ? decalsLowerTexture : layer == 0 ? decalsMainTexture : decalsUpperTexture;
    if (!target) return;
    std::vector<std::string> errors;
    ComposeLayer(GetLayout(), *target, decal, errors);
    for (const auto& e : errors) Log::Error(e);
}

// Blends one decal into every rectangle of its side, clipped to each. Problems are collected in
// errors instead of logged, so the same code serves the background job, whose caller logs them
// afterwards.
void CarDecals::ComposeLayer(const Layout& layout, Texture& target, Decal& decal, std::vector<std::string>& errors) {
    if (!decal.decalImage) return;
    float k = float(target.Width()) * kUnit;
    decal.Init(k);
    if (!decal.decal) return;
    int a = decal.width, b = decal.height;
    Vec2 c = layout.centres[size_t(decal.side)];
    // Lower corner of the picture in target pixels. With k 2, centre 256, position 10 and offset
    // 40 it is 2 * 266 - 40 = 492.
    int x0 = int(k * (c.x + decal.position.x) - float(decal.offsetX));
    int y0 = int(k * (c.y + decal.position.y) - float(decal.offsetY));
    // Vertical movement is mirrored on the right side unless the model says otherwise: centre 500
    // and position 20 lead to 480, not 520.
    if (decal.side == Decal::Side::RightSide && !layout.rightSideFlipVertical)
        y0 = int(k * (c.y - decal.position.y) - float(decal.offsetY));
    const auto& rects = layout.rects[size_t(decal.side)];
    const int tw = target.Width(), th = target.Height();
    for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
        // Intersection of picture and rectangle. A picture from 492 to 592 over a rectangle from
        // 500 to 560 leaves 500 to 560.
        int left = Nearest(std::max(float(x0), k * it->XMin()));
        int bottom = Nearest(std::max(float(y0), k * it->YMin()));
        int right = Nearest(std::min(float(a + x0), k * it->XMax()));
        int top = Nearest(std::min(float(b + y0), k * it->YMax()));
        if (right - left <= 0 || top - bottom <= 0) continue;
        // A rectangle past the atlas edge is reported and then trimmed, so the rest of the picture
        // is still drawn.
        if (left < 0 || bottom < 0) {
            errors.push_back(std::to_string(left) + " - " + std::to_string(bottom));
            left = std::max(left, 0);
            bottom = std::max(bottom, 0);
        }
        if (right > tw || top > th) {
            errors.push_back(std::to_string(right) + " - " + std::to_string(top));
            right = std::min(right, tw);
            top = std::min(top, th);
        }
        int w = right - left, h = top - bottom;
        if (w <= 0 || h <= 0) continue;
        const Texture& picture = *decal.decal;
        // Taken after the trimming, so the picture is not shifted: left 500 with x0 492 skips its
        // first 8 columns.
        const int px = left - x0, py = bottom - y0;
        // The prepared image may differ in size from the decal's width and height; BlendBlock gets
        // only blocks that lie inside it.
        if (px < 0 || py < 0 || px + w > picture.Width() || py + h > picture.Height()) {
            errors.push_back("Texture block outside the image");
            continue;
        }
        decal_pixels::BlendBlock({picture.Pixels32(), picture.Width(), picture.Height()}, px, py, target.Pixels32(),
                                 tw, left, bottom, w, h, decal.color);
        target.MarkChanged();
    }
}

// Asynchronous updates use the editing size even in the garage; only synchronous ones there use
// the viewing size.
int CarDecals::AtlasSize(bool async) const { return async ? qualityInEdit : (inGarage ? qualityInView : qualityInEdit); }

bool CarDecals::HasPictures() const {
    return std::any_of(decalsList.begin(), decalsList.end(), [](const auto& d) { return d && d->decalImage; });
}

// textureKoef must match the factor ComposeLayer derives from the atlas width, or the pictures are
// prepared for another scale.
void CarDecals::PrepareLayers(float textureKoef) {
    std::vector<Decal*> layers;
    for (auto& d : decalsList)
        if (d && d->decalImage) layers.push_back(d.get());
    // Each layer's picture is its own: they are prepared side by side.
    JobPool::Shared().ParallelFor(int(layers.size()), 1, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) layers[size_t(i)]->Init(textureKoef);
    });
}

// Shared by all cars, and effective only in a live scene, because the background composition waits
// for frames.
bool CarDecals::composeInBackground = false;

void CarDecals::LoadDecals() {
    // Everything is composed again from the list: an editing update still spreading over the
    // frames would draw into the new textures, or refuse the areas below.
    if (updatingDecals) {
        // A stopped sequence never reaches the line that clears its flag, so both flags are reset
        // by hand.
        StopAllSequences(); // a background composition's job works on its own copies
        updatingDecals = composing_ = false;
    }
    // A car without pictures keeps the model's clear vinyl texture: no atlas of its own.
    if (!decalsMainTexture && !HasPictures()) return;
    if (composeInBackground && !updatingDecals && GetObject() && GetObject()->GetScene() &&
        GetObject()->GetScene()->IsLive()) {
        StartSequence(LoadDecalsInBackground());
        return;
    }
    PrepareLayers(float(AtlasSize(false)) * kUnit);
    ApplyAreas();
}

// Relies on each synchronous update finishing within its call: updatingDecals must be clear before
// the next side, and deferUpload_ and composed_ must hold until the last one.
void CarDecals::ApplyAreas() {
    deferUpload_ = true; // the five areas go up in one upload
    for (int s = 0; s < Decal::kSideCount; ++s) UpdateDecals(Decal::Side(s), false, true, false);
    deferUpload_ = false;
    composed_ = false;
    if (decalsMainTexture) decalsMainTexture->Apply();
    // Outside editing only the atlas is kept.
    for (auto& d : decalsList)
        if (d) d->Release();
}

Sequence CarDecals::LoadDecalsInBackground() {
    // The pixels are made on the job pool from copies: a new atlas cleared here, and layers
    // that share only their (unchanging) pictures with the list.
    // The blank base is never written after it is made, so the job reads it as it is.
    const int size = AtlasSize(false);
    // The job fills this shared slot. If the sequence is stopped, the job still owns the slot, the
    // layers and the errors, and can finish without the component.
    auto atlas = std::make_shared<std::shared_ptr<Texture>>();
    std::vector<std::shared_ptr<Decal>> layers;
    for (auto& d : decalsList)
        if (d && d->decalImage) layers.push_back(std::make_shared<Decal>(*d));
    auto errors = std::make_shared<std::vector<std::string>>();
    auto job = JobPool::Shared().Run([atlas, layers, errors, size, source = textureSource, layout = GetLayout()] {
        *atlas = BlankTexture(source.get(), size);
        // All areas are cleared before anything is drawn, so clearing one side cannot wipe another
        // side's pictures.
        for (int s = 0; s < Decal::kSideCount; ++s) ClearArea(layout.rects[size_t(s)], source.get(), **atlas);
        // Within a side the list order is kept, so later decals cover earlier ones.
        for (int s = 0; s < Decal::kSideCount; ++s)
            for (auto& d : layers)
                if (int(d->side) == s) ComposeLayer(layout, **atlas, *d, *errors);
        for (auto& d : layers) d->Release();
    });
    updatingDecals = true; // an update started meanwhile is refused, as while any update runs
    composing_ = true;
    while (!job->Done()) co_await NextFrame();
    composing_ = false;
    // Must come before ApplyAreas, whose updates would otherwise be refused.
    updatingDecals = false;
    for (const auto& e : *errors) Log::Error(e);
    decalsMainTexture = *atlas;
    composed_ = true; // the five area updates below only log, set the materials and upload
    ApplyAreas();
}

// In a live scene the update runs as a sequence of this component. Elsewhere a synchronous one is
// run by hand and an asynchronous one is dropped.
void CarDecals::UpdateDecals(Decal::Side side, bool async, bool useOnlyMainTexture, bool updateOnlyCurrentDecal) {
    Sequence seq = UpdateDecalsSequence(side, async, useOnlyMainTexture, updateOnlyCurrentDecal);
    if (GetObject() && GetObject()->GetScene() && GetObject()->GetScene()->IsLive() && GetObject()->ActiveInHierarchy()) {
        StartSequence(std::move(seq));
    } else if (!async) {
        // Not in a live scene (a car being assembled, a tool): a synchronous update has no
        // waits, so it runs to its end right here.
        Sequence::Handle h = seq.Release();
        // Release hands the coroutine over to this function, hence the explicit destroy.
        h.resume();
        if (!h.done()) Log::Error("UpdateDecals(): a synchronous update waited");
        h.destroy();
    }
}

// A synchronous update draws its side without waiting; an asynchronous one spreads over frames.
// With updateOnlyCurrentDecal an asynchronous update leaves the atlas pixels alone and shows the
// edited decal through material parameters, so dragging it needs no redraw.
Sequence CarDecals::UpdateDecalsSequence(Decal::Side side, bool async, bool useOnlyMainTexture,
                                         bool updateOnlyCurrentDecal) {
    // A refused update is not queued; the caller has to ask again.
    if (updatingDecals) {
        Log::Warning("UpdateDecals(): updatingDecals is true!");
        co_return;
    }
    updatingDecals = true;
    if (!updateOnlyCurrentDecal) {
        if (composed_) Log::Warning("SetTextures(" + sidesStrings[size_t(side)] + ")");
        else SetTextures(side, AtlasSize(async), useOnlyMainTexture);
        if (async) co_await NextFrame();
    }

    bool hasLayers = false;
    for (size_t i = 0; i < decalsList.size(); ++i) {
        Decal* d = decalsList[i].get();
        if (!d || d->side != side || !d->decalImage) continue;
        hasLayers = true;
        if (!async) {
            if (!composed_) AddDecal(*d, 0);
        } else if (updateOnlyCurrentDecal) {
            if (curLayer >= 0 && size_t(curLayer) < decalsList.size() && decalsList[size_t(curLayer)]) {
                Decal& cur = *decalsList[size_t(curLayer)];
                if (!cur.isInit && decalsMainTexture) cur.Init(float(decalsMainTexture->Width()) * kUnit);
            }
            // One layer on this side is enough to set hasLayers; nothing is drawn in this mode.
            break;
        } else {
            if (useOnlyMainTexture) AddDecal(*d, 0);
            else AddDecal(*d, int(i) == curLayer ? 0 : (int(i) < curLayer ? -1 : 1));
            co_await NextFrame();
        }
    }

    Vec2 centre(0.5f), pos(0.f), scale(1.f);
    Decal* edited = (curLayer >= 0 && size_t(curLayer) < decalsList.size()) ? decalsList[size_t(curLayer)].get() : nullptr;
    bool currentUpdate = hasLayers && updateOnlyCurrentDecal && edited && edited->decalImage;
    if (currentUpdate) {
        centre = CenterOf(side) * kUnit;
        pos = edited->position * kUnit;
        // Size as a fraction of the atlas: a picture 256 pixels wide at scale 2 gives 512 / 1024 =
        // 0.5.
        scale = Vec2(edited->scale.x * float(edited->decalImage->Width()),
                     edited->scale.y * float(edited->decalImage->Height())) * kUnit;
    }

    const std::string& token = sidesStrings[size_t(side)];
    for (auto r = renderers.rbegin(); r != renderers.rend(); ++r) {
        MeshRenderer* mr = *r;
        if (!mr) continue;
        for (const auto& m : mr->Materials()) {
            if (!m || m->name.find(token) == std::string::npos) continue;
            if (useOnlyMainTexture) {
                // Only materials carrying the other decal shader are switched; any different
                // shader stays.
                if (m->GetShader() == editDecalsShader && defaultDecalsShader) m->SetShader(defaultDecalsShader);
            } else if (m->GetShader() == defaultDecalsShader && editDecalsShader) {
                m->SetShader(editDecalsShader);
            }
            if (!currentUpdate) {
                m->SetTexture("_DecalTexMiddle", decalsMainTexture);
                // Clears the placement left by an edited decal, so that the composed atlas is
                // shown unmoved and untinted.
                if (m->HasProperty("_DecalRotation")) {
                    m->SetColor("_DecalColor", Color::White());
                    m->SetFloat("_DecalFlip", 0);
                    m->SetFloat("_DecalCenterX", 0.5f);
                    m->SetFloat("_DecalCenterY", 0.5f);
                    m->SetFloat("_DecalPosX", 0);
                    m->SetFloat("_DecalPosY", 0);
                    m->SetFloat("_DecalRotation", 0);
                    m->SetFloat("_DecalPerspective", 0);
                    m->SetFloat("_DecalScaleX", 1);
                    m->SetFloat("_DecalScaleY", 1);
                }
            } else {
                m->SetTexture("_DecalTexMiddle", edited->decalImage);
                m->SetColor("_DecalColor", edited->color);
                m->SetFloat("_DecalFlip", edited->flip ? 1.f : 0.f);
                m->SetFloat("_DecalCenterX", centre.x);
                m->SetFloat("_DecalPosX", pos.x);
                m->SetFloat("_DecalScaleX", scale.x);
                m->SetFloat("_DecalScaleY", scale.y);
                m->SetFloat("_DecalRotation", edited->rotation * 0.017453292f);
                m->SetFloat("_DecalPerspective", edited->perspective);
                // Flipping mirrors the centre, 0.25 to 0.75, and reverses the vertical position.
                // The right side reversal below turns the sign again, so the two together cancel
                // out.
                float cy = edited->flip ? 1.f - centre.y : centre.y;
                float py = edited->flip ? -pos.y : pos.y;
                if (selectedDecalType == Decal::Side::RightSide && !rightSideFlipVertical) py = -py;
                m->SetFloat("_DecalCenterY", cy);
                m->SetFloat("_DecalPosY", py);
            }
            m->SetTexture("_DecalTexDown", useOnlyMainTexture ? nullptr : decalsLowerTexture);
            m->SetTexture("_DecalTexUp", useOnlyMainTexture ? nullptr : decalsUpperTexture);
        }
    }

    if (!updateOnlyCurrentDecal && decalsMainTexture) {
        // During a full load each side only marks the atlas; ApplyAreas uploads it once at the
        // end.
        if (deferUpload_) decalsMainTexture->MarkChanged();
        else decalsMainTexture->Apply();
    }
    if (async && !updateOnlyCurrentDecal) co_await NextFrame();
    if (!useOnlyMainTexture) {
        if (decalsLowerTexture) decalsLowerTexture->Apply();
        if (decalsUpperTexture) decalsUpperTexture->Apply();
    }
    // The flag is cleared after every kind of update, or the next area of a full load would
    // be refused.
    Resources::UnloadUnused();
    updatingDecals = false;
}

std::vector<std::uint8_t> CarDecals::GetDecalsTextureBytes() const {
    return decalsMainTexture ? decalsMainTexture->GetRawTextureData() : std::vector<std::uint8_t>{};
}

// Shows a finished atlas on all sides without composing. It also becomes the current atlas, so a
// later update of the same width draws into this very texture.
void CarDecals::AssignTextureAsDecal(std::shared_ptr<Texture> texture) {
    for (MeshRenderer* mr : renderers) {
        if (!mr) continue;
        for (const auto& m : mr->Materials()) {
            bool any = std::any_of(sidesStrings.begin(), sidesStrings.end(),
                                   [&](const std::string& s) { return m->name.find(s) != std::string::npos; });
            if (!any) continue;
            if (m->GetShader() == editDecalsShader && defaultDecalsShader) m->SetShader(defaultDecalsShader);
            m->SetTexture("_DecalTexMiddle", texture);
        }
    }
    // Moved only after the loop, which still needs the pointer for each material.
    decalsMainTexture = std::move(texture);
}
