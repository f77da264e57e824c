// What the browser tests share: child processes that are always ended with all they started,
// the page built as a player builds it, and small file helpers.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace web_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const fs::path kSource = KROLY_SOURCE_DIR;
const fs::path kSite = kSource / "build-web" / "site";

// A cold build of the page compiles the whole game with Emscripten.
constexpr auto kBuildTimeout = 20min;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline std::string Tail(const std::string& text, size_t lines) {
  size_t at = text.size();
  while (lines-- > 0 && at > 0) at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

inline bool HaveTool(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A child process in a process group of its own, its output in a file; ended with its whole
// group (a browser starts processes of its own) however the test ends. `env` is added to the
// environment; `fds` are descriptors handed to it as 3, 4, ... in that order.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const fs::path& log,
        const std::vector<std::string>& env = {}, const std::vector<int>& fds = {}) {
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      if (FILE* out = std::fopen(log.c_str(), "w")) {
        dup2(fileno(out), STDOUT_FILENO);
        dup2(fileno(out), STDERR_FILENO);
      }
      // Out of the way of the numbers they are given first, then in place.
      std::vector<int> moved;
      for (const int fd : fds) moved.push_back(fcntl(fd, F_DUPFD, 100));
      for (size_t i = 0; i < moved.size(); ++i) dup2(moved[i], 3 + static_cast<int>(i));
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    if (pid_ > 0) setpgid(pid_, pid_);
  }
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // The exit code once it has ended, or nullopt while it still runs after `timeout`.
  std::optional<int> Wait(Clock::duration timeout) {
    const auto end = Clock::now() + timeout;
    while (!code_ && pid_ > 0) {
      int status = 0;
      const pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else if (r < 0 || Clock::now() >= end) {
        break;
      } else {
        std::this_thread::sleep_for(20ms);
      }
    }
    return code_;
  }

  void Stop() {
    if (pid_ <= 0 || code_) return;
    kill(-pid_, SIGTERM);
    if (!Wait(3s)) {
      kill(-pid_, SIGKILL);
      Wait(3s);
    }
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> code_;
};

// Builds the page as a player would, with tools/web, its output in `log`; "" when it did,
// else what went wrong.
inline std::string BuildPage(const fs::path& log) {
  const auto start = Clock::now();
  Child build({(kSource / "tools" / "web").string()}, log);
  const auto code = build.Wait(kBuildTimeout);
  if (!code) {
    return "tools/web did not finish within " +
           std::to_string(std::chrono::duration_cast<std::chrono::minutes>(kBuildTimeout).count()) +
           " minutes";
  }
  if (*code != 0) return "tools/web failed:\n" + Tail(ReadBytes(log), 30);
  if (!fs::is_regular_file(kSite / "index.html")) return "tools/web wrote no " + kSite.string();
  std::printf("building the page took %.1f s\n",
              std::chrono::duration<double>(Clock::now() - start).count());
  return "";
}

}  // namespace web_test
