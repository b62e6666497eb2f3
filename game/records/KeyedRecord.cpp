/*
 * Reads and builds keyed records on top of an nrbf document. KeyedReader finds a member by name,
 * checks its stored type and returns an empty result when it is missing or unusable, noting just
 * the unusable case. DocumentBuilder works the other way: BeginObject opens an object, the typed
 * methods append its members through Add, and Finish hands over the document. Objects of one class
 * share a single class entry, whose member list comes from the first of them.
 */
#include "game/records/KeyedRecord.h"

namespace records {

using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

// The object must be a class instance, because the result of ClassOf is dereferenced without a
// check.
KeyedReader::KeyedReader(const nrbf::Document& doc, const nrbf::Object& object, ReadNotes* notes)
    : doc_(doc), object_(object), info_(*doc.ClassOf(object)), notes_(notes) {}

// Notes are optional; with a null pointer the reads give the same results and report nothing. The
// lookups here never call Fallback or Repair, which are left to the code that uses the reader.
void KeyedReader::Fallback(std::string group) const {
    if (notes_) notes_->fallbacks.push_back(std::move(group));
}
void KeyedReader::Repair(std::string what) const {
    if (notes_) notes_->repairs.push_back(std::move(what));
}
void KeyedReader::Unreadable(std::string_view key) const {
    if (notes_) notes_->unreadable.emplace_back(key);
}

// For an optional this tests presence, not content, so a stored false or 0 is not reported as
// unreadable.
template <typename T> T KeyedReader::Checked(std::string_view key, T value) const {
    if (!value) Unreadable(key);
    return value;
}
template <typename T> T KeyedReader::Unusable(std::string_view key) const {
    Unreadable(key);
    return T{};
}

// Starts at the member after the last hit and wraps round, so keys read in stored order match on
// the first comparison. With five members and the cursor at 3, the order is 3, 4, 0, 1, 2. A miss
// leaves the cursor alone, and an object without members skips the loop, so the modulo never sees
// zero. Values must run parallel to the member names.
const Value* KeyedReader::Find(std::string_view key) const {
    const std::size_t n = info_.memberNames.size();
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t i = (cursor_ + k) % n;
        if (info_.memberNames[i] == key) {
            cursor_ = i + 1;
            return &object_.values[i];
        }
    }
    return nullptr;
}

// The stored type must match exactly; an integer is not turned into a float or the reverse.
std::optional<std::int32_t> AsInt32(const Value& v) {
    if (!v.Is(PrimitiveType::Int32)) return std::nullopt;
    return static_cast<std::int32_t>(v.i);
}
std::optional<float> AsSingle(const Value& v) {
    if (!v.Is(PrimitiveType::Single)) return std::nullopt;
    return v.f;
}
std::optional<bool> AsBool(const Value& v) {
    if (!v.Is(PrimitiveType::Boolean)) return std::nullopt;
    return v.b;
}
const Object* AsClass(const nrbf::Document& doc, const Value& v, std::string_view className) {
    const Object* o = doc.Get(v);
    if (!o || o->kind != Object::Kind::Class) return nullptr;
    return doc.classes[o->classIndex].name == className ? o : nullptr;
}

// A missing key gives an empty result silently, while a member of the wrong type also leaves a
// note. The other readers keep this split.
std::optional<std::int32_t> KeyedReader::Int32(std::string_view key) const {
    const Value* v = Find(key);
    return v ? Checked(key, AsInt32(*v)) : std::nullopt;
}
std::optional<float> KeyedReader::Single(std::string_view key) const {
    const Value* v = Find(key);
    return v ? Checked(key, AsSingle(*v)) : std::nullopt;
}
std::optional<bool> KeyedReader::Bool(std::string_view key) const {
    const Value* v = Find(key);
    return v ? Checked(key, AsBool(*v)) : std::nullopt;
}
std::optional<std::string> KeyedReader::String(std::string_view key) const {
    const Value* v = Find(key);
    if (!v) return std::nullopt;
    // A stored null counts as present and reads as an empty string, unlike a missing key.
    if (v->IsNull()) return std::string();
    const Object* o = doc_.Get(*v);
    if (!o || o->kind != Object::Kind::String) return Unusable<std::optional<std::string>>(key);
    return o->text;
}

namespace {
// Accepts arrays of one dimension only, whatever their element type; callers check the elements.
const Object* ArrayOf(const nrbf::Document& doc, const Value* v) {
    if (!v) return nullptr;
    const Object* o = doc.Get(*v);
    return o && o->kind == Object::Kind::Array && o->lengths.size() == 1 ? o : nullptr;
}
} // namespace

// One bad element rejects the whole array, so no partial result gets out. The length is not
// checked: callers that need a fixed count must compare it, and an empty array comes back as a
// present, empty vector.
std::optional<std::vector<bool>> KeyedReader::BoolArray(std::string_view key) const {
    const Value* v = Find(key);
    if (!v) return std::nullopt;
    const Object* a = ArrayOf(doc_, v);
    if (!a) return Unusable<std::optional<std::vector<bool>>>(key);
    std::vector<bool> out;
    out.reserve(a->values.size());
    for (const auto& e : a->values) {
        auto b = AsBool(e);
        if (!b) return Unusable<std::optional<std::vector<bool>>>(key);
        out.push_back(*b);
    }
    return out;
}
std::optional<std::vector<float>> KeyedReader::SingleArray(std::string_view key) const {
    const Value* v = Find(key);
    if (!v) return std::nullopt;
    const Object* a = ArrayOf(doc_, v);
    if (!a) return Unusable<std::optional<std::vector<float>>>(key);
    std::vector<float> out;
    out.reserve(a->values.size());
    for (const auto& e : a->values) {
        auto f = AsSingle(e);
        if (!f) return Unusable<std::optional<std::vector<float>>>(key);
        out.push_back(*f);
    }
    return out;
}
std::optional<std::vector<std::string>> KeyedReader::StringArray(std::string_view key) const {
    const Value* v = Find(key);
    if (!v) return std::nullopt;
    const Object* a = ArrayOf(doc_, v);
    if (!a) return Unusable<std::optional<std::vector<std::string>>>(key);
    std::vector<std::string> out;
    out.reserve(a->values.size());
    for (const auto& e : a->values) {
        // Keeps the place of a null element, so later strings do not shift down.
        if (e.IsNull()) { out.emplace_back(); continue; }
        const Object* s = doc_.Get(e);
        if (!s || s->kind != Object::Kind::String) return Unusable<std::optional<std::vector<std::string>>>(key);
        out.push_back(s->text);
    }
    return out;
}
const Object* KeyedReader::Class(std::string_view key, std::string_view className) const {
    const Value* v = Find(key);
    return v ? Checked(key, AsClass(doc_, *v, className)) : nullptr;
}
const Object* KeyedReader::ClassArray(std::string_view key, std::string_view className) const {
    const Value* v = Find(key);
    if (!v) return nullptr;
    const Object* a = ArrayOf(doc_, v);
    if (!a) return Unusable<const Object*>(key);
    // Null elements pass this check, so callers must test each one before using it.
    for (const auto& e : a->values)
        if (!e.IsNull() && !AsClass(doc_, e, className)) return Unusable<const Object*>(key);
    return a;
}

// ---- building ----

std::uint32_t DocumentBuilder::ClassIndex(std::string_view name, bool system) {
    // Matches by name alone, so the system flag counts only when the class is first added.
    for (std::uint32_t k = 0; k < doc_.classes.size(); ++k)
        if (doc_.classes[k].name == name) return k;
    nrbf::ClassInfo ci;
    ci.name = std::string(name);
    ci.system = system;
    if (!system) ci.library = std::string(kLibrary);
    // Grows in step with the class list: both are indexed by class, and the empty mark means no
    // object defines the layout yet.
    definer_.push_back(nrbf::kNoObject);
    return doc_.AddClass(std::move(ci));
}

nrbf::ObjectIndex DocumentBuilder::BeginObject(std::string_view className, bool system) {
    Object o;
    o.kind = Object::Kind::Class;
    o.classIndex = ClassIndex(className, system);
    nrbf::ObjectIndex idx = doc_.AddObject(std::move(o));
    // The first object of a class becomes its definer, the one whose members name the layout.
    if (definer_[doc_.objects[idx].classIndex] == nrbf::kNoObject) definer_[doc_.objects[idx].classIndex] = idx;
    return idx;
}

// Names and types are recorded for the defining object only; later objects of the class append
// bare values. Each of them must therefore add the same members in the same order. If the first
// adds r, g, b and a second adds g first, that value is read back as r.
void DocumentBuilder::Add(nrbf::ObjectIndex object, std::string_view name, TypeInfo type, Value value) {
    Object& o = doc_.objects[object];
    if (definer_[o.classIndex] == object) {
        auto& ci = doc_.classes[o.classIndex];
        ci.memberNames.emplace_back(name);
        ci.memberTypes.push_back(std::move(type));
    }
    o.values.push_back(value);
}

void DocumentBuilder::Int32(nrbf::ObjectIndex o, std::string_view name, std::int32_t v) {
    Add(o, name, TypeInfo::Primitive(PrimitiveType::Int32), Value::Int32(v));
}
void DocumentBuilder::Single(nrbf::ObjectIndex o, std::string_view name, float v) {
    Add(o, name, TypeInfo::Primitive(PrimitiveType::Single), Value::Single(v));
}
void DocumentBuilder::Bool(nrbf::ObjectIndex o, std::string_view name, bool v) {
    Add(o, name, TypeInfo::Primitive(PrimitiveType::Boolean), Value::Bool(v));
}
void DocumentBuilder::String(nrbf::ObjectIndex o, std::string_view name, const std::string& v) {
    nrbf::ObjectIndex s = doc_.AddString(v);
    Add(o, name, TypeInfo::String(), Value::Ref(s));
}

nrbf::ObjectIndex DocumentBuilder::NewArray(TypeInfo element, std::vector<Value> values) {
    Object a;
    a.kind = Object::Kind::Array;
    a.element = std::move(element);
    // The length is taken before the values are moved out on the next step; swapped, it would be
    // read from a moved-from vector.
    a.lengths = {static_cast<std::int32_t>(values.size())};
    a.values = std::move(values);
    return doc_.AddObject(std::move(a));
}

// Two types are written: the array object carries its element type, while the member is declared
// as an array of it.
void DocumentBuilder::BoolArray(nrbf::ObjectIndex o, std::string_view name, const std::vector<bool>& v) {
    std::vector<Value> values;
    values.reserve(v.size());
    for (bool b : v) values.push_back(Value::Bool(b));
    auto a = NewArray(TypeInfo::Primitive(PrimitiveType::Boolean), std::move(values));
    Add(o, name, TypeInfo::PrimitiveArray(PrimitiveType::Boolean), Value::Ref(a));
}
void DocumentBuilder::SingleArray(nrbf::ObjectIndex o, std::string_view name, const std::vector<float>& v) {
    std::vector<Value> values;
    values.reserve(v.size());
    for (float f : v) values.push_back(Value::Single(f));
    auto a = NewArray(TypeInfo::Primitive(PrimitiveType::Single), std::move(values));
    Add(o, name, TypeInfo::PrimitiveArray(PrimitiveType::Single), Value::Ref(a));
}
void DocumentBuilder::StringArray(nrbf::ObjectIndex o, std::string_view name, const std::vector<std::string>& v) {
    std::vector<Value> values;
    values.reserve(v.size());
    // Empty strings become string objects, not nulls, so a null element that was read does not
    // return as null.
    for (const auto& s : v) values.push_back(Value::Ref(doc_.AddString(s)));
    auto a = NewArray(TypeInfo::String(), std::move(values));
    Add(o, name, TypeInfo::StringArray(), Value::Ref(a));
}
// The child must come from BeginObject, since its class entry supplies the declared type.
void DocumentBuilder::ObjectMember(nrbf::ObjectIndex o, std::string_view name, nrbf::ObjectIndex child) {
    const auto& ci = doc_.classes[doc_.objects[child].classIndex];
    Add(o, name, TypeInfo::Class(ci.name, ci.library), Value::Ref(child));
}
// The element type uses the plain class name and the member type adds "[]": "Decal" gives "Decal"
// and "Decal[]". The name is passed in rather than taken from an element, so an empty list is
// still typed.
void DocumentBuilder::ObjectArray(nrbf::ObjectIndex o, std::string_view name, std::string_view elementClass,
                                  const std::vector<nrbf::ObjectIndex>& elements) {
    std::vector<Value> values;
    values.reserve(elements.size());
    for (auto e : elements) values.push_back(Value::Ref(e));
    auto a = NewArray(TypeInfo::Class(std::string(elementClass), std::string(kLibrary)), std::move(values));
    Add(o, name, TypeInfo::Class(std::string(elementClass) + "[]", std::string(kLibrary)), Value::Ref(a));
}

// Must be the last call: the document is moved out and the definers are cleared, so a later Add
// would index an empty list.
nrbf::Document DocumentBuilder::Finish(nrbf::ObjectIndex root) {
    doc_.root = Value::Ref(root);
    definer_.clear();
    return std::move(doc_);
}

} // namespace records
