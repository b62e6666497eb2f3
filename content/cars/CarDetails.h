#pragma once
// The details that make a model recognisable from each side: lamps of its own shape, grille,
// number-plate recesses, shut lines, fuel flap, and the open cabin of a roadster.
#include "content/cars/BodyEndMap.h"
#include "content/cars/BodyInsets.h"
#include "content/cars/CarLook.h"
#include "content/cars/FaceRecesses.h"

namespace content {

class CarDetails {
public:
    explicit CarDetails(const BodySurface& s);

    // Lamps with their flare points ("light" at each head-lamp, "stop" at each brake lamp).
    MeshBuilder HeadLamps(std::vector<engine::Vec3>& centres) const;
    MeshBuilder BrakeLamps(std::vector<engine::Vec3>& centres) const;
    // Grille, intake and plate cut into a bumper's face (drawn in `faceSub`).
    void FrontFace(MeshBuilder& b, const EndFace& face, int faceSub, bool intake) const;
    void RearFace(MeshBuilder& b, const EndFace& face, int faceSub) const; // the plate
    // Door, bonnet and boot shut lines, door handles and the fuel flap.
    void ShutLines(MeshBuilder& b) const;
    // Open cars: the windscreen glass, its frame, and the cabin with seats and hoops.
    void Windscreen(MeshBuilder& b) const;
    MeshBuilder WindscreenFrame() const;
    void OpenCabin(MeshBuilder& b) const;
    // Lowest height a bumper variant may push out at without covering the lamps.
    static constexpr int kBumperFreeRow = 4;

private:
    SurfaceMap FrontMap() const;
    SurfaceMap RearMap() const;
    SurfaceMap FlankMap(float side) const;
    // Corners of the roadster screen: bottom left, bottom right, top right, top left, in
    // columns across.
    std::vector<engine::Vec3> ScreenEdge(bool top) const;
    float Pick(int which) const;

    const BodySurface& s_;
    const CarLook& look_;
    BodyEndMap front_, rear_;
};

} // namespace content
