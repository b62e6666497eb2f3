#pragma once
// The car's vinyl layers, composed on the processor into one square atlas in which each body
// area owns fixed rectangles. While a layer is edited, the layers below and above it go into
// a lower and an upper texture and the edit shader draws the edited picture between them.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Rect.h"
#include "game/car/components/Decal.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CarDecals : public engine::Component {
public:
    static constexpr int qualityInEdit = 512;
    static constexpr int qualityInView = 1024;
    static const std::array<std::string, Decal::kSideCount> sidesStrings;

    // Set in the car model.
    std::vector<engine::Rect> frontBumperRects, rearBumperRects, topHoodRects, leftSideRects, rightSideRects;
    engine::Vec2 roofCenter{0.f}, leftSideCenter{0.f}, rightSideCenter{0.f}, bumperFrontCenter{0.f},
        bumperRearCenter{0.f};
    bool rightSideFlipVertical = false;
    std::shared_ptr<engine::Texture> textureSource; // blank base, at least 1024 square

    std::vector<engine::MeshRenderer*> renderers;
    Decal::Side selectedDecalType = Decal::Side::LeftSide;
    std::vector<std::shared_ptr<Decal>> decalsList; // drawing order, later above earlier
    int curLayer = 0;
    engine::Shader* defaultDecalsShader = nullptr;
    engine::Shader* editDecalsShader = nullptr;
    bool updatingDecals = false;
    bool inGarage = false;
    std::shared_ptr<engine::Texture> decalsMainTexture, decalsLowerTexture, decalsUpperTexture;

    CarDecals() = default;
    CarDecals(const CarDecals& other); // a copy shares the model's settings, never the textures

    void Init();
    void LoadDecals();
    // Starts the update as a timed sequence on this component.
    void UpdateDecals(Decal::Side side, bool async, bool useOnlyMainTexture, bool updateOnlyCurrentDecal);
    engine::Sequence UpdateDecalsSequence(Decal::Side side, bool async, bool useOnlyMainTexture,
                                          bool updateOnlyCurrentDecal);
    void SetTextures(Decal::Side side, int size, bool onlyMainTexture);
    // layer -1: lower texture, 0: atlas, 1: upper texture.
    void AddDecal(Decal& decal, int layer);
    std::vector<std::uint8_t> GetDecalsTextureBytes() const;
    void AssignTextureAsDecal(std::shared_ptr<engine::Texture> texture);

    // The model's areas, as a copy the job pool can work from.
    struct Layout {
        std::array<std::vector<engine::Rect>, Decal::kSideCount> rects;
        std::array<engine::Vec2, Decal::kSideCount> centres{};
        bool rightSideFlipVertical = false;
    };
    Layout GetLayout() const;
    // Composes one layer into `target` by the layout; pure pixel work, so the model's errors
    // come back as log texts.
    static void ComposeLayer(const Layout& layout, engine::Texture& target, Decal& decal,
                             std::vector<std::string>& errors);
    // Overwrites the area's rectangles of `atlas` with the blank base.
    void ClearArea(engine::Texture& atlas, Decal::Side side) const;
    static void ClearArea(const std::vector<engine::Rect>& rects, const engine::Texture* textureSource,
                          engine::Texture& atlas);
    // A size x size texture of the blank base's pixels.
    static std::shared_ptr<engine::Texture> BlankTexture(const engine::Texture* textureSource, int size);

    // While set (by the car loader's background path), LoadDecals composes the atlas on the
    // job pool and applies it on a later frame.
    static bool composeInBackground;
    bool Composing() const { return composing_; }

    const std::vector<engine::Rect>& RectsOf(Decal::Side side) const;
    engine::Vec2 CenterOf(Decal::Side side) const;

    // The atlas size of an update: 512 while editing and in the city, 1024 in the garage view.
    int AtlasSize(bool async) const;
    bool HasPictures() const;
    // Prepares every layer's picture for a texture factor, the layers side by side.
    void PrepareLayers(float textureKoef);

private:
    std::shared_ptr<engine::Texture> NewBlankTexture(int size) const;
    engine::Sequence LoadDecalsInBackground();
    // The five area updates of a full load and the one upload after them.
    void ApplyAreas();
    bool deferUpload_ = false;
    bool composed_ = false; // the atlas is already composed: the area updates skip the pixels
    bool composing_ = false;
};
