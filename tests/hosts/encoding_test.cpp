/*
 * Checks that code page 437 bytes become UTF-8, with ASCII text passing through unchanged.
 */
#include <gtest/gtest.h>

#include "hosts/cp437.h"

TEST(Cp437ToUtf8, GermanLettersArrowsAndBoxCorners) {
  EXPECT_EQ(hosts::Cp437ToUtf8("L\x8ENGE \x84\x94\x81\x99\x9A\xE1"), "LÄNGE äöüÖÜß");
  EXPECT_EQ(hosts::Cp437ToUtf8("\xD9\xC4\xB3"), "┘─│");
  EXPECT_EQ(hosts::Cp437ToUtf8("plain"), "plain");
}
