// Fixed tables indexed from a first to a last index, as the game's tables are declared. An index
// outside the declared range is a programming error and stops the program with the run-time
// range-check error, like every other bounds failure.
#pragma once

#include <array>
#include <cstddef>

#include "platform/runtime.h"

namespace platform {

[[noreturn]] inline void StopOnRangeError() {
  throw ProgramStop{kRangeCheckError, true};
}

template <typename T, int First, int Last>
class CheckedArray {
 public:
  static_assert(First <= Last);
  static constexpr int kFirst = First;
  static constexpr int kLast = Last;
  static constexpr size_t kSize = static_cast<size_t>(Last - First + 1);

  T& operator[](int index) { return items_[Offset(index)]; }
  const T& operator[](int index) const { return items_[Offset(index)]; }
  static bool InRange(int index) { return index >= First && index <= Last; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  static size_t Offset(int index) {
    if (!InRange(index)) StopOnRangeError();
    return static_cast<size_t>(index - First);
  }
  std::array<T, kSize> items_{};
};

}  // namespace platform
