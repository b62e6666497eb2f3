#pragma once
// Reads the small JSON settings files of the data folder. Anyone can edit them, so a file is
// only taken as an object, and nesting is cut off at a depth no settings file needs: a deeply
// nested file would otherwise crash whatever walks it recursively later (dump, copy).
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {

struct JsonFileRead {
    // The file's object with every value nested deeper than the limit removed; none when the
    // file is missing, is not JSON or does not hold an object.
    std::optional<nlohmann::json> object;
    bool missing = false;    // no such file: nothing to complain about
    bool cutDeeper = false;  // values below the depth limit were dropped
};

// `maxDepth` counts the levels below the top object: 1 keeps only plain values, 2 also lists.
JsonFileRead ReadJsonObjectFile(const std::string& path, int maxDepth);

} // namespace engine
