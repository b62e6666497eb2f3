#pragma once
// What a chat message may be: at most 200 code points once trimmed, no word of the block
// list and no link. What goes back to the players has the interface's markup characters
// swapped for their full-width forms, so no tag reaches another player's screen.
#include <string>
#include <string_view>
#include <vector>

namespace web {

struct MessageCheck {
    enum class Verdict { Good, TooLong, Blocked, Malformed } verdict = Verdict::Malformed;
    std::string text; // trimmed and made safe to show
};

class MessageRules {
public:
    static constexpr std::size_t maxLength = 200;
    // Block-list words are matched case-insensitively anywhere in the message.
    explicit MessageRules(std::vector<std::string> blockList);
    MessageCheck Check(std::string_view text) const;
    static bool ContainsLink(std::u32string_view folded);

private:
    std::vector<std::u32string> blocked_;
};

} // namespace web
