// The high-score file of a game mode: the 20 best points and the 20 greatest serpent lengths,
// each with the player's name, in one file of 40 records of 26 bytes (hscore1.kry for GAME 1,
// hscore2.kry for GAME 2). Records 1 to 20 are the points list, 21 to 40 the length list, each
// stored best first. A file written by the DOS game reads here and the other way round.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/checked_array.h"
#include "platform/files.h"

namespace platform {
class Pc;
}

namespace kroly {

constexpr int kScoreNameLength = 20;
constexpr int kListEntries = 20;
constexpr int kScoreRecords = 2 * kListEntries;
constexpr size_t kScoreRecordSize = 26;
constexpr uint8_t kPointsList = 1;
constexpr uint8_t kLengthList = 2;

// One record exactly as it lies in the file: every field a run of bytes, so there is no padding
// and the value keeps its little-endian order on any machine.
struct ScoreRecord {
  uint8_t name_length = kScoreNameLength;
  std::array<uint8_t, kScoreNameLength> name{};  // code page 437
  std::array<uint8_t, 4> value_bytes{};          // signed 32 bits, little-endian
  uint8_t list = kPointsList;

  int32_t Value() const;
  void SetValue(int32_t value);
  // The name as long as its length says, never past the 20 characters it has.
  std::string_view NameText() const;
  void SetName(std::string_view text);  // blank-padded or cut to 20 characters
};
static_assert(sizeof(ScoreRecord) == kScoreRecordSize);

// The file's records in file order. Ranking never moves a record: the orders name the record
// numbers of each list, best first, and the lowest entry of a list is its order's last slot.
struct ScoreTable {
  platform::CheckedArray<ScoreRecord, 1, kScoreRecords> records;
  platform::CheckedArray<uint8_t, 1, kListEntries> PointsOrder;  // record numbers 1 to 20
  platform::CheckedArray<uint8_t, 1, kListEntries> LengthOrder;  // record numbers 21 to 40
};

// "hscore1.kry" or "hscore2.kry".
std::string ScoreFileName(int game_mode);

// Binds `file` to the name and creates the default file (every entry 20 blanks and 0) when no
// entry of that name exists. An existing file is never touched here, damaged or not.
void EnsureScoreFile(platform::Pc& pc, platform::RecordFile& file, std::string_view name);

// Fills the table from the file; the orders then name the records in file order. A damaged
// file (a record with the wrong list byte for its place, fewer than 40 records, or a length
// that is not a whole number of records) is kept beside the new default file as NAME.bad (or
// NAME.bad2, ...: an earlier copy is never overwritten), which one line on the terminal tells.
// A name length above 20 is taken as 20.
void LoadScoreFile(platform::Pc& pc, platform::RecordFile& file, std::string_view name,
                   ScoreTable& table);

// Recompute one order from the values: a strictly greater value ranks first, so among equal
// values the lower record number comes first.
void RankPointsList(ScoreTable& table);
void RankLengthList(ScoreTable& table);

// With the file open for update, writes the changed lists in rank order: the points list over
// records 1 to 20, the length list over records 21 to 40. Records past the 40th stay as they
// are. The caller closes the file, which writes it back whole or not at all.
void WriteScoreLists(platform::RecordFile& file, const ScoreTable& table, bool points_changed,
                     bool length_changed);

// Whether a result enters a list: strictly greater than the list's lowest entry. Points compare
// signed; the length, never negative, compares against the signed value.
bool PointsQualify(const ScoreTable& table, int32_t points);
bool LengthQualifies(const ScoreTable& table, uint16_t length);

}  // namespace kroly
