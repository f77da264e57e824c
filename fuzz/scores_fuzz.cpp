// The high-score file loader on arbitrary file contents. Whatever the file holds, loading ends
// with a table to show: a damaged file is put aside whole and replaced by the default one. The
// lists are then ranked, drawn and written back, and the written file must load again as it is.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/game.h"
#include "fuzz/fuzz_support.h"
#include "hosts/headless/headless_host.h"
#include "menus/high_score_file.h"
#include "menus/high_score_screen.h"
#include "platform/pc.h"

namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields an empty vector, just as an empty file does.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Aborts in every build, unlike assert, which NDEBUG removes; the fuzzer reports the abort as a
// crash.
void Check(bool holds) {
  if (!holds) std::abort();
}

// Sorting a copy turns the test for a permutation into a comparison with first, first + 1 and so
// on. With first = 1, a list holding 2 twice and no 3 fails at k = 2, where 3 is expected.
template <typename Order>
void CheckOrder(const Order& order, int first) {
  std::vector<int> seen;
  for (uint8_t r : order) seen.push_back(r);
  std::sort(seen.begin(), seen.end());
  for (int k = 0; k < kroly::kListEntries; ++k) Check(seen[k] == first + k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kroly_fuzz::ScratchDir dir("scores");
  constexpr char kName[] = "hscore1.kry";
  // The directory outlives one input, so a file set aside for the previous one must go before it
  // can be mistaken for this one's.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    std::filesystem::remove(entry.path());
  kroly_fuzz::WriteBytes(dir.path() / kName, data, size);
  const std::vector<uint8_t> original(data, data + size);

  hosts::HeadlessHost host({}, platform::UnitsFromMs(1000));
  platform::MachineConfig config;
  config.mouse = false;
  config.game_dir = dir.path();
  config.data_dir = dir.path();
  platform::Pc pc(config, host);
  kroly::Game game(pc);
  kroly::StartGraphics(game.pc);

  kroly::ScoreTable table;
  platform::RecordFile file(pc.files);
  kroly::EnsureScoreFile(pc, file, kName);
  kroly::LoadScoreFile(pc, file, kName, table);
  const bool repaired = !pc.runtime.notices.empty();
  Check(pc.runtime.notices.size() <= 1);
  if (repaired) Check(ReadAll(dir.path() / "hscore1.kry.bad") == original);
  Check(ReadAll(dir.path() / kName).size() >= kroly::kScoreRecords * kroly::kScoreRecordSize);
  for (const kroly::ScoreRecord& record : table.records) Check(record.NameText().size() <= 20);

  kroly::RankPointsList(table);
  kroly::RankLengthList(table);
  CheckOrder(table.PointsOrder, 1);
  CheckOrder(table.LengthOrder, kroly::kListEntries + 1);
  kroly::EnterAndShowScores(game, table, file, 0, 0, false, kName);

  file.Assign(kName);
  file.Reset(kroly::kScoreRecordSize);
  kroly::WriteScoreLists(file, table, true, true);
  // Closed before ReadAll opens the same path on its own, so that the comparison sees the finished
  // file.
  file.Close();
  const std::vector<uint8_t> written = ReadAll(dir.path() / kName);
  kroly::LoadScoreFile(pc, file, kName, table);
  // Notices of the first load are still counted: a repaired input stays at 1, an untouched one at
  // 0, and a second repair would raise either.
  Check(pc.runtime.notices.size() == (repaired ? 1u : 0u));
  Check(ReadAll(dir.path() / kName) == written);
  return 0;
}
