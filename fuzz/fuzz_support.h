// What the fuzz targets share: a scratch directory of their own per process, and a way to
// write the fuzzed bytes into a file there.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace kroly_fuzz {

// Removed when the process ends normally; a crashed run leaves it for a look.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& target) {
    path_ = std::filesystem::temp_directory_path() /
            ("kroly_fuzz_" + target + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Takes leading bytes of the input as parameters, zero once it runs out.
struct ByteReader {
  const uint8_t* data;
  size_t size;
  uint8_t Take() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

}  // namespace kroly_fuzz
