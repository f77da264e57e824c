// The PC knows code page 437; the host's typed text and terminal speak UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hosts {

// The code page 437 byte of a Unicode character; nullopt when the code page lacks it (or for
// control characters, which no typed text carries).
std::optional<uint8_t> Cp437FromUnicode(char32_t c);

// The characters of UTF-8 text; malformed bytes are dropped.
std::vector<char32_t> DecodeUtf8(std::string_view text);

// Appends one character of the Basic Multilingual Plane as UTF-8.
void AppendUtf8(std::string& out, char16_t c);

// Code page 437 text as UTF-8, for what the game leaves on a terminal.
std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace hosts
