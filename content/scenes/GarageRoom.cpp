/*
 * Assembles the garage's surroundings from plain boxes and cylinders under one "GarageRoom"
 * object. Piece makes an object with a mesh and a material, and Colored makes the materials, a few
 * of which are shared by many pieces. MakeGarageRoom places the turntable at the origin, then the
 * walls with their strips as children, then the ceiling and its light panels.
 */
#include "content/scenes/GarageRoom.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <memory>

using namespace engine;

namespace content {
namespace {

std::shared_ptr<Material> Colored(const char* shader, const char* name, Color c) {
    auto m = Material::Create(shader, name);
    m->SetMainColor(c);
    return m;
}

// The position is local to the parent. Pieces put on the room are placed in room coordinates,
// while the strips on a wall are placed from that wall's centre.
Object* Piece(Object* parent, const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
              Vec3 position) {
    Object* o = Object::Create(name, parent);
    o->SetLocalPosition(position);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->SetSharedMaterial(std::move(material));
    return o;
}

} // namespace

void MakeGarageRoom(Scene& scene) {
    Object* room = scene.CreateObject("GarageRoom");
    // Distance from the middle to a wall's centre line. The walls are 0.2 thick, so their inner
    // faces stand at 8.9.
    constexpr float half = 9.f, height = 4.6f;
    auto wall = Colored("Diffuse", "garageWall", Color(0.30f, 0.32f, 0.36f, 1));
    auto trim = Colored("Diffuse", "garageTrim", Color(0.12f, 0.13f, 0.15f, 1));
    auto strip = Colored("Unlit", "garageLightStrip", Color(0.95f, 0.97f, 1.f, 1));
    auto accent = Colored("Unlit", "garageAccentStrip", Color(1.f, 0.55f, 0.15f, 1));

    // The turntable the car stands on, a hand's width above the floor's shine.
    Piece(room, "Turntable", Mesh::CreateCylinder(3.1f, 0.04f, 64), Colored("Diffuse", "turntable", Color(0.16f, 0.17f, 0.19f, 1)),
          {0, 0.005f, 0});
    // Its radius is 0.1 larger than the disc's and its top lies lower, so all that shows of it is
    // a thin bright ring around the turntable.
    Piece(room, "TurntableRim", Mesh::CreateCylinder(3.2f, 0.02f, 64), accent, {0, 0.0f, 0});

    // Four walls with a dark skirting and a light strip at head height.
    struct Side {
        const char* name;
        Vec3 position, size;
    } sides[] = {{"WallNorth", {0, height / 2, half}, {2 * half, height, 0.2f}},
                 {"WallSouth", {0, height / 2, -half}, {2 * half, height, 0.2f}},
                 {"WallEast", {half, height / 2, 0}, {0.2f, height, 2 * half}},
                 {"WallWest", {-half, height / 2, 0}, {0.2f, height, 2 * half}}};
    for (const Side& s : sides) {
        Object* w = Piece(room, s.name, Mesh::CreateBox(s.size), wall, s.position);
        // Points from the wall to the middle of the room; y is left out so the vector stays level.
        // For WallNorth it is (0, 0, -0.12). A strip 0.05 thick then spans 0.095 to 0.145 from the
        // wall's centre, rooted just inside the face at 0.1 and standing 0.045 proud, so the
        // surfaces do not flicker against each other.
        Vec3 inward = -glm::normalize(Vec3(s.position.x, 0, s.position.z)) * 0.12f;
        // The long side tells which way a wall runs: 18 along x for north and south, 0.2 for east
        // and west. The strips take their length from it.
        Vec3 along = s.size.x > 1 ? Vec3(s.size.x, 0, 0) : Vec3(0, 0, s.size.z);
        Vec3 thin = s.size.x > 1 ? Vec3(0, 0, 0.05f) : Vec3(0.05f, 0, 0);
        // Heights count from the wall's centre at 2.3, so -height / 2 is the floor. The skirting
        // fills 0 to 0.35, the accent strip is centred at 0.42 just above it, and the light strip
        // at 2.85.
        Piece(w, "Skirting", Mesh::CreateBox(along + thin + Vec3(0, 0.35f, 0)), trim,
              inward + Vec3(0, -height / 2 + 0.175f, 0));
        Piece(w, "LightStrip", Mesh::CreateBox(along * 0.9f + thin + Vec3(0, 0.06f, 0)), strip,
              inward + Vec3(0, 0.55f, 0));
        Piece(w, "AccentStrip", Mesh::CreateBox(along * 0.9f + thin + Vec3(0, 0.025f, 0)), accent,
              inward + Vec3(0, -height / 2 + 0.42f, 0));
    }
    // Raised by half its thickness so its underside meets the wall tops at 4.6. The light panels
    // below it span 4.545 to 4.595 and so stay clear of that surface.
    Piece(room, "Ceiling", Mesh::CreateBox({2 * half, 0.2f, 2 * half}), trim, {0, height + 0.1f, 0});
    // Three long light panels over the car.
    for (int i = -1; i <= 1; ++i)
        Piece(room, "CeilingLight", Mesh::CreateBox({0.35f, 0.05f, 6.f}), strip, {1.4f * float(i), height - 0.03f, 0});
}

} // namespace content
