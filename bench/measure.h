// What the benchmarks that run a whole program share: the session they replay (the title
// screen, then GAME 1 in play), child processes, and their CPU and memory as the kernel counts
// them.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Phases of the replayed session, in seconds from the program's start.
constexpr int kTitleFrom = 7, kTitleTo = 13;  // the title menu, still since 5 s
constexpr int kEnter = 14;                    // GAME 1 starts
constexpr int kPlayFrom = 16, kPlayTo = 36;   // the serpent on its way
constexpr int kStop = 37;

inline double Seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

class Process {
 public:
  // Starts argv with `env` added; its stderr (and stdout) can be read line by line.
  Process(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(out[1], STDOUT_FILENO);
      dup2(out[1], STDERR_FILENO);
      close(out[0]);
      close(out[1]);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
  }
  ~Process() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGTERM);
      for (int i = 0; i < 200 && !Ended(); ++i) std::this_thread::sleep_for(10ms);
      if (!ended_) {
        kill(-pid_, SIGKILL);  // with whatever it started
        waitpid(pid_, nullptr, 0);
      }
    }
    if (out_ >= 0) close(out_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t pid() const { return pid_; }
  bool Ended() {
    if (!ended_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return ended_;
  }
  // How it ended, for a report.
  std::string Status() const {
    if (WIFSIGNALED(status_)) return std::string("killed by ") + strsignal(WTERMSIG(status_));
    return "exit status " + std::to_string(WEXITSTATUS(status_));
  }

  // Lines written so far, each with the time it was read.
  void Read(std::vector<std::pair<double, std::string>>& lines, Clock::time_point start) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) break;
      partial_.append(buffer, static_cast<size_t>(n));
    }
    for (size_t nl; (nl = partial_.find('\n')) != std::string::npos;) {
      lines.emplace_back(Seconds(start), partial_.substr(0, nl));
      partial_.erase(0, nl + 1);
    }
  }
  // Waits up to `timeout` for a line.
  std::string Line(Clock::duration timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      std::vector<std::pair<double, std::string>> lines;
      Read(lines, Clock::now());
      if (!lines.empty()) return lines.front().second;
      pollfd p{out_, POLLIN, 0};
      poll(&p, 1, 50);
    }
    return "";
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string partial_;
};

// CPU seconds a process has used so far, all its threads together, to the nanosecond: the
// kernel's tick counts in /proc/PID/stat are 10 ms steps, too coarse for a still title screen.
inline double CpuOf(pid_t pid) {
  double ns = 0;
  std::error_code error;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream in(task.path() / "schedstat");
    double on_cpu = 0;
    if (in >> on_cpu) ns += on_cpu;
  }
  return ns / 1e9;
}

// Resident memory in MB.
inline double RssOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

inline std::string Session() {
  std::ostringstream s;
  // The title menu's fourth item, Run, starts GAME 1.
  s << "time 12:00:00.00\n";
  for (int i = 3; i > 0; --i) s << kEnter * 1000 - 200 * i << " key Down\n";
  s << kEnter * 1000 << " key Enter\n";
  // Up runs the serpent through the level; after a crash the next one plays on.
  for (int t = kEnter + 1; t < kStop; ++t) s << t * 1000 << " key Up\n";
  s << kStop * 1000 << " stop\n";
  return s.str();
}

}  // namespace bench
