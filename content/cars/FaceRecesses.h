#pragma once
// Grilles, intakes and the number plate of a bumper face, cut in as recesses. Openings that meet
// become one, and a plate that meets an opening is held inside it, on a mount below the face.
#include "content/cars/EndFace.h"

namespace content {

struct FaceHole {
    Outline outline;
    float depth = 0.03f;
    int frame = -1; // sub-mesh of a thin surround on the face, or none
    int bars = 0;   // slats across the opening
};

void CutFace(MeshBuilder& b, const EndFace& face, int faceSub, std::vector<FaceHole> holes, const Outline& plate);

} // namespace content
