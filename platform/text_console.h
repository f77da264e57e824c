// The 80 x 25 colour text console, with a cursor that wraps at the right edge and scrolls at the
// bottom. Columns and rows are counted from 1, as the game counts them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace platform {

class Pc;

class TextConsole {
 public:
  TextConsole(Screen& screen, Pc& pc) : screen_(screen), pc_(pc) {}

  // Switches to text mode: cleared screen, start-up colours (light grey on black), cursor home.
  void TextMode();
  void ClrScr();
  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;
  void TextColor(int colour);
  void TextBackground(int colour);
  void Write(std::string_view cp437_text);
  void WriteLn(std::string_view cp437_text = {});
  void InsLine();  // blank line at the cursor row; the rows below move down, the last is lost
  // Reads a line from the keyboard with echo; Backspace edits; blocks until Return, which moves
  // the cursor to the next row. Other control characters and extended keys are ignored.
  std::string ReadLn();

  // The rows of the text screen from the first to the last one that is not blank, each with
  // trailing blanks cut and a line end: what the player would still read on the console when
  // the program has ended. Taken from the screen itself, so that a mode switch that cleared it
  // also clears the console's last words.
  std::string Transcript() const;

 private:
  void Put(uint8_t ch);
  void NewLine();
  void ScrollUp();
  void EraseBack();

  Screen& screen_;
  Pc& pc_;
  uint8_t attr_ = 0x07;
};

}  // namespace platform
