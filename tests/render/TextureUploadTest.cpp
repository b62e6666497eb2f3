#include "RenderFixture.h"

using namespace engine;
using rendertest::Near;

namespace {

class TextureUpload : public rendertest::RenderTest {};

// The interface uploads changed textures without rebuilding their mips; for a texture with a
// mip chain that was its first upload, which left the chain missing and drew it black.
TEST_F(TextureUpload, AFirstUploadWithoutMipsStillDrawsTheTexture) {
    for (int size : {64, 256}) { // drawn larger and smaller than it is
        auto t = Texture::Create(size, size, true);
        t->Fill(Color(0, 1, 0, 1));
        t->Apply(false);
        Camera* cam = MakeCamera(128);
        auto m = Material::Create("Unlit", "picture");
        m->SetTexture("_MainTex", t);
        MakeQuad(m);
        cam->Render();
        EXPECT_TRUE(Near(Pixel(*cam, 64, 64), Color(0, 1, 0, 1))) << size;
    }
}

} // namespace
