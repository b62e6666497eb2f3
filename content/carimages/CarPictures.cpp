#include "content/carimages/CarPictures.h"

#include "content/cars/CarModelData.h"
#include "content/common/ObjectHelpers.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/GLContext.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace content {
using engine::Object;
using engine::Vec3;

namespace {
// A layer no game camera draws, so the car being photographed shows nowhere else.
constexpr int kPictureLayer = 31;

// Studio light for every picture, whatever scene is loaded: the scene's own lights are
// switched off while the picture is drawn and the fallback sun stands in.
class StudioLight {
public:
    StudioLight() {
        while (engine::Light* l = engine::Light::Sun()) {
            l->SetEnabled(false);
            lights_.push_back(l);
        }
        ambient_ = engine::RenderSettings::ambientLight;
        sunDir_ = engine::RenderSettings::fallbackSunDirection;
        sunColor_ = engine::RenderSettings::fallbackSunColor;
        engine::RenderSettings::ambientLight = engine::Color(0.36f, 0.37f, 0.4f, 1.f);
        engine::RenderSettings::fallbackSunDirection = glm::normalize(Vec3(-0.35f, -0.8f, -0.5f));
        engine::RenderSettings::fallbackSunColor = engine::Color(1.f, 0.97f, 0.92f, 1.f);
    }
    ~StudioLight() {
        engine::RenderSettings::ambientLight = ambient_;
        engine::RenderSettings::fallbackSunDirection = sunDir_;
        engine::RenderSettings::fallbackSunColor = sunColor_;
        for (engine::Light* l : lights_) l->SetEnabled(true);
    }
    StudioLight(const StudioLight&) = delete;
    StudioLight& operator=(const StudioLight&) = delete;

private:
    std::vector<engine::Light*> lights_;
    engine::Color ambient_, sunColor_;
    Vec3 sunDir_;
};

// Puts the camera (already turned) where every point is in view with the points' extent
// centred in the frame.
void Frame(Object& cam, const std::vector<Vec3>& points, Vec3 centre, float tanV, float tanH) {
    Vec3 f = cam.Forward(), r = cam.Right(), u = cam.Up();
    // Centre the extent as seen along the view axis, then back off until everything fits.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Vec3& p : points) {
        Vec3 q = p - centre;
        x0 = std::min(x0, glm::dot(q, r)), x1 = std::max(x1, glm::dot(q, r));
        y0 = std::min(y0, glm::dot(q, u)), y1 = std::max(y1, glm::dot(q, u));
    }
    Vec3 aim = centre + r * (0.5f * (x0 + x1)) + u * (0.5f * (y0 + y1));
    for (int pass = 0; pass < 3; ++pass) {
        float d = 0.f;
        for (const Vec3& p : points) {
            Vec3 q = p - aim;
            float z = glm::dot(q, f);
            d = std::max({d, std::abs(glm::dot(q, r)) / tanH - z, std::abs(glm::dot(q, u)) / tanV - z});
        }
        // Perspective draws the near side larger: shift the aim by the off-centre of the
        // projected extent and fit again.
        float sx0 = 1e9f, sx1 = -1e9f, sy0 = 1e9f, sy1 = -1e9f;
        for (const Vec3& p : points) {
            Vec3 q = p - aim;
            float z = d + glm::dot(q, f);
            sx0 = std::min(sx0, glm::dot(q, r) / z), sx1 = std::max(sx1, glm::dot(q, r) / z);
            sy0 = std::min(sy0, glm::dot(q, u) / z), sy1 = std::max(sy1, glm::dot(q, u) / z);
        }
        cam.SetPosition(aim - f * d);
        if (pass == 2) break;
        aim += r * (0.5f * (sx0 + sx1) * d) + u * (0.5f * (sy0 + sy1) * d);
    }
}

// Edges drawn over the transparent clear come out premultiplied; buttons expect straight alpha.
void Unpremultiply(engine::Texture& t) {
    for (auto& p : t.Pixels32()) {
        if (p.a == 0 || p.a == 255) continue;
        auto un = [a = p.a](std::uint8_t c) { return std::uint8_t(std::min(255, (int(c) * 255 + a / 2) / int(a))); };
        p.r = un(p.r);
        p.g = un(p.g);
        p.b = un(p.b);
    }
    t.MarkChanged();
}
} // namespace

std::shared_ptr<engine::Texture> RenderCarPicture(const Object& model, const CarShot& shot, engine::Mat4* viewProjection) {
    if (!engine::HasGLContext()) {
        engine::Log::Warning("Car pictures need an OpenGL context; none is current");
        return nullptr;
    }
    auto cube = shot.reflection ? shot.reflection : engine::Resources::Load<engine::TextureAsset>("Cubemaps/garage");
    Object* holder = Object::Create("CarPicture");
    Object* car = MakeCarDisplay(model, shot.kit, holder, cube);
    DisplayBounds bounds = BodyBounds(*car);

    Object* camObj = Object::Create("CarPictureCamera", holder);
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->SetEnabled(false); // drawn only when asked
    camObj->SetLocalEulerAngles({shot.pitch, shot.yaw, 0.f});
    float aspect = float(shot.width) / float(std::max(shot.height, 1));
    float tanV = std::tan(glm::radians(shot.fieldOfView * 0.5f)) * shot.margin;
    std::vector<Vec3> points;
    BodyPoints(*car, points);
    Frame(*camObj, points, bounds.Centre(), tanV, tanV * aspect);
    float dist = glm::length(bounds.Centre() - camObj->Position());
    float radius = glm::length(bounds.Size()) * 0.5f + 1.f;
    cam->fieldOfView = shot.fieldOfView;
    cam->nearClipPlane = std::max(0.05f, dist - radius);
    cam->farClipPlane = dist + radius;
    cam->clearFlags = engine::ClearFlags::SolidColor;
    cam->backgroundColor = shot.background;
    cam->antiAliasing = shot.antiAliasing;
    cam->targetTexture = engine::RenderTexture::Create(shot.width, shot.height, 24);
    cam->cullingMask = 1u << kPictureLayer;
    SetLayerRecursive(holder, kPictureLayer);
    if (viewProjection) *viewProjection = cam->ViewProjection();

    std::shared_ptr<engine::Texture> picture;
    {
        StudioLight light;
        cam->Render();
        picture = cam->targetTexture->ToTexture();
    }
    Object::DestroyImmediate(holder);
    if (!picture) return nullptr;
    Unpremultiply(*picture);
    picture->SetWrap(engine::WrapMode::Clamp);
    picture->name = model.Name();
    return picture;
}

std::shared_ptr<engine::Texture> MakeCarImage(std::string_view id) {
    if (!FindCarModel(id)) return nullptr;
    auto model = engine::Resources::Load<engine::ObjectTemplate>("Cars/" + std::string(id));
    if (!model) return nullptr;
    return RenderCarPicture(model->Root());
}

void RegisterCarImageResources() {
    engine::Resources::Register("CarsImages/", [](const std::string& path) -> std::shared_ptr<engine::Resource> {
        // Kept past "unload unused": drawing a picture again costs a car model and a render.
        static std::map<std::string, std::shared_ptr<engine::Texture>> made;
        std::string id = path.substr(11);
        if (auto it = made.find(id); it != made.end()) return it->second;
        auto picture = MakeCarImage(id);
        if (picture) made[id] = picture;
        return picture;
    });
}

} // namespace content
