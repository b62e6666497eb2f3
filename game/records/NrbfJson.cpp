#include "game/records/NrbfJson.h"

#include "game/records/NrbfText.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace nrbf {
namespace {

using Json = nlohmann::ordered_json;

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

bool ParseType(const std::string& s, TypeInfo& t) {
    auto colon = s.find(':');
    std::string head = s.substr(0, colon), rest = colon == std::string::npos ? "" : s.substr(colon + 1);
    if (head == "Primitive" || head == "PrimitiveArray") {
        t.binary = head == "Primitive" ? BinaryType::Primitive : BinaryType::PrimitiveArray;
        return PrimitiveFromName(rest, t.primitive);
    }
    if (head == "String") { t = TypeInfo::String(); return true; }
    if (head == "Object") { t = TypeInfo::Object(); return true; }
    if (head == "ObjectArray") { t = TypeInfo{BinaryType::ObjectArray, PrimitiveType::None, {}, {}}; return true; }
    if (head == "StringArray") { t = TypeInfo::StringArray(); return true; }
    if (head == "SystemClass") { t = TypeInfo::SystemClass(rest); return true; }
    if (head == "Class") {
        auto bar = rest.find('|');
        if (bar == std::string::npos) return false;
        t = TypeInfo::Class(rest.substr(0, bar), rest.substr(bar + 1));
        return true;
    }
    return false;
}

// A float as the JSON number with the same shortest text.
Json SingleJson(float f) {
    if (!std::isfinite(f)) return Json{{"$Single", FormatSingle(f)}};
    if (f == 0 && std::signbit(f)) return Json{{"$Single", "-0"}};
    return Json(std::strtod(FormatSingle(f).c_str(), nullptr));
}

class ToJsonWriter {
public:
    explicit ToJsonWriter(const Document& d) : doc(d), uses(d.objects.size(), 0), ids(d.objects.size(), 0) {
        for (const auto& o : d.objects)
            for (const auto& v : o.values)
                if (v.kind == Value::Kind::Object && v.object < uses.size() && !v.Is(PrimitiveType::Decimal)) ++uses[v.object];
        if (d.root.kind == Value::Kind::Object && d.root.object < uses.size()) ++uses[d.root.object];
    }

    Json Value_(const Value& v) {
        if (v.kind == Value::Kind::Null) return nullptr;
        if (v.kind == Value::Kind::Primitive) return Primitive(v);
        const Object* o = doc.Get(v);
        if (!o) return nullptr;
        if (o->kind == Object::Kind::String) return o->text;
        if (ids[v.object] != 0) return Json{{"$ref", ids[v.object]}};
        if (uses[v.object] > 1) ids[v.object] = nextId++;
        return o->kind == Object::Kind::Class ? Class(v.object, *o) : Array(v.object, *o);
    }

    // The type the JSON of a value implies on reading, so it need not be written.
    TypeInfo Implied(const Value& v) const {
        if (v.kind == Value::Kind::Null) return TypeInfo::Object();
        if (v.kind == Value::Kind::Primitive) return TypeInfo::Primitive(v.primitive);
        const Object* o = doc.Get(v);
        if (!o) return TypeInfo::Object();
        if (o->kind == Object::Kind::String) return TypeInfo::String();
        if (o->kind == Object::Kind::Class) {
            const ClassInfo& ci = doc.classes[o->classIndex];
            return ci.system ? TypeInfo::SystemClass(ci.name) : TypeInfo::Class(ci.name, ci.library);
        }
        const TypeInfo& e = o->element;
        switch (e.binary) {
        case BinaryType::Primitive: return TypeInfo::PrimitiveArray(e.primitive);
        case BinaryType::String: return TypeInfo::StringArray();
        case BinaryType::Object: return TypeInfo{BinaryType::ObjectArray, PrimitiveType::None, {}, {}};
        case BinaryType::SystemClass: return TypeInfo::SystemClass(e.className + "[]");
        case BinaryType::Class: return TypeInfo::Class(e.className + "[]", e.library);
        default: return TypeInfo::Object();
        }
    }

private:
    Json Primitive(const Value& v) {
        switch (v.primitive) {
        case PrimitiveType::Boolean: return v.b;
        case PrimitiveType::Int32: return v.i;
        case PrimitiveType::Single: return SingleJson(v.f);
        case PrimitiveType::Decimal: return Json{{"$Decimal", v.object < doc.objects.size() ? doc.objects[v.object].text : "0"}};
        case PrimitiveType::Double:
            if (!std::isfinite(v.d)) return Json{{"$Double", FormatDouble(v.d)}};
            return Json{{"$Double", v.d}};
        case PrimitiveType::Byte: case PrimitiveType::UInt16: case PrimitiveType::UInt32: case PrimitiveType::UInt64:
            return Json{{"$" + std::string(PrimitiveName(v.primitive)), v.u}};
        default: return Json{{"$" + std::string(PrimitiveName(v.primitive)), v.i}};
        }
    }

    Json Class(ObjectIndex index, const Object& o) {
        const ClassInfo& ci = doc.classes[o.classIndex];
        Json j = Json::object();
        j["$class"] = ci.name;
        if (!ci.system) j["$library"] = ci.library;
        if (o.valueType) j["$struct"] = true;
        if (!ci.hasTypes) j["$untyped"] = true;
        if (ids[index]) j["$id"] = ids[index];
        Json types = Json::object();
        for (std::size_t k = 0; k < o.values.size(); ++k)
            if (ci.hasTypes && !(ci.memberTypes[k] == Implied(o.values[k]))) types[ci.memberNames[k]] = TypeText(ci.memberTypes[k]);
        if (!types.empty()) j["$types"] = types;
        for (std::size_t k = 0; k < o.values.size(); ++k) j[ci.memberNames[k]] = Value_(o.values[k]);
        return j;
    }

    // Whether the items alone tell the element type.
    bool Plain(const Object& a) const {
        if (a.values.empty() || a.lengths.size() != 1 || !a.lowerBounds.empty()) return false;
        const TypeInfo& e = a.element;
        if (e.binary == BinaryType::Primitive)
            return (e.primitive == PrimitiveType::Boolean || e.primitive == PrimitiveType::Int32 || e.primitive == PrimitiveType::Single);
        bool any = false;
        for (const auto& v : a.values) {
            if (v.IsNull()) continue;
            any = true;
            TypeInfo t = Implied(v);
            if (e.binary == BinaryType::String && t.binary != BinaryType::String) return false;
            if (e.binary == BinaryType::Class && !(t == e)) return false;
            if (e.binary == BinaryType::SystemClass && !(t == e)) return false;
            if (e.binary != BinaryType::String && e.binary != BinaryType::Class && e.binary != BinaryType::SystemClass) return false;
        }
        return any;
    }

    Json Array(ObjectIndex index, const Object& o) {
        Json items = Json::array();
        for (const auto& v : o.values) items.push_back(Value_(v));
        if (Plain(o) && !ids[index]) return items;
        Json j = Json::object();
        j["$array"] = TypeText(o.element);
        if (ids[index]) j["$id"] = ids[index];
        if (o.lengths.size() != 1) j["lengths"] = o.lengths;
        if (!o.lowerBounds.empty()) j["lowerBounds"] = o.lowerBounds;
        j["items"] = std::move(items);
        return j;
    }

    const Document& doc;
    std::vector<int> uses;
    std::vector<int> ids;
    int nextId = 1;
};

struct JsonError {
    std::string message;
};
[[noreturn]] void Fail(std::string m) { throw JsonError{std::move(m)}; }

class FromJsonReader {
public:
    Document doc;

    Value Read(const Json& j) {
        if (j.is_null()) return Value::Null();
        if (j.is_boolean()) return Value::Bool(j.get<bool>());
        if (j.is_number_integer()) {
            auto n = j.get<std::int64_t>();
            if (n < INT32_MIN || n > INT32_MAX) Fail("integer out of Int32 range: " + j.dump());
            return Value::Int32(static_cast<std::int32_t>(n));
        }
        if (j.is_number_float()) return Value::Single(static_cast<float>(j.get<double>()));
        if (j.is_string()) return Value::Ref(doc.AddString(j.get<std::string>()));
        if (j.is_array()) return PlainArray(j);
        if (!j.is_object()) Fail("unexpected JSON value");
        if (j.size() == 1 && j.contains("$ref")) {
            auto it = ids.find(j["$ref"].get<int>());
            if (it == ids.end()) Fail("$ref before its $id");
            return Value::Ref(it->second);
        }
        if (j.contains("$class")) return Class(j);
        if (j.contains("$array")) return ExplicitArray(j);
        if (j.size() == 1) return TypedPrimitive(j.begin().key(), j.begin().value());
        Fail("unknown JSON object: " + j.dump().substr(0, 80));
    }

    TypeInfo Implied(const Value& v) const {
        if (v.kind == Value::Kind::Null) return TypeInfo::Object();
        if (v.kind == Value::Kind::Primitive) return TypeInfo::Primitive(v.primitive);
        const Object& o = doc.objects[v.object];
        if (o.kind == Object::Kind::String) return TypeInfo::String();
        if (o.kind == Object::Kind::Class) {
            const ClassInfo& ci = doc.classes[o.classIndex];
            return ci.system ? TypeInfo::SystemClass(ci.name) : TypeInfo::Class(ci.name, ci.library);
        }
        const TypeInfo& e = o.element;
        switch (e.binary) {
        case BinaryType::Primitive: return TypeInfo::PrimitiveArray(e.primitive);
        case BinaryType::String: return TypeInfo::StringArray();
        case BinaryType::Object: return TypeInfo{BinaryType::ObjectArray, PrimitiveType::None, {}, {}};
        case BinaryType::SystemClass: return TypeInfo::SystemClass(e.className + "[]");
        case BinaryType::Class: return TypeInfo::Class(e.className + "[]", e.library);
        default: return TypeInfo::Object();
        }
    }

private:
    Value TypedPrimitive(const std::string& key, const Json& v) {
        if (key.size() < 2 || key[0] != '$') Fail("unknown JSON object key " + key);
        PrimitiveType p;
        if (!PrimitiveFromName(key.substr(1), p)) Fail("unknown primitive type " + key);
        Value x;
        x.kind = Value::Kind::Primitive;
        x.primitive = p;
        switch (p) {
        case PrimitiveType::Single: x.f = std::strtof(v.get<std::string>().c_str(), nullptr); break;
        case PrimitiveType::Double: x.d = v.is_string() ? std::strtod(v.get<std::string>().c_str(), nullptr) : v.get<double>(); break;
        case PrimitiveType::Decimal: x.object = doc.AddString(v.get<std::string>()); break;
        case PrimitiveType::Boolean: x.b = v.get<bool>(); break;
        case PrimitiveType::Byte: case PrimitiveType::UInt16: case PrimitiveType::UInt32: case PrimitiveType::UInt64:
            x.u = v.get<std::uint64_t>(); break;
        default: x.i = v.get<std::int64_t>(); break;
        }
        return x;
    }

    Value Class(const Json& j) {
        ClassInfo ci;
        ci.name = j["$class"].get<std::string>();
        ci.system = !j.contains("$library");
        if (!ci.system) ci.library = j["$library"].get<std::string>();
        ci.hasTypes = !j.value("$untyped", false);
        Object o;
        o.kind = Object::Kind::Class;
        o.valueType = j.value("$struct", false);
        ObjectIndex index = doc.AddObject(std::move(o));
        if (j.contains("$id")) ids[j["$id"].get<int>()] = index;
        const Json* types = j.contains("$types") ? &j["$types"] : nullptr;
        std::vector<Value> values;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it.key().empty() && it.key()[0] == '$') continue;
            Value v = Read(it.value());
            TypeInfo t = Implied(v);
            if (types && types->contains(it.key()) && !ParseType((*types)[it.key()].get<std::string>(), t))
                Fail("bad type for " + it.key());
            ci.memberNames.push_back(it.key());
            if (ci.hasTypes) ci.memberTypes.push_back(std::move(t));
            values.push_back(v);
        }
        doc.objects[index].values = std::move(values);
        doc.objects[index].classIndex = ClassIndex(std::move(ci));
        return Value::Ref(index);
    }

    std::uint32_t ClassIndex(ClassInfo ci) {
        for (std::uint32_t k = 0; k < doc.classes.size(); ++k) {
            const ClassInfo& c = doc.classes[k];
            if (c.name == ci.name && c.library == ci.library && c.system == ci.system && c.memberNames == ci.memberNames &&
                c.memberTypes == ci.memberTypes && c.hasTypes == ci.hasTypes)
                return k;
        }
        return doc.AddClass(std::move(ci));
    }

    Value PlainArray(const Json& j) {
        Object a;
        a.kind = Object::Kind::Array;
        ObjectIndex index = doc.AddObject(std::move(a));
        std::vector<Value> values;
        for (const auto& item : j) values.push_back(Read(item));
        TypeInfo element = TypeInfo::Object();
        for (const auto& v : values) {
            if (v.IsNull()) continue;
            TypeInfo t = Implied(v);
            if (t.binary == BinaryType::Primitive) element = TypeInfo::Primitive(t.primitive);
            else if (t.binary == BinaryType::String) element = TypeInfo::String();
            else element = t;
            break;
        }
        doc.objects[index].element = element;
        doc.objects[index].lengths = {static_cast<std::int32_t>(values.size())};
        doc.objects[index].values = std::move(values);
        return Value::Ref(index);
    }

    Value ExplicitArray(const Json& j) {
        Object a;
        a.kind = Object::Kind::Array;
        if (!ParseType(j["$array"].get<std::string>(), a.element)) Fail("bad array element type");
        ObjectIndex index = doc.AddObject(std::move(a));
        if (j.contains("$id")) ids[j["$id"].get<int>()] = index;
        std::vector<Value> values;
        for (const auto& item : j.at("items")) values.push_back(Read(item));
        doc.objects[index].lengths = j.contains("lengths") ? j["lengths"].get<std::vector<std::int32_t>>()
                                                           : std::vector<std::int32_t>{static_cast<std::int32_t>(values.size())};
        if (j.contains("lowerBounds")) doc.objects[index].lowerBounds = j["lowerBounds"].get<std::vector<std::int32_t>>();
        doc.objects[index].values = std::move(values);
        return Value::Ref(index);
    }

    std::unordered_map<int, ObjectIndex> ids;
};

} // namespace

nlohmann::ordered_json ToJson(const Document& doc) {
    ToJsonWriter w(doc);
    return w.Value_(doc.root);
}

std::optional<Document> FromJson(const nlohmann::ordered_json& json, std::string& error) {
    try {
        FromJsonReader r;
        Value root = r.Read(json);
        if (root.kind != Value::Kind::Object) {
            error = "a stream's root must be a record, an array or a string";
            return std::nullopt;
        }
        r.doc.root = root;
        return std::move(r.doc);
    } catch (const JsonError& e) {
        error = e.message;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

} // namespace nrbf
