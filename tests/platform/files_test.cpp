/*
 * Checks record files, text files and the directory rules beneath them against real files in a
 * temporary directory. Each test gets an empty game directory and an empty data directory,
 * prepares raw bytes there, works through RecordFile, TextFile or FileSystem, and compares the
 * bytes on disk afterwards. Reading may fall back to the data directory, while changes land in the
 * game directory and only when Close succeeds. Errors arrive in two ways: the Try calls return a
 * number, the others throw ProgramStop, which StopCode turns back into a number.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Files in these tests are counted in records of this many bytes: 8 bytes are two records, and 6
// bytes are one record and a partial one.
constexpr size_t kRecord = 4;
using Record = std::array<uint8_t, kRecord>;

// Four equal bytes make a record easy to spot in the raw file: value 7 shows up as "\7\7\7\7".
Record MakeRecord(uint8_t value) {
  return {value, value, value, value};
}

// Binary mode keeps line ends and zero bytes as they are. A file that cannot be opened gives an
// empty string, so a test that cares about existence asks for it separately.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the file or replaces all of it. The temporary stream is closed when the statement ends,
// so the bytes can be read back at once.
void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The error number with which `operation` stops the program, or 0 when it returns.
int StopCode(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const ProgramStop& stop) {
    // A stop must be marked as a runtime error as well as carry the right number. EXPECT lets the
    // number be returned even when the mark is missing, so both faults are reported.
    EXPECT_TRUE(stop.runtime_error);
    return stop.exit_code;
  }
  return 0;
}

class FilesTest : public testing::Test {
 protected:
  // The process id and the test's name make the root unique, so tests can run in parallel
  // processes. Members are built in declaration order: the paths first, then `files_` from them.
  // The directories themselves appear only in the body, after anything left under the same name
  // has been removed.
  FilesTest()
      : root_(fs::temp_directory_path() /
              ("kroly-files-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name())),
        game_(root_ / "game"),
        data_(root_ / "data"),
        files_(game_, data_) {
    fs::remove_all(root_);
    fs::create_directories(game_);
    fs::create_directories(data_);
  }
  ~FilesTest() override {
    // The error_code overloads keep the destructor from throwing. The owner's rights on the game
    // directory come back first, because without write permission there its entries could not be
    // deleted.
    std::error_code ec;
    fs::permissions(game_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  // The iterator gives no particular order, so the tests compare this list only where a single
  // entry is expected. An extra temporary file would make it longer.
  std::vector<std::string> GameDirEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(game_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // `files_` is constructed from the two directories and therefore has to be declared after them.
  fs::path root_, game_, data_;
  FileSystem files_;
};

TEST_F(FilesTest, NamesThatCouldLeaveTheDirectoryAreRefused) {
  // The file really exists, so a name that reached it would open or erase it rather than fail as
  // missing.
  WriteBytes(root_ / "outside", "x");
  // The list covers the empty name, the two special directory names, both kinds of slash and an
  // absolute path. Even "data/x", which does not climb upwards, is refused because it contains a
  // separator.
  for (const char* name : {"", ".", "..", "../outside", "data/x", "..\\outside", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    fs::path path;
    EXPECT_EQ(files_.Resolve(name, true, path), kPathNotFound);
    RecordFile file(files_);
    // Assign takes the name without complaint; the refusal comes from the operation that would use
    // it.
    file.Assign(name);
    EXPECT_EQ(file.TryReset(1, OpenMode::Read), kPathNotFound);
    EXPECT_EQ(StopCode([&] { file.Rewrite(1); }), kPathNotFound);
    EXPECT_EQ(StopCode([&] { file.Erase(); }), kPathNotFound);
    TextFile text(files_);
    text.Assign(name);
    EXPECT_EQ(text.TryReset(), kPathNotFound);
  }
  EXPECT_TRUE(fs::exists(root_ / "outside"));
  fs::path path;
  EXPECT_EQ(files_.Resolve("..x", true, path), 0);  // only whole "." and ".." are special
}

// The steps build on each other. "b" exists, so the first rename is denied and "a" survives; the
// second moves "a" to "c"; the third then finds no "a". The last one has a valid source, so its
// error can come only from the target name.
TEST_F(FilesTest, RenameNeverReplacesAFile) {
  WriteBytes(game_ / "a", "old");
  WriteBytes(game_ / "b", "kept");
  EXPECT_EQ(files_.Rename("a", "b"), kAccessDenied);
  EXPECT_EQ(ReadBytes(game_ / "b"), "kept");
  EXPECT_EQ(files_.Rename("a", "c"), 0);
  EXPECT_EQ(ReadBytes(game_ / "c"), "old");
  EXPECT_FALSE(fs::exists(game_ / "a"));
  EXPECT_EQ(files_.Rename("a", "d"), kFileNotFound);
  EXPECT_EQ(files_.Rename("c", "../d"), kPathNotFound);
}

TEST_F(FilesTest, ReadingFallsBackToDataDirButWritingStaysInGameDir) {
  // The explicit length 8 is the size of two records, which FileSize reports below.
  WriteBytes(data_ / "tiles.ld", std::string("\1\1\1\1\2\2\2\2", 8));
  RecordFile file(files_);
  file.Assign("tiles.ld");
  file.Reset(kRecord, OpenMode::ReadWrite);
  EXPECT_EQ(file.FileSize(), 2);
  Record r{};
  file.Read(r.data());
  EXPECT_EQ(r, MakeRecord(1));
  Record changed = MakeRecord(7);
  // Reading record 0 moved the position to record 1, so this write replaces the second half:
  // 1,1,1,1,2,2,2,2 becomes 1,1,1,1,7,7,7,7.
  file.Write(changed.data());
  // Closing puts the complete changed file into the game directory, including the record that was
  // only read from the data directory.
  file.Close();
  EXPECT_EQ(ReadBytes(game_ / "tiles.ld"), std::string("\1\1\1\1\7\7\7\7", 8));
  EXPECT_EQ(ReadBytes(data_ / "tiles.ld"), std::string("\1\1\1\1\2\2\2\2", 8));

  // The game directory's copy now wins; a fresh file and an erase never touch the data dir.
  WriteBytes(data_ / "score.kry", "keep");
  file.Assign("score.kry");
  // Erase does not fall back: a file that exists only in the data directory counts as missing.
  EXPECT_EQ(StopCode([&] { file.Erase(); }), kFileNotFound);
  file.Rewrite(kRecord);
  file.Write(changed.data());
  file.Close();
  EXPECT_EQ(ReadBytes(data_ / "score.kry"), "keep");
  EXPECT_EQ(ReadBytes(game_ / "score.kry"), std::string("\7\7\7\7", 4));
  file.Erase();
  EXPECT_EQ(ReadBytes(data_ / "score.kry"), "keep");
  EXPECT_FALSE(fs::exists(game_ / "score.kry"));
}

TEST_F(FilesTest, FindFirstMatchesExactNameAndCountsDirectoriesOnlyWhenAsked) {
  WriteBytes(game_ / "hscore1.kry", "x");
  fs::create_directory(game_ / "hscore2.kry");
  WriteBytes(data_ / "howplay1.kry", "x");
  struct Case {
    const char* name;
    uint8_t attributes;
    int expected;
  };
  // Result 0 means found and 18 means no match. The directory hscore2.kry is found with 0x3F but
  // not with 0x27; these masks differ in the bits 0x10 and 0x08. Upper case and a shortened name
  // do not match, and howplay1.kry shows that this search, unlike opening for reading, leaves the
  // data directory out.
  for (const Case& c : std::vector<Case>{{"hscore1.kry", 0x00, 0},
                                         {"hscore1.kry", 0x3F, 0},
                                         {"HSCORE1.KRY", 0x3F, 18},
                                         {"hscore1.kr", 0x3F, 18},
                                         {"hscore2.kry", 0x3F, 0},
                                         {"hscore2.kry", 0x27, 18},
                                         {"howplay1.kry", 0x3F, 18},
                                         {"missing.kry", 0x3F, 18},
                                         {"..", 0x3F, 18}}) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.attributes));
    EXPECT_EQ(files_.FindFirst(c.name, c.attributes), c.expected);
  }
}

TEST_F(FilesTest, RecordsRoundTripWithSeekAndFileSize) {
  RecordFile file(files_);
  file.Assign("scores.kry");
  file.Rewrite(kRecord);
  for (uint8_t v : {1, 2, 3}) {
    Record r = MakeRecord(v);
    file.Write(r.data());
  }
  file.Close();
  // Three records of 4 bytes; the size is checked after Close because that is when the file is
  // written.
  EXPECT_EQ(fs::file_size(game_ / "scores.kry"), 12u);

  file.Reset(kRecord);
  EXPECT_EQ(file.FileSize(), 3);
  Record r = MakeRecord(9);
  // Positions count records from 0, so this is byte 4, and the write replaces the record holding
  // 2.
  file.Seek(1);
  file.Write(r.data());
  // The file has records 0 to 2. Writing at 4 leaves record 3 as the gap and makes the file 5
  // records, or 20 bytes, long.
  file.Seek(4);  // past the end: the gap is filled with zeros
  file.Write(r.data());
  file.Close();
  EXPECT_EQ(ReadBytes(game_ / "scores.kry"),
            std::string("\1\1\1\1\x9\x9\x9\x9\3\3\3\3\0\0\0\0\x9\x9\x9\x9", 20));

  file.Reset(kRecord, OpenMode::Read);
  std::vector<uint8_t> firsts;
  while (!file.Eof()) {
    file.Read(r.data());
    firsts.push_back(r[0]);
  }
  // One value per record: the untouched 1 and 3, the two written 9s and the 0 from the gap.
  EXPECT_EQ(firsts, (std::vector<uint8_t>{1, 9, 3, 0, 9}));
  file.Close();  // unchanged: nothing is written
}

TEST_F(FilesTest, FailingOperationsStopWithTheirErrorNumbers) {
  WriteBytes(game_ / "six.dat", "abcdef");  // one whole record of 4 and a partial one
  // All cases share this one object and run in the order of the table, so each starts in the state
  // the case before it left. Moving or removing one can change what the later ones test.
  RecordFile file(files_);
  Record r{};
  struct Case {
    const char* name;
    std::function<void()> operation;
    int expected;
  };
  const std::vector<Case> cases = {
      {"reset before assign", [&] { file.Reset(kRecord); }, kFileNotAssigned},
      {"reset missing file",
       [&] {
         // The failed Reset leaves the file closed, and so does the one on a directory; the
         // "closed" cases below depend on that.
         file.Assign("none.dat");
         file.Reset(kRecord, OpenMode::Read);
       },
       kFileNotFound},
      {"reset a directory",
       [&] {
         fs::create_directory(game_ / "dir.dat");
         file.Assign("dir.dat");
         file.Reset(kRecord, OpenMode::Read);
       },
       kAccessDenied},
      {"read closed", [&] { file.Read(r.data()); }, kFileNotOpen},
      {"write closed", [&] { file.Write(r.data()); }, kFileNotOpen},
      {"seek closed", [&] { file.Seek(0); }, kFileNotOpen},
      {"size closed", [&] { file.FileSize(); }, kFileNotOpen},
      {"eof closed", [&] { file.Eof(); }, kFileNotOpen},
      {"close closed", [&] { file.Close(); }, kFileNotOpen},
      {"erase missing",
       [&] {
         file.Assign("none.dat");
         file.Erase();
       },
       kFileNotFound},
      {"write read-only",
       [&] {
         // From here on the file stays open for reading, and the remaining cases work on it.
         file.Assign("six.dat");
         file.Reset(kRecord, OpenMode::Read);
         file.Write(r.data());
       },
       kFileNotOpenForOutput},
      {"seek past end is fine", [&] { file.Seek(5); }, 0},
      {"read past end", [&] { file.Read(r.data()); }, kDiskReadError},
      {"read partial record",
       [&] {
         // Goes back from position 5, which the seek case set. After one full record the position
         // is 1, with bytes 4 and 5 left: that is not yet the end, but too little for a record.
         file.Seek(0);
         file.Read(r.data());
         EXPECT_FALSE(file.Eof());  // two bytes are left
         file.Read(r.data());
       },
       kDiskReadError},
      {"erase open", [&] { file.Erase(); }, kFileNotOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StopCode(c.operation), c.expected);
  }
  // The failures have not closed the file. Its size counts whole records only, 6 / 4 = 1.
  EXPECT_EQ(file.FileSize(), 1);
  file.Close();
  EXPECT_EQ(ReadBytes(game_ / "six.dat"), "abcdef");
}

TEST_F(FilesTest, ReadOnlyFileOpensForReadingOnly) {
  WriteBytes(game_ / "locked.kry", "abcd");
  // Read permission without write permission. This test has no separate branch for the superuser,
  // so the same refusals are expected there too.
  fs::permissions(game_ / "locked.kry", fs::perms::owner_read | fs::perms::group_read);
  RecordFile file(files_);
  file.Assign("locked.kry");
  EXPECT_EQ(file.TryReset(kRecord, OpenMode::ReadWrite), kAccessDenied);
  // A failed opening leaves the object closed, so the next attempt needs no Close in between.
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(StopCode([&] { file.Reset(kRecord); }), kAccessDenied);
  // Rewrite reports the missing permission at once instead of waiting for Close.
  EXPECT_EQ(StopCode([&] { file.Rewrite(kRecord); }), kAccessDenied);
  EXPECT_EQ(file.TryReset(kRecord, OpenMode::Read), 0);
  file.Close();
  EXPECT_EQ(ReadBytes(game_ / "locked.kry"), "abcd");
}

TEST_F(FilesTest, UnreadableFileIsDenied) {
  WriteBytes(game_ / "secret.kry", "abcd");
  WriteBytes(game_ / "open.kry", "abcd");
  fs::permissions(game_ / "secret.kry", fs::perms::none);
  // The file beside it shows that the directory itself can be read.
  const auto denied_only_the_secret = [&] {
    RecordFile open(files_);
    open.Assign("open.kry");
    RecordFile secret(files_);
    secret.Assign("secret.kry");
    return open.TryReset(kRecord, OpenMode::Read) == 0 &&
           secret.TryReset(kRecord, OpenMode::Read) == kAccessDenied;
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(denied_only_the_secret());
    return;
  }
  // The superuser reads every file: the check runs in a child that has become nobody.
  for (const fs::path& dir : {root_, game_}) {
    // Once it has become another user, the child needs read and search permission on both levels
    // to reach the files; which permissions they were created with depends on the umask.
    fs::permissions(dir, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  }
  // The group is changed first, since after setuid the process would no longer have the right to
  // do so. Exit code 2 means that the change of user failed, 1 that the check failed. _Exit ends
  // the child without running the fixture's destructor, which would delete the directories the
  // parent still uses.
  EXPECT_EXIT(
      {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(2);
        std::_Exit(denied_only_the_secret() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(FilesTest, CrashDuringWriteBackLeavesTheOldFileWhole) {
  const std::string old_contents("\1\1\1\1\2\2\2\2", 8);
  // The write-back is 8 bytes long, so it fails before the first byte, inside the second record,
  // and after the last byte.
  for (size_t fail_after : {size_t{0}, size_t{5}, size_t{8}}) {
    SCOPED_TRACE(fail_after);
    WriteBytes(game_ / "hscore1.kry", old_contents);
    RecordFile file(files_);
    file.Assign("hscore1.kry");
    file.Reset(kRecord);
    Record r = MakeRecord(9);
    // Together the two writes change every byte, so any part of the new contents reaching the old
    // file would show.
    file.Write(r.data());
    file.Write(r.data());
    // Set just before Close, which is the call that reports the failure; the writes above succeed.
    files_.fail_write_after = fail_after;
    EXPECT_EQ(StopCode([&] { file.Close(); }), kDiskWriteError);
    // Close gives up the file even when it fails, so the changes are lost and the object can be
    // used again.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadBytes(game_ / "hscore1.kry"), old_contents);
    EXPECT_EQ(GameDirEntries(), std::vector<std::string>{"hscore1.kry"});  // no temp file left
  }
  // The failure was for one write-back only.
  RecordFile file(files_);
  file.Assign("hscore1.kry");
  file.Reset(kRecord);
  Record r = MakeRecord(9);
  file.Write(r.data());
  file.Close();
  // Only the first record was written this time; the second keeps its old 2s.
  EXPECT_EQ(ReadBytes(game_ / "hscore1.kry"), std::string("\x9\x9\x9\x9\2\2\2\2", 8));
}

TEST_F(FilesTest, WriteFileAtomicallyReplacesAndKeepsPermissions) {
  fs::path path = game_ / "a.kry";
  EXPECT_EQ(WriteFileAtomically(path, {1, 2, 3}), 0);
  EXPECT_EQ(ReadBytes(path), "\1\2\3");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Replacing three bytes by one shows that nothing of the longer old file remains behind the new
  // contents.
  EXPECT_EQ(WriteFileAtomically(path, {4}), 0);
  EXPECT_EQ(ReadBytes(path), "\4");
  // The replaced file keeps the mode set above, including group read and no access for others.
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // A missing directory is reported as a write error and is not created.
  EXPECT_EQ(WriteFileAtomically(game_ / "no-such-dir" / "a.kry", {1}), kDiskWriteError);
  // Neither the successful replacements nor the failed one leave a temporary file behind.
  EXPECT_EQ(GameDirEntries(), std::vector<std::string>{"a.kry"});
}

// Each block ends without Close, as when ProgramStop unwinds the stack. The destructor must then
// drop the changes: a modified record, a rewrite of an existing file and a rewrite of a new one.
// So even Rewrite may not empty or create the file on disk before Close.
TEST_F(FilesTest, ProgramStoppedWithFileOpenLosesItsChanges) {
  WriteBytes(game_ / "hscore1.kry", "abcd");
  {
    RecordFile file(files_);
    file.Assign("hscore1.kry");
    file.Reset(kRecord);
    Record r = MakeRecord(9);
    file.Write(r.data());
  }
  {
    RecordFile file(files_);
    file.Assign("hscore1.kry");
    file.Rewrite(kRecord);
  }
  {
    RecordFile file(files_);
    file.Assign("new.kry");
    file.Rewrite(kRecord);
  }
  EXPECT_EQ(ReadBytes(game_ / "hscore1.kry"), "abcd");
  EXPECT_FALSE(fs::exists(game_ / "new.kry"));
}

TEST_F(FilesTest, TextLinesEndAtAnyLineEndAndAreCut) {
  struct Case {
    const char* name;
    std::string contents;
    size_t max_chars;
    std::vector<std::string> lines;
  };
  // A carriage return with a line feed is one line end, and either alone is one too: "\n\r\n\nx"
  // holds three empty lines and then "x". A line longer than the limit loses its rest, so
  // "abcdefgh" cut at 4 gives "abcd" and the next read starts at "ijk". Code 0x1A ends the text
  // whatever follows.
  const std::vector<Case> cases = {
      {"line ends", "a\nbb\r\ncc c\rd\n", 255, {"a", "bb", "cc c", "d"}},
      {"no final line end", "one\ntwo", 255, {"one", "two"}},
      {"empty lines", "\n\r\n\nx", 255, {"", "", "", "x"}},
      {"cut at max", "abcdefgh\nijk\r\nlmnopq", 4, {"abcd", "ijk", "lmno"}},
      {"ctrl-z ends the text", "a\r\nb\r\n\x1A\r\ngarbage", 255, {"a", "b"}},
      {"empty file", "", 255, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written to the data directory only, so each case also goes through the fallback for text
    // files.
    WriteBytes(data_ / "howplay1.kry", c.contents);
    TextFile text(files_);
    text.Assign("howplay1.kry");
    ASSERT_EQ(text.TryReset(), 0);
    std::vector<std::string> lines;
    while (!text.Eof()) lines.push_back(text.ReadLn(c.max_chars));
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(text.ReadLn(), "");  // reading on at the end gives empty lines
    text.Close();
  }
}

TEST_F(FilesTest, TextFileErrors) {
  TextFile text(files_);
  // Nothing has been assigned yet, which is a different error from the missing file two lines
  // further on.
  EXPECT_EQ(text.TryReset(), kFileNotAssigned);
  text.Assign("howplay2.kry");
  EXPECT_EQ(text.TryReset(), kFileNotFound);
  // The failed TryReset has left the text closed, so these calls stop the program; only TryReset
  // returns its error.
  EXPECT_EQ(StopCode([&] { text.ReadLn(); }), kFileNotOpen);
  EXPECT_EQ(StopCode([&] { text.Eof(); }), kFileNotOpen);
  EXPECT_EQ(StopCode([&] { text.Close(); }), kFileNotOpen);
}

// Whatever lies under a game file's name, opening it neither hangs nor reads more than asked.
TEST_F(FilesTest, OnlyRegularFilesOpenAndOnlyWhatIsAskedIsRead) {
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(::mkfifo((game_ / "fifo.dat").c_str(), 0644), 0);
  // The link leads to a device that delivers zeros without end, so reading until the end would
  // never finish.
  fs::create_symlink("/dev/zero", game_ / "zero.dat");
  // A file of a GiB with nothing on the disk: reading it whole would take that much memory.
  {
    std::ofstream out(game_ / "huge.dat", std::ios::binary);
    out << "abcdefgh";
    // 2 << 20 is 2 MiB, well behind the first MiB, to which text reading is limited.
    out.seekp(2 << 20);
    out << "\nbehind\n";
    out.close();
    fs::resize_file(game_ / "huge.dat", uint64_t{1} << 30);
  }
  struct Case {
    const char* name;
    OpenMode mode;
    int code;
  };
  // The size matters only for ReadWrite, which refuses the huge file with a read error; opened for
  // reading alone, the same file is accepted.
  for (const Case& c : {Case{"fifo.dat", OpenMode::Read, kFileNotFound},
                        Case{"zero.dat", OpenMode::Read, kFileNotFound},
                        Case{"zero.dat", OpenMode::ReadWrite, kFileNotFound},
                        Case{"huge.dat", OpenMode::ReadWrite, kDiskReadError},
                        Case{"huge.dat", OpenMode::Read, 0}}) {
    RecordFile file(files_);
    file.Assign(c.name);
    EXPECT_EQ(file.TryReset(kRecord, c.mode), c.code) << c.name;
  }
  for (const char* name : {"fifo.dat", "zero.dat"}) {
    EXPECT_EQ(files_.FindFirst(name, 0), 18) << name;
    TextFile text(files_);
    text.Assign(name);
    EXPECT_EQ(text.TryReset(), kFileNotFound) << name;
  }

  RecordFile huge(files_);
  huge.Assign("huge.dat");
  huge.Reset(kRecord, OpenMode::Read);
  // 2^30 bytes in records of 4 are 268435456 records, known without reading them.
  EXPECT_EQ(huge.FileSize(), (int64_t{1} << 30) / 4);
  Record r{};
  // Record 1 begins at byte 4, which is the "e" of "abcdefgh".
  huge.Seek(1);
  huge.Read(r.data());
  EXPECT_EQ(r, (Record{'e', 'f', 'g', 'h'}));
  huge.Close();

  TextFile text(files_);
  text.Assign("huge.dat");
  ASSERT_EQ(text.TryReset(), 0);
  // The ninth character is the first zero byte of the hole. The length 9 is given because a plain
  // C string would end before it.
  EXPECT_EQ(text.ReadLn().substr(0, 9), std::string("abcdefgh\0", 9));
  // Starts at 1 for the line just read. The first MiB holds no line end, so that line uses it up
  // and the loop should not run.
  size_t lines = 1;
  while (!text.Eof()) text.ReadLn(), ++lines;
  EXPECT_EQ(lines, 1u) << "only the first MiB is read, not the line behind it";
  text.Close();
}

}  // namespace
}  // namespace platform
