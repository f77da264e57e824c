// The help viewer's text over arbitrary file contents: what it keeps must fit its store, and
// paging over it must keep the window inside the text whatever keys come.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "menus/help_viewer.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const kroly_fuzz::ScratchDir dir("help");
  kroly_fuzz::ByteReader in{data, size};
  uint8_t keys[8];
  for (uint8_t& key : keys) key = in.Take();
  kroly_fuzz::WriteBytes(dir.path() / "howplay1.kry", in.data, in.size);
  platform::FileSystem fs(dir.path(), dir.path());
  kroly::HelpText text;
  if (kroly::ReadHelpText(fs, "howplay1.kry", text) != 0) std::abort();
  if (text.count < 0 || text.count > kroly::kHelpLinesKept) std::abort();
  for (int n = 1; n <= text.count; ++n)
    if (text.lines[n].size() > kroly::kHelpLineChars) std::abort();
  const int last_top = std::max(1, text.count - (kroly::kHelpWindowLines - 1));
  int top = 1;
  for (int round = 0; round < 4; ++round) {
    for (const uint8_t key : keys) {
      top = kroly::ScrolledTop(top, text.count, key);
      if (top < 1 || top > last_top) std::abort();
    }
  }
  return 0;
}
