#pragma once
// The little UTF-8 handling the rules need: decoding with validation, trimming, counting and
// case folding by code point.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// The code points of `text`, or nothing when it is not valid UTF-8 (overlong forms,
// surrogates and values past U+10FFFF count as invalid).
std::optional<std::u32string> DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

bool IsSpace(char32_t c);
std::u32string_view Trim(std::u32string_view text);
// Lower case by the Unicode tables of the C.UTF-8 locale (plain ASCII when it is missing).
std::u32string FoldCase(std::u32string_view text);

} // namespace web
