// PNG files of screens: 8-bit RGB, written with zlib; the reader takes 8-bit RGB or RGBA
// non-interlaced files (what our hosts and common tools write) and returns RGB.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
struct Screen;
}

namespace hosts {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height);
bool WriteScreenPng(const std::string& path, const platform::Screen& screen);
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height);

}  // namespace hosts
