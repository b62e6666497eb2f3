// Network-created objects in a running scene: the resource is copied on every peer with its
// view bound to the new id, answers calls there, and is destroyed everywhere.
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkObjects.h"
#include "engine/net/NetworkView.h"
#include "tests/net/NetLoop.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::net;
using nettest::PumpUntil;

namespace {

// Registers its call in Awake, before the view is bound, as game components do.
struct Beacon : Component {
    // Sums the arguments rather than counting calls, so one Ping with 3 gives 3.
    int pings = 0;
    void Awake() override {
        // The view must already be on the object when this runs, so the template adds NetworkView
        // before Beacon.
        GetObject()->GetComponent<NetworkView>()->OnCall("Ping", {ValueType::Int},
                                                         [this](const CallArgs& a, const MessageInfo&) { pings += a.Int(0); });
    }
};

TEST(NetworkObjects, ResourcesAreMadeOnEveryPeerAndDestroyedEverywhere) {
    // Registered resources are shared state outside this test, so they are cleared here and again
    // at the end.
    Resources::Reset();
    Runtime rt;
    Resources::Register("Props/beacon", [](const std::string&) -> std::shared_ptr<Resource> {
        auto root = Object::CreateTemplate("beacon");
        root->AddComponent<NetworkView>();
        root->AddComponent<Beacon>();
        return std::make_shared<ObjectTemplate>(std::move(root));
    });
    NetPeer host, client;
    // Declared after the peers they are built on, so they are destroyed first.
    NetworkObjects hostObjects(host), clientObjects(client);
    ASSERT_EQ(host.InitializeServer(5, 0, false, "127.0.0.1"), InitResult::Ok);
    ASSERT_EQ(client.Connect("127.0.0.1", host.Port()), ConnectError::None);
    // Copies made for both peers live in this one Runtime, so a single step per round advances
    // them all.
    auto frame = [&] { rt.Step(1.f / 60.f); };
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return client.IsClient(); }, 10, frame));

    ViewId id = client.Instantiate("Props/beacon", Vec3(4, 0, 2), Quat(1, 0, 0, 0));
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return hostObjects.Find(id) != nullptr; }, 10, frame));
    Ref<Object> onHost = hostObjects.Find(id), onClient = clientObjects.Find(id);
    ASSERT_TRUE(onClient);
    EXPECT_EQ(onHost->Position(), Vec3(4, 0, 2));
    // The creating client is player 1, the id given to DestroyPlayerObjects below.
    EXPECT_EQ(onHost->GetComponent<NetworkView>()->Owner(), 1);
    EXPECT_TRUE(onClient->GetComponent<NetworkView>()->IsMine());

    onHost->GetComponent<NetworkView>()->Call("Ping", Target::All, {std::int32_t(3)});
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return onClient->GetComponent<Beacon>()->pings == 3; }, 10, frame));
    // Target::All includes the caller, so the host's own copy gets the ping too.
    EXPECT_EQ(onHost->GetComponent<Beacon>()->pings, 3);

    host.DestroyPlayerObjects(1);
    // These references were taken while the objects lived and turn false once they are destroyed,
    // which shows more than a failed Find would.
    ASSERT_TRUE(PumpUntil({&host, &client}, [&] { return !onHost && !onClient; }, 10, frame));
    EXPECT_EQ(hostObjects.Find(id), nullptr);
    Resources::Reset();
}

} // namespace
