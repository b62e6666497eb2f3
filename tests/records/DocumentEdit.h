#pragma once
// Takes a stored record apart for the fallback tests: drop a key or give it another value.
#include "game/records/Nrbf.h"

#include <string_view>

namespace doc_edit {

inline nrbf::Object& Root(nrbf::Document& d) { return d.objects[d.root.object]; }

inline int Index(nrbf::Document& d, std::string_view key) {
    const auto& names = d.classes[Root(d).classIndex].memberNames;
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] == key) return static_cast<int>(k);
    return -1;
}

inline bool Drop(nrbf::Document& d, std::string_view key) {
    int i = Index(d, key);
    if (i < 0) return false;
    auto& ci = d.classes[Root(d).classIndex];
    ci.memberNames.erase(ci.memberNames.begin() + i);
    ci.memberTypes.erase(ci.memberTypes.begin() + i);
    Root(d).values.erase(Root(d).values.begin() + i);
    return true;
}

inline bool Set(nrbf::Document& d, std::string_view key, nrbf::TypeInfo type, nrbf::Value v) {
    int i = Index(d, key);
    if (i < 0) return false;
    d.classes[Root(d).classIndex].memberTypes[i] = std::move(type);
    Root(d).values[i] = v;
    return true;
}

// The object a key of the root refers to (an array or a nested record).
inline nrbf::Object* Member(nrbf::Document& d, std::string_view key) {
    int i = Index(d, key);
    if (i < 0) return nullptr;
    const auto& v = Root(d).values[i];
    return v.kind == nrbf::Value::Kind::Object ? &d.objects[v.object] : nullptr;
}

} // namespace doc_edit
