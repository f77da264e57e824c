#include "data/crash_texts.h"

#include "platform/checked_array.h"

namespace kroly {
namespace {

// The blanks belong to the texts: they centre the lines in the box.
constexpr std::array<std::string_view, 3 * kCrashCauses> kTexts = {
    "Gift zu fressen ", "ist vermessen ! ", "",                  // 1 poison
    "   Leben ohne   ", " Fressen kannst ", " Du vergessen ! ",  // 2 starvation
    "   Kopf + Wand  ", " = Eingerannt !",  "",                  // 3 wall
    "  Vom eigenen   ", "Schwanz wird man", "  nicht satt !  ",  // 4 own body
    " Diese Maus war ", "    giftig !    ", "",                  // 5 marker
};

// clang-format off
constexpr std::array<CrashAnimation, kCrashCauses> kAnimations = {{
    //  x    y                      x2   x step  x2 step  y step
    {0,   4,                     16,  16,     32,      24},   // 1 from the top left
    {0,   kFromPlayfieldBottom,  16,  16,     32,      -24},  // 2 from the bottom left
    {639, 4,                     623, -16,    -32,     24},   // 3 from the top right
    {639, kFromPlayfieldBottom,  623, -16,    -32,     -24},  // 4 from the bottom right
    {0,   4,                     16,  16,     32,      24},   // 5 from the top left
}};
// clang-format on

static_assert([] {
  for (std::string_view t : kTexts)
    if (t.size() > kCrashTextLength) return false;
  return true;
}());

}  // namespace

std::string_view CrashText(int entry) {
  if (entry < 1 || entry > static_cast<int>(kTexts.size())) platform::StopOnRangeError();
  return kTexts[entry - 1];
}

const CrashAnimation& CrashAnimationOf(int cause) {
  if (cause < 1 || cause > kCrashCauses) platform::StopOnRangeError();
  return kAnimations[cause - 1];
}

}  // namespace kroly
