// The PNG reader on arbitrary file contents: it refuses or returns a picture whose size matches
// its pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "hosts/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kroly_fuzz::ScratchDir dir("png");
  const std::string path = (dir.path() / "input.png").string();
  kroly_fuzz::WriteBytes(path, data, size);
  std::vector<uint8_t> rgb;
  int width = 0, height = 0;
  if (hosts::ReadPng(path, rgb, width, height) &&
      (width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3))
    std::abort();
  return 0;
}
