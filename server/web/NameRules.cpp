/*
 * Validates a player name and derives the two forms kept of it. Check decodes, trims and measures
 * the name, tests each code point, and only for a good one fills in the display name and the
 * folded key.
 */
#include "server/web/NameRules.h"

#include "server/web/Utf8.h"

namespace web {

bool NameRules::IsLetter(char32_t c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // The two exceptions are the multiplication and division signs, which sit among the letters.
    if (c >= 0xC0 && c <= 0x24F) return c != 0xD7 && c != 0xF7;    // Latin-1 and Latin Extended
    // 0x3A2 is an unassigned code point inside the Greek capitals.
    if (c >= 0x391 && c <= 0x3C9) return c != 0x3A2;               // Greek
    if (c >= 0x400 && c <= 0x44F) return true;                     // Cyrillic
    if (c >= 0x3041 && c <= 0x3096) return true;                   // Hiragana
    if (c >= 0x30A1 && c <= 0x30FA) return true;                   // Katakana
    if (c >= 0x3400 && c <= 0x4DBF) return true;                   // CJK extension A
    if (c >= 0x4E00 && c <= 0x9FFF) return true;                   // CJK unified ideographs
    if (c >= 0xAC00 && c <= 0xD7A3) return true;                   // Hangul syllables
    if (c >= 0xF900 && c <= 0xFAFF) return true;                   // CJK compatibility
    if (c >= 0x20000 && c <= 0x3134F) return true;                 // CJK extensions B and on
    return false;
}

NameCheck NameRules::Check(std::string_view text) {
    NameCheck out;
    const auto decoded = DecodeUtf8(text);
    if (!decoded) return out;
    const std::u32string_view name = Trim(*decoded);
    // Counts code points after trimming, not bytes: four Chinese characters pass although they
    // take twelve bytes in UTF-8.
    if (name.size() < minLength || name.size() > maxLength) {
        out.verdict = NameCheck::Verdict::BadLength;
        return out;
    }
    for (char32_t c : name) {
        const bool ok = IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == ' ';
        // Returns the initial NotAllowed verdict, as undecodable text does above.
        if (!ok) return out;
    }
    out.verdict = NameCheck::Verdict::Good;
    out.name = EncodeUtf8(name);
    out.key = EncodeUtf8(FoldCase(name));
    return out;
}

} // namespace web
