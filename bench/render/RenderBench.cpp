/*
 * Times the CPU side of rendering in two separate ways: whole frames of a synthetic scene drawn
 * into a tiny target, and bulk pixel transfers on a 1024 x 1024 texture. The frame case builds its
 * scene once, draws one frame untimed, then repeats that unchanged frame in the timed loop. The
 * texture cases open no window and report their rate in pixels.
 */
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/support/TestWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

using namespace engine;

namespace {

// CPU cost of a frame: culling, sorting by shader and material, state and uniform changes and
// the draw calls themselves, for 200 objects sharing 50 materials. The target is tiny so the
// software rasteriser adds little.
void BM_FrameCpu200Objects50Materials(benchmark::State& state) {
    if (!testsupport::TestWindow(64, 64)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    Runtime rt;
    const char* shaders[] = {"Car/Reflective_Diffuse", "Diffuse", "Unlit", "Car/Reflective_Diffuse_Decals"};
    std::vector<std::shared_ptr<Material>> mats;
    // With i % 4 the first two shaders get 13 materials each and the last two 12, so sorting by
    // shader has real groups to form.
    for (int i = 0; i < 50; ++i) {
        auto m = Material::Create(shaders[i % 4], "m" + std::to_string(i));
        m->SetColor("_Color", Color(i / 50.f, 0.5f, 1.f - i / 50.f));
        mats.push_back(m);
    }
    auto box = Mesh::CreateBox();
    auto sphere = Mesh::CreateSphere(0.5f, 16);
    for (int i = 0; i < 200; ++i) {
        Object* o = Object::Create("o");
        // A grid with x from -10 to 9, y from -5 to 4 (i / 20 is an integer division) and z from
        // 20 to 26.
        o->SetPosition(Vec3((i % 20) - 10.f, (i / 20) - 5.f, 20.f + (i % 7)));
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = (i & 1) ? box : sphere;
        // 7 and 50 share no factor, so each material goes to exactly four objects, and neighbours
        // differ: objects 0, 1, 2 take materials 0, 7, 14. Creation order is therefore badly
        // sorted on purpose of the measurement. As 50 is even, parity survives: even materials are
        // used with spheres, odd ones with boxes.
        r->SetSharedMaterial(mats[std::size_t((i * 7) % 50)]);
    }
    Object* camObj = Object::Create("camera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 90;
    cam->clearFlags = ClearFlags::SolidColor;
    cam->targetTexture = RenderTexture::Create(16, 16, 16);
    Renderer::RenderFrame(); // compiles shaders, uploads meshes
    for (auto _ : state) Renderer::RenderFrame();
    // Read after the loop, so the counters describe one frame and not a sum over the iterations.
    state.counters["drawCalls"] = Renderer::LastFrameStats().drawCalls;
    state.counters["materialChanges"] = Renderer::LastFrameStats().materialChanges;
    state.counters["shaderChanges"] = Renderer::LastFrameStats().shaderChanges;
}
BENCHMARK(BM_FrameCpu200Objects50Materials)->Unit(benchmark::kMicrosecond);

void BM_TextureBlockWrite1024(benchmark::State& state) {
    Texture t(1024, 1024);
    std::vector<Color> block(1024 * 1024, Color(0.2f, 0.4f, 0.6f, 1.f));
    for (auto _ : state) {
        t.SetPixels(0, 0, 1024, 1024, block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_TextureBlockWrite1024)->Unit(benchmark::kMillisecond);

void BM_TextureBlockWrite32_1024(benchmark::State& state) {
    Texture t(1024, 1024);
    // Matches BM_TextureBlockWrite1024 except for the pixel type, so the two can be compared
    // directly.
    std::vector<Color32> block(1024 * 1024, Color32{50, 100, 150, 255});
    for (auto _ : state) {
        t.SetPixels32(0, 0, 1024, 1024, block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_TextureBlockWrite32_1024)->Unit(benchmark::kMillisecond);

void BM_TextureBlockRead1024(benchmark::State& state) {
    Texture t(1024, 1024);
    // Kept outside the loop so that storage gained in one iteration can serve the next.
    std::vector<Color> out;
    for (auto _ : state) {
        t.GetPixels(0, 0, 1024, 1024, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024 * 1024);
}
BENCHMARK(BM_TextureBlockRead1024)->Unit(benchmark::kMillisecond);

} // namespace
