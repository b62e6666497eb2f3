#pragma once
// Cuts the panels, glass, lamps and kit variants of one car from its body surface.
#include "content/cars/BodySurface.h"
#include "content/cars/CarDetails.h"
#include "content/common/MeshBuilder.h"

#include <functional>
#include <string>

namespace content {

class CarBodyMeshes {
public:
    explicit CarBodyMeshes(const BodySurface& s);

    MeshBuilder Body() const;      // paint panels that never change
    MeshBuilder Windows() const;   // glass, inset behind its frame
    MeshBuilder Interior() const;  // dark cabin behind the glass
    MeshBuilder Trim() const;      // arch liners, grille
    MeshBuilder HeadLamps(std::vector<engine::Vec3>& centres) const;
    MeshBuilder BrakeLamps(std::vector<engine::Vec3>& centres) const;
    MeshBuilder Mirrors() const;
    MeshBuilder WindscreenFrame() const { return details_.WindscreenFrame(); } // open cars
    MeshBuilder Cage() const;
    MeshBuilder FrontBumper(int variant) const;
    MeshBuilder RearBumper(int variant) const;
    MeshBuilder Skirt(int variant) const;
    MeshBuilder Hood(int variant) const;
    MeshBuilder Wing(int variant) const; // empty for the "no wing" variant
    // Places on the body for the tree.
    engine::Vec3 ExhaustPoint(int pipe, int pipes) const; // mouth of a stock pipe
    engine::Vec3 TipMount(int mount, int mounts) const;
    engine::Vec3 HoodCameraPoint() const;
    engine::Vec3 BumperCameraPoint() const;

    // The paint/glass region of quad (i, k) on the plain body; "" for parts cut out for variants.
    enum class Panel { BodySide, BodyTop, Doors, Roof, Trunk, Hood, BumperF, BumperR, Skirt, Window, Interior };
    Panel PanelOf(int i, int k) const;
    static std::string MaterialOf(Panel p, bool left);
    // Atlas UV of a surface point for the vinyl area named in `material` (0,0 for none).
    engine::Vec2 ChartUV(const std::string& material, int i, int k, const engine::Vec3& p) const;
    // The top chart at a point off the surface grid (parts added onto the hood).
    engine::Vec2 TopChartAt(const engine::Vec3& p) const;

private:
    using Select = std::function<std::string(int i, int k)>;
    using Offset = std::function<float(int i, int k)>;
    void Emit(MeshBuilder& b, const Select& select, const Offset& offset) const;
    // The nose or tail face of a bumper pushed out by `offset`, charted for `material`.
    EndFace Cap(bool front, const Offset& offset, const std::string& material) const;
    const BodySurface& s_;
    CarDetails details_;
    bool floatingRoof_;
};

} // namespace content
