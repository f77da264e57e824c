/*
 * Talks to a browser over two pipes in the DevTools protocol, each message being JSON text ended
 * by a zero byte. The object is built before the browser starts, so that the browser can inherit
 * its two pipe ends, and Started then drops the test's copies of them. AttachToPage stores the
 * page's session id, which later page calls carry. Every request goes through Call, which writes
 * it and then blocks in Read until the answer with its id arrives or time runs out. Answers are
 * searched as text, not parsed.
 */
#include "tests/web/devtools.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "hosts/cp437.h"

namespace web_test {

using Clock = std::chrono::steady_clock;

DevTools::DevTools() {
  int commands[2], answers[2];
  if (pipe(commands) != 0 || pipe(answers) != 0) return;
  command_read_ = commands[0];
  command_write_ = commands[1];
  answer_read_ = answers[0];
  answer_write_ = answers[1];
  // The test's own ends stay out of the browser.
  fcntl(command_write_, F_SETFD, FD_CLOEXEC);
  fcntl(answer_read_, F_SETFD, FD_CLOEXEC);
}

// Ends already given up in Started are -1 and are skipped, so no descriptor is closed twice.
DevTools::~DevTools() {
  for (const int fd : {command_read_, command_write_, answer_read_, answer_write_})
    if (fd >= 0) close(fd);
}

// Must follow the browser's launch. While the test still held the answer pipe's write end, Read
// could never see end of file after the browser exits.
void DevTools::Started() {
  close(command_read_);
  close(answer_write_);
  command_read_ = answer_write_ = -1;
}

std::optional<std::string> DevTools::Read(Clock::time_point until) {
  for (;;) {
    // One read may bring half a message or several, so the rest stays in the buffer for the next
    // call. A complete buffered message is returned even when the deadline has passed.
    const size_t end = buffer_.find('\0');
    if (end != std::string::npos) {
      std::string message = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return message;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return std::nullopt;
    pollfd p{answer_read_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
    char chunk[65536];
    const ssize_t n = read(answer_read_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

// The params must already be JSON, as they go in unquoted. An answer reporting a protocol error is
// returned like any other.
std::optional<std::string> DevTools::Call(const std::string& method, const std::string& params,
                                          bool page, std::chrono::milliseconds timeout) {
  const int id = next_id_++;
  std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + JsonQuote(method) +
                        ",\"params\":" + params;
  if (page && !session_.empty()) message += ",\"sessionId\":" + JsonQuote(session_);
  message += "}";
  message.push_back('\0');
  for (size_t sent = 0; sent < message.size();) {
    const ssize_t n = write(command_write_, message.data() + sent, message.size() - sent);
    if (n <= 0) return std::nullopt;
    sent += static_cast<size_t>(n);
  }
  // The closing comma keeps id 1 from matching the answer to id 12. Late answers to earlier calls
  // fail the match too and are dropped.
  const std::string answer_of = "{\"id\":" + std::to_string(id) + ",";
  const auto until = Clock::now() + timeout;
  // Events the browser sends meanwhile are of no interest here.
  while (auto answer = Read(until)) {
    if (answer->rfind(answer_of, 0) == 0) return answer;
  }
  return std::nullopt;
}

bool DevTools::AttachToPage(std::chrono::milliseconds timeout) {
  const auto until = Clock::now() + timeout;
  while (Clock::now() < until) {
    const auto targets = Call("Target.getTargets", "{}", false);
    if (!targets) return false;
    // The type is searched from each targetId onwards, so it is read from the same entry, whose id
    // comes first.
    for (size_t at = targets->find("\"targetId\""); at != std::string::npos;
         at = targets->find("\"targetId\"", at + 1)) {
      const auto type = JsonStringField(*targets, "type", at);
      const auto id = JsonStringField(*targets, "targetId", at);
      if (!type || *type != "page" || !id) continue;
      const auto attached = Call("Target.attachToTarget",
                                 "{\"targetId\":" + JsonQuote(*id) + ",\"flatten\":true}", false);
      const auto session = attached ? JsonStringField(*attached, "sessionId") : std::nullopt;
      if (!session) return false;
      session_ = *session;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// String() makes every result a JSON string, the only kind JsonStringField finds: 42 comes back as
// "42".
std::optional<std::string> DevTools::Evaluate(const std::string& expression) {
  const auto answer =
      Call("Runtime.evaluate",
           "{\"expression\":" + JsonQuote("(async () => String(await (" + expression + ")))()") +
               ",\"awaitPromise\":true,\"returnByValue\":true}");
  if (!answer || answer->find("\"exceptionDetails\"") != std::string::npos) return std::nullopt;
  return JsonStringField(*answer, "value");
}

std::string JsonQuote(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::optional<std::string> JsonStringField(const std::string& json, const std::string& key,
                                           size_t from) {
  const std::string name = "\"" + key + "\":\"";
  size_t at = json.find(name, from);
  if (at == std::string::npos) return std::nullopt;
  std::string value;
  for (at += name.size(); at < json.size() && json[at] != '"'; ++at) {
    if (json[at] != '\\' || at + 1 >= json.size()) {
      value += json[at];
      continue;
    }
    const char e = json[++at];
    switch (e) {
      case 'n':
        value += '\n';
        break;
      case 't':
        value += '\t';
        break;
      case 'r':
        value += '\r';
        break;
      case 'b':
        value += '\b';
        break;
      case 'f':
        value += '\f';
        break;
      case 'u': {
        // The page's answers here are plain text; code points past ASCII become UTF-8.
        const unsigned long c = std::stoul(json.substr(at + 1, 4), nullptr, 16);
        // Stops on the last hex digit; the loop's own step moves past it.
        at += 4;
        hosts::AppendUtf8(value, static_cast<char16_t>(c));
        break;
      }
      default:
        value += e;
    }
  }
  return value;
}

}  // namespace web_test
