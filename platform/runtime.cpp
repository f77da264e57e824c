#include "platform/runtime.h"

#include <cstdio>
#include <new>
#include <stdexcept>

namespace platform {

std::string RuntimeErrorText(int code) {
  switch (code) {
    case kFileNotFound:
      return "File not found";
    case kPathNotFound:
      return "Path not found";
    case kAccessDenied:
      return "File access denied";
    case kDiskReadError:
      return "Disk read error";
    case kDiskWriteError:
      return "Disk write error";
    case kFileNotAssigned:
      return "File not assigned";
    case kFileNotOpen:
      return "File not open";
    case kFileNotOpenForInput:
      return "File not open for input";
    case kFileNotOpenForOutput:
      return "File not open for output";
    case kRangeCheckError:
      return "Range check error";
    case kOutOfMemory:
      return "Heap overflow error";
    default:
      return "Unknown error";
  }
}

void Runtime::Halt(int exit_code) {
  throw ProgramStop{exit_code, false};
}

void Runtime::RunError(int code) {
  throw ProgramStop{code, true};
}

namespace {

// Runs one piece of the program and says how it stopped. A failed allocation and a table index
// out of range are the run-time errors they would have been on the original machine.
ProgramStop RunGuarded(const std::function<void()>& code) {
  try {
    code();
  } catch (const ProgramStop& stop) {
    return stop;
  } catch (const std::bad_alloc&) {
    return ProgramStop{kOutOfMemory, true};
  } catch (const std::out_of_range&) {
    return ProgramStop{kRangeCheckError, true};
  }
  return ProgramStop{};
}

}  // namespace

int Runtime::Run(const std::function<void()>& body) {
  ProgramStop stop = RunGuarded(body);
  ExitCode = stop.exit_code;
  bool runtime_error = stop.runtime_error;
  std::string file = stop.file;

  // Each exit procedure is taken out of the chain before it runs, so one that stops the program
  // itself cannot run again: the chain simply goes on with whatever it left installed. Only a
  // run-time error there changes the outcome; a plain stop has nothing more to end.
  while (ExitProc) {
    std::function<void()> procedure = std::move(ExitProc);
    ExitProc = nullptr;
    ProgramStop inner = RunGuarded(procedure);
    if (inner.runtime_error) {
      ExitCode = inner.exit_code;
      runtime_error = true;
      file = inner.file;
    }
  }

  if (runtime_error) {
    std::string report =
        "Runtime error " + std::to_string(ExitCode) + ": " + RuntimeErrorText(ExitCode);
    if (!file.empty()) report += " (file " + file + ")";
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
  }
  return ExitCode;
}

void Runtime::Notice(const std::string& line) {
  notices.push_back(line);
  std::fprintf(stderr, "kroly: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace platform
