/*
 * Takes resources from registered makers through the cache to unloading. The path picks the maker,
 * a repeated load returns the same object, and an unload drops what nobody outside the cache
 * holds.
 */
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Blob : Resource {
    int value = 0;
};
} // namespace

TEST(Resources, MakersByPrefixCachingAsyncAndUnloadUnused) {
    Resources::Reset();
    Runtime rt;
    int made = 0;
    Resources::Register("Vinyls/", [&](const std::string& path) -> std::shared_ptr<Resource> {
        ++made;
        auto b = std::make_shared<Blob>();
        // Skips the seven characters of "Vinyls/", so "Vinyls/87" gives 87; "special" would make
        // stoi throw here.
        b->value = std::stoi(path.substr(7));
        return b;
    });
    Resources::Register("Vinyls/special", [&](const std::string&) -> std::shared_ptr<Resource> {
        auto b = std::make_shared<Blob>();
        b->value = -1;
        return b;
    });
    auto a = Resources::Load<Blob>("Vinyls/87");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->value, 87);
    EXPECT_EQ(a->ResourcePath(), "Vinyls/87");
    EXPECT_EQ(Resources::Load<Blob>("Vinyls/87"), a) << "cached";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Resources::Load<Blob>("Vinyls/special")->value, -1) << "an exact path wins over its folder";
    EXPECT_EQ(Resources::Load("Cars/none"), nullptr);

    auto req = Resources::LoadAsync("Vinyls/5");
    EXPECT_FALSE(req->IsDone());
    EXPECT_TRUE(rt.StepUntil([&] { return req->IsDone(); }, 5));
    ASSERT_TRUE(req->asset);
    EXPECT_EQ(std::dynamic_pointer_cast<Blob>(req->asset)->value, 5);

    // The request holds its asset, which would keep "Vinyls/5" in use.
    req.reset();
    Resources::UnloadUnused();
    EXPECT_TRUE(Resources::IsCached("Vinyls/87")) << "still held by `a`";
    EXPECT_FALSE(Resources::IsCached("Vinyls/5"));
    a.reset();
    Resources::UnloadUnused();
    EXPECT_FALSE(Resources::IsCached("Vinyls/87"));
    // The first maker refers to the local `made`, so the makers must not outlive this test.
    Resources::Reset();
}
