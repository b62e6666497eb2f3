#pragma once
// What a player name may be: 4 to 25 code points once trimmed; letters (Latin, Greek,
// Cyrillic, Chinese, Japanese kana, Korean), ASCII digits, '_' and '-', and plain spaces
// between them. Two names clash when they are equal after trimming and lower-casing.
#include <string>
#include <string_view>

namespace web {

struct NameCheck {
    enum class Verdict { Good, BadLength, NotAllowed } verdict = Verdict::NotAllowed;
    std::string name; // trimmed, as stored and shown
    std::string key;  // lower case, for the uniqueness check
};

class NameRules {
public:
    static constexpr std::size_t minLength = 4;
    static constexpr std::size_t maxLength = 25;
    static NameCheck Check(std::string_view text);
    static bool IsLetter(char32_t c);
};

} // namespace web
