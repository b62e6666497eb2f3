/*
 * Judges a chat message and prepares the text to show. Check decodes and trims it, tests the
 * length, then looks for links and blocked words in a case-folded copy, while the text it returns
 * is built from the unfolded one. Block-list words go through the same decoding, trimming and
 * folding in the constructor, so a plain substring search is enough.
 */
#include "server/web/MessageRules.h"

#include "server/web/Utf8.h"

#include <array>

namespace web {

namespace {

// Capitals are left out because the text has already been folded.
bool IsAsciiAlnum(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Full-width and ideographic stops are read as dots, so "abc。com" is a link too.
bool IsDot(char32_t c) { return c == '.' || c == 0x3002 || c == 0xFF0E || c == 0xFF61; }

bool StartsWith(std::u32string_view s, std::u32string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

} // namespace

MessageRules::MessageRules(std::vector<std::string> blockList) {
    for (const auto& word : blockList) {
        const auto decoded = DecodeUtf8(word);
        if (!decoded) continue;
        // Words that do not decode or are blank are dropped. An empty entry would be found in
        // every message and block them all.
        const auto trimmed = Trim(*decoded);
        if (!trimmed.empty()) blocked_.push_back(FoldCase(trimmed));
    }
}

bool MessageRules::ContainsLink(std::u32string_view s) {
    if (s.find(U"://") != std::u32string_view::npos) return true;
    static const std::array<std::u32string_view, 20> domains = {
        U"com", U"net", U"org", U"cn", U"io", U"ru", U"top", U"xyz", U"info", U"cc",
        U"me", U"tk", U"gg", U"ly", U"co", U"biz", U"vip", U"shop", U"club", U"app"};
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (StartsWith(s.substr(i), U"www") && i + 3 < s.size() && IsDot(s[i + 3])) return true;
        if (!IsDot(s[i]) || i == 0 || !IsAsciiAlnum(s[i - 1])) continue;
        const auto rest = s.substr(i + 1);
        for (auto d : domains) {
            // The ending must not run on into more letters or digits: "abc.com now" is a link,
            // "abc.community" is not.
            if (StartsWith(rest, d) && (rest.size() == d.size() || !IsAsciiAlnum(rest[d.size()]))) return true;
        }
    }
    return false;
}

// The verdict starts as Malformed, which is what undecodable and blank messages return.
MessageCheck MessageRules::Check(std::string_view text) const {
    MessageCheck out;
    const auto decoded = DecodeUtf8(text);
    if (!decoded) return out;
    const std::u32string_view message = Trim(*decoded);
    if (message.empty()) return out;
    if (message.size() > maxLength) {
        out.verdict = MessageCheck::Verdict::TooLong;
        return out;
    }
    const std::u32string folded = FoldCase(message);
    bool blocked = ContainsLink(folded);
    for (const auto& word : blocked_) blocked = blocked || folded.find(word) != std::u32string::npos;
    if (blocked) {
        out.verdict = MessageCheck::Verdict::Blocked;
        return out;
    }
    std::u32string shown(message);
    for (char32_t& c : shown) {
        if (c == '<') c = 0xFF1C;
        else if (c == '>') c = 0xFF1E;
    }
    out.verdict = MessageCheck::Verdict::Good;
    out.text = EncodeUtf8(shown);
    return out;
}

} // namespace web
