#pragma once
// In-memory form of one MS-NRBF stream (the binary formatter's format): a flat list of objects
// (class instances, arrays, strings) that refer to each other by index. The reader fills it,
// the writer emits it, and the records (CarData, PlayerData) build and read it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf {

enum class PrimitiveType : std::uint8_t {
    None = 0, Boolean = 1, Byte = 2, Char = 3, Decimal = 5, Double = 6, Int16 = 7, Int32 = 8,
    Int64 = 9, SByte = 10, Single = 11, TimeSpan = 12, DateTime = 13, UInt16 = 14, UInt32 = 15,
    UInt64 = 16, Null = 17, String = 18,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, ObjectArray = 5,
    StringArray = 6, PrimitiveArray = 7,
};

// The first byte of every record in a stream.
enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0, ClassWithId = 1, SystemClassWithMembers = 2, ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4, ClassWithMembersAndTypes = 5, BinaryObjectString = 6,
    BinaryArray = 7, MemberPrimitiveTyped = 8, MemberReference = 9, ObjectNull = 10, MessageEnd = 11,
    BinaryLibrary = 12, ObjectNullMultiple256 = 13, ObjectNullMultiple = 14, ArraySinglePrimitive = 15,
    ArraySingleObject = 16, ArraySingleString = 17,
};

// The shape of a BinaryArray record; the offset kinds also carry lower bounds.
enum class BinaryArrayType : std::uint8_t {
    Single = 0, Jagged = 1, Rectangular = 2, SingleOffset = 3, JaggedOffset = 4, RectangularOffset = 5,
};

std::string_view PrimitiveName(PrimitiveType t);     // "Int32", "Single", ...
bool PrimitiveFromName(std::string_view name, PrimitiveType& out);

// A member's or an array element's declared type.
struct TypeInfo {
    BinaryType binary = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None; // Primitive, PrimitiveArray
    std::string className;                         // SystemClass, Class
    std::string library;                           // Class only

    static TypeInfo Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static TypeInfo String() { return {BinaryType::String, PrimitiveType::None, {}, {}}; }
    static TypeInfo Object() { return {BinaryType::Object, PrimitiveType::None, {}, {}}; }
    static TypeInfo StringArray() { return {BinaryType::StringArray, PrimitiveType::None, {}, {}}; }
    static TypeInfo PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, {}}; }
    static TypeInfo SystemClass(std::string name) { return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), {}}; }
    static TypeInfo Class(std::string name, std::string lib) { return {BinaryType::Class, PrimitiveType::None, std::move(name), std::move(lib)}; }
    bool operator==(const TypeInfo&) const = default;
};

using ObjectIndex = std::uint32_t;
constexpr ObjectIndex kNoObject = 0xffffffffu;

// One value: null, a primitive, or a reference to an object of the document.
struct Value {
    enum class Kind : std::uint8_t { Null, Primitive, Object };
    Kind kind = Kind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    union {
        bool b;
        std::int64_t i;   // every signed integer, Char (code point), DateTime and TimeSpan ticks
        std::uint64_t u;  // unsigned integers
        float f;
        double d;
    };
    ObjectIndex object = kNoObject; // Kind::Object; for Decimal the index of its text (a string object)

    Value() : i(0) {}
    static Value Null() { return Value(); }
    static Value Bool(bool v) { Value x; x.kind = Kind::Primitive; x.primitive = PrimitiveType::Boolean; x.i = 0; x.b = v; return x; }
    static Value Int32(std::int32_t v) { Value x; x.kind = Kind::Primitive; x.primitive = PrimitiveType::Int32; x.i = v; return x; }
    static Value Single(float v) { Value x; x.kind = Kind::Primitive; x.primitive = PrimitiveType::Single; x.i = 0; x.f = v; return x; }
    static Value Ref(ObjectIndex o) { Value x; x.kind = Kind::Object; x.object = o; return x; }

    bool IsNull() const { return kind == Kind::Null; }
    bool Is(PrimitiveType p) const { return kind == Kind::Primitive && primitive == p; }
};

struct ClassInfo {
    std::string name;
    std::string library;          // empty for system classes
    bool system = false;
    bool hasTypes = true;         // written with member types (the formatter always does)
    std::vector<std::string> memberNames;
    std::vector<TypeInfo> memberTypes; // empty when !hasTypes
};

struct Object {
    enum class Kind : std::uint8_t { Class, Array, String };
    Kind kind = Kind::String;
    bool valueType = false;        // a struct written inline (the formatter gives these negative ids)
    std::int32_t id = 0;           // id as stored (0 when built in memory)
    std::uint32_t classIndex = 0;  // Class: index into Document::classes
    std::vector<Value> values;     // Class: members in order; Array: elements
    std::string text;              // String (UTF-8)
    // Array
    TypeInfo element;
    std::vector<std::int32_t> lengths;      // one per rank
    std::vector<std::int32_t> lowerBounds;  // empty unless the array has offsets
};

struct Document {
    std::vector<ClassInfo> classes;
    std::vector<Object> objects;
    Value root;

    const Object* Get(const Value& v) const { return v.kind == Value::Kind::Object && v.object < objects.size() ? &objects[v.object] : nullptr; }
    const ClassInfo* ClassOf(const Object& o) const { return o.kind == Object::Kind::Class && o.classIndex < classes.size() ? &classes[o.classIndex] : nullptr; }
    const Object* RootObject() const { return Get(root); }

    // Building helpers.
    ObjectIndex AddString(std::string text);
    std::uint32_t AddClass(ClassInfo info);
    ObjectIndex AddObject(Object o);
};

} // namespace nrbf
