/*
 * Writes and reads PNG files, with zlib doing the compression and the checksums. The writers all
 * end in WritePixels, which puts a filter byte before each row, packs the rows into one IDAT chunk
 * and saves the file in one go. ReadPng walks the chunks, gathers the compressed data, unpacks it
 * and undoes the row filters, always handing back RGB. It takes only 8-bit RGB or RGBA without
 * interlacing, which covers what the writers produce.
 */
#include "hosts/png.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/files.h"
#include "platform/screen.h"

namespace hosts {

namespace {

// PNG numbers are stored highest byte first, whatever the machine's own order.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so its start is noted after the
  // length is written. An offset is kept because the inserts below may move the buffer.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  Put32(out, static_cast<uint32_t>(crc));
}

// Reads what Put32 writes; the caller makes sure that four bytes are there.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}

// Far more than any screen of ours; a header claiming more is refused rather than believed.
constexpr uint32_t kMaxSide = 16384;
// Limits the area as well as the sides: 16384 x 16384 passes the side limit but has 2^28 pixels.
// At four channels this keeps the unpacked rows to about 64 MB.
constexpr uint64_t kMaxPixels = uint64_t{1} << 24;

// Predicts a byte from its left, upper and upper-left neighbours, taking the one nearest to a + b
// - c. With 10, 20 and 15 the estimate is 15, so c is taken. Ties must go to a, then b, as the
// format demands, or the decoded rows come out wrong.
int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Pixels of `channels` bytes each (3: RGB, 4: RGBA), 8 bits a channel, as one PNG.
bool WritePixels(const std::string& path, const std::vector<uint8_t>& pixels, int width, int height,
                 int channels, std::string* error) {
  const size_t row_bytes = static_cast<size_t>(width) * channels;
  if (width <= 0 || height <= 0 || pixels.size() < row_bytes * height) {
    if (error) *error = "no picture to write into " + path;
    return false;
  }
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (row_bytes + 1));
  for (int y = 0; y < height; ++y) {
    // Filter type 0: the row follows unchanged.
    raw.push_back(0);
    const auto row = pixels.begin() + static_cast<ptrdiff_t>(y * row_bytes);
    raw.insert(raw.end(), row, row + static_cast<ptrdiff_t>(row_bytes));
  }
  // compressBound gives the worst case, so the buffer is large enough; compress2 then replaces
  // packed_size with the length really used, and the buffer is cut to it.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) !=
      Z_OK) {
    if (error) *error = "could not compress the picture for " + path;
    return false;
  }
  packed.resize(packed_size);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  Put32(header, static_cast<uint32_t>(width));
  Put32(header, static_cast<uint32_t>(height));
  // PNG colour type 6 is RGB with alpha, 2 is plain RGB.
  const uint8_t colour_type = channels == 4 ? 6 : 2;
  header.insert(header.end(), {8, colour_type, 0, 0, 0});  // no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  std::string why;
  const bool written = platform::WriteWholeFile(
      path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()), why);
  if (!written && error) *error = why;
  return written;
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
              std::string* error) {
  return WritePixels(path, rgb, width, height, 3, error);
}

// The sizes come from the renderer; if they stay 0, WritePixels refuses the picture.
bool WriteScreenPng(const std::string& path, const platform::Screen& screen, std::string* error) {
  int width = 0, height = 0;
  const std::vector<uint8_t> rgb = platform::RenderRgb(screen, width, height);
  return WritePng(path, rgb, width, height, error);
}

// A file that cannot be opened reads as empty and gives false. On failure `width` and `height` may
// already be changed, while `rgb` is replaced only once the data has unpacked.
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), {});
  if (data.size() < 8 || data[1] != 'P' || data[2] != 'N' || data[3] != 'G') return false;
  std::vector<uint8_t> packed;
  int channels = 0;
  // Twelve bytes is the smallest chunk: length, type and checksum around no data.
  for (size_t at = 8; at + 12 <= data.size();) {
    const uint32_t length = Get32(&data[at]);
    if (at + 12 + length > data.size()) return false;
    const std::string type(data.begin() + at + 4, data.begin() + at + 8);
    const uint8_t* body = &data[at + 8];
    if (type == "IHDR") {
      if (length < 13) return false;
      const uint32_t w = Get32(body), h = Get32(body + 4);
      if (w > kMaxSide || h > kMaxSide || uint64_t{w} * h > kMaxPixels) return false;
      width = static_cast<int>(w);
      height = static_cast<int>(h);
      if (body[8] != 8 || body[12] != 0) return false;
      channels = body[9] == 2 ? 3 : body[9] == 6 ? 4 : 0;
      if (channels == 0) return false;
    } else if (type == "IDAT") {
      // The compressed stream may be split over several IDAT chunks, so it is joined before
      // unpacking.
      packed.insert(packed.end(), body, body + length);
    }
    at += 12 + length;
  }
  // Also catches a file without an IHDR chunk, which leaves the channels at 0.
  if (channels == 0 || width <= 0 || height <= 0) return false;
  const size_t stride = static_cast<size_t>(width) * channels;
  uLongf raw_size = static_cast<uLongf>((stride + 1) * height);
  std::vector<uint8_t> raw(raw_size);
  // The unpacked size must match the header exactly, since the loop below indexes by it.
  if (uncompress(raw.data(), &raw_size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
      raw_size != raw.size())
    return false;
  // The row above the first one counts as zeros.
  std::vector<uint8_t> previous(stride, 0), row(stride);
  rgb.assign(static_cast<size_t>(width) * height * 3, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t filter = raw[y * (stride + 1)];
    const uint8_t* in = &raw[y * (stride + 1) + 1];
    for (size_t i = 0; i < stride; ++i) {
      // The left neighbour is the same channel one pixel back, hence the step by channels; at the
      // first pixel it counts as 0.
      const int a = i >= static_cast<size_t>(channels) ? row[i - channels] : 0;
      const int b = previous[i];
      const int c = i >= static_cast<size_t>(channels) ? previous[i - channels] : 0;
      int v = in[i];
      switch (filter) {
        case 1:
          v += a;
          break;
        case 2:
          v += b;
          break;
        case 3:
          v += (a + b) / 2;
          break;
        case 4:
          v += Paeth(a, b, c);
          break;
        default:
          break;
      }
      // Filters work modulo 256, so the sum is cut to a byte only here: 200 + 100 gives 44. The
      // average above needs the uncut sum of its two neighbours.
      row[i] = static_cast<uint8_t>(v);
    }
    // Only the first three channels are copied, so alpha is dropped.
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k)
        rgb[(static_cast<size_t>(y) * width + x) * 3 + k] = row[x * channels + k];
    previous = row;
  }
  return true;
}

// Passes no error string, so a failure shows only in the result.
bool WriteRgbaPng(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                  int height) {
  return WritePixels(path, rgba, width, height, 4, nullptr);
}

}  // namespace hosts
