// Build tool: turns a help text written in UTF-8 into the DOS text file the help viewer pages
// through: code page 437, every line blank-padded to exactly 80 characters, CR LF line ends.
// Usage: helppack SOURCE.txt OUTPUT.kry
//
// The viewer shows 24 lines at a time and keeps at most 80, so a text must have more than 24
// lines (or paging never happens) and at most 80. Only printable characters that code page 437
// has are accepted; control characters would be taken as commands by a DOS text reader.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kWidth = 80;
constexpr size_t kMinLines = 25;
constexpr size_t kMaxLines = 80;

struct Cp437Letter {
  char32_t code_point;
  uint8_t byte;
};

constexpr Cp437Letter kLetters[] = {
    {U'ä', 0x84}, {U'ö', 0x94}, {U'ü', 0x81}, {U'Ä', 0x8E}, {U'Ö', 0x99}, {U'Ü', 0x9A},
    {U'ß', 0xE1}, {U'─', 0xC4}, {U'═', 0xCD}, {U'■', 0xFE}, {U'«', 0xAE}, {U'»', 0xAF},
};

// Decodes one UTF-8 sequence at s[i]; returns 0 on a malformed sequence.
char32_t DecodeUtf8(const std::string& s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : -1;
  if (extra < 0) return 0;
  char32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

int ToCp437(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
  for (const Cp437Letter& l : kLetters)
    if (l.code_point == cp) return l.byte;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: helppack SOURCE.txt OUTPUT.kry\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "helppack: cannot read %s\n", argv[1]);
    return 1;
  }
  std::vector<std::string> lines;
  bool ok = true;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string out;
    for (size_t i = 0; i < line.size();) {
      int byte = ToCp437(DecodeUtf8(line, i));
      if (byte < 0) {
        std::fprintf(stderr, "%s:%zu: a character code page 437 text cannot hold\n", argv[1],
                     lines.size() + 1);
        ok = false;
        break;
      }
      out.push_back(static_cast<char>(byte));
    }
    if (out.size() > kWidth) {
      std::fprintf(stderr, "%s:%zu: line longer than %zu characters\n", argv[1], lines.size() + 1,
                   kWidth);
      ok = false;
    }
    out.resize(kWidth, ' ');
    lines.push_back(out);
  }
  if (lines.size() < kMinLines || lines.size() > kMaxLines) {
    std::fprintf(stderr, "%s: %zu lines; a help text needs %zu to %zu\n", argv[1], lines.size(),
                 kMinLines, kMaxLines);
    ok = false;
  }
  if (!ok) return 1;
  std::ofstream out(argv[2], std::ios::binary);
  for (const std::string& l : lines) out << l << "\r\n";
  return out ? 0 : 1;
}
