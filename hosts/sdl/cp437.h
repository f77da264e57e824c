// Characters typed on the host arrive as UTF-8; the PC knows code page 437.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace hosts {

// The code page 437 byte of a Unicode character; nullopt when the code page lacks it (or for
// control characters, which no typed text carries).
std::optional<uint8_t> Cp437FromUnicode(char32_t c);

// The characters of UTF-8 text; malformed bytes are dropped.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace hosts
