/*
 * Maps primitive types to their names and back through one table, and appends strings, classes and
 * objects to a document's lists. Each append returns the new entry's index, which is how values
 * and records refer to it.
 */
#include "game/records/Nrbf.h"

#include <array>
#include <utility>

namespace nrbf {
namespace {
constexpr std::array<std::pair<PrimitiveType, std::string_view>, 17> kNames{{
    {PrimitiveType::Boolean, "Boolean"}, {PrimitiveType::Byte, "Byte"}, {PrimitiveType::Char, "Char"},
    {PrimitiveType::Decimal, "Decimal"}, {PrimitiveType::Double, "Double"}, {PrimitiveType::Int16, "Int16"},
    {PrimitiveType::Int32, "Int32"}, {PrimitiveType::Int64, "Int64"}, {PrimitiveType::SByte, "SByte"},
    {PrimitiveType::Single, "Single"}, {PrimitiveType::TimeSpan, "TimeSpan"}, {PrimitiveType::DateTime, "DateTime"},
    {PrimitiveType::UInt16, "UInt16"}, {PrimitiveType::UInt32, "UInt32"}, {PrimitiveType::UInt64, "UInt64"},
    {PrimitiveType::Null, "Null"}, {PrimitiveType::String, "String"},
}};
} // namespace

std::string_view PrimitiveName(PrimitiveType t) {
    for (const auto& [p, n] : kNames)
        if (p == t) return n;
    // None has no entry in the table, so it comes out here, and its name is not accepted back.
    return "None";
}

bool PrimitiveFromName(std::string_view name, PrimitiveType& out) {
    for (const auto& [p, n] : kNames)
        if (n == name) { out = p; return true; }
    return false;
}

ObjectIndex Document::AddString(std::string text) {
    Object o;
    o.kind = Object::Kind::String;
    o.text = std::move(text);
    return AddObject(std::move(o));
}

// Does not look for an equal class, so adding the same one twice gives two indexes.
std::uint32_t Document::AddClass(ClassInfo info) {
    classes.push_back(std::move(info));
    return static_cast<std::uint32_t>(classes.size() - 1);
}

ObjectIndex Document::AddObject(Object o) {
    objects.push_back(std::move(o));
    return static_cast<ObjectIndex>(objects.size() - 1);
}

} // namespace nrbf
