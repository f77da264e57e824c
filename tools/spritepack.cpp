// Build tool: turns the readable sprite source into the sprite file the game loads.
// Usage: spritepack SPRITES.txt OUTPUT.ld
//
// Source format: "record N: role" starts record N (counted from 0, in order), followed by 16
// rows of 16 hexadecimal digits, one palette index per pixel, top row first. Blank lines and
// lines starting with '#' are ignored. Output: the records' bytes, 256 per record, nothing else.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRecords = 39;
constexpr int kSide = 16;

struct Parser {
  std::string path;
  int line_number = 0;
  bool ok = true;

  void Fail(const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line_number, message.c_str());
    ok = false;
  }
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Reads the whole source; returns the packed bytes, or nothing after reporting every fault.
std::vector<unsigned char> PackSprites(std::istream& in, Parser& p) {
  std::vector<unsigned char> bytes;
  int record = -1;
  int row = kSide;
  std::string line;
  while (std::getline(in, line)) {
    ++p.line_number;
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    if (line.rfind("record ", 0) == 0) {
      if (row != kSide)
        p.Fail("record " + std::to_string(record) + " has only " + std::to_string(row) + " rows");
      int number = -1;
      std::istringstream(line.substr(7)) >> number;
      if (number != record + 1) p.Fail("expected record " + std::to_string(record + 1));
      if (line.find(':') == std::string::npos || Trim(line.substr(line.find(':') + 1)).empty())
        p.Fail("the record's role is missing after ':'");
      record = record + 1;
      row = 0;
      continue;
    }
    if (record < 0 || row == kSide) {
      p.Fail("picture row outside a record");
      continue;
    }
    if (line.size() != kSide) p.Fail("a row needs exactly 16 hexadecimal digits");
    for (int c = 0; c < kSide; ++c) {
      int v = c < static_cast<int>(line.size()) ? HexValue(line[c]) : -1;
      if (v < 0) {
        p.Fail("not a hexadecimal digit in column " + std::to_string(c));
        v = 0;
      }
      bytes.push_back(static_cast<unsigned char>(v));
    }
    ++row;
  }
  if (row != kSide) p.Fail("the last record is incomplete");
  if (record + 1 != kRecords)
    p.Fail("found " + std::to_string(record + 1) + " records, the game needs " +
           std::to_string(kRecords));
  if (!p.ok) bytes.clear();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: spritepack SPRITES.txt OUTPUT.ld\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "spritepack: cannot read %s\n", argv[1]);
    return 1;
  }
  Parser parser{argv[1]};
  std::vector<unsigned char> bytes = PackSprites(in, parser);
  if (bytes.empty()) return 1;
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
