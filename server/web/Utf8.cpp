/*
 * Converts between UTF-8 and code points and offers trimming and case folding on the decoded form.
 * Decoding is strict and yields nothing at the first bad sequence, while encoding expects valid
 * code points and does not check them. Text is meant to be decoded once, worked on by code point
 * and encoded at the end.
 */
#include "server/web/Utf8.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace web {

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        // The smallest value that needs this sequence length. C0 AF decodes to 0x2F, below the
        // 0x80 of two-byte forms, so it is refused as overlong.
        char32_t c = 0, least = 0;
        if (b < 0x80) { c = b; }
        else if ((b & 0xE0) == 0xC0) { c = b & 0x1F; extra = 1; least = 0x80; }
        else if ((b & 0xF0) == 0xE0) { c = b & 0x0F; extra = 2; least = 0x800; }
        else if ((b & 0xF8) == 0xF0) { c = b & 0x07; extra = 3; least = 0x10000; }
        else return std::nullopt;
        // Checked before the loop below so that a sequence cut off at the end is never read past
        // the text.
        if (i + static_cast<std::size_t>(extra) >= text.size() && extra > 0) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(text[i + k]);
            if ((n & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            c = (c << 6) | (n & 0x3F);
        }
        if (extra > 0 && c < least) return std::nullopt;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
        out.push_back(c);
        i += 1 + extra;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool IsSpace(char32_t c) {
    return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

// The result points into the caller's characters and must not outlive them. Text made only of
// spaces gives an empty view.
std::u32string_view Trim(std::u32string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

namespace {
locale_t UnicodeLocale() {
    // Created once, with thread-safe initialisation, and kept for the life of the process. It is
    // null when the system lacks the locale.
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    return loc;
}
} // namespace

std::u32string FoldCase(std::u32string_view text) {
    std::u32string out(text);
    const locale_t loc = UnicodeLocale();
    for (char32_t& c : out) {
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
        } else if (loc) {
            // Maps one code point to one, so folding never changes the length.
            c = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
        }
    }
    return out;
}

} // namespace web
