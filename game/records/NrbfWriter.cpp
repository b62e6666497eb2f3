#include "game/records/NrbfWriter.h"

#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

namespace nrbf {
namespace {

struct WriteError {
    std::string message;
};
[[noreturn]] void Fail(std::string m) { throw WriteError{std::move(m)}; }

class Emitter {
public:
    Emitter(const Document& d, std::vector<std::uint8_t>& o) : doc(d), out(o), ids(d.objects.size(), 0) {}

    void Run() {
        const Object* root = doc.RootObject();
        if (!root) Fail("no root object");
        if (root->valueType) Fail("root is a struct");
        Record(RecordType::SerializedStreamHeader);
        I32(1);   // root id
        I32(-1);  // header id
        I32(1);   // format version 1.0
        I32(0);
        ids[doc.root.object] = NextId();
        TopLevel(doc.root.object);
        while (!queue.empty()) {
            ObjectIndex o = queue.front();
            queue.pop_front();
            TopLevel(o);
        }
        Record(RecordType::MessageEnd);
    }

private:
    std::int32_t NextId() { return nextId++; }

    void U8(std::uint8_t v) { out.push_back(v); }
    void Record(RecordType t) { U8(static_cast<std::uint8_t>(t)); }
    template <typename T> void Raw(T v) {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out.insert(out.end(), b, b + sizeof(T));
    }
    void I32(std::int32_t v) { Raw(v); }
    void String(std::string_view s) {
        if (s.size() > 0x7fffffffu) Fail("string too long");
        std::uint32_t n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7f;
            n >>= 7;
            U8(n ? (b | 0x80) : b);
        } while (n);
        out.insert(out.end(), s.begin(), s.end());
    }

    void Primitive(PrimitiveType t, const Value& v) {
        if (!v.Is(t)) Fail("value does not match its primitive type " + std::string(PrimitiveName(t)));
        switch (t) {
        case PrimitiveType::Boolean: U8(v.b ? 1 : 0); break;
        case PrimitiveType::Byte: U8(static_cast<std::uint8_t>(v.u)); break;
        case PrimitiveType::SByte: U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(v.i))); break;
        case PrimitiveType::Int16: Raw(static_cast<std::int16_t>(v.i)); break;
        case PrimitiveType::UInt16: Raw(static_cast<std::uint16_t>(v.u)); break;
        case PrimitiveType::Int32: Raw(static_cast<std::int32_t>(v.i)); break;
        case PrimitiveType::UInt32: Raw(static_cast<std::uint32_t>(v.u)); break;
        case PrimitiveType::Int64: case PrimitiveType::DateTime: case PrimitiveType::TimeSpan: Raw(v.i); break;
        case PrimitiveType::UInt64: Raw(v.u); break;
        case PrimitiveType::Single: Raw(v.f); break;
        case PrimitiveType::Double: Raw(v.d); break;
        case PrimitiveType::Char: {
            std::uint32_t c = static_cast<std::uint32_t>(v.i);
            if (c < 0x80) U8(c);
            else if (c < 0x800) { U8(0xc0 | (c >> 6)); U8(0x80 | (c & 0x3f)); }
            else if (c < 0x10000) { U8(0xe0 | (c >> 12)); U8(0x80 | ((c >> 6) & 0x3f)); U8(0x80 | (c & 0x3f)); }
            else { U8(0xf0 | (c >> 18)); U8(0x80 | ((c >> 12) & 0x3f)); U8(0x80 | ((c >> 6) & 0x3f)); U8(0x80 | (c & 0x3f)); }
            break;
        }
        case PrimitiveType::Decimal: {
            if (v.object >= doc.objects.size()) Fail("decimal without text");
            String(doc.objects[v.object].text);
            break;
        }
        default: Fail("primitive type cannot be written");
        }
    }

    std::int32_t LibraryId(const std::string& name) {
        auto it = libraries.find(name);
        if (it != libraries.end()) return it->second;
        std::int32_t id = NextId();
        libraries.emplace(name, id);
        Record(RecordType::BinaryLibrary);
        I32(id);
        String(name);
        return id;
    }
    // Library records must come before the record that names them.
    void EmitLibraries(const ClassInfo& ci) {
        if (!ci.system) LibraryId(ci.library);
        for (const auto& t : ci.memberTypes)
            if (t.binary == BinaryType::Class) LibraryId(t.library);
    }

    void AdditionalInfo(const TypeInfo& t) {
        switch (t.binary) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: U8(static_cast<std::uint8_t>(t.primitive)); break;
        case BinaryType::SystemClass: String(t.className); break;
        case BinaryType::Class: String(t.className); I32(LibraryId(t.library)); break;
        default: break;
        }
    }

    // Objects are written once: later uses refer to the first by id.
    std::int32_t ClassMetadata(const Object& o) {
        auto it = metadata.find(o.classIndex);
        if (it != metadata.end()) return it->second;
        const ClassInfo& ci = doc.classes[o.classIndex];
        for (const auto& [index, id] : metadata) {
            const ClassInfo& other = doc.classes[index];
            if (other.name == ci.name && other.library == ci.library && other.system == ci.system &&
                other.memberNames == ci.memberNames && other.memberTypes == ci.memberTypes && other.hasTypes == ci.hasTypes) {
                metadata.emplace(o.classIndex, id);
                return id;
            }
        }
        return 0;
    }

    void ClassRecord(ObjectIndex index, std::int32_t id, int depth) {
        if (depth > 64) Fail("structs nested too deep");
        const Object& o = doc.objects[index];
        if (o.classIndex >= doc.classes.size()) Fail("bad class index");
        const ClassInfo& ci = doc.classes[o.classIndex];
        if (o.values.size() != ci.memberNames.size() || (ci.hasTypes && ci.memberTypes.size() != ci.memberNames.size()))
            Fail("class " + ci.name + " has the wrong number of values");
        std::int32_t meta = ClassMetadata(o);
        if (meta != 0) {
            Record(RecordType::ClassWithId);
            I32(id);
            I32(meta);
        } else {
            EmitLibraries(ci);
            Record(ci.system ? (ci.hasTypes ? RecordType::SystemClassWithMembersAndTypes : RecordType::SystemClassWithMembers)
                             : (ci.hasTypes ? RecordType::ClassWithMembersAndTypes : RecordType::ClassWithMembers));
            I32(id);
            String(ci.name);
            I32(static_cast<std::int32_t>(ci.memberNames.size()));
            for (const auto& n : ci.memberNames) String(n);
            if (ci.hasTypes) {
                for (const auto& t : ci.memberTypes) U8(static_cast<std::uint8_t>(t.binary));
                for (const auto& t : ci.memberTypes) AdditionalInfo(t);
            }
            if (!ci.system) I32(LibraryId(ci.library));
            metadata.emplace(o.classIndex, id);
        }
        for (std::size_t k = 0; k < o.values.size(); ++k) {
            const Value& v = o.values[k];
            if (ci.hasTypes && ci.memberTypes[k].binary == BinaryType::Primitive) Primitive(ci.memberTypes[k].primitive, v);
            else Slot(v, depth);
        }
    }

    // A value in a slot that holds a record.
    void Slot(const Value& v, int depth) {
        if (v.kind == Value::Kind::Null) { Record(RecordType::ObjectNull); return; }
        if (v.kind == Value::Kind::Primitive) {
            Record(RecordType::MemberPrimitiveTyped);
            U8(static_cast<std::uint8_t>(v.primitive));
            Primitive(v.primitive, v);
            return;
        }
        if (v.object >= doc.objects.size()) Fail("reference to a missing object");
        const Object& o = doc.objects[v.object];
        if (ids[v.object] != 0) {
            if (o.valueType) Fail("struct used twice");
            Record(RecordType::MemberReference);
            I32(ids[v.object]);
            return;
        }
        if (o.kind == Object::Kind::String) {
            auto it = strings.find(o.text);
            if (it != strings.end()) {
                Record(RecordType::MemberReference);
                I32(it->second);
                return;
            }
            std::int32_t id = NextId();
            ids[v.object] = id;
            strings.emplace(o.text, id);
            Record(RecordType::BinaryObjectString);
            I32(id);
            String(o.text);
            return;
        }
        if (o.valueType && o.kind == Object::Kind::Class) {
            std::int32_t id = nextStructId--;
            ids[v.object] = id;
            ClassRecord(v.object, id, depth + 1);
            return;
        }
        std::int32_t id = NextId();
        ids[v.object] = id;
        queue.push_back(v.object);
        Record(RecordType::MemberReference);
        I32(id);
    }

    void TopLevel(ObjectIndex index) {
        const Object& o = doc.objects[index];
        std::int32_t id = ids[index];
        switch (o.kind) {
        case Object::Kind::Class: ClassRecord(index, id, 0); break;
        case Object::Kind::Array: ArrayRecord(o, id); break;
        case Object::Kind::String: Record(RecordType::BinaryObjectString); I32(id); String(o.text); break;
        }
    }

    void ArrayRecord(const Object& o, std::int32_t id) {
        std::size_t total = 1;
        for (auto l : o.lengths) {
            if (l < 0) Fail("negative array length");
            total *= static_cast<std::size_t>(l);
        }
        if (o.lengths.empty() || total != o.values.size()) Fail("array lengths do not match its values");
        bool single = o.lengths.size() == 1 && o.lowerBounds.empty();
        const TypeInfo& e = o.element;
        if (single && (e.binary == BinaryType::Primitive || e.binary == BinaryType::String || e.binary == BinaryType::Object)) {
            Record(e.binary == BinaryType::Primitive ? RecordType::ArraySinglePrimitive
                   : e.binary == BinaryType::String  ? RecordType::ArraySingleString
                                                     : RecordType::ArraySingleObject);
            I32(id);
            I32(static_cast<std::int32_t>(total));
            if (e.binary == BinaryType::Primitive) U8(static_cast<std::uint8_t>(e.primitive));
        } else {
            if (e.binary == BinaryType::Class) LibraryId(e.library);
            Record(RecordType::BinaryArray);
            I32(id);
            bool offsets = !o.lowerBounds.empty();
            if (offsets && o.lowerBounds.size() != o.lengths.size()) Fail("array bounds do not match its rank");
            using enum BinaryArrayType;
            BinaryArrayType shape = o.lengths.size() == 1 ? (offsets ? SingleOffset : Single) : (offsets ? RectangularOffset : Rectangular);
            U8(static_cast<std::uint8_t>(shape));
            I32(static_cast<std::int32_t>(o.lengths.size()));
            for (auto l : o.lengths) I32(l);
            for (auto l : o.lowerBounds) I32(l);
            U8(static_cast<std::uint8_t>(e.binary));
            AdditionalInfo(e);
        }
        if (e.binary == BinaryType::Primitive) {
            for (const auto& v : o.values) Primitive(e.primitive, v);
            return;
        }
        for (std::size_t k = 0; k < total;) {
            if (o.values[k].IsNull()) {
                std::size_t run = 1;
                while (k + run < total && o.values[k + run].IsNull()) ++run;
                if (run == 1) Record(RecordType::ObjectNull);
                else if (run < 256) { Record(RecordType::ObjectNullMultiple256); U8(static_cast<std::uint8_t>(run)); }
                else { Record(RecordType::ObjectNullMultiple); I32(static_cast<std::int32_t>(run)); }
                k += run;
            } else {
                Slot(o.values[k], 0);
                ++k;
            }
        }
    }

    const Document& doc;
    std::vector<std::uint8_t>& out;
    std::vector<std::int32_t> ids;
    std::deque<ObjectIndex> queue;
    std::unordered_map<std::string, std::int32_t> libraries;
    std::unordered_map<std::uint32_t, std::int32_t> metadata;
    std::unordered_map<std::string_view, std::int32_t> strings;
    std::int32_t nextId = 1;
    std::int32_t nextStructId = -1;
};

} // namespace

WriteResult WriteStream(const Document& doc, std::vector<std::uint8_t>& out) {
    WriteResult r;
    std::size_t start = out.size();
    try {
        Emitter e(doc, out);
        e.Run();
    } catch (const WriteError& err) {
        out.resize(start);
        r.ok = false;
        r.error = err.message;
    }
    return r;
}

} // namespace nrbf
