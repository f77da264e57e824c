#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/runtime.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kDirectoryAttribute = 0x10;
constexpr char kEndOfText = 0x1A;
constexpr uint64_t kMaxFileBytes = uint64_t{1} << 31;  // as large as a file could grow on disk
// A file the game reads and writes back is held in memory while open: far more than any score
// file, far less than what would hurt.
constexpr uint64_t kMaxHeldBytes = uint64_t{16} << 20;
// Of a text file only this much is read; help texts are a few KiB.
constexpr uint64_t kMaxTextBytes = uint64_t{1} << 20;

// The game names files only in its own directory; anything that could leave it is refused.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool Exists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// A file without any write permission bit is the read-only file of the old machine, even for a
// user who could write it anyway.
bool IsWritable(const fs::path& path) {
  std::error_code ec;
  fs::perms perms = fs::status(path, ec).permissions();
  if (ec) return false;
  constexpr fs::perms kAnyWrite =
      fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (perms & kAnyWrite) != fs::perms::none && ::access(path.c_str(), W_OK) == 0;
}

// Opens a file for reading: only a regular file is a file of the game's. A device or a pipe
// under a game file's name (a link to /dev/zero, a FIFO) would never end or never answer.
int OpenRegular(const fs::path& path, int& fd, uint64_t& size) {
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? kFileNotFound : kAccessDenied;
  struct stat st;
  int code = 0;
  if (::fstat(fd, &st) != 0) {
    code = kAccessDenied;
  } else if (S_ISDIR(st.st_mode)) {
    code = kAccessDenied;
  } else if (!S_ISREG(st.st_mode)) {
    code = kFileNotFound;
  }
  if (code != 0) {
    ::close(fd);
    fd = -1;
    return code;
  }
  size = static_cast<uint64_t>(st.st_size);
  return 0;
}

bool ReadAll(int fd, uint64_t offset, uint8_t* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = ::pread(fd, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    offset += static_cast<uint64_t>(n);
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Reads at most `limit` bytes of a regular file; what lies behind them is not read.
template <typename Bytes>
int LoadFile(const fs::path& path, Bytes& out, uint64_t limit) {
  int fd = -1;
  uint64_t size = 0;
  if (int code = OpenRegular(path, fd, size)) return code;
  out.resize(static_cast<size_t>(std::min(size, limit)));
  const bool ok = ReadAll(fd, 0, reinterpret_cast<uint8_t*>(out.data()), out.size());
  ::close(fd);
  return ok ? 0 : kDiskReadError;
}

bool IsRegularOrDirectory(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  return !ec && (fs::is_regular_file(status) || fs::is_directory(status));
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    ssize_t written = ::write(fd, bytes, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// A fresh file next to `path` that no one else uses; -1 when none can be made.
int CreateTemporary(const fs::path& path, fs::path& temp) {
  fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::string stem = "." + path.filename().string() + ".new-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temp = dir / (stem + std::to_string(attempt));
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void SyncDirectory(const fs::path& path) {
  fs::path dir = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileSystem::FileSystem(fs::path game_dir, fs::path data_dir)
    : game_dir_(std::move(game_dir)), data_dir_(std::move(data_dir)) {}

int FileSystem::Resolve(std::string_view name, bool for_reading, fs::path& path) const {
  if (!IsPlainName(name)) return kPathNotFound;
  path = game_dir_ / name;
  if (for_reading && !Exists(path)) {
    fs::path installed = data_dir_ / name;
    if (Exists(installed)) path = installed;
  }
  return 0;
}

int FileSystem::FindFirst(std::string_view name, uint8_t attributes) const {
  constexpr int kNoMoreFiles = 18;
  if (!IsPlainName(name)) return kNoMoreFiles;
  fs::path path = game_dir_ / name;
  if (!Exists(path) || !IsRegularOrDirectory(path)) return kNoMoreFiles;
  if (IsDirectory(path) && (attributes & kDirectoryAttribute) == 0) return kNoMoreFiles;
  return 0;
}

int FileSystem::Rename(std::string_view from, std::string_view to) const {
  fs::path source, target;
  if (int code = Resolve(from, false, source)) return code;
  if (int code = Resolve(to, false, target)) return code;
  if (!Exists(source)) return kFileNotFound;
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
#else
  errno = ENOSYS;  // a system without it (the browser's, where nothing else runs meanwhile)
#endif
  // File systems that cannot promise not to replace get the test done by hand.
  if ((errno == EINVAL || errno == ENOSYS) && !Exists(target) &&
      ::rename(source.c_str(), target.c_str()) == 0) {
    return 0;
  }
  return kAccessDenied;
}

// --- Record files ---

RecordFile::~RecordFile() {
  CloseSource();
}

void RecordFile::CloseSource() {
  if (source_fd_ >= 0) ::close(source_fd_);
  source_fd_ = -1;
}

void RecordFile::Check(int code) const {
  if (code != 0) throw ProgramStop{code, true, name_};
}

void RecordFile::Assign(std::string_view name) {
  name_ = name;
  assigned_ = true;
}

int RecordFile::WriteBack() {
  open_ = false;
  CloseSource();
  int code = 0;
  if (writable_ && dirty_) {
    code = WriteFileAtomically(path_, data_, std::exchange(fs_.fail_write_after, std::nullopt));
  }
  data_.clear();
  data_.shrink_to_fit();
  return code;
}

int RecordFile::TryReset(size_t record_size, OpenMode mode) {
  if (!assigned_) return kFileNotAssigned;
  // Opening a file that is still open closes it first.
  if (open_) {
    if (int code = WriteBack()) return code;
  }
  fs::path source, target;
  if (int code = fs_.Resolve(name_, true, source)) return code;
  fs_.Resolve(name_, false, target);
  bool writable = mode == OpenMode::ReadWrite;
  // A copy from the data directory is never written; its changes go to the game directory.
  if (writable && source == target && Exists(source) && !IsDirectory(source) &&
      !IsWritable(source)) {
    return kAccessDenied;
  }
  // A file only read is read a record at a time, however large it is; one written back is held.
  int fd = -1;
  uint64_t size = 0;
  if (int code = OpenRegular(source, fd, size)) return code;
  std::vector<uint8_t> bytes;
  if (writable) {
    if (size <= kMaxHeldBytes) bytes.resize(size);
    const bool ok = size <= kMaxHeldBytes && ReadAll(fd, 0, bytes.data(), bytes.size());
    ::close(fd);
    fd = -1;
    if (!ok) return kDiskReadError;
  }

  data_ = std::move(bytes);
  source_fd_ = fd;
  source_size_ = size;
  path_ = target;
  record_size_ = std::max<size_t>(record_size, 1);
  position_ = 0;
  writable_ = writable;
  dirty_ = false;
  open_ = true;
  return 0;
}

void RecordFile::Reset(size_t record_size, OpenMode mode) {
  Check(TryReset(record_size, mode));
}

void RecordFile::Rewrite(size_t record_size) {
  if (!assigned_) Check(kFileNotAssigned);
  if (open_) Check(WriteBack());
  fs::path target;
  Check(fs_.Resolve(name_, false, target));
  if (!IsDirectory(fs_.game_dir())) Check(kPathNotFound);
  if (Exists(target) && !IsRegularOrDirectory(target)) Check(kAccessDenied);
  if (Exists(target) ? IsDirectory(target) || !IsWritable(target)
                     : ::access(fs_.game_dir().c_str(), W_OK) != 0) {
    Check(kAccessDenied);
  }
  data_.clear();
  path_ = target;
  record_size_ = std::max<size_t>(record_size, 1);
  position_ = 0;
  writable_ = true;
  dirty_ = true;  // even an empty file is created
  open_ = true;
}

void RecordFile::Seek(int64_t record) {
  if (!open_) Check(kFileNotOpen);
  if (record < 0) Check(kRangeCheckError);
  position_ = record;
}

uint64_t RecordFile::Bytes() const {
  return source_fd_ >= 0 ? source_size_ : data_.size();
}

void RecordFile::Read(void* record) {
  if (!open_) Check(kFileNotOpen);
  if (static_cast<uint64_t>(position_) >= Bytes() / record_size_) Check(kDiskReadError);
  const uint64_t offset = static_cast<uint64_t>(position_) * record_size_;
  if (source_fd_ >= 0) {
    if (!ReadAll(source_fd_, offset, static_cast<uint8_t*>(record), record_size_))
      Check(kDiskReadError);
  } else {
    std::memcpy(record, data_.data() + offset, record_size_);
  }
  ++position_;
}

void RecordFile::Write(const void* record) {
  if (!open_) Check(kFileNotOpen);
  if (!writable_) Check(kFileNotOpenForOutput);
  if (static_cast<uint64_t>(position_) >= kMaxFileBytes / record_size_) Check(kDiskWriteError);
  size_t offset = static_cast<size_t>(position_) * record_size_;
  if (data_.size() < offset + record_size_) data_.resize(offset + record_size_);
  std::memcpy(data_.data() + offset, record, record_size_);
  ++position_;
  dirty_ = true;
}

int64_t RecordFile::FileSize() const {
  if (!open_) Check(kFileNotOpen);
  return static_cast<int64_t>(Bytes() / record_size_);
}

bool RecordFile::Eof() const {
  if (!open_) Check(kFileNotOpen);
  return static_cast<uint64_t>(position_) >= (Bytes() + record_size_ - 1) / record_size_;
}

void RecordFile::Close() {
  if (!open_) Check(kFileNotOpen);
  Check(WriteBack());
}

void RecordFile::Erase() {
  if (!assigned_) Check(kFileNotAssigned);
  if (open_) Check(kFileNotOpen);
  fs::path target;
  Check(fs_.Resolve(name_, false, target));
  if (!Exists(target)) Check(kFileNotFound);
  if (IsDirectory(target)) Check(kAccessDenied);
  std::error_code ec;
  if (!fs::remove(target, ec)) Check(kAccessDenied);
}

// --- Text files ---

void TextFile::Assign(std::string_view name) {
  name_ = name;
  assigned_ = true;
}

int TextFile::TryReset() {
  if (!assigned_) return kFileNotAssigned;
  fs::path source;
  if (int code = fs_.Resolve(name_, true, source)) return code;
  std::string text;
  if (int code = LoadFile(source, text, kMaxTextBytes)) return code;
  if (size_t end = text.find(kEndOfText); end != std::string::npos) text.resize(end);
  data_ = std::move(text);
  position_ = 0;
  open_ = true;
  return 0;
}

std::string TextFile::ReadLn(size_t max_chars) {
  if (!open_) throw ProgramStop{kFileNotOpen, true};
  std::string line;
  while (position_ < data_.size()) {
    char c = data_[position_++];
    if (c == '\n') break;
    if (c == '\r') {
      if (position_ < data_.size() && data_[position_] == '\n') ++position_;
      break;
    }
    if (line.size() < max_chars) line += c;
  }
  return line;
}

bool TextFile::Eof() const {
  if (!open_) throw ProgramStop{kFileNotOpen, true};
  return position_ >= data_.size();
}

void TextFile::Close() {
  if (!open_) throw ProgramStop{kFileNotOpen, true};
  open_ = false;
  data_.clear();
  data_.shrink_to_fit();
}

// --- Line logs ---

LineLog::~LineLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineLog::Open(const fs::path& path, std::string& error) {
  path_ = path;
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    error = "cannot write " + path.string() + " (" + std::strerror(errno) + ")";
    return false;
  }
  struct stat st;
  regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  return true;
}

bool LineLog::Append(std::string_view line) {
  if (fd_ < 0 || Failed()) return false;
  std::string text(line);
  text += '\n';
  size_t count = text.size();
  if (fail_after && *fail_after < count) count = *fail_after;
  if (fail_after) *fail_after -= count;
  if (!WriteAll(fd_, reinterpret_cast<const uint8_t*>(text.data()), count)) {
    Fail(errno);
    return false;
  }
  if (count < text.size()) {
    Fail(ENOSPC);
    return false;
  }
  size_ += count;
  return true;
}

void LineLog::Fail(int error_number) {
  error_ = "cannot write " + path_.string() + " (" + std::strerror(error_number) + ")";
  if (!regular_) return;
  // Half a line would be read back as a line of its own.
  if (size_ == 0) {
    ::unlink(path_.c_str());
  } else if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) {
    error_ += "; its last line is cut";
  }
}

// --- Atomic write-back ---

namespace {

int WriteInPlace(const fs::path& path, std::string_view bytes, std::string* why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = fd >= 0 && WriteAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const int error_number = errno;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  if (ok) return 0;
  if (why) *why = std::strerror(error_number);
  return kDiskWriteError;
}

}  // namespace

int WriteFileAtomically(const fs::path& given, std::string_view bytes,
                        std::optional<size_t> fail_after, std::string* why) {
  struct stat old_stat;
  const bool exists = ::stat(given.c_str(), &old_stat) == 0;
  // Renamed over, a device would be gone for the whole machine.
  if (exists && !S_ISREG(old_stat.st_mode)) return WriteInPlace(given, bytes, why);
  std::error_code ec;
  const fs::path path = exists && fs::is_symlink(given, ec) ? fs::canonical(given, ec) : given;
  if (ec) {
    if (why) *why = ec.message();
    return kDiskWriteError;
  }

  fs::path temp;
  int fd = CreateTemporary(path, temp);
  if (fd < 0) {
    if (why) *why = std::strerror(errno);
    return kDiskWriteError;
  }
  // The new file keeps the permissions of the one it replaces.
  if (exists) ::fchmod(fd, old_stat.st_mode & 07777);

  size_t count = fail_after ? std::min(*fail_after, bytes.size()) : bytes.size();
  // A failure injected after `fail_after` bytes stands for a full disk or a crash before the
  // rename.
  bool ok = WriteAll(fd, reinterpret_cast<const uint8_t*>(bytes.data()), count) && !fail_after &&
            ::fsync(fd) == 0;
  int error_number = fail_after ? ENOSPC : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error_number = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
    SyncDirectory(path);
    return 0;
  }
  if (ok) error_number = errno;
  ::unlink(temp.c_str());
  if (why) *why = std::strerror(error_number);
  return kDiskWriteError;
}

bool WriteWholeFile(const fs::path& path, std::string_view bytes, std::string& error) {
  std::string why;
  if (WriteFileAtomically(path, bytes, std::nullopt, &why) == 0) return true;
  error = "cannot write " + path.string() + " (" + why + ")";
  return false;
}

}  // namespace platform
