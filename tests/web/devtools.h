// Chromium's DevTools protocol over the pipe it is given with --remote-debugging-pipe (it reads
// commands on descriptor 3 and answers on 4, each message JSON ended by a NUL byte): enough of it
// to read a page's state from outside while real input drives it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace web_test {

class DevTools {
 public:
  DevTools();  // makes the two pipes; hand BrowserEnds() to the browser as its 3 and 4
  ~DevTools();
  DevTools(const DevTools&) = delete;
  DevTools& operator=(const DevTools&) = delete;

  // The browser's ends of the pipes: what it reads commands from, what it answers on. Closed
  // here by Started(), once the browser has its own copies.
  int command_end() const { return command_read_; }
  int answer_end() const { return answer_write_; }
  void Started();

  // Sends a command (params a JSON object) and waits for its answer; nullopt when the browser
  // went away or took longer than `timeout`. With `page` the command goes to the attached page.
  std::optional<std::string> Call(const std::string& method, const std::string& params = "{}",
                                  bool page = true,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // Attaches to the first page the browser shows; false when none came within `timeout`.
  bool AttachToPage(std::chrono::milliseconds timeout);

  // The text of a JavaScript expression evaluated in the page (promises awaited, the value made
  // a string); nullopt when it threw or the browser did not answer.
  std::optional<std::string> Evaluate(const std::string& expression);

 private:
  std::optional<std::string> Read(std::chrono::steady_clock::time_point until);

  int command_read_ = -1, command_write_ = -1;
  int answer_read_ = -1, answer_write_ = -1;
  std::string buffer_;
  std::string session_;
  int next_id_ = 1;
};

// The JSON text of `text` as a string literal.
std::string JsonQuote(const std::string& text);
// The string value of the first "key": "..." in `json` at or after `from`, unescaped; nullopt
// when there is none.
std::optional<std::string> JsonStringField(const std::string& json, const std::string& key,
                                           size_t from = 0);

}  // namespace web_test
