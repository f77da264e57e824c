/*
 * Keeps the two ranked lists of a game mode in a file of fixed-size records. EnsureScoreFile has
 * to run before LoadScoreFile, which opens an existing file, checks it and, if it is damaged, sets
 * it aside and starts a new one. A new result overwrites the record in the last slot of an order;
 * the matching Rank function then rebuilds that order, and WriteScoreLists stores the records in
 * the sequence it gives.
 */
#include "menus/high_score_file.h"

#include <algorithm>

#include "platform/pc.h"

namespace kroly {
namespace {

// With all these bits set, a hidden file or a directory also counts as occupying a name.
constexpr uint8_t kAnyEntry = 0x3F;  // read-only, hidden, system, volume label, directory, archive
constexpr int kFirstLengthRecord = kListEntries + 1;
constexpr int kMaxKeptCopies = 999;

ScoreRecord DefaultRecord(uint8_t list) {
  ScoreRecord record;
  record.SetName("");
  record.SetValue(0);
  record.list = list;
  return record;
}

uint8_t ListOfRecord(int number) {
  return number <= kListEntries ? kPointsList : kLengthList;
}

// Fills the places from best to worst, each with the greatest record not yet placed; slot 0 means
// no candidate so far. Values 50, 90, 90 in records 1 to 3 rank as 2, 3, 1, since a tie does not
// displace the earlier record.
template <typename Order>
void RankList(const ScoreTable& table, int first_record, Order& order) {
  for (uint8_t& slot : order) slot = 0;
  for (int k = 1; k <= kListEntries; ++k) {
    for (int r = first_record; r < first_record + kListEntries; ++r) {
      bool taken = false;
      for (int j = 1; j < k; ++j) taken = taken || order[j] == r;
      if (taken) continue;
      if (order[k] == 0 || table.records[r].Value() > table.records[order[k]].Value()) {
        order[k] = static_cast<uint8_t>(r);
      }
    }
  }
}

// Reads the records into the table and tells whether the file is damaged: too short, a partial
// record at its end, or a record whose list byte does not match its place. Reading stops at
// the first wrong list byte.
bool ReadScoreRecords(platform::RecordFile& file, ScoreTable& table) {
  const int64_t records = file.FileSize();
  // FileSize counts whole records, so leftover bytes show as a missing end of file after the last
  // one. A file of 1050 bytes holds 40 records and 10 bytes more, and counts as damaged.
  file.Seek(records);
  if (records < kScoreRecords || !file.Eof()) return true;
  file.Seek(0);
  for (int number = 1; number <= kScoreRecords; ++number) {
    ScoreRecord& record = table.records[number];
    file.Read(&record);
    record.name_length = std::min<uint8_t>(record.name_length, kScoreNameLength);
    if (record.list != ListOfRecord(number)) return true;
  }
  return false;
}

// Puts a damaged file aside under the first free name NAME.bad, NAME.bad2, ... so that the
// results in it can still be rescued by hand.
void KeepDamagedFile(platform::Pc& pc, std::string_view name) {
  for (int n = 1; n <= kMaxKeptCopies; ++n) {
    std::string kept = std::string(name) + ".bad" + (n > 1 ? std::to_string(n) : "");
    if (pc.files.FindFirst(kept, kAnyEntry) == 0) continue;
    if (int code = pc.files.Rename(name, kept)) {
      throw platform::ProgramStop{code, true, std::string(name)};
    }
    pc.runtime.Notice(std::string(name) + " was damaged: kept as " + kept +
                      ", the high-score lists of this game start empty");
    return;
  }
  // With all 999 names taken the program stops, and the damaged file stays under its own name.
  throw platform::ProgramStop{platform::kAccessDenied, true, std::string(name)};
}

}  // namespace

// The bytes are joined as unsigned numbers, so the top byte can reach the sign bit without a
// signed overflow. 10 27 00 00 in hexadecimal gives 10000.
int32_t ScoreRecord::Value() const {
  return static_cast<int32_t>(uint32_t{value_bytes[0]} | uint32_t{value_bytes[1]} << 8 |
                              uint32_t{value_bytes[2]} << 16 | uint32_t{value_bytes[3]} << 24);
}

void ScoreRecord::SetValue(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) value_bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// The view points into this record, so it must not outlive it.
std::string_view ScoreRecord::NameText() const {
  return {reinterpret_cast<const char*>(name.data()),
          std::min<size_t>(name_length, kScoreNameLength)};
}

void ScoreRecord::SetName(std::string_view text) {
  name.fill(' ');
  std::copy_n(text.begin(), std::min<size_t>(text.size(), kScoreNameLength), name.begin());
  // The length is 20 even for a short name, so NameText returns the padding too.
  name_length = kScoreNameLength;
}

std::string ScoreFileName(int game_mode) {
  return "hscore" + std::to_string(game_mode) + ".kry";
}

void EnsureScoreFile(platform::Pc& pc, platform::RecordFile& file, std::string_view name) {
  // The name is bound before the early return, so the caller can open the file in either case.
  file.Assign(name);
  if (pc.files.FindFirst(name, kAnyEntry) == 0) return;
  file.Rewrite(kScoreRecordSize);
  for (int number = 1; number <= kScoreRecords; ++number) {
    const ScoreRecord record = DefaultRecord(ListOfRecord(number));
    file.Write(&record);
  }
  file.Close();
}

void LoadScoreFile(platform::Pc& pc, platform::RecordFile& file, std::string_view name,
                   ScoreTable& table) {
  // The second round reads the new file and overwrites whatever the damaged one left in the table.
  for (int attempt = 1;; ++attempt) {
    file.Assign(name);
    file.Reset(kScoreRecordSize);
    const bool damaged = ReadScoreRecords(file, table);
    file.Close();
    if (!damaged) break;
    // A file just made afresh that still reads as damaged cannot be mended here.
    if (attempt > 1) throw platform::ProgramStop{platform::kDiskReadError, true, std::string(name)};
    KeepDamagedFile(pc, name);
    EnsureScoreFile(pc, file, name);
  }
  // Nothing is ranked here. The qualifying tests read slot 20 as the lowest entry, which relies on
  // the file holding each list best first.
  for (int k = 1; k <= kListEntries; ++k) {
    table.PointsOrder[k] = static_cast<uint8_t>(k);
    table.LengthOrder[k] = static_cast<uint8_t>(kListEntries + k);
  }
}

void RankPointsList(ScoreTable& table) {
  RankList(table, 1, table.PointsOrder);
}

void RankLengthList(ScoreTable& table) {
  RankList(table, kFirstLengthRecord, table.LengthOrder);
}

// The records in the table stay where they are, so after a write their numbers can differ from
// their places in the file until it is loaded again.
void WriteScoreLists(platform::RecordFile& file, const ScoreTable& table, bool points_changed,
                     bool length_changed) {
  if (points_changed) {
    file.Seek(0);
    for (int k = 1; k <= kListEntries; ++k) file.Write(&table.records[table.PointsOrder[k]]);
  }
  if (length_changed) {
    file.Seek(kListEntries);
    for (int k = 1; k <= kListEntries; ++k) file.Write(&table.records[table.LengthOrder[k]]);
  }
}

bool PointsQualify(const ScoreTable& table, int32_t points) {
  // An equal result does not enter, so 0 points never displace a default entry of 0.
  return points > table.records[table.PointsOrder[kListEntries]].Value();
}

bool LengthQualifies(const ScoreTable& table, uint16_t length) {
  return int32_t{length} > table.records[table.LengthOrder[kListEntries]].Value();
}

}  // namespace kroly
