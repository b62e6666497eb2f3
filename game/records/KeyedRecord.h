#pragma once
// Records that write their members as key/value pairs (CarData, PlayerData) read them through
// KeyedReader and build their streams with DocumentBuilder. A key whose value has another type
// than expected reads as missing, so it takes its group's fallback like an absent key; unlike an
// absent key it is noted as unreadable, since its stored value is lost by the fallback.
#include "game/records/Nrbf.h"
#include "game/records/ReadNotes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// The library name our streams record for the game's own classes. Any name is accepted on reading.
inline constexpr std::string_view kLibrary = "Roadmere, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Reads one class object's members by name, and writes what it had to do into `notes`, if any.
class KeyedReader {
public:
    KeyedReader(const nrbf::Document& doc, const nrbf::Object& object, ReadNotes* notes = nullptr);

    const nrbf::Value* Find(std::string_view key) const;
    std::optional<std::int32_t> Int32(std::string_view key) const;
    std::optional<float> Single(std::string_view key) const;
    std::optional<bool> Bool(std::string_view key) const;
    // A stored null string reads as empty; any other non-string is missing.
    std::optional<std::string> String(std::string_view key) const;
    // Arrays of one primitive type; nulls or other element types make the key missing.
    std::optional<std::vector<bool>> BoolArray(std::string_view key) const;
    std::optional<std::vector<float>> SingleArray(std::string_view key) const;
    // Null entries read as empty strings.
    std::optional<std::vector<std::string>> StringArray(std::string_view key) const;
    // A class object (or null) of the given class name (library ignored).
    const nrbf::Object* Class(std::string_view key, std::string_view className) const;
    // An array whose elements are all objects of `className` or null.
    const nrbf::Object* ClassArray(std::string_view key, std::string_view className) const;

    const nrbf::Document& Doc() const { return doc_; }

    // Notes of the reading. Unreadable(key) is for values the caller found damaged inside.
    void Fallback(std::string group) const;
    void Repair(std::string what) const;
    void Unreadable(std::string_view key) const;

private:
    // For a key that is there: its value, noted as unreadable when it is empty; or nothing, noted.
    template <typename T> T Checked(std::string_view key, T value) const;
    template <typename T> T Unusable(std::string_view key) const;

    const nrbf::Document& doc_;
    const nrbf::Object& object_;
    const nrbf::ClassInfo& info_;
    ReadNotes* notes_;
    mutable std::size_t cursor_ = 0;  // keys are usually asked in stream order
};

// Typed views of values inside nested objects.
std::optional<std::int32_t> AsInt32(const nrbf::Value& v);
std::optional<float> AsSingle(const nrbf::Value& v);
std::optional<bool> AsBool(const nrbf::Value& v);
const nrbf::Object* AsClass(const nrbf::Document& doc, const nrbf::Value& v, std::string_view className);

// Builds a document whose root is a keyed record of our library.
class DocumentBuilder {
public:
    // Starts a class object; returns its index. Classes with the same name share one metadata.
    nrbf::ObjectIndex BeginObject(std::string_view className, bool system = false);
    // Adds a member to an object begun above (all members of one class must be added in the
    // same order for every object of that class).
    void Add(nrbf::ObjectIndex object, std::string_view name, nrbf::TypeInfo type, nrbf::Value value);

    void Int32(nrbf::ObjectIndex o, std::string_view name, std::int32_t v);
    void Single(nrbf::ObjectIndex o, std::string_view name, float v);
    void Bool(nrbf::ObjectIndex o, std::string_view name, bool v);
    void String(nrbf::ObjectIndex o, std::string_view name, const std::string& v);
    void BoolArray(nrbf::ObjectIndex o, std::string_view name, const std::vector<bool>& v);
    void SingleArray(nrbf::ObjectIndex o, std::string_view name, const std::vector<float>& v);
    void StringArray(nrbf::ObjectIndex o, std::string_view name, const std::vector<std::string>& v);
    // A member holding an object of our library begun with BeginObject.
    void ObjectMember(nrbf::ObjectIndex o, std::string_view name, nrbf::ObjectIndex child);
    // A member holding an array of objects of our class `elementClass`.
    void ObjectArray(nrbf::ObjectIndex o, std::string_view name, std::string_view elementClass,
                     const std::vector<nrbf::ObjectIndex>& elements);

    // A single-dimension array object; returns its index.
    nrbf::ObjectIndex NewArray(nrbf::TypeInfo element, std::vector<nrbf::Value> values);
    void MarkStruct(nrbf::ObjectIndex o) { doc_.objects[o].valueType = true; }

    nrbf::Document& Doc() { return doc_; }
    nrbf::Document Finish(nrbf::ObjectIndex root);

private:
    std::uint32_t ClassIndex(std::string_view name, bool system);

    nrbf::Document doc_;
    std::vector<nrbf::ObjectIndex> definer_;  // per class: the object whose members define it
};

} // namespace records
