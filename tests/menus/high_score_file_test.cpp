/*
 * Checks the high score file byte for byte in a temporary directory: creation, loading,
 * replacement of damaged files, ranking and write-back. Byte builders compose files of 26-byte
 * records, and the fixture loads them the way the tests need it, ensuring the file first and
 * reading it second. Record numbers and ranks count from 1, with 1 to 20 for points and 21 to 40
 * for lengths, while byte offsets count from 0. A write-back test changes a record in the table,
 * ranks that list, opens the file with Reset, calls WriteScoreLists and then closes it.
 */
#include "menus/high_score_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using kroly::ScoreRecord;
using kroly::ScoreTable;
using kroly_test::Fixture;

constexpr char kName[] = "hscore1.kry";

// A file that cannot be opened gives an empty vector, the same result as a file of zero bytes.
std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file record: name length, name bytes as given (not padded), value, list byte.
std::vector<uint8_t> RecordBytes(uint8_t name_length, const std::string& name, int32_t value,
                                 uint8_t list) {
  // Name bytes that are not given stay spaces. The length sits at byte 0, the name at 1 to 20, the
  // value at 21 to 24 and the list at 25; the limit of 20 in the loop keeps a long name off the
  // value.
  std::vector<uint8_t> bytes(26, ' ');
  bytes[0] = name_length;
  for (size_t i = 0; i < name.size() && i < 20; ++i) bytes[1 + i] = static_cast<uint8_t>(name[i]);
  // Unsigned, so that the shifts take plain bit patterns: -70000 is FFFEEE90 in hex and is stored
  // as 90 EE FE FF.
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes[21 + i] = static_cast<uint8_t>(bits >> (8 * i));
  bytes[25] = list;
  return bytes;
}

// 40 records, best first: points 400, 390, ... and lengths 200, 195, ...; `extra` more records
// after them.
std::vector<uint8_t> StoredFile(int extra = 0) {
  std::vector<uint8_t> file;
  for (int k = 0; k < 40 + extra; ++k) {
    const bool points = k < 20;
    // Points run from 400 down to 210, lengths from 200 down to 105. Extra records start at 7040,
    // above every ranked value, so one that slipped into a ranking would show at its top.
    const int32_t value = points ? 400 - 10 * k : k < 40 ? 200 - 5 * (k - 20) : 7000 + k;
    const std::string name = "PLAYER" + std::to_string(k + 1);
    const auto record = RecordBytes(20, name, value, points || k >= 40 ? 1 : 2);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

std::vector<uint8_t> DefaultFile() {
  std::vector<uint8_t> file;
  for (int k = 0; k < 40; ++k) {
    const auto record = RecordBytes(20, "", 0, k < 20 ? 1 : 2);
    file.insert(file.end(), record.begin(), record.end());
  }
  return file;
}

struct ScoreFileTest : testing::Test {
  // Relative names given to the game code and paths built here must meet in the same directory,
  // the fixture's own.
  fs::path Path(const std::string& name = kName) const { return f.dir.path() / name; }

  // Ensure comes first because it creates a missing file, which the load then reads.
  void Load(ScoreTable& table) {
    platform::RecordFile file(f.pc.files);
    kroly::EnsureScoreFile(f.pc, file, kName);
    kroly::LoadScoreFile(f.pc, file, kName, table);
  }

  Fixture f;
};

TEST_F(ScoreFileTest, MissingFileIsCreatedWithTwentyEmptyEntriesPerList) {
  ScoreTable table;
  Load(table);
  EXPECT_EQ(ReadAll(Path()), DefaultFile());
  // All values are 0 here, so ties leave each list in record order: rank 1 is record 1 for points
  // and record 21 for lengths.
  for (int k = 1; k <= 20; ++k) {
    EXPECT_EQ(table.PointsOrder[k], k);
    EXPECT_EQ(table.LengthOrder[k], 20 + k);
  }
  EXPECT_EQ(table.records[40].NameText(), std::string(20, ' '));
  EXPECT_EQ(table.records[40].list, 2);
  EXPECT_TRUE(f.pc.runtime.notices.empty());
  EXPECT_EQ(kroly::ScoreFileName(2), "hscore2.kry");
}

TEST_F(ScoreFileTest, StoredFileLoadsInFileOrderWithValuesLittleEndian) {
  auto bytes = StoredFile();
  // Replaces record 20, at offset 19 * 26 = 494. A negative value shows that the sign survives the
  // four bytes.
  const auto negative = RecordBytes(20, "LAST", -70000, 1);
  std::copy(negative.begin(), negative.end(), bytes.begin() + 19 * 26);
  kroly_test::WriteBytes(Path(), bytes);
  ScoreTable table;
  Load(table);
  EXPECT_EQ(table.records[1].Value(), 400);
  EXPECT_EQ(table.records[1].NameText(), "PLAYER1" + std::string(13, ' '));
  EXPECT_EQ(table.records[20].Value(), -70000);
  EXPECT_EQ(table.records[21].Value(), 200);
  EXPECT_EQ(ReadAll(Path()), bytes);  // loading writes nothing
}

TEST_F(ScoreFileTest, EnsureNeverTouchesAnExistingFileEvenADamagedOne) {
  const std::vector<uint8_t> damaged = {1, 2, 3};
  kroly_test::WriteBytes(Path(), damaged);
  platform::RecordFile file(f.pc.files);
  // Ensure is called without the load, since replacing a damaged file happens only in the full
  // Load sequence.
  kroly::EnsureScoreFile(f.pc, file, kName);
  EXPECT_EQ(ReadAll(Path()), damaged);
}

// Every kind of damage: the file is kept beside as NAME.bad, one line says so, and the lists
// start from the default file.
TEST_F(ScoreFileTest, DamagedFileIsKeptBesideAndReplacedByTheDefault) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Changes one list byte of an otherwise valid file. Record 7 has its list byte at 6 * 26 + 25 =
  // 181.
  auto wrong_list_at = [](int record, uint8_t list) {
    auto bytes = StoredFile();
    bytes[(record - 1) * 26 + 25] = list;
    return bytes;
  };
  // 41 records are 1066 bytes; cutting 3 leaves 40 valid records and 23 bytes of another, which
  // still counts as damage.
  auto odd = StoredFile(1);
  odd.resize(odd.size() - 3);
  auto short_file = StoredFile();
  short_file.resize(39 * 26);
  const std::vector<Case> cases = {
      {"record 7 in the length list", wrong_list_at(7, 2)},
      {"record 30 in the points list", wrong_list_at(30, 1)},
      {"a list byte of neither list", wrong_list_at(40, 0)},
      {"empty", {}},
      {"39 records", short_file},
      {"a partial record after the 40th", odd},
      {"a partial record only", std::vector<uint8_t>(25, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture. A kept copy from the case before would push the next one to
    // another name, and old notices would spoil the count of one.
    fs::remove(Path());
    fs::remove(Path("hscore1.kry.bad"));
    f.pc.runtime.notices.clear();
    kroly_test::WriteBytes(Path(), c.bytes);
    ScoreTable table;
    Load(table);
    EXPECT_EQ(ReadAll(Path()), DefaultFile());
    EXPECT_EQ(ReadAll(Path("hscore1.kry.bad")), c.bytes);
    ASSERT_EQ(f.pc.runtime.notices.size(), 1u);
    EXPECT_NE(f.pc.runtime.notices[0].find("hscore1.kry.bad"), std::string::npos);
    for (int r = 1; r <= 40; ++r) EXPECT_EQ(table.records[r].Value(), 0);
  }
}

TEST_F(ScoreFileTest, EarlierKeptCopiesAreNeverOverwritten) {
  kroly_test::WriteBytes(Path("hscore1.kry.bad"), {'a'});
  kroly_test::WriteBytes(Path("hscore1.kry.bad2"), {'b'});
  // A single byte is no valid score file, so the load has to keep it under the first free name,
  // after .bad and .bad2.
  kroly_test::WriteBytes(Path(), {'c'});
  ScoreTable table;
  Load(table);
  EXPECT_EQ(ReadAll(Path("hscore1.kry.bad")), std::vector<uint8_t>{'a'});
  EXPECT_EQ(ReadAll(Path("hscore1.kry.bad2")), std::vector<uint8_t>{'b'});
  EXPECT_EQ(ReadAll(Path("hscore1.kry.bad3")), std::vector<uint8_t>{'c'});
  EXPECT_EQ(ReadAll(Path()), DefaultFile());
}

TEST_F(ScoreFileTest, NameLengthAboveTwentyIsTakenAsTwenty) {
  auto bytes = StoredFile();
  bytes[0] = 255;
  // Byte 26 is the name length of record 2, so only the first three letters of PLAYER2 count.
  bytes[26] = 3;
  kroly_test::WriteBytes(Path(), bytes);
  ScoreTable table;
  Load(table);
  EXPECT_EQ(table.records[1].name_length, 20);
  EXPECT_EQ(table.records[1].NameText(), "PLAYER1" + std::string(13, ' '));
  EXPECT_EQ(table.records[2].NameText(), "PLA");
}

TEST_F(ScoreFileTest, RankingIsStableAndSigned) {
  ScoreTable table;
  // The last value is the lowest a 32-bit integer holds, written as a difference because
  // 2147483648 does not fit an int. Comparing by subtraction would overflow on it.
  const std::vector<int32_t> points = {5, 9, 12, 0, 12, -3, 7, 0, 0, 0,
                                       0, 0, 0,  0, 0,  0,  0, 0, 0, -2147483647 - 1};
  for (int r = 1; r <= 20; ++r) table.records[r].SetValue(points[r - 1]);
  // Only record 40 is above the rest, so it ranks first and records 21 to 39 follow in their own
  // order.
  for (int r = 21; r <= 40; ++r) table.records[r].SetValue(r == 40 ? 1 : -1);
  kroly::RankPointsList(table);
  kroly::RankLengthList(table);
  // 12 (3, 5), 9, 7, 5, the zeros by record number, then -3 and the lowest value.
  const std::vector<int> expected = {3,  5,  2,  7,  1,  4,  8,  9,  10, 11,
                                     12, 13, 14, 15, 16, 17, 18, 19, 6,  20};
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(table.PointsOrder[k], expected[k - 1]) << "rank " << k;
  EXPECT_EQ(table.LengthOrder[1], 40);
  for (int k = 2; k <= 20; ++k) EXPECT_EQ(table.LengthOrder[k], 19 + k) << "rank " << k;
}

// The lowest entry takes the new result, the list is ranked and written back in rank order; a
// list that did not change and the records past the 40th stay as they were.
TEST_F(ScoreFileTest, WriteBackStoresRankOrderAndKeepsRecordsPastTheFortieth) {
  const auto stored = StoredFile(5);
  kroly_test::WriteBytes(Path(), stored);
  ScoreTable table;
  Load(table);
  // Rank 20 is record 20 with 210 points. Its new value 395 belongs between 400 and 390, at rank
  // 2.
  ScoreRecord& lowest = table.records[table.PointsOrder[20]];
  lowest.SetValue(395);
  lowest.SetName("NEW");
  kroly::RankPointsList(table);
  platform::RecordFile file(f.pc.files);
  file.Assign(kName);
  file.Reset(kroly::kScoreRecordSize);
  // The flags name the changed lists, here points only, so the length records must come back
  // untouched.
  kroly::WriteScoreLists(file, table, true, false);
  file.Close();

  auto expected = stored;
  const auto added = RecordBytes(20, "NEW", 395, 1);
  // Records 2 to 19 move down one place; the old 20th is gone.
  std::copy(stored.begin() + 26, stored.begin() + 19 * 26, expected.begin() + 2 * 26);
  // Rank 2 starts at byte 26.
  std::copy(added.begin(), added.end(), expected.begin() + 26);
  EXPECT_EQ(ReadAll(Path()), expected);
}

TEST_F(ScoreFileTest, WriteBackCutShortLeavesTheOldFileWhole) {
  const auto stored = StoredFile(2);
  kroly_test::WriteBytes(Path(), stored);
  ScoreTable table;
  Load(table);
  // Record 40 rises from 105 to 999 and so to the top of its list, which makes the new content
  // differ from the stored file.
  table.records[table.LengthOrder[20]].SetValue(999);
  kroly::RankLengthList(table);
  platform::RecordFile file(f.pc.files);
  file.Assign(kName);
  file.Reset(kroly::kScoreRecordSize);
  kroly::WriteScoreLists(file, table, false, true);
  // Set after WriteScoreLists, so the failure strikes in Close, the only call StopOf watches here.
  f.pc.files.fail_write_after = 600;  // the disk fills up, or the machine goes off, midway
  const auto stop = kroly_test::StopOf([&] { file.Close(); });
  EXPECT_EQ(stop.exit_code, platform::kDiskWriteError);
  EXPECT_EQ(stop.file, kName);
  EXPECT_EQ(ReadAll(Path()), stored);
  // The failed write must not leave a temporary file beside the old one either.
  for (const auto& entry : fs::directory_iterator(f.dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".new"), std::string::npos)
        << entry.path().filename();
  }
}

TEST_F(ScoreFileTest, ReadOnlyFileStopsWithAccessDeniedNamingTheFile) {
  // The content is valid, so the stop comes from the missing write permission alone, although
  // loading would change nothing.
  kroly_test::WriteBytes(Path(), StoredFile());
  fs::permissions(Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ScoreTable table;
  const auto stop = kroly_test::StopOf([&] { Load(table); });
  EXPECT_TRUE(stop.runtime_error);
  EXPECT_EQ(stop.exit_code, platform::kAccessDenied);
  EXPECT_EQ(stop.file, kName);
}

}  // namespace
