// Files of the game directory: files of fixed-size records, text files read line by line, and
// the directory search. Failures carry the run-time I/O error numbers; record file operations
// stop the program with them, as the game expects. A file opened for writing is written back
// atomically on close (temporary file, flush, rename), so a crash leaves the old file whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class OpenMode { Read, ReadWrite };

class FileSystem {
 public:
  // Files live in `game_dir`; a file opened for reading that is missing there is looked up in
  // `data_dir` (the installed assets). Files are only ever written in `game_dir`.
  FileSystem(std::filesystem::path game_dir, std::filesystem::path data_dir);

  // The path a game file name stands for, or an error number for a name that is not a plain
  // file name (a directory part or "..": the game only ever names files in its directory).
  int Resolve(std::string_view name, bool for_reading, std::filesystem::path& path) const;

  // Directory search in the game directory by exact name and attribute mask: 0 when found, 18
  // (no more files) otherwise. Of the attributes only the directory bit (10h) matters here:
  // without it a directory of that name is not found.
  int FindFirst(std::string_view name, uint8_t attributes) const;

  // Renames a file of the game directory: 0, or an error number (2 when `from` is missing, 5
  // when `to` exists already, since a rename never replaces a file, or cannot be made).
  int Rename(std::string_view from, std::string_view to) const;

  const std::filesystem::path& game_dir() const { return game_dir_; }

  // Tests: make the next write-back fail after this many bytes, as a full disk or a crash would.
  std::optional<size_t> fail_write_after;

 private:
  std::filesystem::path game_dir_;
  std::filesystem::path data_dir_;
};

// A file of fixed-size records. Only regular files open. A file opened for reading is read a
// record at a time, so that nothing behind the records asked for is ever read; one opened for
// reading and writing is held in memory while it is open (up to 16 MiB) and written back only
// into the game directory, wherever FileSystem::Resolve found it. Eof is true when no byte is
// left at the position, so a partial record at the end is still read, and fails.
class RecordFile {
 public:
  explicit RecordFile(FileSystem& fs) : fs_(fs) {}
  // Drops an open file's changes without writing: a program stopped with a file open loses
  // them, as it did on the original machine, and the file on disk stays as it was.
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void Assign(std::string_view name);
  void Reset(size_t record_size, OpenMode mode = OpenMode::ReadWrite);
  // Creates or truncates the file; the disk sees the new contents only at Close.
  void Rewrite(size_t record_size);
  void Seek(int64_t record);
  void Read(void* record);
  void Write(const void* record);
  int64_t FileSize() const;  // in records
  bool Eof() const;
  void Close();
  void Erase();
  bool IsOpen() const { return open_; }

  // The same operations returning the error number instead of stopping the program.
  int TryReset(size_t record_size, OpenMode mode = OpenMode::ReadWrite);

 private:
  void Check(int code) const;  // stops the program on a non-zero code, naming the file
  int WriteBack();
  void CloseSource();
  uint64_t Bytes() const;

  FileSystem& fs_;
  std::string name_;
  bool assigned_ = false;
  bool open_ = false;
  bool writable_ = false;
  bool dirty_ = false;
  size_t record_size_ = 0;
  int64_t position_ = 0;  // in records
  std::vector<uint8_t> data_;
  int source_fd_ = -1;  // a file opened for reading only
  uint64_t source_size_ = 0;
  std::filesystem::path path_;  // where a write-back goes
};

// A text file read line by line. Lines end at LF, CR LF or CR; a Ctrl-Z ends the text, as it
// did for files written on the original machine. Only regular files open, and only their first
// MiB is read.
class TextFile {
 public:
  explicit TextFile(FileSystem& fs) : fs_(fs) {}

  void Assign(std::string_view name);
  int TryReset();  // open for reading; the error number, 0 when open
  // Reads the rest of the current line, keeping at most `max_chars` characters of it.
  std::string ReadLn(size_t max_chars = 255);
  bool Eof() const;
  void Close();
  bool IsOpen() const { return open_; }

 private:
  FileSystem& fs_;
  std::string name_;
  bool assigned_ = false;
  bool open_ = false;
  std::string data_;
  size_t position_ = 0;
};

// A file written as it is made, a line at a time: each line goes out in one write, so that a
// program killed at any moment leaves whole lines behind. When a write fails (a full disk), the
// file is cut back to its last whole line, nothing more is written, and the reason is kept for
// whoever reports it; a file left empty that way is removed.
class LineLog {
 public:
  LineLog() = default;
  ~LineLog();
  LineLog(const LineLog&) = delete;
  LineLog& operator=(const LineLog&) = delete;

  // Creates or empties the file; false with a one-line reason in `error`.
  bool Open(const std::filesystem::path& path, std::string& error);
  // Appends `line` and a line end; false once the file cannot take it, and from then on.
  bool Append(std::string_view line);
  bool IsOpen() const { return fd_ >= 0; }
  bool Failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

  // Tests: writes fail after this many more bytes, as a full disk would.
  std::optional<size_t> fail_after;

 private:
  void Fail(int error_number);

  int fd_ = -1;
  bool regular_ = false;
  uint64_t size_ = 0;  // the whole lines written
  std::filesystem::path path_;
  std::string error_;
};

// Writes `bytes` to `path` whole or not at all: through a temporary file in the same directory
// that is flushed and renamed over it, replacing only a regular file (a link to one replaces the
// file it names). A device, a pipe or a terminal (/dev/full, /dev/stdout, a FIFO) is written in
// place instead, never replaced. Returns a run-time error number, 0 on success; `why` gets the
// system's reason for a failure.
int WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                        std::optional<size_t> fail_after = std::nullopt,
                        std::string* why = nullptr);
inline int WriteFileAtomically(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                               std::optional<size_t> fail_after = std::nullopt) {
  return WriteFileAtomically(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
      fail_after);
}

// The same, for a file the program writes for the user: false with a one-line reason in `error`.
bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

}  // namespace platform
