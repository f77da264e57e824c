/*
 * Converts text between code page 437 bytes and Unicode through one table of the upper 128
 * characters, read by index one way and searched the other. Typed UTF-8 is split by DecodeUtf8
 * into characters that Cp437FromUnicode can turn into bytes; Cp437ToUtf8 goes the other way and
 * has AppendUtf8 encode each character. No state is kept between calls.
 */
#include "hosts/cp437.h"

#include <array>

namespace hosts {
namespace {

// Code page 437, bytes 80h to FFh, as Unicode.
constexpr std::array<char16_t, 128> kUpperHalf = {
    // 80h
    u'Ç', u'ü', u'é', u'â', u'ä', u'à', u'å', u'ç', u'ê', u'ë', u'è', u'ï', u'î', u'ì', u'Ä', u'Å',
    // 90h
    u'É', u'æ', u'Æ', u'ô', u'ö', u'ò', u'û', u'ù', u'ÿ', u'Ö', u'Ü', u'¢', u'£', u'¥', u'₧', u'ƒ',
    // A0h
    u'á', u'í', u'ó', u'ú', u'ñ', u'Ñ', u'ª', u'º', u'¿', u'⌐', u'¬', u'½', u'¼', u'¡', u'«', u'»',
    // B0h
    u'░', u'▒', u'▓', u'│', u'┤', u'╡', u'╢', u'╖', u'╕', u'╣', u'║', u'╗', u'╝', u'╜', u'╛', u'┐',
    // C0h
    u'└', u'┴', u'┬', u'├', u'─', u'┼', u'╞', u'╟', u'╚', u'╔', u'╩', u'╦', u'╠', u'═', u'╬', u'╧',
    // D0h
    u'╨', u'╤', u'╥', u'╙', u'╘', u'╒', u'╓', u'╫', u'╪', u'┘', u'┌', u'█', u'▄', u'▌', u'▐', u'▀',
    // E0h
    u'α', u'ß', u'Γ', u'π', u'Σ', u'σ', u'µ', u'τ', u'Φ', u'Θ', u'Ω', u'δ', u'∞', u'φ', u'ε', u'∩',
    // F0h
    u'≡', u'±', u'≥', u'≤', u'⌠', u'⌡', u'÷', u'≈', u'°', u'∙', u'·', u'√', u'ⁿ', u'²', u'■',
    u'\u00A0'};

}  // namespace

// The value picks one, two or three bytes: é (E9h) becomes C3 A9, and █ (2588h) becomes E2 96 88.
// Surrogates are not paired up.
void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<uint8_t> Cp437FromUnicode(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  // These two lie among the code page's control codes, outside both the ASCII range and the table.
  if (c == U'§') return 0x15;
  if (c == U'¶') return 0x14;
  for (size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == c) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    // A stray continuation byte, or a sequence cut short by the end of the text, costs one byte
    // and decoding goes on behind it.
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    // The shift leaves just the payload bits of the lead byte: 1Fh for two bytes, 0Fh for three,
    // 07h for four.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      ok = ok && (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (ok) out.push_back(c);
    // After a bad continuation byte only the lead is skipped, so C3 41 still yields the A.
    i += ok ? length : 1;
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char ch : cp437) {
    const auto byte = static_cast<uint8_t>(ch);
    AppendUtf8(out, byte < 0x80 ? static_cast<char16_t>(byte) : kUpperHalf[byte - 0x80]);
  }
  return out;
}

}  // namespace hosts
