/*
 * Converts between BestResultMap and the object graph the runtime stores for a dictionary of
 * dictionaries. Writing goes through Builder, which adds pairs, then their array, then the
 * dictionary that refers to it, and registers each class layout once. Reading takes the same shape
 * apart through Pairs(), used first on the outer dictionary and then on each inner one. Both sides
 * depend on the same member names, so a name changed in one must change in the other.
 */
#include "game/records/BestResult.h"

#include "game/records/NrbfText.h"

#include <array>

namespace records {
namespace {

using nrbf::Object;
using nrbf::PrimitiveType;
using nrbf::TypeInfo;
using nrbf::Value;

// These type names go into the stream and must match the runtime's spelling to the letter. They
// are built from one another during static initialisation, which runs from top to bottom, so each
// must stay below the ones it uses.
const std::string kCorlib = "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
const std::string kInt32 = "System.Int32, " + kCorlib;
const std::string kSingle = "System.Single, " + kCorlib;
const std::string kInner = "System.Collections.Generic.Dictionary`2[[" + kInt32 + "],[" + kSingle + "]]";
const std::string kOuter = "System.Collections.Generic.Dictionary`2[[" + kInt32 + "],[" + kInner + ", " + kCorlib + "]]";
const std::string kComparer = "System.Collections.Generic.GenericEqualityComparer`1[[" + kInt32 + "]]";
const std::string kInnerPair = "System.Collections.Generic.KeyValuePair`2[[" + kInt32 + "],[" + kSingle + "]]";
const std::string kOuterPair = "System.Collections.Generic.KeyValuePair`2[[" + kInt32 + "],[" + kInner + ", " + kCorlib + "]]";

// Must stay ascending, since GetPrime() takes the first entry that is large enough. The list has
// gaps: a minimum of 12 gives 17, not 13, and filling them would change the stored sizes.
constexpr std::array<std::int32_t, 72> kPrimes{
    3, 7, 11, 17, 23, 29, 37, 47, 59, 71, 89, 107, 131, 163, 197, 239, 293, 353, 431, 521, 631, 761, 919,
    1103, 1327, 1597, 1931, 2333, 2801, 3371, 4049, 4861, 5839, 7013, 8419, 10103, 12143, 14591,
    17519, 21023, 25229, 30293, 36353, 43627, 52361, 62851, 75431, 90523, 108631, 130363, 156437,
    187751, 225307, 270371, 324449, 389357, 467237, 560689, 672827, 807403, 968897, 1162687, 1395263,
    1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

std::int32_t GetPrime(std::int64_t min) {
    for (auto p : kPrimes)
        if (p >= min) return p;
    // Past the table, odd candidates are tried by division up to their square root; min | 1 makes
    // an even start odd, so the steps of 2 stay on odd numbers.
    for (std::int64_t c = min | 1;; c += 2) {
        bool prime = true;
        for (std::int64_t d = 3; d * d <= c; d += 2)
            if (c % d == 0) { prime = false; break; }
        if (prime) return static_cast<std::int32_t>(c);
    }
}

// Dictionary member lists: an empty dictionary that never held a key has no pair array.
nrbf::ClassInfo DictionaryClass(const std::string& name, const std::string& pairArray, bool withPairs) {
    nrbf::ClassInfo ci;
    ci.name = name;
    ci.system = true;
    ci.memberNames = {"Version", "Comparer", "HashSize"};
    // Types stand in the order of the names, and Dictionary() must add its values in that order
    // too.
    ci.memberTypes = {TypeInfo::Primitive(PrimitiveType::Int32), TypeInfo::SystemClass(kComparer),
                      TypeInfo::Primitive(PrimitiveType::Int32)};
    // The fourth member makes this a different layout under the same class name, hence the
    // separate full and empty slots in Builder.
    if (withPairs) {
        ci.memberNames.push_back("KeyValuePairs");
        ci.memberTypes.push_back(TypeInfo::SystemClass(pairArray + "[]"));
    }
    return ci;
}

nrbf::ClassInfo PairClass(const std::string& name, TypeInfo valueType) {
    nrbf::ClassInfo ci;
    ci.name = name;
    ci.system = true;
    ci.memberNames = {"key", "value"};
    ci.memberTypes = {TypeInfo::Primitive(PrimitiveType::Int32), std::move(valueType)};
    return ci;
}

// Adds a best-result dictionary to one document, remembering the class indices and the comparer it
// has already added there.
class Builder {
public:
    explicit Builder(DocumentBuilder& b) : doc(b.Doc()) {}

    nrbf::ObjectIndex Outer(const BestResultMap& map) {
        std::vector<Value> pairs;
        for (const auto& [type, inner] : map) {
            Object p;
            p.kind = Object::Kind::Class;
            // The runtime's key/value pair is a struct, so the object is marked as a value type.
            p.valueType = true;
            p.classIndex = Class(outerPair, [] { return PairClass(kOuterPair, TypeInfo::SystemClass(kInner)); });
            p.values = {Value::Int32(type), Value::Ref(Inner(inner))};
            pairs.push_back(Value::Ref(doc.AddObject(std::move(p))));
        }
        return Dictionary(map.size(), std::move(pairs), kOuter, kOuterPair, outerFull, outerEmpty);
    }

private:
    nrbf::ObjectIndex Inner(const std::map<std::int32_t, float>& map) {
        std::vector<Value> pairs;
        for (const auto& [index, best] : map) {
            Object p;
            p.kind = Object::Kind::Class;
            p.valueType = true;
            p.classIndex = Class(innerPair, [] { return PairClass(kInnerPair, TypeInfo::Primitive(PrimitiveType::Single)); });
            p.values = {Value::Int32(index), Value::Single(best)};
            pairs.push_back(Value::Ref(doc.AddObject(std::move(p))));
        }
        return Dictionary(map.size(), std::move(pairs), kInner, kInnerPair, innerFull, innerEmpty);
    }

    // Registers a class at its first use and then gives back the same index; taking a callable
    // means the layout is built only that once.
    template <typename Make>
    std::uint32_t Class(std::uint32_t& slot, Make make) {
        if (slot == kNone) slot = doc.AddClass(make());
        return slot;
    }

    // Four entries give Version 4, HashSize 7 and an array of 4 pairs; with none, Version and
    // HashSize are 0 and there is no array member.
    nrbf::ObjectIndex Dictionary(std::size_t count, std::vector<Value> pairs, const std::string& name,
                                 const std::string& pairName, std::uint32_t& full, std::uint32_t& empty) {
        Object d;
        d.kind = Object::Kind::Class;
        bool withPairs = count > 0;
        d.classIndex = withPairs ? Class(full, [&] { return DictionaryClass(name, pairName, true); })
                                 : Class(empty, [&] { return DictionaryClass(name, pairName, false); });
        // The version counts the additions; the default comparer is one object shared by all.
        d.values = {Value::Int32(static_cast<std::int32_t>(count)), Value::Ref(Comparer()),
                    Value::Int32(DictionaryHashSize(count))};
        if (withPairs) {
            Object a;
            a.kind = Object::Kind::Array;
            a.element = TypeInfo::SystemClass(pairName);
            a.lengths = {static_cast<std::int32_t>(pairs.size())};
            a.values = std::move(pairs);
            d.values.push_back(Value::Ref(doc.AddObject(std::move(a))));
        }
        return doc.AddObject(std::move(d));
    }

    // The comparer has no members, only a type name, so one object serves outer and inner
    // dictionaries.
    nrbf::ObjectIndex Comparer() {
        if (comparer == nrbf::kNoObject) {
            nrbf::ClassInfo ci;
            ci.name = kComparer;
            ci.system = true;
            Object o;
            o.kind = Object::Kind::Class;
            o.classIndex = doc.AddClass(std::move(ci));
            comparer = doc.AddObject(std::move(o));
        }
        return comparer;
    }

    static constexpr std::uint32_t kNone = 0xffffffffu;
    nrbf::Document& doc;
    std::uint32_t outerFull = kNone, outerEmpty = kNone, innerFull = kNone, innerEmpty = kNone;
    std::uint32_t outerPair = kNone, innerPair = kNone;
    nrbf::ObjectIndex comparer = nrbf::kNoObject;
};

// The key/value structs of a stored dictionary; nullopt when it is not one.
std::optional<std::vector<std::pair<Value, Value>>> Pairs(const nrbf::Document& doc, const Value& v) {
    const Object* d = doc.Get(v);
    if (!d || d->kind != Object::Kind::Class || !nrbf::IsDictionaryClass(doc.classes[d->classIndex].name))
        return std::nullopt;
    KeyedReader r(doc, *d);
    std::vector<std::pair<Value, Value>> out;
    // A missing or null pair array is accepted only together with HashSize 0; otherwise the
    // dictionary counts as unreadable.
    const Value* pairs = r.Find("KeyValuePairs");
    if (!pairs || pairs->IsNull()) {
        auto hash = r.Int32("HashSize");
        if (hash && *hash == 0) return out;  // never held a key
        return std::nullopt;
    }
    const Object* a = doc.Get(*pairs);
    if (!a || a->kind != Object::Kind::Array) return std::nullopt;
    out.reserve(a->values.size());
    for (const auto& e : a->values) {
        const Object* p = doc.Get(e);
        if (!p || p->kind != Object::Kind::Class) return std::nullopt;
        KeyedReader pr(doc, *p);
        const Value* key = pr.Find("key");
        const Value* value = pr.Find("value");
        if (!key || !value) return std::nullopt;
        out.emplace_back(*key, *value);
    }
    return out;
}

} // namespace

std::int32_t DictionaryHashSize(std::size_t count) {
    if (count == 0) return 0;
    // Growth is replayed from the first size: 10 entries go from 3 to GetPrime(6) = 7, then to
    // GetPrime(14) = 17.
    std::int64_t size = 3;
    while (static_cast<std::int64_t>(count) > size) size = GetPrime(2 * size);
    return static_cast<std::int32_t>(size);
}

std::optional<BestResultMap> ReadBestResult(const nrbf::Document& doc, const Value& v) {
    auto outer = Pairs(doc, v);
    if (!outer) return std::nullopt;
    BestResultMap map;
    for (const auto& [key, value] : *outer) {
        auto type = AsInt32(key);
        if (!type) return std::nullopt;
        // Made before the null check, so a type with a null inner dictionary is kept with an empty
        // map. A repeated key adds to the same inner map, and a repeated index keeps the last
        // result.
        auto& inner = map[*type];
        if (value.IsNull()) continue;
        auto pairs = Pairs(doc, value);
        if (!pairs) return std::nullopt;
        for (const auto& [k, best] : *pairs) {
            auto index = AsInt32(k);
            auto result = AsSingle(best);
            // One bad entry rejects the whole dictionary, so a caller does not get a partial set
            // of results.
            if (!index || !result) return std::nullopt;
            inner[*index] = *result;
        }
    }
    return map;
}

void WriteBestResult(DocumentBuilder& b, nrbf::ObjectIndex o, std::string_view name, const BestResultMap& map) {
    // The cached indices belong to b's document, so a builder must not be reused for another one.
    Builder builder(b);
    nrbf::ObjectIndex d = builder.Outer(map);
    b.Add(o, name, TypeInfo::SystemClass(kOuter), Value::Ref(d));
}

} // namespace records
