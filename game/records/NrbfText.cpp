#include "game/records/NrbfText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace nrbf {
namespace {

// General format with `precision` significant digits, the way the runtime writes it:
// scientific when the exponent is -5 or below or not below the precision, exponent with a sign
// and at least two digits, no trailing zeros.
std::string General(double v, int precision) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    if (v == 0) return "0";  // the runtime prints negative zero as "0" too
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    std::string s(buf);
    auto epos = s.find('e');
    std::string mant = s.substr(0, epos);
    int exp = std::atoi(s.c_str() + epos + 1);
    bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = neg ? "-" : "";
    if (exp <= -5 || exp >= precision) {
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        out += e;
    } else if (exp < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    } else {
        std::size_t intLen = static_cast<std::size_t>(exp) + 1;
        if (digits.size() <= intLen) {
            out += digits + std::string(intLen - digits.size(), '0');
        } else {
            out += digits.substr(0, intLen) + "." + digits.substr(intLen);
        }
    }
    return out;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

class Printer {
public:
    explicit Printer(const Document& d) : doc(d) {}

    void Show(const Value& v, int depth) {
        if (--budget < 0 || depth > 64) { out += "..."; return; }
        switch (v.kind) {
        case Value::Kind::Null: out += "null"; return;
        case Value::Kind::Primitive: Primitive(v); return;
        case Value::Kind::Object: break;
        }
        const Object* o = doc.Get(v);
        if (!o) { out += "null"; return; }
        switch (o->kind) {
        case Object::Kind::String: out += Quote(o->text); return;
        case Object::Kind::Array:
            out += '[';
            for (std::size_t k = 0; k < o->values.size(); ++k) {
                if (k) out += ',';
                Show(o->values[k], depth + 1);
            }
            out += ']';
            return;
        case Object::Kind::Class: {
            const ClassInfo* ci = doc.ClassOf(*o);
            if (IsDictionaryClass(ci->name)) { Dictionary(*o, *ci, depth); return; }
            out += '{';
            for (std::size_t k = 0; k < o->values.size(); ++k) {
                if (k) out += ',';
                out += ci->memberNames[k];
                out += ':';
                Show(o->values[k], depth + 1);
            }
            out += '}';
            return;
        }
        }
    }

    void Primitive(const Value& v) {
        switch (v.primitive) {
        case PrimitiveType::Boolean: out += v.b ? "true" : "false"; break;
        case PrimitiveType::Single: out += FormatSingle(v.f); break;
        case PrimitiveType::Double: out += FormatDouble(v.d); break;
        case PrimitiveType::Byte: case PrimitiveType::UInt16: case PrimitiveType::UInt32: case PrimitiveType::UInt64:
            out += std::to_string(v.u); break;
        case PrimitiveType::Decimal: {
            const Object* o = v.object < doc.objects.size() ? &doc.objects[v.object] : nullptr;
            out += o ? o->text : "0";
            break;
        }
        case PrimitiveType::Char: {
            std::uint32_t c = static_cast<std::uint32_t>(v.i);
            std::string s;
            if (c < 0x80) s += char(c);
            else if (c < 0x800) { s += char(0xc0 | (c >> 6)); s += char(0x80 | (c & 0x3f)); }
            else if (c < 0x10000) { s += char(0xe0 | (c >> 12)); s += char(0x80 | ((c >> 6) & 0x3f)); s += char(0x80 | (c & 0x3f)); }
            else { s += char(0xf0 | (c >> 18)); s += char(0x80 | ((c >> 12) & 0x3f)); s += char(0x80 | ((c >> 6) & 0x3f)); s += char(0x80 | (c & 0x3f)); }
            out += s;
            break;
        }
        default: out += std::to_string(v.i); break;
        }
    }

    // The runtime's generic dictionary stores its pairs as an array of key/value records.
    void Dictionary(const Object& o, const ClassInfo& ci, int depth) {
        std::vector<std::pair<std::int64_t, Value>> pairs;
        for (std::size_t k = 0; k < ci.memberNames.size(); ++k) {
            if (ci.memberNames[k] != "KeyValuePairs") continue;
            const Object* arr = doc.Get(o.values[k]);
            if (!arr || arr->kind != Object::Kind::Array) continue;
            for (const Value& e : arr->values) {
                const Object* kv = doc.Get(e);
                if (!kv || kv->kind != Object::Kind::Class) continue;
                const ClassInfo* kvi = doc.ClassOf(*kv);
                Value key, value;
                for (std::size_t m = 0; m < kvi->memberNames.size(); ++m) {
                    if (kvi->memberNames[m] == "key") key = kv->values[m];
                    if (kvi->memberNames[m] == "value") value = kv->values[m];
                }
                pairs.emplace_back(key.kind == Value::Kind::Primitive ? key.i : 0, value);
            }
        }
        std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        out += '{';
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            if (k) out += ',';
            out += std::to_string(pairs[k].first);
            out += ':';
            Show(pairs[k].second, depth + 1);
        }
        out += '}';
    }

    const Document& doc;
    std::string out;
    long budget = 1 << 20;
};

} // namespace

std::string FormatSingle(float v) {
    std::string s = General(v, 7);
    if (std::isfinite(v) && std::strtof(s.c_str(), nullptr) != v) s = General(v, 9);
    return s;
}

std::string FormatDouble(double v) {
    std::string s = General(v, 15);
    if (std::isfinite(v) && std::strtod(s.c_str(), nullptr) != v) s = General(v, 17);
    return s;
}

bool IsDictionaryClass(const std::string& className) {
    return className.rfind("System.Collections.Generic.Dictionary`2", 0) == 0;
}

std::string ShowValue(const Document& doc, const Value& v) {
    Printer p(doc);
    p.Show(v, 0);
    return std::move(p.out);
}

std::string DumpStream(const Document& doc) {
    Printer p(doc);
    const Object* root = doc.RootObject();
    const ClassInfo* ci = root ? doc.ClassOf(*root) : nullptr;
    if (ci && !ci->system && !IsDictionaryClass(ci->name)) {
        p.out += ci->name;
        p.out += '\n';
        for (std::size_t k = 0; k < root->values.size(); ++k) {
            p.out += ci->memberNames[k];
            p.out += '=';
            p.Show(root->values[k], 1);
            p.out += '\n';
        }
    } else {
        p.Show(doc.root, 0);
        p.out += '\n';
    }
    p.out += "--\n";
    return std::move(p.out);
}

} // namespace nrbf
