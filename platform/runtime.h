// Program end: the exit-procedure chain, the program stop with an exit code, and the run-time
// error stop. A stop is one exception that unwinds to Run(), which runs the chain once.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Run-time error numbers.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kFileNotAssigned = 102;
constexpr int kFileNotOpen = 103;
constexpr int kFileNotOpenForInput = 104;
constexpr int kFileNotOpenForOutput = 105;
constexpr int kOutOfMemory = 203;
constexpr int kRangeCheckError = 201;

struct ProgramStop {
  ProgramStop(int code = 0, bool error = false, std::string file_name = {})
      : exit_code(code), runtime_error(error), file(std::move(file_name)) {}
  int exit_code;
  bool runtime_error;
  std::string file;  // the file a run-time I/O error happened on, if any
};

// A plain explanation of a run-time error number.
std::string RuntimeErrorText(int code);

class Runtime {
 public:
  // The head of the exit chain. An exit procedure takes itself out by restoring the one it
  // replaced; the chain runs until ExitProc is empty.
  std::function<void()> ExitProc;
  int ExitCode = 0;

  [[noreturn]] void Halt(int exit_code);
  [[noreturn]] void RunError(int code);

  // Runs the program body, then the exit chain once however it ended, then reports a run-time
  // error on stderr as "Runtime error N: explanation", followed by " (file NAME)" for an I/O
  // error on a file. Returns the exit code.
  int Run(const std::function<void()>& body);

  // One line on stderr about something the program did on its own that the player should
  // know of, such as a damaged file put aside; the screen belongs to the game. Every line is
  // also kept in `notices`.
  void Notice(const std::string& line);
  std::vector<std::string> notices;
};

}  // namespace platform
