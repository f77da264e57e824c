// Code page 437 text as UTF-8, for what the game leaves on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace hosts {

std::string Cp437ToUtf8(std::string_view cp437);

}  // namespace hosts
