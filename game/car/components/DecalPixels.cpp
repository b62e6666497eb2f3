/*
 * Scales, turns and blends 32-bit pixels for the vinyl layers. The work is split into groups of
 * rows on the shared job pool; a row writes only its own output pixels, so the groups need no
 * locking. Both resamplers read neighbouring source texels, so their output must not overlap the
 * source. Sampling and blending use integers after the positions are worked out. The spans are not
 * checked against the given sizes, which the caller has to get right.
 */
#include "game/car/components/DecalPixels.h"

#include "engine/core/JobPool.h"

#include <algorithm>
#include <cmath>
#include <vector>

using engine::Color32;

namespace decal_pixels {

namespace {

constexpr int kRowsPerChunk = 16;

// One axis of a bilinear sample: the two texels and the weight of the second in 1/256.
struct Tap {
    // The weight runs from 0 to 256 inclusive, where 256 means the second texel alone.
    int i0, i1, w;
};

// For n = 8, index -1 becomes 0 when clamped and 7 when repeating. The remainder of a negative
// number is negative in C++, hence the added n.
inline int Wrap(int i, int n, bool repeat) {
    if (!repeat) return std::clamp(i, 0, n - 1);
    int m = i % n;
    return m < 0 ? m + n : m;
}

// Texel centres sit at (i + 0.5) / n, as in the texture's own sample.
inline Tap TapAt(float texel, int n, bool repeat) {
    float f = texel - 0.5f;
    // floor without the library call the plain x86-64 target makes of it
    int i = int(f);
    // The cast rounds towards zero, which is too high for negative fractions. Texel 0 gives f =
    // -0.5, so i goes from 0 to -1 and the weight is 128.
    if (float(i) > f) --i;
    return {Wrap(i, n, repeat), Wrap(i + 1, n, repeat), int((f - float(i)) * 256.f + 0.5f)};
}

[[gnu::always_inline]] inline Color32 Sample(const Source& s, const Tap& x, const Tap& y) {
    const Color32* r0 = s.pixels.data() + size_t(y.i0) * size_t(s.width);
    const Color32* r1 = s.pixels.data() + size_t(y.i1) * size_t(s.width);
    const Color32 a = r0[x.i0], b = r0[x.i1], c = r1[x.i0], d = r1[x.i1];
    const int wx = x.w, wy = y.w;
    auto mix = [&](int pa, int pb, int pc, int pd) {
        int bottom = pa * (256 - wx) + pb * wx, top = pc * (256 - wx) + pd * wx;
        // The four weights add up to 65536, so the shift by 16 divides by their sum and 32768
        // rounds to nearest. The largest sum fits easily in an int.
        return std::uint8_t((bottom * (256 - wy) + top * wy + 32768) >> 16);
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

// Divides by 255 with rounding and no division, for products of two bytes: 127 gives 0, 128 gives
// 1 and 65025 gives 255.
inline int Div255(int v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

inline int Fixed(float c) { return int(std::clamp(c, 0.f, 1.f) * 255.f + 0.5f); }

// The functions passed in refer to their caller's locals, so ParallelFor has to finish the rows
// before it returns.
void Rows(int count, const std::function<void(int, int)>& fn) {
    engine::JobPool::Shared().ParallelFor(count, kRowsPerChunk, fn);
}

} // namespace

void ResampleScaled(const Source& src, std::span<Color32> out, int w, int h) {
    std::vector<Tap> cols(static_cast<size_t>(w)), rows(static_cast<size_t>(h));
    // Worked out once and then only read by the row groups. Going from 8 texels to 4, column 1
    // lands on 2.0 and mixes texels 1 and 2 half and half.
    for (int c = 0; c < w; ++c) cols[size_t(c)] = TapAt(float(c) / float(w) * float(src.width), src.width, src.repeat);
    for (int r = 0; r < h; ++r) rows[size_t(r)] = TapAt(float(r) / float(h) * float(src.height), src.height, src.repeat);
    const size_t rowBytes = size_t(src.width) * 4;
    // Relies on Color32 being four packed bytes in the order r, g, b, a.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(src.pixels.data());
    // Separable: the two source rows are blended first (a straight loop the compiler widens),
    // then each column takes its two texels of that row. The same integers as Sample.
    Rows(h, [&](int begin, int end) {
        // One buffer per group, so groups running together do not overwrite each other's blended
        // row.
        std::vector<std::uint16_t> mixed(rowBytes);
        for (int r = begin; r < end; ++r) {
            const Tap& y = rows[size_t(r)];
            const std::uint8_t* r0 = bytes + size_t(y.i0) * rowBytes;
            const std::uint8_t* r1 = bytes + size_t(y.i1) * rowBytes;
            const unsigned wy = unsigned(y.w), wy0 = 256u - wy;
            // At most 255 * 256 = 65280, which still fits in 16 bits; the rounding waits until the
            // columns are mixed.
            for (size_t i = 0; i < rowBytes; ++i) mixed[i] = std::uint16_t(r0[i] * wy0 + r1[i] * wy);
            Color32* o = out.data() + size_t(r) * size_t(w);
            for (int c = 0; c < w; ++c) {
                const Tap& x = cols[size_t(c)];
                const std::uint16_t* a = &mixed[size_t(x.i0) * 4];
                const std::uint16_t* b = &mixed[size_t(x.i1) * 4];
                const unsigned wx = unsigned(x.w), wx0 = 256u - wx;
                o[c] = {std::uint8_t((a[0] * wx0 + b[0] * wx + 32768u) >> 16),
                        std::uint8_t((a[1] * wx0 + b[1] * wx + 32768u) >> 16),
                        std::uint8_t((a[2] * wx0 + b[2] * wx + 32768u) >> 16),
                        std::uint8_t((a[3] * wx0 + b[3] * wx + 32768u) >> 16)};
            }
        }
    });
}

// Walks over the output and looks up where each pixel came from, so the turned picture has no
// holes.
void ResampleTurned(const Source& src, const Turn& t, std::span<Color32> out, int W, int H) {
    const float width = float(src.width), height = float(src.height);
    const float hx = width * 0.5f, hy = height * 0.5f;
    // RotatePoint by -rotation, its sine and cosine taken once
    const float a = -t.rotation * 0.017453292f, ca = std::cos(a), sa = std::sin(a);
    const Color32 clear{0, 0, 0, 0};
    Rows(H, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
            Color32* o = out.data() + size_t(row) * size_t(W);
            // Measured from the output's centre, with the same halving that Decal uses for its
            // offsets.
            const float py = float(row - H / 2);
            for (int col = 0; col < W; ++col) {
                const float px = float(col - W / 2);
                float qx = px * ca + py * sa + float(t.offsetX);
                float qy = py * ca - px * sa + float(t.offsetY);
                // Takes the shear back after the rotation, the reverse of the order used for the
                // corners. In a 100 by 100 picture with perspective 0.5, a point at qy = 100 moves
                // back by 25.
                qx = qx - t.perspective * hx * (qy - hy) / hy;
                // Points outside stay transparent even for a repeating picture, so it appears once
                // and not as tiles.
                if (qx >= 0 && qx < width && qy >= 0 && qy < height)
                    o[col] = Sample(src, TapAt(qx, src.width, src.repeat), TapAt(qy, src.height, src.repeat));
                else
                    o[col] = clear;
            }
        }
    });
}

// Nothing is clipped here: the block has to lie inside both the picture and the target.
void BlendBlock(const Source& picture, int px, int py, std::span<Color32> target, int targetWidth, int tx, int ty,
                int w, int h, const engine::Color& tint) {
    const int tr = Fixed(tint.r), tg = Fixed(tint.g), tb = Fixed(tint.b), ta = Fixed(tint.a);
    Rows(h, [&](int begin, int end) {
        for (int row = begin; row < end; ++row) {
            const Color32* p = picture.pixels.data() + size_t(py + row) * size_t(picture.width) + size_t(px);
            Color32* t = target.data() + size_t(ty + row) * size_t(targetWidth) + size_t(tx);
            for (int col = 0; col < w; ++col) {
                const Color32 s = p[col];
                // Picture and tint opacity multiply: 128 with 128 gives 64. A result of 0 leaves
                // the target pixel untouched.
                const int sa = Div255(s.a * ta);
                if (sa == 0) continue;
                const int sr = Div255(s.r * tr), sg = Div255(s.g * tg), sb = Div255(s.b * tb);
                Color32& d = t[col];
                // An empty target pixel has no colour worth mixing in, so the layer's colour is
                // stored at full strength with its own alpha.
                if (d.a == 0) {
                    d = {std::uint8_t(sr), std::uint8_t(sg), std::uint8_t(sb), std::uint8_t(sa)};
                    continue;
                }
                const int keep = 255 - sa;
                d.r = std::uint8_t(Div255(d.r * keep + sr * sa));
                d.g = std::uint8_t(Div255(d.g * keep + sg * sa));
                d.b = std::uint8_t(Div255(d.b * keep + sb * sa));
                // Alpha adds up and stops at 255: 200 with 100 on top gives 255.
                d.a = std::uint8_t(std::min(255, d.a + sa));
            }
        }
    });
}

} // namespace decal_pixels
