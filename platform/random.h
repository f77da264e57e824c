// The run-time's pseudo-random generator: seeded from the time of day, uniform results.
#pragma once

#include <cstdint>

namespace platform {

class Random {
 public:
  void Seed(uint32_t seed);
  uint32_t Next();   // uniform 32 bits
  int Below(int n);  // Random(n): 0 .. n - 1; 0 when n <= 0
  uint32_t seed() const { return seed_; }

 private:
  uint32_t seed_ = 0;
  uint64_t state_ = 0;
};

}  // namespace platform
