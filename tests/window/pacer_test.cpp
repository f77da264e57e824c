// The wall clock following virtual time.
#include "hosts/sdl/pacer.h"

#include <gtest/gtest.h>

#include <thread>

namespace hosts {
namespace {

using platform::UnitsFromMs;

TEST(Pacer, MapsBothWaysWithoutDriftOverLongRuns) {
  Pacer pacer;
  pacer.WaitUntil(0, 0);  // anchors
  for (platform::VirtualTime v :
       {UnitsFromMs(1), UnitsFromMs(3'600'000), UnitsFromMs(86'400'000)}) {
    const auto back = pacer.VirtualOf(pacer.WallOf(v));
    EXPECT_NEAR(static_cast<double>(back), static_cast<double>(v), 2.0);
  }
}

TEST(Pacer, AfterAStallItCarriesOnFromNowInsteadOfRacing) {
  Pacer pacer;
  pacer.WaitUntil(0, 0);
  std::this_thread::sleep_for(Pacer::kMaxBehind + std::chrono::milliseconds(50));
  // Far behind: no sleep, and the virtual time asked for is now.
  EXPECT_FALSE(pacer.WaitUntil(0, UnitsFromMs(1)));
  EXPECT_LT(pacer.VirtualOf(WallClock::now()), UnitsFromMs(40));
  // From there on the waits are real again.
  const auto deadline = pacer.WaitUntil(UnitsFromMs(1), UnitsFromMs(11));
  ASSERT_TRUE(deadline);
  EXPECT_GE(WallClock::now(), *deadline);
}

TEST(Pacer, ASleepCutShortByInputStillLetsTheWallClockReachTheTarget) {
  Pacer pacer;
  pacer.WaitUntil(0, 0);
  // A step far ahead, woken at once (a key was waiting): the game must not run ahead of the
  // wall clock, only give up the slack.
  const auto asked = WallClock::now();
  pacer.WaitUntil(0, UnitsFromMs(40), std::chrono::milliseconds(75), [](WallClock::time_point) {});
  EXPECT_GE(WallClock::now() - asked, std::chrono::milliseconds(35));
  EXPECT_LT(pacer.VirtualOf(WallClock::now()) - UnitsFromMs(40), UnitsFromMs(100));
}

}  // namespace
}  // namespace hosts
