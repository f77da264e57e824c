/*
 * Checks how a program run ends. Runtime's Run calls a body, turns the way it stops into an exit
 * code, works through the chain of exit procedures and then writes any run-time error to stderr.
 * Halt and RunError leave the body by throwing ProgramStop, and standard exceptions are mapped to
 * error numbers. The chain hangs on the single ExitProc field: a procedure keeps the chain going
 * by putting back the one it replaced. The tests capture stderr around Run to compare the report
 * exactly.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
namespace {

// One way for a program to stop. The body receives the Runtime so that it can call Halt or
// RunError on it; report stays empty where no run-time error is shown.
struct StopCase {
  const char* name;
  std::function<void(Runtime&)> body;
  int exit_code;
  std::string report;  // what stderr shows after the exit chain
};

// Halt(18) and RunError(101) both set the exit code, but only the latter produces a report.
// std::bad_alloc becomes 203 and the exception from vector::at becomes 201. A number without a
// known text is still reported under that number.
TEST(RuntimeTest, ExitChainRunsOnceOnEveryKindOfStop) {
  const std::vector<StopCase> cases = {
      {"normal return", [](Runtime&) {}, 0, ""},
      {"halt", [](Runtime& rt) { rt.Halt(18); }, 18, ""},
      {"run-time error", [](Runtime& rt) { rt.RunError(101); }, 101,
       "Runtime error 101: Disk write error\n"},
      {"out of memory", [](Runtime&) { throw std::bad_alloc(); }, 203,
       "Runtime error 203: Heap overflow error\n"},
      {"index out of range", [](Runtime&) { std::vector<int>(3).at(3); }, 201,
       "Runtime error 201: Range check error\n"},
      {"unknown number", [](Runtime& rt) { rt.RunError(77); }, 77,
       "Runtime error 77: Unknown error\n"},
      {"I/O error on a file",
       [](Runtime&) {
         // Thrown directly to supply a file name, which the report adds in brackets after the
         // error text.
         throw ProgramStop{5, true, "hscore1.kry"};
       },
       5, "Runtime error 5: File access denied (file hscore1.kry)\n"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    int runs = 0;
    // No case ends with -1, so this value would show that the exit procedure never ran.
    int code_seen = -1;
    rt.ExitProc = [&] {
      ++runs;
      code_seen = rt.ExitCode;
    };
    testing::internal::CaptureStderr();
    int result = rt.Run([&] { c.body(rt); });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.exit_code);
    EXPECT_EQ(rt.ExitCode, c.exit_code);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(code_seen, c.exit_code);  // the exit procedure sees why the program ends
    EXPECT_EQ(err, c.report);
  }
}

TEST(RuntimeTest, ChainRunsNewestFirstAndReportComesAfterIt) {
  Runtime rt;
  std::string order;
  rt.ExitProc = [&] { order += "A"; };
  // Each procedure puts back the one it replaced, as the game's exit handler does.
  auto saved_for_b = rt.ExitProc;
  rt.ExitProc = [&, saved_for_b] {
    order += "B";
    rt.ExitProc = saved_for_b;
  };
  auto saved_for_c = rt.ExitProc;
  rt.ExitProc = [&, saved_for_c] {
    order += "C";
    // Written from inside the chain to prove the order: this line must reach stderr before the
    // error report does.
    fputs("restored\n", stderr);
    rt.ExitProc = saved_for_c;
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(rt.Run([&] { rt.RunError(2); }), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "restored\nRuntime error 2: File not found\n");
  EXPECT_EQ(order, "CBA");
  // The oldest procedure puts nothing back, so ExitProc is empty at the end and the chain stops
  // there.
  EXPECT_FALSE(rt.ExitProc);
}

TEST(RuntimeTest, StopInsideExitProcedureGoesOnWithTheChain) {
  struct Case {
    const char* name;
    bool runtime_error;  // how the newest procedure stops
    int exit_code;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"run-time error", true, 100, "Runtime error 100: Disk read error\n"},
      {"halt", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime rt;
    int older_runs = 0;
    int newer_runs = 0;
    rt.ExitProc = [&] { ++older_runs; };
    auto saved = rt.ExitProc;
    rt.ExitProc = [&, saved] {
      ++newer_runs;
      // Restoring must come before the stop, because nothing after RunError or Halt is reached and
      // the older procedure would be lost.
      rt.ExitProc = saved;
      if (c.runtime_error) rt.RunError(100);
      rt.Halt(9);
    };
    testing::internal::CaptureStderr();
    int result = rt.Run([] {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
    EXPECT_EQ(result, c.exit_code);
    EXPECT_EQ(newer_runs, 1);
    EXPECT_EQ(older_runs, 1);
  }
}

// The procedure throws while nothing has been put back, so ExitProc must already be cleared when
// it is called, or it would run again without end. Its error 203 replaces the 18 from Halt.
TEST(RuntimeTest, ExitProcedureThatStopsBeforeRestoringEndsTheChainWithoutLooping) {
  Runtime rt;
  int runs = 0;
  rt.ExitProc = [&] {
    ++runs;
    rt.RunError(203);
  };
  testing::internal::CaptureStderr();
  EXPECT_EQ(rt.Run([&] { rt.Halt(18); }), 203);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Runtime error 203: Heap overflow error\n");
  EXPECT_EQ(runs, 1);
}

// Without Run around it nobody turns the stop into an exit code, so ProgramStop reaches the caller
// with its number and its error flag.
TEST(RuntimeTest, StopOutsideRunIsCatchable) {
  Runtime rt;
  try {
    rt.RunError(104);
    FAIL() << "RunError returned";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_code, 104);
    EXPECT_TRUE(stop.runtime_error);
  }
  EXPECT_EQ(RuntimeErrorText(104), "File not open for input");
}

}  // namespace
}  // namespace platform
