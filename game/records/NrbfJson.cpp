/*
 * Turns a document into JSON and JSON text back into a document. Writing first counts how often
 * each reachable object is used, then walks from the root, giving ids to shared objects and moving
 * deeply nested ones to a separate list. Reading is split in two: the text is parsed under limits
 * of size, depth and keys, and the JSON is then built into objects. References, inferred types and
 * shared classes are settled after the last value is read, because a reference may point forward.
 * Errors while building are thrown internally and come out as an error text with an empty result.
 */
#include "game/records/NrbfJson.h"

#include "game/records/NrbfText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace nrbf {
namespace {

using Json = nlohmann::ordered_json;

// Shorter strings are cheaper written again than referred to.
constexpr std::size_t kSharedTextLength = 32;

// Writes the text that ParseType takes back: an Int32 member gives "Primitive:Int32", and class A
// of library B gives "Class:A|B". A new case has to be added to both.
std::string TypeText(const TypeInfo& t) {
    switch (t.binary) {
    case BinaryType::Primitive: return "Primitive:" + std::string(PrimitiveName(t.primitive));
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "SystemClass:" + t.className;
    case BinaryType::Class: return "Class:" + t.className + "|" + t.library;
    case BinaryType::ObjectArray: return "ObjectArray";
    case BinaryType::StringArray: return "StringArray";
    case BinaryType::PrimitiveArray: return "PrimitiveArray:" + std::string(PrimitiveName(t.primitive));
    }
    return "Object";
}

// Splits at the first colon, so "PrimitiveArray:Single" gives the head "PrimitiveArray" and the
// rest "Single". Without a colon the whole text is the head. On false, `t` may already be partly
// changed.
bool ParseType(const std::string& s, TypeInfo& t) {
    auto colon = s.find(':');
    std::string head = s.substr(0, colon), rest = colon == std::string::npos ? "" : s.substr(colon + 1);
    if (head == "Primitive" || head == "PrimitiveArray") {
        t.binary = head == "Primitive" ? BinaryType::Primitive : BinaryType::PrimitiveArray;
        // The reader takes neither as a declared type.
        return PrimitiveFromName(rest, t.primitive) && t.primitive != PrimitiveType::Null && t.primitive != PrimitiveType::String;
    }
    if (head == "String") { t = TypeInfo::String(); return true; }
    if (head == "Object") { t = TypeInfo::Object(); return true; }
    if (head == "ObjectArray") { t = TypeInfo{BinaryType::ObjectArray, PrimitiveType::None, {}, {}}; return true; }
    if (head == "StringArray") { t = TypeInfo::StringArray(); return true; }
    if (head == "SystemClass") { t = TypeInfo::SystemClass(rest); return true; }
    if (head == "Class") {
        // The first bar ends the class name; further bars belong to the library name.
        auto bar = rest.find('|');
        if (bar == std::string::npos) return false;
        t = TypeInfo::Class(rest.substr(0, bar), rest.substr(bar + 1));
        return true;
    }
    return false;
}

// The type the JSON of a value implies on reading, so it need not be written. Needs only the
// class of a record and the element type of an array, never their values.
TypeInfo Implied(const Document& doc, const Value& v) {
    // Decided before any object is looked up, since a Decimal also carries an object index but is
    // still a primitive.
    if (v.kind == Value::Kind::Primitive) return TypeInfo::Primitive(v.primitive);
    const Object* o = doc.Get(v);
    // Null lands here too. A null member declared as String therefore differs from its implied
    // type and gets its type written.
    if (!o) return TypeInfo::Object();
    if (o->kind == Object::Kind::String) return TypeInfo::String();
    if (o->kind == Object::Kind::Class) {
        const ClassInfo* ci = doc.ClassOf(*o);
        if (!ci) return TypeInfo::Object();
        return ci->system ? TypeInfo::SystemClass(ci->name) : TypeInfo::Class(ci->name, ci->library);
    }
    const TypeInfo& e = o->element;
    switch (e.binary) {
    case BinaryType::Primitive: return TypeInfo::PrimitiveArray(e.primitive);
    case BinaryType::String: return TypeInfo::StringArray();
    case BinaryType::Object: return TypeInfo{BinaryType::ObjectArray, PrimitiveType::None, {}, {}};
    case BinaryType::SystemClass: return TypeInfo::SystemClass(e.className + "[]");
    case BinaryType::Class: return TypeInfo::Class(e.className + "[]", e.library);
    // Arrays of arrays declared by the special array kinds have no implied type of their own, so a
    // member holding one has its type written out.
    default: return TypeInfo::Object();
    }
}

// A float as the JSON number with the same shortest text.
Json SingleJson(float f) {
    // JSON has no numbers for NaN and the infinities, so they travel as text.
    if (!std::isfinite(f)) return Json{{"$Single", FormatSingle(f)}};
    // Negative zero compares equal to zero, so only the sign bit tells them apart.
    if (f == 0 && std::signbit(f)) return Json{{"$Single", "-0"}};
    // Widening 0.1f directly would print as 0.10000000149011612; going through its short text
    // gives 0.1. The result stays a floating JSON number, so 1.0f is printed as 1.0 and is not
    // read back as an Int32.
    return Json(std::strtod(FormatSingle(f).c_str(), nullptr));
}

Json Ref(int id) { return Json{{"$ref", id}}; }

// Whether every member name can be a key of the record's JSON object.
bool PlainKeys(const ClassInfo& ci) {
    // Names starting with '$' would mix with the format's own keys, and a repeated name would
    // overwrite the earlier member. Either one sends the record to the $members list form.
    std::unordered_set<std::string_view> seen;
    for (const auto& n : ci.memberNames)
        if ((!n.empty() && n[0] == '$') || !seen.insert(n).second) return false;
    return true;
}

// Writes one document. The constructor counts uses, and Run then depends on those counts to decide
// which objects need an id. The document is held by reference and must outlive the writer.
class ToJsonWriter {
public:
    // Uses are counted from the objects the root reaches: only those are shown (and written).
    explicit ToJsonWriter(const Document& d) : doc(d), uses(d.objects.size(), 0), ids(d.objects.size(), 0) {
        std::vector<ObjectIndex> reached;
        auto use = [&](const Value& v) {
            if (v.kind != Value::Kind::Object || v.object >= uses.size() || v.Is(PrimitiveType::Decimal)) return;
            // An object is queued at its first use only, so cycles end, while later uses still
            // raise its count.
            if (uses[v.object]++ == 0) reached.push_back(v.object);
        };
        use(d.root);
        // The queue grows while it is walked, so it is indexed and its size is read again on each
        // pass.
        for (std::size_t k = 0; k < reached.size(); ++k)
            for (const auto& v : d.objects[reached[k]].values) use(v);
    }

    Json Run() {
        Json root = Value_(doc.root, 0);
        // With nothing deferred, the root's own JSON is the whole result and the $root wrapper is
        // left out.
        if (deferred.empty()) return root;
        Json objects = Json::array();
        // Deferred bodies start again at depth 0, which is what keeps the JSON shallow for long
        // chains of objects. Each has its id already, so its body carries the $id that the reader
        // demands of $objects entries.
        for (std::size_t k = 0; k < deferred.size(); ++k) objects.push_back(Body(deferred[k], 0));  // may defer more
        Json j = Json::object();
        j["$root"] = std::move(root);
        j["$objects"] = std::move(objects);
        return j;
    }

private:
    Json Value_(const Value& v, int depth) {
        if (v.kind == Value::Kind::Null) return nullptr;
        if (v.kind == Value::Kind::Primitive) return Primitive(v);
        const Object* o = doc.Get(v);
        if (!o) return nullptr;
        // An object with an id is already written, being written or deferred. Answering with a
        // reference here is what stops the recursion on a cycle.
        if (ids[v.object] != 0) return Ref(ids[v.object]);
        if (o->kind == Object::Kind::String) {
            // A shared string of 31 bytes is repeated in full, and one of 32 bytes gets an id.
            // Repeated texts become separate string objects when read back.
            if (uses[v.object] < 2 || o->text.size() < kSharedTextLength) return o->text;
            ids[v.object] = nextId++;
            return Json{{"$string", o->text}, {"$id", ids[v.object]}};
        }
        // At the depth limit only a reference is written and the body waits for Run. It needs an
        // id even when it is used once, because the reference has to name something.
        if (depth >= kJsonObjectDepth) {
            ids[v.object] = nextId++;
            deferred.push_back(v.object);
            return Ref(ids[v.object]);
        }
        // The id is set before the body is written, so that a member pointing back to this object
        // finds it.
        if (uses[v.object] > 1) ids[v.object] = nextId++;
        return Body(v.object, depth);
    }

    // Takes records and arrays only; Value_ has handled strings before it calls this or defers an
    // object.
    Json Body(ObjectIndex index, int depth) {
        const Object& o = doc.objects[index];
        return o.kind == Object::Kind::Class ? Class(index, o, depth) : Array(index, o, depth);
    }

    // Boolean, Int32 and Single are written bare because the reader gives exactly these types to
    // bare booleans, whole numbers and fractions. The rest are wrapped under their type's name,
    // such as {"$Int64": 5}.
    Json Primitive(const Value& v) {
        switch (v.primitive) {
        case PrimitiveType::Boolean: return v.b;
        case PrimitiveType::Int32: return v.i;
        case PrimitiveType::Single: return SingleJson(v.f);
        // A Decimal is kept as text, so no digits are lost in a conversion to binary floating
        // point.
        case PrimitiveType::Decimal: return Json{{"$Decimal", v.object < doc.objects.size() ? doc.objects[v.object].text : "0"}};
        case PrimitiveType::Double:
            if (!std::isfinite(v.d)) return Json{{"$Double", FormatDouble(v.d)}};
            return Json{{"$Double", v.d}};
        // Unsigned types live in the union's `u`; the default case below reads `i`, which holds
        // the signed integers, Char and the tick counts.
        case PrimitiveType::Byte: case PrimitiveType::UInt16: case PrimitiveType::UInt32: case PrimitiveType::UInt64:
            return Json{{"$" + std::string(PrimitiveName(v.primitive)), v.u}};
        default: return Json{{"$" + std::string(PrimitiveName(v.primitive)), v.i}};
        }
    }

    // Needs a valid class index, with a member name for each value and, when the class has types,
    // a type for each value. Names, types and values are matched by position.
    Json Class(ObjectIndex index, const Object& o, int depth) {
        const ClassInfo& ci = doc.classes[o.classIndex];
        Json j = Json::object();
        j["$class"] = ci.name;
        // A missing $library is how the reader recognizes a system class, so an empty library name
        // of an ordinary class is still written.
        if (!ci.system) j["$library"] = ci.library;
        if (o.valueType) j["$struct"] = true;
        if (!ci.hasTypes) j["$untyped"] = true;
        if (ids[index]) j["$id"] = ids[index];
        // A type is written only where the value would not imply it, which keeps $types short.
        auto declared = [&](std::size_t k) { return ci.hasTypes && !(ci.memberTypes[k] == Implied(doc, o.values[k])); };
        if (!PlainKeys(ci)) {
            Json members = Json::array();
            for (std::size_t k = 0; k < o.values.size(); ++k) {
                Json m = Json::object();
                m["name"] = ci.memberNames[k];
                if (declared(k)) m["type"] = TypeText(ci.memberTypes[k]);
                m["value"] = Value_(o.values[k], depth + 1);
                members.push_back(std::move(m));
            }
            j["$members"] = std::move(members);
            return j;
        }
        Json types = Json::object();
        for (std::size_t k = 0; k < o.values.size(); ++k)
            if (declared(k)) types[ci.memberNames[k]] = TypeText(ci.memberTypes[k]);
        if (!types.empty()) j["$types"] = types;
        // The ordered JSON object keeps insertion order, so the members come back in their stored
        // order.
        for (std::size_t k = 0; k < o.values.size(); ++k) j[ci.memberNames[k]] = Value_(o.values[k], depth + 1);
        return j;
    }

    // Whether the items alone tell the element type.
    bool Plain(const Object& a) const {
        // An empty array shows no element type, and a bare JSON array has no place for several
        // ranks or lower bounds.
        if (a.values.empty() || a.lengths.size() != 1 || !a.lowerBounds.empty()) return false;
        const TypeInfo& e = a.element;
        if (e.binary == BinaryType::Primitive)
            return (e.primitive == PrimitiveType::Boolean || e.primitive == PrimitiveType::Int32 || e.primitive == PrimitiveType::Single);
        // Nulls fit several element types, so an array of nothing but nulls is not plain and has
        // its type written.
        bool any = false;
        for (const auto& v : a.values) {
            if (v.IsNull()) continue;
            any = true;
            TypeInfo t = Implied(doc, v);
            if (e.binary == BinaryType::String && t.binary != BinaryType::String) return false;
            // Every item that is not null must be exactly of the element class, since the reader
            // takes the type from the first such item alone.
            if (e.binary == BinaryType::Class && !(t == e)) return false;
            if (e.binary == BinaryType::SystemClass && !(t == e)) return false;
            if (e.binary != BinaryType::String && e.binary != BinaryType::Class && e.binary != BinaryType::SystemClass) return false;
        }
        return any;
    }

    Json Array(ObjectIndex index, const Object& o, int depth) {
        Json items = Json::array();
        for (const auto& v : o.values) items.push_back(Value_(v, depth + 1));
        // A shared array needs the object form even when its items are plain, because its $id has
        // to stand somewhere.
        if (Plain(o) && !ids[index]) return items;
        Json j = Json::object();
        j["$array"] = TypeText(o.element);
        if (ids[index]) j["$id"] = ids[index];
        // Left out for a single rank, where the reader uses the number of items. A 2 by 3 array
        // gives "lengths": [2, 3] with its six items in one flat list.
        if (o.lengths.size() != 1) j["lengths"] = o.lengths;
        if (!o.lowerBounds.empty()) j["lowerBounds"] = o.lowerBounds;
        j["items"] = std::move(items);
        return j;
    }

    const Document& doc;
    // Per object, how many values refer to it, the document's root included; 0 means the root does
    // not reach it.
    std::vector<int> uses;
    // Per object, the id it was given in the JSON; 0 means none.
    std::vector<int> ids;
    std::vector<ObjectIndex> deferred;  // records and arrays listed after the root
    // Starts at 1 because 0 marks an object without an id.
    int nextId = 1;
};

// Carries a message from any depth of the reader up to FromJson, which catches it and returns the
// text as its error.
struct JsonError {
    std::string message;
};
[[noreturn]] void Fail(std::string m) { throw JsonError{std::move(m)}; }

// A whole JSON number that fits T (`low` is never above 0); anything else is refused rather
// than cut to fit.
template <typename T>
T Whole(const Json& j, const std::string& what, T low = std::numeric_limits<T>::min(), T high = std::numeric_limits<T>::max()) {
    // This test accepts signed and unsigned JSON integers but no fraction, so 3.0 is refused. The
    // quoted value is cut to keep the message short.
    if (!j.is_number_integer()) Fail(what + " is not a whole number: " + j.dump().substr(0, 80));
    bool fits;
    if (j.is_number_unsigned()) {
        // An unsigned value cannot lie below `low`, so only the upper end is tested: 300 as a Byte
        // fails because 300 is above 255.
        fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
    } else {
        auto n = j.get<std::int64_t>();
        // A negative number is never compared as unsigned, where it would turn huge: -1 as a Byte
        // already fails against `low`, which is 0, and -1 as an Int32 passes through `n < 0`.
        fits = n >= static_cast<std::int64_t>(low) && (n < 0 || static_cast<std::uint64_t>(n) <= static_cast<std::uint64_t>(high));
    }
    if (!fits) Fail(what + " out of range " + std::to_string(low) + ".." + std::to_string(high) + ": " + j.dump());
    return j.is_number_unsigned() ? static_cast<T>(j.get<std::uint64_t>()) : static_cast<T>(j.get<std::int64_t>());
}

// From here on a number rounds to infinity as a T: the largest T and half its last step
// (show writes the largest float as 3.40282347E+38, a little above it).
template <typename T>
constexpr double kRoundsToInfinity = std::numeric_limits<double>::infinity();
// Floats just below the largest one lie 2^104 apart, so half a step is 2^103. A double of exactly
// this sum already rounds up to infinity, which is why Floating tests with `>=`.
template <>
constexpr double kRoundsToInfinity<float> = 0x1.fffffep127 + 0x1p103;

// A float written as a number, or as text ("NaN", "Infinity", "-0", "1E+20").
template <typename T>
T Floating(const Json& j, const std::string& what) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        char* end = nullptr;
        T v;
        // Text for a float is parsed straight to float; going through double first could round
        // twice.
        if constexpr (std::is_same_v<T, float>) v = std::strtof(s.c_str(), &end);
        else v = std::strtod(s.c_str(), &end);
        // The whole text has to be used up: "1.5x" stops at the x and is refused.
        if (s.empty() || end != s.c_str() + s.size()) Fail(what + " is not a number: " + j.dump().substr(0, 80));
        // Text that overflows reads as an infinity; only the infinities' own names may.
        if (std::isinf(v) && s.find_first_of("Ii") == std::string::npos) Fail(what + " out of range: " + s);
        return v;
    }
    if (!j.is_number()) Fail(what + " is not a number: " + j.dump().substr(0, 80));
    double d = j.get<double>();
    // For a double the limit is infinity itself, so a finite value passes. The test comes before
    // the cast so that an oversized number is refused instead of becoming an infinity.
    if (!std::isfinite(d) || std::fabs(d) >= kRoundsToInfinity<T>) Fail(what + " out of range: " + j.dump());
    return static_cast<T>(d);
}

// Returns a reference into the JSON, valid as long as that JSON is. `what` names the value in the
// message.
const std::string& Text(const Json& j, const std::string& what) {
    if (!j.is_string()) Fail(what + " must be a string");
    return j.get_ref<const std::string&>();
}

bool Flag(const Json& j, const char* key) {
    // A missing key means false. It has to be tested first, since indexing a constant JSON object
    // needs the key to be there.
    if (!j.contains(key)) return false;
    if (!j[key].is_boolean()) Fail(std::string(key) + " must be true or false");
    return j[key].get<bool>();
}

bool Meta(const std::string& key) { return !key.empty() && key[0] == '$'; }

// Builds one document from one JSON value. Objects are appended as they are met, while ids, open
// references and undecided types collect in the private lists until Finish. These lists are never
// cleared, so each stream needs a new reader.
class FromJsonReader {
public:
    Document doc;

    // The stream's root, in either of the forms ToJson writes.
    void ReadStream(const Json& j) {
        if (j.is_object() && j.contains("$root")) {
            for (auto it = j.begin(); it != j.end(); ++it)
                if (it.key() != "$root" && it.key() != "$objects") Fail("unknown key " + it.key() + " beside $root");
            if (j.contains("$objects")) {
                const Json& objects = j["$objects"];
                if (!objects.is_array()) Fail("$objects must be an array");
                for (const auto& o : objects) {
                    if (!o.is_object() || !o.contains("$id") || (!o.contains("$class") && !o.contains("$array")))
                        Fail("every entry of $objects is a record or an array with an $id");
                    // The returned value is dropped because the entry is reached through its $id.
                    // The depth is 2, as the entry lies inside the $objects array inside the outer
                    // object.
                    Read(o, 2);
                }
            }
            doc.root = Read(j["$root"], 1);
        } else {
            doc.root = Read(j, 0);
        }
        // The root has no slot in an object, so ReadSlot never sees it and an open reference there
        // is recorded by hand.
        if (pending_) {
            fixups_.push_back({kNoObject, 0, pendingId_});
            pending_ = false;
        }
        Finish();
        // Checked after Finish because a root given as a $ref is an object only once it is
        // resolved. A bare number, boolean or null is refused.
        if (doc.root.kind != Value::Kind::Object) Fail("a stream's root must be a record, an array or a string");
    }

private:
    // Addresses the open slot by indexes and not by pointer, since the object list moves in memory
    // as it grows.
    struct Fixup {
        ObjectIndex owner;  // kNoObject: the root
        std::size_t slot;
        int id;
    };
    // Both pointers lead into the JSON being read, which must stay alive and unchanged until the
    // record's values are read.
    struct Member {
        std::string name;
        const Json* value;
        const Json* type;  // nullptr: the value's own type
    };

    // A value; a {"$ref"} comes back as no object, with pending_ set, and is resolved at the end.
    Value Read(const Json& j, int depth) {
        // Bounds the recursion here as well, so that JSON that did not come from ParseJson is
        // covered.
        if (depth > kMaxJsonDepth) Fail("JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        if (j.is_null()) return Value::Null();
        if (j.is_boolean()) return Value::Bool(j.get<bool>());
        // A bare whole number is an Int32 and must fit one; a larger one has to be written with
        // its type, as in {"$Int64": 5000000000}.
        if (j.is_number_integer()) return Value::Int32(Whole<std::int32_t>(j, "integer"));
        if (j.is_number_float()) return Value::Single(Floating<float>(j, "number"));
        if (j.is_string()) return Value::Ref(doc.AddString(j.get<std::string>()));
        if (j.is_array()) return PlainArray(j, depth);
        if (!j.is_object()) Fail("unexpected JSON value");
        if (j.contains("$ref")) {
            if (j.size() != 1) Fail("a $ref stands alone");
            pendingId_ = Whole<int>(j["$ref"], "$ref");
            pending_ = true;
            // The caller must take up pending_ before the next Read, or a second reference would
            // overwrite this one. ReadSlot and ReadStream both do so.
            return Value::Ref(kNoObject);
        }
        if (j.contains("$class")) return Class(j, depth);
        if (j.contains("$array")) return ExplicitArray(j, depth);
        if (j.contains("$string")) return SharedString(j);
        if (j.size() == 1) return TypedPrimitive(j.begin().key(), j.begin().value());
        Fail("unknown JSON object: " + j.dump().substr(0, 80));
    }

    // Reads the value into a local first: nested objects are appended meanwhile and may move the
    // list, so the owner is looked up only afterwards.
    void ReadSlot(const Json& j, int depth, ObjectIndex owner, std::size_t slot) {
        Value v = Read(j, depth);
        doc.objects[owner].values[slot] = v;
        if (pending_) {
            fixups_.push_back({owner, slot, pendingId_});
            pending_ = false;
        }
    }

    // Links an optional $id to its object. Records and arrays call this before their contents are
    // read; references are resolved later, so the id may also come after its uses.
    void Register(const Json& j, ObjectIndex index) {
        if (!j.contains("$id")) return;
        int id = Whole<int>(j["$id"], "$id");
        if (!ids_.emplace(id, index).second) Fail("$id " + std::to_string(id) + " is given twice");
    }

    Value TypedPrimitive(const std::string& key, const Json& v) {
        if (key.size() < 2 || key[0] != '$') Fail("unknown JSON object key " + key);
        PrimitiveType p;
        // Null and String are known names, but both have their own JSON forms, so "$Null" and
        // "$String" are refused.
        if (!PrimitiveFromName(key.substr(1), p) || p == PrimitiveType::Null || p == PrimitiveType::String)
            Fail("unknown primitive type " + key);
        Value x;
        x.kind = Value::Kind::Primitive;
        x.primitive = p;
        switch (p) {
        case PrimitiveType::Single: x.f = Floating<float>(v, key); break;
        case PrimitiveType::Double: x.d = Floating<double>(v, key); break;
        // The text becomes a string object of its own, and the value keeps that object's index.
        case PrimitiveType::Decimal: x.object = doc.AddString(Text(v, key)); break;
        case PrimitiveType::Boolean:
            if (!v.is_boolean()) Fail(key + " must be true or false");
            x.b = v.get<bool>();
            break;
        case PrimitiveType::Byte: x.u = Whole<std::uint8_t>(v, key); break;
        case PrimitiveType::UInt16: x.u = Whole<std::uint16_t>(v, key); break;
        case PrimitiveType::UInt32: x.u = Whole<std::uint32_t>(v, key); break;
        case PrimitiveType::UInt64: x.u = Whole<std::uint64_t>(v, key); break;
        case PrimitiveType::SByte: x.i = Whole<std::int8_t>(v, key); break;
        case PrimitiveType::Int16: x.i = Whole<std::int16_t>(v, key); break;
        case PrimitiveType::Int32: x.i = Whole<std::int32_t>(v, key); break;
        case PrimitiveType::Char: x.i = Whole<std::int32_t>(v, key, 0, 0x1fffff); break;  // what four UTF-8 bytes hold
        // Int64, TimeSpan and DateTime remain here, all stored as signed 64-bit numbers.
        default: x.i = Whole<std::int64_t>(v, key); break;
        }
        return x;
    }

    Value SharedString(const Json& j) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "$string" && it.key() != "$id") Fail("unknown key " + it.key() + " in a $string");
        ObjectIndex index = doc.AddString(Text(j["$string"], "$string"));
        Register(j, index);
        return Value::Ref(index);
    }

    // Collects the members in their JSON order from either form of a record: plain keys, with
    // types on the side in $types, or entries of a $members list.
    std::vector<Member> Members(const Json& j) {
        std::vector<Member> members;
        static const std::unordered_set<std::string> kMeta{"$class", "$library", "$struct", "$untyped", "$id", "$types", "$members"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!Meta(it.key())) members.push_back({it.key(), &it.value(), nullptr});
            else if (!kMeta.count(it.key())) Fail("unknown key " + it.key() + " in a record");
        }
        if (j.contains("$members")) {
            // Mixing both forms is refused, since nothing would tell the order of the members.
            if (!members.empty() || j.contains("$types")) Fail("a record with $members has neither other members nor $types");
            const Json& list = j["$members"];
            if (!list.is_array()) Fail("$members must be an array");
            for (const auto& m : list) {
                if (!m.is_object() || !m.contains("name") || !m.contains("value")) Fail("every entry of $members has a name and a value");
                for (auto it = m.begin(); it != m.end(); ++it)
                    if (it.key() != "name" && it.key() != "value" && it.key() != "type") Fail("unknown key " + it.key() + " in $members");
                members.push_back({Text(m["name"], "a member's name"), &m["value"], m.contains("type") ? &m["type"] : nullptr});
            }
            return members;
        }
        if (j.contains("$types")) {
            const Json& types = j["$types"];
            if (!types.is_object()) Fail("$types must be an object");
            std::size_t matched = 0;
            for (auto& m : members) {
                auto it = types.find(m.name);
                if (it != types.end()) { m.type = &*it; ++matched; }
            }
            // Keys are unique in both objects, so each entry of $types matches one member at most.
            // Fewer matches than entries means that one names an unknown member.
            if (matched != types.size()) Fail("$types names a member the record does not have");
        }
        return members;
    }

    Value Class(const Json& j, int depth) {
        ClassInfo ci;
        ci.name = Text(j["$class"], "$class");
        // No $library means a system class, the counterpart of what ToJsonWriter leaves out.
        ci.system = !j.contains("$library");
        if (!ci.system) ci.library = Text(j["$library"], "$library");
        ci.hasTypes = !Flag(j, "$untyped");
        std::vector<Member> members = Members(j);
        std::vector<TypeInfo> declared(members.size());
        std::vector<bool> isDeclared(members.size(), false);
        for (std::size_t k = 0; k < members.size(); ++k) {
            ci.memberNames.push_back(members[k].name);
            if (!members[k].type) continue;
            // An untyped class keeps its type list empty, so there would be no place for a
            // declared type.
            if (!ci.hasTypes) Fail("an $untyped record declares no member types");
            if (!ParseType(Text(*members[k].type, "a member type"), declared[k])) Fail("bad type for " + members[k].name);
            isDeclared[k] = true;
        }
        // The class stays provisional (no member types) until every value has been read.
        Object o;
        o.kind = Object::Kind::Class;
        o.valueType = Flag(j, "$struct");
        // Each record gets a class of its own for now, so that its types can be filled in without
        // touching another record. ShareClasses merges equal ones at the end.
        o.classIndex = doc.AddClass(std::move(ci));
        o.values.resize(members.size());
        ObjectIndex index = doc.AddObject(std::move(o));
        // Placed before the members are read, so the object's index exists for its slots and its
        // id is known early.
        Register(j, index);
        // In the list form a value lies three levels down: the $members array, its entry, then the
        // value.
        int valueDepth = j.contains("$members") ? depth + 3 : depth + 1;
        for (std::size_t k = 0; k < members.size(); ++k) ReadSlot(*members[k].value, valueDepth, index, k);
        // Declared types wait here because the missing ones depend on values that may still be
        // open references.
        classes_.push_back({index, std::move(declared), std::move(isDeclared)});
        return Value::Ref(index);
    }

    Value PlainArray(const Json& j, int depth) {
        Object a;
        a.kind = Object::Kind::Array;
        a.lengths = {Length(j.size())};
        a.values.resize(j.size());
        ObjectIndex index = doc.AddObject(std::move(a));
        for (std::size_t k = 0; k < j.size(); ++k) ReadSlot(j[k], depth + 1, index, k);
        plainArrays_.push_back(index);
        return Value::Ref(index);
    }

    // Lengths are stored as 32-bit signed numbers, so a longer array is refused and not cut.
    static std::int32_t Length(std::size_t n) {
        if (n > static_cast<std::size_t>(INT32_MAX)) Fail("array too long");
        return static_cast<std::int32_t>(n);
    }

    static std::vector<std::int32_t> Int32List(const Json& j, const char* what) {
        if (!j.is_array()) Fail(std::string(what) + " must be an array");
        std::vector<std::int32_t> out;
        for (const auto& n : j) out.push_back(Whole<std::int32_t>(n, what));
        return out;
    }

    Value ExplicitArray(const Json& j, int depth) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "$array" && it.key() != "$id" && it.key() != "lengths" && it.key() != "lowerBounds" && it.key() != "items")
                Fail("unknown key " + it.key() + " in an $array");
        Object a;
        a.kind = Object::Kind::Array;
        if (!ParseType(Text(j["$array"], "$array"), a.element)) Fail("bad array element type");
        if (!j.contains("items") || !j["items"].is_array()) Fail("an $array has its items as an array");
        const Json& items = j["items"];
        a.lengths = j.contains("lengths") ? Int32List(j["lengths"], "lengths") : std::vector<std::int32_t>{Length(items.size())};
        if (j.contains("lowerBounds")) a.lowerBounds = Int32List(j["lowerBounds"], "lowerBounds");
        // The writer trusts that the lengths multiply to the number of items.
        std::uint64_t total = 1;
        // Negative lengths are refused before the product, where the unsigned cast would turn them
        // into huge numbers.
        for (auto l : a.lengths)
            if (l < 0) Fail("negative array length");
        for (auto l : a.lengths) {
            total *= static_cast<std::uint64_t>(l);
            if (total > items.size()) break;  // never overflows: both factors are below 2^32
        }
        // The loop may stop before it meets a zero: lengths 5 and 0 with no items break at total
        // 5, yet the true product is 0 and matches.
        if (std::find(a.lengths.begin(), a.lengths.end(), 0) != a.lengths.end()) total = 0;
        // An empty list of lengths is refused separately, because its product of 1 would match a
        // single item.
        if (a.lengths.empty() || total != items.size()) Fail("array lengths do not match its items");
        a.values.resize(items.size());
        ObjectIndex index = doc.AddObject(std::move(a));
        Register(j, index);
        // Items lie two levels down: the "items" array, then the item.
        for (std::size_t k = 0; k < items.size(); ++k) ReadSlot(items[k], depth + 2, index, k);
        return Value::Ref(index);
    }

    // Resolves the references, then the types that depend on what they refer to.
    void Finish() {
        // References come first, because the types worked out below look at the object a value
        // refers to.
        for (const auto& f : fixups_) {
            auto it = ids_.find(f.id);
            if (it == ids_.end()) Fail("$ref " + std::to_string(f.id) + " names no $id");
            (f.owner == kNoObject ? doc.root : doc.objects[f.owner].values[f.slot]) = Value::Ref(it->second);
        }
        // An array's items are read after the array itself, so inner arrays come later.
        for (auto it = plainArrays_.rbegin(); it != plainArrays_.rend(); ++it) {
            Object& a = doc.objects[*it];
            a.element = TypeInfo::Object();
            for (const auto& v : a.values) {
                // Nulls say nothing about the type. An array that is empty or holds only nulls
                // keeps Object as its element type.
                if (v.IsNull()) continue;
                TypeInfo t = Implied(doc, v);
                if (t.binary == BinaryType::Primitive) a.element = TypeInfo::Primitive(t.primitive);
                else if (t.binary == BinaryType::String) a.element = TypeInfo::String();
                else a.element = std::move(t);
                break;
            }
        }
        // Runs after the array loop, since the implied type of a member holding an array is taken
        // from that array's element type.
        for (auto& c : classes_) {
            Object& o = doc.objects[c.object];
            ClassInfo& ci = doc.classes[o.classIndex];
            // An untyped class keeps memberTypes empty.
            if (!ci.hasTypes) continue;
            for (std::size_t k = 0; k < o.values.size(); ++k)
                ci.memberTypes.push_back(c.isDeclared[k] ? std::move(c.declared[k]) : Implied(doc, o.values[k]));
        }
        // Has to come last: the loop above appends to memberTypes once per record, which is right
        // only while each record still has its own class.
        ShareClasses();
    }

    // Records of one class with the same members share one class, as the writer expects.
    void ShareClasses() {
        // Maps a text describing the class to its index in `shared`. Class A of library B with an
        // Int32 member x gives "ct1:A1:B1:x15:Primitive:Int32".
        std::map<std::string, std::uint32_t> byShape;
        std::vector<std::uint32_t> remap(doc.classes.size());
        std::vector<ClassInfo> shared;
        for (std::uint32_t k = 0; k < doc.classes.size(); ++k) {
            const ClassInfo& c = doc.classes[k];
            // Each text carries its length, so no two shapes can run together into one.
            std::string shape{c.system ? 's' : 'c', c.hasTypes ? 't' : 'u'};
            auto add = [&shape](const std::string& text) { shape += std::to_string(text.size()) + ':' + text; };
            add(c.name);
            add(c.library);
            for (std::size_t m = 0; m < c.memberNames.size(); ++m) {
                add(c.memberNames[m]);
                if (c.hasTypes) add(TypeText(c.memberTypes[m]));
            }
            // The size of `shared` is the index the class will get if its shape is new. If the
            // shape is known, the earlier index is kept.
            auto [it, added] = byShape.emplace(std::move(shape), static_cast<std::uint32_t>(shared.size()));
            // Moves the class out of the old list, so `c` must not be used after this.
            if (added) shared.push_back(std::move(doc.classes[k]));
            remap[k] = it->second;
        }
        // The records still hold indexes into the old list and are moved over before that list is
        // replaced.
        for (auto& o : doc.objects)
            if (o.kind == Object::Kind::Class) o.classIndex = remap[o.classIndex];
        doc.classes = std::move(shared);
    }

    // A record whose member types are settled in Finish; the two lists run parallel to its
    // members.
    struct PendingClass {
        ObjectIndex object;
        std::vector<TypeInfo> declared;
        std::vector<bool> isDeclared;
    };

    std::unordered_map<int, ObjectIndex> ids_;
    std::vector<Fixup> fixups_;
    std::vector<PendingClass> classes_;
    std::vector<ObjectIndex> plainArrays_;
    // Meaningful only while pending_ is set.
    int pendingId_ = 0;
    bool pending_ = false;
};

// Thrown from the parser's callback to abandon the parse. Neither derives from the JSON library's
// exceptions, so each gets its own catch and message.
struct TooDeep {};
struct TooWide {};

} // namespace

// Needs a document whose classes and values agree, as described at ToJsonWriter's Class. Objects
// that the root does not reach are left out.
nlohmann::ordered_json ToJson(const Document& doc) {
    ToJsonWriter w(doc);
    return w.Run();
}

// Turns text into JSON without building a document. On failure it returns nothing and sets
// `error`; on success `error` is left alone.
std::optional<nlohmann::ordered_json> ParseJson(std::string_view text, std::string& error) {
    if (text.size() > kMaxJsonBytes) {
        error = "larger than " + std::to_string(kMaxJsonBytes >> 20) + " MB";
        return std::nullopt;
    }
    // Refused while parsing, before a deep or wide document is built: the parser's objects keep
    // their keys in a list, so one with very many keys takes quadratic time.
    std::vector<std::size_t> keys;
    auto limit = [&keys](int depth, Json::parse_event_t event, Json&) {
        // The start of an object or array is reported with the depth outside it, and a key with
        // the depth inside. An object started at depth 0 therefore counts its keys in keys[1].
        auto d = static_cast<std::size_t>(depth);
        if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
            if (depth >= kMaxJsonDepth) throw TooDeep{};
            if (keys.size() < d + 2) keys.resize(d + 2);
            // Reset at each start, so that neighbours at the same depth do not add up their keys.
            keys[d + 1] = 0;
        } else if (event == Json::parse_event_t::key) {
            if (keys.size() <= d) keys.resize(d + 1);
            if (++keys[d] > kMaxJsonKeys) throw TooWide{};
        }
        return true;
    };
    try {
        // The last argument makes syntax errors throw, which the handlers below turn into `error`.
        Json j = Json::parse(text, limit, true);
        return j;
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } catch (const TooWide&) {
        error = "an object has more than " + std::to_string(kMaxJsonKeys) + " keys";
    } catch (const Json::exception& e) {
        error = std::string("not JSON: ") + e.what();
    }
    return std::nullopt;
}

// Builds the document in a local reader, so a failure part way leaves nothing half built with the
// caller.
std::optional<Document> FromJson(const nlohmann::ordered_json& json, std::string& error) {
    try {
        FromJsonReader r;
        r.ReadStream(json);
        // The document is a member of the reader, so it needs an explicit move to avoid a copy.
        return std::move(r.doc);
    } catch (const JsonError& e) {
        error = e.message;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

} // namespace nrbf
