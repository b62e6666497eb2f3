#pragma once
// A stream of hostile shape for the JSON and roadmere-save tests: a chain of records.
#include "game/records/Nrbf.h"

#include <cstddef>
#include <utility>

namespace deep_chain {

// `length` records of one class "X" whose member "next" refers to the following one.
inline nrbf::Document Chain(std::size_t length) {
    nrbf::Document d;
    nrbf::ClassInfo ci;
    ci.name = "X";
    ci.library = "L";
    ci.memberNames = {"next"};
    ci.memberTypes = {nrbf::TypeInfo::Object()};
    d.AddClass(std::move(ci));
    for (std::size_t k = 0; k < length; ++k) {
        nrbf::Object o;
        o.kind = nrbf::Object::Kind::Class;
        o.values = {k + 1 < length ? nrbf::Value::Ref(static_cast<nrbf::ObjectIndex>(k + 1)) : nrbf::Value::Null()};
        d.AddObject(std::move(o));
    }
    d.root = nrbf::Value::Ref(0);
    return d;
}

} // namespace deep_chain
