#pragma once
// A small signed-distance rasteriser for generated pictures (vinyls, lamp and tyre textures).
// Shapes are distance functions in unit space ([0,1]², y up); coverage is taken from the
// distance in pixels, which anti-aliases without supersampling. Each shape carries a bounding
// box so only the pixels it can touch are evaluated.
#include "content/common/Image.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace content {

using V2 = glm::vec2;
using Sdf = std::function<float(V2)>;

struct Box2 {
    V2 lo{0.f}, hi{1.f};
    Box2 Grow(float r) const { return {lo - V2(r), hi + V2(r)}; }
    static Box2 Of(const std::vector<V2>& pts, float pad = 0.f);
    Box2 Union(const Box2& o) const { return {glm::min(lo, o.lo), glm::max(hi, o.hi)}; }
};

struct Shape {
    Sdf sdf;
    Box2 box;
    // Set for warped or tapered shapes whose distance is not exact: coverage then divides by
    // the gradient length.
    bool inexact = false;
    // A bound on how fast the distance changes (1 for exact distances). The canvas uses it to
    // settle whole blocks of pixels from one evaluation at the block's centre.
    float lipschitz = 1.f;
    // Outside `box` the distance is at least the distance to the box, so a union can leave
    // this shape out wherever the box lies farther than what it already has.
    bool boxBound = false;
};

namespace sdf {
float Circle(V2 p, V2 c, float r);
float Segment(V2 p, V2 a, V2 b); // unsigned distance to the segment
float Capsule(V2 p, V2 a, V2 b, float r);
float RoundBox(V2 p, V2 c, V2 half, float radius, float angleDeg = 0.f);
float Polygon(V2 p, const std::vector<V2>& pts); // signed, inside negative
float Ring(V2 p, V2 c, float r, float halfWidth);
float Star(V2 p, V2 c, float rOuter, float rInner, int points, float angleDeg);
float SmoothMin(float a, float b, float k);
V2 Rotate(V2 p, float angleDeg);
} // namespace sdf

// Shape builders.
Shape CircleShape(V2 c, float r);
Shape RoundBoxShape(V2 c, V2 half, float radius, float angleDeg = 0.f);
Shape CapsuleShape(V2 a, V2 b, float r);
Shape PolygonShape(std::vector<V2> pts);
Shape RingShape(V2 c, float r, float halfWidth);
Shape ArcShape(V2 c, float r, float halfWidth, float fromDeg, float toDeg);
Shape StarShape(V2 c, float rOuter, float rInner, int points, float angleDeg);
// A polyline stroked with radius r0 at the start and r1 at the end (tapered).
Shape StrokeShape(std::vector<V2> pts, float r0, float r1);
std::vector<V2> Bezier(V2 a, V2 b, V2 c, V2 d, int segments);
// Combinators.
Shape Union(Shape a, Shape b);
Shape SmoothUnion(Shape a, Shape b, float k);
Shape Subtract(Shape a, Shape b);          // a without b
Shape Intersect(Shape a, Shape b);
Shape Outline(Shape s, float halfWidth);   // |d| - w
Shape MirrorX(Shape s, float axisX = 0.5f); // symmetric about x = axisX
Shape Warp(Shape s, uint64_t seed, float frequency, float amount);

// Value noise and fractal sum in [0, 1], deterministic per seed.
float ValueNoise(V2 p, uint64_t seed);
float Fbm(V2 p, uint64_t seed, int octaves);

// Premultiplied float canvas; shapes paint over it or erase from it.
struct Paint {
    float r = 1, g = 1, b = 1, a = 1;
    static Paint Grey(float v, float a = 1.f) { return {v, v, v, a}; }
};

class Canvas {
public:
    using Paint = content::Paint;
    explicit Canvas(int size);
    int Size() const { return size_; }
    void Draw(const Shape& s, Paint paint = Paint{});
    void Erase(const Shape& s, float amount = 1.f);
    // Direct per-pixel painting (noise fields): f returns coverage 0..1 for a unit point.
    // `samples` per axis smooths hard-edged fields (checks, pixel camouflage).
    void DrawField(const std::function<float(V2)>& coverage, Paint paint, Box2 box = {}, int samples = 1);
    // Straight alpha, with RGB kept where alpha is 0 so filtering leaves no dark fringe.
    Image ToImage() const;
    float Coverage() const; // mean alpha

    // Off: every pixel in a shape's box is evaluated (the reference the block test must match).
    void SetBlockCulling(bool on) { blocks_ = on; }

private:
    template <class F>
    void Each(const Shape& s, F&& f);
    bool blocks_ = true;
    int size_;
    std::vector<float> r_, g_, b_, a_;
};

} // namespace content
