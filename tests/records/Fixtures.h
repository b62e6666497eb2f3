#pragma once
// Paths and loading of the stored-record fixtures written by a real runtime (tests/fixtures/nrbf).
#include "engine/core/Files.h"
#include "game/records/NrbfReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fixtures {

inline std::string Dir() { return std::string(ROADMERE_SOURCE_DIR) + "/tests/fixtures/nrbf"; }
inline std::string Path(const std::string& name) { return Dir() + "/" + name; }

inline engine::Bytes Bytes(const std::string& name) {
    auto b = engine::Files::ReadAll(Path(name + ".nrbf"));
    return b ? *b : engine::Bytes{};
}
inline std::string Expected(const std::string& name) {
    auto t = engine::Files::ReadText(Path(name + ".expected.txt"));
    return t ? *t : std::string{};
}

// The fixture's stream read as a document; a failed read fails the test that asked.
inline nrbf::Document Document(const std::string& name) {
    auto bytes = Bytes(name);
    auto r = nrbf::ReadStream(bytes);
    EXPECT_TRUE(r) << r.error;
    return r ? std::move(*r.document) : nrbf::Document{};
}

inline const std::vector<std::string>& All() {
    static const std::vector<std::string> names{
        "profile", "profile_before_auth", "profile_five_places", "profile_no_best",
        "car", "car_old_wheels", "car_no_paint", "car_no_decals", "onefile"};
    return names;
}

} // namespace fixtures
