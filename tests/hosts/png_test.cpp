// The PNG reader refuses files whose header it cannot trust, without reading past the file or
// asking for the memory such a header claims.
#include "hosts/png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes the high byte first, as PNG requires: 0x01020304 becomes 01 02 03 04.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts only the data, while the checksum covers the type and the data. A 13-byte
// header therefore has length 13 and a checksum over 17 bytes.
void PutChunk(std::vector<uint8_t>& out, const std::string& type,
              const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> typed(type.begin(), type.end());
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  Put32(out, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

std::vector<uint8_t> Header(uint32_t width, uint32_t height) {
  std::vector<uint8_t> h;
  Put32(h, width);
  Put32(h, height);
  // Eight bits a sample, colour type 2 for RGB, then the standard compression and filter methods
  // and no interlacing.
  h.insert(h.end(), {8, 2, 0, 0, 0});
  return h;
}

// A file whose image data is a one-pixel row, behind the given header chunk.
std::vector<uint8_t> PngWith(const std::vector<uint8_t>& header) {
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(out, "IHDR", header);
  // The leading 0 is the row's filter type, meaning none; the single RGB pixel follows.
  const uint8_t row[] = {0, 10, 20, 30};
  std::vector<uint8_t> packed(compressBound(sizeof row));
  // compress takes the room available in size and leaves the length used there, to which the
  // buffer is then cut.
  uLongf size = packed.size();
  compress(packed.data(), &size, row, sizeof row);
  packed.resize(size);
  PutChunk(out, "IDAT", packed);
  return out;
}

bool ReadBytes(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgb, int& w, int& h) {
  const std::string path = testing::TempDir() + "png_test_input.png";
  // The stream is a temporary and closes at the end of this statement, so the bytes are on file
  // before ReadPng opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return hosts::ReadPng(path, rgb, w, h);
}

TEST(Png, UntrustworthyHeadersAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> short_header = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(short_header, "IHDR", {});  // the file ends where the header's fields would be
  // The short chunk has 9 of the 13 header bytes. 65536 * 65536 is 2^32, which becomes 0 in 32-bit
  // arithmetic and could slip past a size limit. 0x80000000 turns negative as a signed 32-bit
  // width.
  const Case cases[] = {
      {"a header chunk with no fields", short_header},
      {"a header chunk cut short", PngWith({0, 0, 0, 1, 0, 0, 0, 1, 8})},
      {"a width of a hundred thousand", PngWith(Header(100'000, 1))},
      {"four gigapixels", PngWith(Header(65'536, 65'536))},
      {"a negative width", PngWith(Header(0x80000000u, 1))},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    EXPECT_FALSE(ReadBytes(c.bytes, rgb, w, h)) << c.what;
  }
  // The same image data behind an honest 1x1 header is read, so the refusals of the other PngWith
  // files come from their headers.
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadBytes(PngWith(Header(1, 1)), rgb, w, h));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{10, 20, 30}));
}

}  // namespace
