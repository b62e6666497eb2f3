// Peer messages cut short anywhere are refused, whatever their kind: a peer never acts on a
// message it has only part of.
#include "engine/net/PeerMessages.h"

#include <gtest/gtest.h>

using namespace engine::net;

namespace {

std::vector<PeerMessage> OneOfEachKind() {
    std::vector<PeerMessage> all;
    auto add = [&](MessageType type) -> PeerMessage& {
        PeerMessage& m = all.emplace_back();
        m.type = type;
        m.sender = 1;
        m.timeMs = 0x01020304;
        m.view = ViewId{2 * ViewId::kPerPlayer + 300}; // a view id of three varint bytes
        return m;
    };
    add(MessageType::Welcome).players = {0, 1, 2};
    add(MessageType::PlayerJoined).player = 3;
    add(MessageType::PlayerLeft).player = 3;
    PeerMessage& call = add(MessageType::Call);
    call.name = "Honk";
    call.target = Target::One;
    call.toPlayer = 2;
    call.args = {std::int32_t(5), std::string("beep"), engine::Vec3(1, 2, 3)};
    add(MessageType::Stream).payload = {1, 2, 3, 4};
    add(MessageType::Instantiate).name = "objects/car";
    add(MessageType::Destroy);
    add(MessageType::ClockPing).clientTime = 1.5;
    PeerMessage& pong = add(MessageType::ClockPong);
    pong.clientTime = 1.5;
    pong.hostTime = 2.5;
    return all;
}

TEST(TruncatedMessage, EveryShortenedMessageIsRefused) {
    for (const PeerMessage& m : OneOfEachKind()) {
        const Bytes whole = Encode(m);
        ASSERT_TRUE(Decode(whole)) << int(m.type);
        // A stream's payload is whatever follows its view id, so only its header can be cut.
        std::size_t mustHave = whole.size();
        if (m.type == MessageType::Stream) {
            PeerMessage header = m;
            header.payload.clear();
            mustHave = Encode(header).size();
        }
        for (std::size_t n = 0; n < mustHave; ++n) {
            std::string why;
            auto cut = Decode(std::span(whole.data(), n), &why);
            EXPECT_FALSE(cut) << "type " << int(m.type) << " cut to " << n << " of " << whole.size() << " bytes";
            if (!cut) EXPECT_FALSE(why.empty());
        }
    }
}

} // namespace
