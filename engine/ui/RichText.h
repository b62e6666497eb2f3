#pragma once
// Markup inside interface texts: <b>…</b>, <i>…</i> (accepted, drawn upright), <size=N>…</size>,
// <color=#rrggbb>, <color=#rrggbbaa> or a colour name, closed by </color>. Tags nest. A tag
// that is malformed or closes nothing stays in the text as written; tags left open run to
// the end.
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct StyledChar {
    char32_t code = 0;
    Color color;
    bool bold = false;
    int size = 0; // 0: the text's own font size
};

class RichText {
public:
    // Decodes UTF-8 `text` into characters with their styles. With `rich` false every
    // character is literal.
    static void Parse(std::string_view text, const Color& baseColor, bool baseBold, bool rich,
                      std::vector<StyledChar>& out);
    // The text with its markup removed.
    static std::string StripTags(std::string_view text);
    // "#rrggbb", "#rrggbbaa" or a name ("red", "white", ...).
    static bool ParseColor(std::string_view value, Color& out);
    // Next code point of UTF-8 text at `i` (advanced); malformed bytes read as U+FFFD.
    static char32_t DecodeUtf8(std::string_view text, size_t& i);
    static void AppendUtf8(std::string& out, char32_t c);
};

} // namespace engine
