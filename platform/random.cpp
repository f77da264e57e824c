#include "platform/random.h"

namespace platform {

// A permuted congruential generator: small, fast and statistically sound; any uniform
// generator seeded from the clock serves the game.
void Random::Seed(uint32_t seed) {
  seed_ = seed;
  state_ = 0x853C49E6748FEA9BULL ^ (static_cast<uint64_t>(seed) << 1);
  Next();
}

uint32_t Random::Next() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
  const uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const uint32_t rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::Below(int n) {
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<uint64_t>(Next()) * static_cast<uint32_t>(n)) >> 32);
}

}  // namespace platform
