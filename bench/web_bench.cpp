// What the game costs on its web page: the page (built by tools/web) is served on 127.0.0.1 and
// opened in headless Chromium at a few window sizes, where it replays the window benchmark's
// session in real time, sound on. It prints the CPU of each kind of Chromium process and their
// sum at the title and in play, and the memory of them all; then the same for a trivial page
// that changes a small square 45 times a second (what the browser costs for next to nothing),
// and for the game in a window, where the window benchmark is built.
//
// Headless Chromium without a GPU composites in software, as a desktop without GPU
// acceleration would.
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/measure.h"
#include "tests/web/test_server.h"

namespace {

using namespace bench;

const fs::path kSource = KROLY_SOURCE_DIR;
const fs::path kSite = kSource / "build-web" / "site";

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The kinds of Chromium's processes, as their command lines say.
const std::vector<std::string> kKinds = {"browser", "renderer", "gpu", "audio", "utility", "other"};

std::string KindOf(pid_t pid) {
  const std::string cmdline = ReadText("/proc/" + std::to_string(pid) + "/cmdline");
  const size_t type = cmdline.find("--type=");
  if (type == std::string::npos) return "browser";
  const std::string rest = cmdline.substr(type + 7);
  // Forked processes rewrite their command line into one string, separated by spaces.
  const std::string name = rest.substr(0, rest.find_first_of(std::string(" \0", 2)));
  if (name == "renderer") return "renderer";
  if (name == "gpu-process") return "gpu";
  if (name == "utility")
    return cmdline.find("AudioService") != std::string::npos ? "audio" : "utility";
  return "other";  // the zygotes, the crash handler
}

// The process and everything it started, however deep.
std::vector<pid_t> FamilyOf(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadText(entry.path() / "stat");
    // The parent is the second field after the command's closing parenthesis.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    fields >> state >> parent;
    children.emplace(parent, static_cast<pid_t>(std::stol(name)));
  }
  std::vector<pid_t> family = {root};
  for (size_t i = 0; i < family.size(); ++i) {
    const auto [from, to] = children.equal_range(family[i]);
    for (auto it = from; it != to; ++it) family.push_back(it->second);
  }
  return family;
}

// Proportional memory in MB: shared pages count once over all processes.
double PssOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Pss:", 0) == 0) return std::stod(line.substr(4)) / 1024;
  }
  return 0;
}

// A name and CPU seconds so far.
using Use = std::pair<std::string, double>;

struct Sample {
  std::map<pid_t, Use> cpu;      // by process, named by its kind
  std::map<pid_t, Use> threads;  // by thread, named by its process's kind and its own name
  Clock::time_point at;
};

Sample Take(pid_t browser) {
  Sample s;
  for (const pid_t pid : FamilyOf(browser)) {
    const std::string kind = KindOf(pid);
    s.cpu[pid] = {kind, CpuOf(pid)};
    std::error_code error;
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : fs::directory_iterator(tasks, error)) {
      std::string name = ReadText(task.path() / "comm");
      if (!name.empty() && name.back() == '\n') name.pop_back();
      double ns = 0;
      std::ifstream(task.path() / "schedstat") >> ns;
      s.threads[static_cast<pid_t>(std::stol(task.path().filename().string()))] = {
          kind + "/" + name, ns / 1e9};
    }
  }
  s.at = Clock::now();
  return s;
}

// % of one core for each name between two samples; what was born between them counts whole.
std::map<std::string, double> Between(const std::map<pid_t, Use>& a, const std::map<pid_t, Use>& b,
                                      double wall) {
  std::map<std::string, double> use;
  for (const auto& [id, name_cpu] : b) {
    const auto before = a.find(id);
    const double from = before == a.end() ? 0 : before->second.second;
    use[name_cpu.first] += 100 * (name_cpu.second - from) / wall;
  }
  return use;
}

std::map<std::string, double> Kinds(const Sample& a, const Sample& b) {
  return Between(a.cpu, b.cpu, std::chrono::duration<double>(b.at - a.at).count());
}

// The threads that cost most, where the time goes inside the processes.
std::string Busiest(const Sample& a, const Sample& b, size_t count) {
  const auto use =
      Between(a.threads, b.threads, std::chrono::duration<double>(b.at - a.at).count());
  std::vector<std::pair<double, std::string>> ranked;
  for (const auto& [name, cpu] : use) ranked.emplace_back(cpu, name);
  std::sort(ranked.rbegin(), ranked.rend());
  std::string line;
  char cell[96];
  for (size_t i = 0; i < ranked.size() && i < count; ++i) {
    std::snprintf(cell, sizeof cell, "%s%s %.2f", i ? ", " : "", ranked[i].second.c_str(),
                  ranked[i].first);
    line += cell;
  }
  return line;
}

std::string Figures(const std::map<std::string, double>& use) {
  std::string line;
  double sum = 0;
  char cell[64];
  for (const std::string& kind : kKinds) {
    const auto it = use.find(kind);
    const double v = it == use.end() ? 0 : it->second;
    sum += v;
    std::snprintf(cell, sizeof cell, "%s %5.2f  ", kind.c_str(), v);
    line += cell;
  }
  std::snprintf(cell, sizeof cell, "= %6.2f %%", sum);
  return line + cell;
}

// What the bench page posts.
class PageReport {
 public:
  web_test::Response Handle(const web_test::Request& request) {
    if (request.method == "GET" && request.path == "/bench.html")
      return {200, "text/html; charset=utf-8", ReadText(kSource / "bench" / "web_bench.html")};
    if (request.method == "GET" && request.path == "/bench/session")
      return {200, "text/plain", Session()};
    if (request.method != "POST") return {404, "text/plain", "not found"};
    std::lock_guard lock(mutex_);
    if (request.path == "/bench/started") {
      started_ = Clock::now();
    } else if (request.path == "/bench/ended") {
      ended_ = true;
    } else if (request.path == "/bench/log") {
      log_.push_back(request.body);
    }
    return {};
  }

  std::optional<Clock::time_point> started() {
    std::lock_guard lock(mutex_);
    return started_;
  }
  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }
  std::vector<std::string> log() {
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  std::mutex mutex_;
  std::optional<Clock::time_point> started_;
  bool ended_ = false;
  std::vector<std::string> log_;
};

struct Run {
  std::string name;
  int width, height;  // Chromium's window
  std::string page;   // what the bench page shows instead of the game: "baseline", "audio"
};

// Waits until `seconds` after `start`, keeping the browser's output from filling its pipe.
void WaitUntil(Process& browser, Clock::time_point start, double seconds) {
  std::vector<std::pair<double, std::string>> discarded;
  while (Seconds(start) < seconds && !browser.Ended()) {
    browser.Read(discarded, start);
    discarded.clear();
    std::this_thread::sleep_for(20ms);
  }
}

void RunPage(const Run& run, const fs::path& dir) {
  PageReport report;
  web_test::TestServer server({{"/", kSite}},
                              [&](const web_test::Request& r) { return report.Handle(r); });
  if (server.port() == 0) {
    std::printf("%-30s the server could not listen\n", run.name.c_str());
    return;
  }
  const std::string phases = "title:" + std::to_string(kTitleFrom) + "-" +
                             std::to_string(kTitleTo) + ",play:" + std::to_string(kPlayFrom) + "-" +
                             std::to_string(kPlayTo);
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) +
                          "/bench.html?phases=" + phases +
                          (run.page.empty() ? "" : "&" + run.page + "=1");
  const fs::path profile = dir / ("profile-" + std::to_string(run.width));
  Process browser({"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--autoplay-policy=no-user-gesture-required",
                   "--window-size=" + std::to_string(run.width) + "," + std::to_string(run.height),
                   "--user-data-dir=" + profile.string(), url},
                  {});
  const auto launched = Clock::now();
  while (!report.started() && Seconds(launched) < 60 && !browser.Ended())
    WaitUntil(browser, Clock::now(), 0.1);
  const auto start = report.started();
  if (!start) {
    std::printf("%-30s the page did not start\n", run.name.c_str());
    for (const std::string& line : report.log()) std::printf("  %s\n", line.c_str());
    return;
  }
  if (run.page == "audio") {
    while (!report.ended() && Seconds(*start) < 30 && !browser.Ended())
      WaitUntil(browser, Clock::now(), 0.1);
    for (const std::string& line : report.log())
      std::printf("%-30s %s\n", run.name.c_str(), line.c_str());
    return;
  }
  WaitUntil(browser, *start, kTitleFrom);
  const Sample title_from = Take(browser.pid());
  WaitUntil(browser, *start, kTitleTo);
  const Sample title_to = Take(browser.pid());
  WaitUntil(browser, *start, kPlayFrom);
  const Sample play_from = Take(browser.pid());
  WaitUntil(browser, *start, kPlayTo);
  const Sample play_to = Take(browser.pid());
  double pss = 0;
  for (const auto& [pid, kind_cpu] : play_to.cpu) pss += PssOf(pid);
  std::printf(
      "%-30s title: %s\n%-30s play:  %s\n%-30s busiest threads, title: %s\n%-30s busiest "
      "threads, play: %s\n%-30s %.0f MB over %zu processes\n",
      run.name.c_str(), Figures(Kinds(title_from, title_to)).c_str(), "",
      Figures(Kinds(play_from, play_to)).c_str(), "", Busiest(title_from, title_to, 6).c_str(), "",
      Busiest(play_from, play_to, 8).c_str(), "", pss, play_to.cpu.size());
  if (run.page != "baseline") {
    WaitUntil(browser, *start, kStop + 5);
    if (!report.ended()) std::printf("%-30s the session did not end\n", "");
  }
  for (const std::string& line : report.log()) std::printf("%-30s %s\n", "", line.c_str());
  std::fflush(stdout);
}

}  // namespace

// With an argument, only the runs whose name contains it.
int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  const std::string only = argc > 1 ? argv[1] : "";
  const auto chosen = [&](const std::string& name) { return name.find(only) != std::string::npos; };
  if (!fs::is_regular_file(kSite / "kroly-engine.wasm")) {
    std::printf("No page in %s: build it with tools/web.\n", kSite.c_str());
    return 1;
  }
  const fs::path dir = fs::temp_directory_path() / ("kroly-web-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::printf(
      "CPU of headless Chromium's processes in %% of one core (title %d-%d s, play %d-%d s), by "
      "kind, and their memory (PSS) in play\n",
      kTitleFrom, kTitleTo, kPlayFrom, kPlayTo);
  const Run runs[] = {{"page 800x600 (default window)", 800, 600, ""},
                      {"page 1920x1080", 1920, 1080, ""},
                      {"page 480x360", 480, 360, ""},
                      {"page 800x600 without drawing", 800, 600, "nodraw"},
                      {"page 800x600 without sound", 800, 600, "mute"},
                      {"baseline 800x600", 800, 600, "baseline"},
                      {"baseline 1920x1080", 1920, 1080, "baseline"},
                      {"audio waking from rest", 800, 600, "audio"}};
  for (const Run& run : runs) {
    if (chosen(run.name)) RunPage(run, dir);
  }
  fs::remove_all(dir);
#ifdef KROLY_BENCH_WINDOW
  if (chosen("window")) {
    std::printf("The game in a window, for comparison:\n");
    std::fflush(stdout);
    return std::system("'" KROLY_BENCH_WINDOW "' '(default size)'") == 0 ? 0 : 1;
  }
#else
  std::printf("The game in a window: bench_window, in a build with the window host.\n");
#endif
  return 0;
}
