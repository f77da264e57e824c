// Record and text files over arbitrary contents. The first input bytes choose the record size
// and the line length kept; the rest is the file. Run-time errors stop the program, which is
// an accepted end; anything else must hold to the record and line promises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/files.h"
#include "platform/runtime.h"

namespace {

void ReadRecords(platform::FileSystem& fs, size_t record_size, int64_t seek_to) {
  platform::RecordFile file(fs);
  file.Assign("records.dat");
  if (file.TryReset(record_size, platform::OpenMode::Read) != 0) return;
  const int64_t count = file.FileSize();
  std::vector<uint8_t> record(std::max<size_t>(record_size, 1));  // size 0 reads as 1
  int64_t read = 0;
  while (!file.Eof()) {
    file.Read(record.data());  // a partial record at the end stops the program
    if (++read > count) std::abort();
  }
  file.Seek(seek_to);
  if (seek_to < count) file.Read(record.data());
  file.Close();
}

void ReadLines(platform::FileSystem& fs, size_t max_chars) {
  platform::TextFile file(fs);
  file.Assign("records.dat");
  if (file.TryReset() != 0) return;
  while (!file.Eof())
    if (file.ReadLn(max_chars).size() > max_chars) std::abort();
  file.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kroly_fuzz::ScratchDir dir("files");
  kroly_fuzz::ByteReader in{data, size};
  const size_t record_size = static_cast<size_t>(in.Take()) << 8 | in.Take();
  const int64_t seek_to = in.Take();
  const size_t max_chars = in.Take();
  kroly_fuzz::WriteBytes(dir.path() / "records.dat", in.data, in.size);
  platform::FileSystem fs(dir.path(), dir.path());
  try {
    ReadRecords(fs, record_size, seek_to);
  } catch (const platform::ProgramStop& stop) {
    if (!stop.runtime_error || stop.exit_code == 0) std::abort();
  }
  ReadLines(fs, max_chars);
  return 0;
}
