/*
 * Turns marked-up UTF-8 into a flat list of characters, each with its colour, weight and size.
 * Parse reads left to right: at '<' it asks ReadTag for a tag, which changes the current style and
 * yields no character; otherwise DecodeUtf8 takes the next code point, which is stored with that
 * style. Whatever ReadTag or the style state refuses is read as plain text. StripTags runs the
 * same parse and encodes the characters again, so the two agree on what counts as a tag.
 */
#include "engine/ui/RichText.h"

#include <charconv>

namespace engine {
namespace {

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view Unquote(std::string_view v) {
    // Only a matching pair is removed; a lone or mismatched quote stays and makes the value fail
    // later.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

enum class TagKind { Bold, Italic, Color, Size };

struct Tag {
    TagKind kind;
    bool closing = false;
    Color color;
    int size = 0;
};

// Reads a tag starting at text[i] == '<'; false if it is not one we know.
bool ReadTag(std::string_view text, size_t i, Tag& tag, size_t& end) {
    size_t close = text.find('>', i);
    if (close == std::string_view::npos) return false;
    std::string_view body = text.substr(i + 1, close - i - 1);
    end = close + 1;
    tag.closing = !body.empty() && body.front() == '/';
    if (tag.closing) body.remove_prefix(1);
    std::string_view name = body, value;
    if (size_t eq = body.find('='); eq != std::string_view::npos) {
        name = body.substr(0, eq);
        value = Unquote(body.substr(eq + 1));
    }
    if (name == "b" && value.empty()) tag.kind = TagKind::Bold;
    else if (name == "i" && value.empty()) tag.kind = TagKind::Italic;
    else if (name == "color") {
        tag.kind = TagKind::Color;
        if (tag.closing) return value.empty();
        return RichText::ParseColor(value, tag.color);
    } else if (name == "size") {
        tag.kind = TagKind::Size;
        if (tag.closing) return value.empty();
        auto r = std::from_chars(value.data(), value.data() + value.size(), tag.size);
        // The number must fill the whole value and be positive, so 12px, 0 and -5 are refused.
        return r.ec == std::errc() && r.ptr == value.data() + value.size() && tag.size > 0;
    } else
        return false;
    return true;
}

} // namespace

// Needs i < s.size(). At least one byte is consumed, so callers' loops end. A sequence cut short
// gives U+FFFD and leaves the byte that broke it for the next call.
char32_t RichText::DecodeUtf8(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) return 0xFFFD;
    // Keeps the lead byte's payload bits: 5, 4 or 3 for 1, 2 or 3 following bytes. E2 82 AC starts
    // as 2, becomes 0x82, then 0x20AC.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

void RichText::AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) out += char(c);
    else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool RichText::ParseColor(std::string_view v, Color& out) {
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return false;
        // Alpha stays 1 for six digits: #ff8000 gives 1, 128/255 and 0. out is written only after
        // every digit has passed.
        float ch[4] = {0, 0, 0, 1};
        for (size_t k = 0; k < v.size() / 2; ++k) {
            int hi = Hex(v[2 * k]), lo = Hex(v[2 * k + 1]);
            if (hi < 0 || lo < 0) return false;
            ch[k] = float(hi * 16 + lo) / 255.f;
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    struct Named {
        std::string_view name;
        Color c;
    };
    static const Named kNames[] = {
        {"black", {0, 0, 0, 1}},          {"white", {1, 1, 1, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},       {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},         {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},  {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}},
    };
    // Names match in lower case only.
    for (auto& n : kNames)
        if (n.name == v) {
            out = n.c;
            return true;
        }
    return false;
}

void RichText::Parse(std::string_view text, const Color& baseColor, bool baseBold, bool rich,
                     std::vector<StyledChar>& out) {
    out.clear();
    // Small fixed stacks: deeper nesting than this is not seen in real labels.
    Color colors[16];
    int sizes[16];
    // Bold and italic need only counts; colour and size keep values so that a closing tag brings
    // back the one outside it. Each kind is tracked alone, so tags of different kinds may overlap.
    int colorDepth = 0, sizeDepth = 0, boldDepth = 0, italicDepth = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            Tag tag;
            size_t end = 0;
            if (ReadTag(text, i, tag, end)) {
                // Cleared when a tag closes nothing or its stack already holds 16; the '<' is then
                // output as a plain character and the rest of the tag follows on later turns.
                bool used = true;
                switch (tag.kind) {
                case TagKind::Bold:
                    if (!tag.closing) ++boldDepth;
                    else if (boldDepth > 0) --boldDepth;
                    else used = false;
                    break;
                case TagKind::Italic:
                    if (!tag.closing) ++italicDepth;
                    else if (italicDepth > 0) --italicDepth;
                    else used = false;
                    break;
                case TagKind::Color:
                    if (!tag.closing && colorDepth < 16) colors[colorDepth++] = tag.color;
                    else if (tag.closing && colorDepth > 0) --colorDepth;
                    else used = false;
                    break;
                case TagKind::Size:
                    if (!tag.closing && sizeDepth < 16) sizes[sizeDepth++] = tag.size;
                    else if (tag.closing && sizeDepth > 0) --sizeDepth;
                    else used = false;
                    break;
                }
                if (used) {
                    i = end;
                    continue;
                }
            }
        }
        StyledChar c;
        c.code = DecodeUtf8(text, i);
        // The innermost open tag wins; an empty stack gives the base colour, or 0 for the size.
        c.color = colorDepth ? colors[colorDepth - 1] : baseColor;
        c.bold = baseBold || boldDepth > 0;
        c.size = sizeDepth ? sizes[sizeDepth - 1] : 0;
        out.push_back(c);
    }
}

std::string RichText::StripTags(std::string_view text) {
    std::vector<StyledChar> chars;
    // The base style doesn't matter, since only the codes are kept; malformed bytes come back as
    // U+FFFD.
    Parse(text, Color::White(), false, true, chars);
    std::string s;
    for (auto& c : chars) AppendUtf8(s, c.code);
    return s;
}

} // namespace engine
