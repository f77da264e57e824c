/*
 * Stores characters in the screen's 80 x 25 cells and moves a cursor that is kept from 0 but
 * offered to callers from 1. Written text and ReadLn's echo both go through Put, which wraps and
 * scrolls by way of NewLine, so long input behaves like long output. Cleared, inserted and
 * scrolled-in cells take the current attribute, so a colour must be set before the call that
 * blanks them.
 */
#include "platform/text_console.h"

#include <algorithm>
#include <vector>

#include "platform/pc.h"

namespace platform {

namespace {

constexpr uint8_t kStartAttribute = 0x07;  // light grey on black
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kReturn = 13;
constexpr size_t kLineInputMax = 255;

TextCell* RowStart(Screen& screen, int row) {
  return &screen.text[row * kTextColumns];
}

void BlankRow(Screen& screen, int row, uint8_t attr) {
  std::fill_n(RowStart(screen, row), kTextColumns, TextCell{' ', attr});
}

}  // namespace

void TextConsole::TextMode() {
  screen_.mode = VideoMode::Text;
  screen_.cursor_visible = true;
  ResetColours(screen_);
  // Set before ClrScr, which fills the screen with this attribute.
  attr_ = kStartAttribute;
  ClrScr();
}

void TextConsole::ClrScr() {
  screen_.text.fill(TextCell{' ', attr_});
  screen_.cursor_column = 0;
  screen_.cursor_row = 0;
}

// Coordinates off the screen leave the cursor where it is.
void TextConsole::GotoXY(int column, int row) {
  if (column < 1 || column > kTextColumns || row < 1 || row > kTextRows) return;
  screen_.cursor_column = column - 1;
  screen_.cursor_row = row - 1;
}

int TextConsole::WhereX() const {
  return screen_.cursor_column + 1;
}

int TextConsole::WhereY() const {
  return screen_.cursor_row + 1;
}

// Colours above 15 make the text blink.
void TextConsole::TextColor(int colour) {
  // The 0x70 mask keeps the background and drops the old blink bit, so a colour of 15 or less ends
  // blinking. Colour 14 on attribute 0x97 gives 0x1E.
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 0x0F) | (colour > 0x0F ? 0x80 : 0));
}

void TextConsole::TextBackground(int colour) {
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void TextConsole::Write(std::string_view cp437_text) {
  // Control codes are stored as characters, not obeyed: a 13 in the text fills a cell and starts
  // no new row.
  for (char c : cp437_text) Put(static_cast<uint8_t>(c));
}

void TextConsole::WriteLn(std::string_view cp437_text) {
  Write(cp437_text);
  NewLine();
}

void TextConsole::InsLine() {
  int row = screen_.cursor_row;
  // The ranges overlap and the rows move down, so the copy must run from the end. With the cursor
  // on the last row nothing is copied and that row is just blanked.
  std::copy_backward(RowStart(screen_, row), RowStart(screen_, kTextRows - 1),
                     RowStart(screen_, kTextRows - 1) + kTextColumns);
  BlankRow(screen_, row, attr_);
}

std::string TextConsole::ReadLn() {
  std::string line;
  for (;;) {
    uint8_t ch = pc_.ReadKey();
    if (ch == 0) {
      pc_.ReadKey();  // the scan code of an extended key, which edits nothing
    } else if (ch == kReturn) {
      NewLine();
      return line;
    } else if (ch == kBackspace) {
      // Backspace stops at the start of the input, so a prompt written before it stays.
      if (!line.empty()) {
        line.pop_back();
        EraseBack();
      }
    } else if (ch >= ' ' && line.size() < kLineInputMax) {
      line += static_cast<char>(ch);
      Put(ch);
    }
  }
}

// A write past the last column continues on the next row; only leaving the last row scrolls.
void TextConsole::Put(uint8_t ch) {
  RowStart(screen_, screen_.cursor_row)[screen_.cursor_column] = TextCell{ch, attr_};
  // The wrap comes with the write to column 80, not with the next character, so the stored column
  // stays below 80. WriteLn with exactly 80 characters from column 1 therefore leaves an empty row
  // behind them.
  if (++screen_.cursor_column == kTextColumns) NewLine();
}

void TextConsole::NewLine() {
  screen_.cursor_column = 0;
  if (++screen_.cursor_row == kTextRows) {
    ScrollUp();
    screen_.cursor_row = kTextRows - 1;
  }
}

void TextConsole::ScrollUp() {
  std::copy(RowStart(screen_, 1), RowStart(screen_, kTextRows - 1) + kTextColumns,
            RowStart(screen_, 0));
  BlankRow(screen_, kTextRows - 1, attr_);
}

// Takes back the last character echoed by ReadLn, also across a wrap to the next row.
void TextConsole::EraseBack() {
  if (screen_.cursor_column > 0) {
    --screen_.cursor_column;
  } else if (screen_.cursor_row > 0) {
    --screen_.cursor_row;
    screen_.cursor_column = kTextColumns - 1;
  }
  RowStart(screen_, screen_.cursor_row)[screen_.cursor_column] = TextCell{' ', attr_};
}

std::string TextConsole::Transcript() const {
  std::vector<std::string> rows;
  for (int row = 0; row < kTextRows; ++row) {
    const TextCell* cells = &screen_.text[row * kTextColumns];
    std::string line;
    for (int col = 0; col < kTextColumns; ++col) line += static_cast<char>(cells[col].ch);
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(std::move(line));
  }
  auto first = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return !r.empty(); });
  auto last = std::find_if(rows.rbegin(), rows.rend(), [](const auto& r) { return !r.empty(); });
  std::string text;
  // last.base() is one past the last row with text; blank rows in between are kept. On an empty
  // screen first is already the end and the result is empty.
  for (auto it = first; it != rows.end() && it < last.base(); ++it) text += *it + '\n';
  return text;
}

}  // namespace platform
