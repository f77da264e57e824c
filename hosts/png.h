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

// Written whole or not at all; on failure `error` (when given) says why in one line.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height,
              std::string* error = nullptr);
bool WriteScreenPng(const std::string& path, const platform::Screen& screen,
                    std::string* error = nullptr);
// 8-bit RGBA, for pictures with a transparent background (the desktop icons).
bool WriteRgbaPng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgb, int& width, int& height);

}  // namespace hosts
