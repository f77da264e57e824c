/*
 * Turns script text into timed input events and directives, and events back into the same text.
 * LoadScript reads a file within size limits and hands it to ParseScript, which passes one line
 * after another to ParseLine; the first fault ends the parse and no partial script is returned.
 * Time order is kept twice: lines may not go backwards, and the input is sorted at the end because
 * one line can yield later events. OutputPath resolves a name against the directory as it stands
 * at the call, so the result of CheckOutputs describes that moment only.
 */
#include "hosts/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "hosts/keymap.h"

namespace hosts {

namespace {

using platform::InputEvent;
using platform::InputKind;
using platform::MouseButton;
using platform::UnitsFromMs;

// The latest time a script may name: far beyond any run, and far from where virtual time
// would overflow.
constexpr long long kLatestMs = 1'000'000'000'000;

// The result is always false, so a parser can report and leave in one statement.
bool Fail(ScriptError& error, int line, const std::string& message) {
  error.line = line;
  error.message = "line " + std::to_string(line) + ": " + message;
  return false;
}

// Reads `digits` decimal digits (or, with `digits` 0, one or two) at `at`; -1 when there are none.
int TakeNumber(std::string_view text, size_t& at, size_t digits) {
  const size_t most = digits ? digits : 2;
  int value = 0;
  size_t n = 0;
  while (n < most && at < text.size() && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at++] - '0');
    ++n;
  }
  // Too few digits fail as well: "5" with `digits` 2 gives -1, though `at` has already moved past
  // the 5.
  return n == 0 || (digits && n != digits) ? -1 : value;
}

// A key name, or the raw form #SS:CC (scan code and character in hex).
std::optional<PcKey> ParseKey(const std::string& word) {
  unsigned scan = 0, ch = 0;
  // `tail` is there to catch trailing text: "#1E:61" converts two fields and is accepted,
  // "#1E:61x" converts three and goes on to the name lookup.
  char tail = 0;
  if (word.size() > 1 && word[0] == '#' &&
      std::sscanf(word.c_str() + 1, "%2x:%2x%c", &scan, &ch, &tail) == 2)
    return PcKey{static_cast<uint8_t>(scan), static_cast<uint8_t>(ch), static_cast<uint8_t>(ch)};
  return KeyByName(word);
}

std::optional<MouseButton> ParseButton(const std::string& word) {
  if (word == "left") return MouseButton::Left;
  if (word == "right") return MouseButton::Right;
  return std::nullopt;
}

}  // namespace

// Walks `at` through the text and succeeds only when it ends exactly at the end. "1:02:03.04"
// gives ((1 * 60 + 2) * 60 + 3) * 100 + 4 = 372304; "12:00:00.5" fails, since a point must be
// followed by two digits.
std::optional<int> ParseTimeOfDay(std::string_view text) {
  size_t at = 0;
  const int h = TakeNumber(text, at, 0);
  if (h < 0 || at >= text.size() || text[at++] != ':') return std::nullopt;
  const int m = TakeNumber(text, at, 2);
  if (m < 0 || at >= text.size() || text[at++] != ':') return std::nullopt;
  const int s = TakeNumber(text, at, 2);
  int cs = 0;
  if (s >= 0 && at < text.size() && text[at] == '.') {
    ++at;
    cs = TakeNumber(text, at, 2);
  }
  if (at != text.size() || s < 0 || cs < 0 || h > 23 || m > 59 || s > 59) return std::nullopt;
  return ((h * 60 + m) * 60 + s) * 100 + cs;
}

// Control characters become '?', so quoted text cannot break the one-line message. The cut is at
// 40 bytes, with dots to show it.
std::string Quote(std::string_view text) {
  constexpr size_t kShown = 40;
  std::string shown;
  for (char c : text.substr(0, kShown)) {
    const auto u = static_cast<unsigned char>(c);
    shown += u < 0x20 || u == 0x7F ? '?' : c;
  }
  return "'" + shown + (text.size() > kShown ? "...'" : "'");
}

namespace {

// Appends what one line yields to `script`; blank lines and comments succeed and add nothing. On
// failure `script` may already hold events of this line, so the caller has to drop it.
bool ParseLine(const std::string& raw, int line, Script& script, int64_t& last_ms,
               ScriptError& error) {
  std::istringstream in(raw);
  std::string first;
  if (!(in >> first) || first[0] == '#') return true;
  // A time line leaves last_ms alone, and a later one replaces an earlier one.
  if (first == "time") {
    std::string value, extra;
    in >> value;
    const auto cs = ParseTimeOfDay(value);
    if (!cs || in >> extra) return Fail(error, line, "expected a time of day such as 12:00:00.00");
    script.start_centiseconds = cs;
    return true;
  }
  char* end = nullptr;
  // A number too large for the type comes back as the largest long long, which the range check
  // below refuses.
  const long long ms = std::strtoll(first.c_str(), &end, 10);
  if (*end != '\0' || ms < 0 || ms > kLatestMs)
    return Fail(error, line, "expected a time in milliseconds up to " + std::to_string(kLatestMs));
  if (ms < last_ms) return Fail(error, line, "times must not go backwards");
  last_ms = ms;
  const platform::VirtualTime t = UnitsFromMs(ms);

  std::string verb;
  in >> verb;
  InputEvent e;
  e.time = t;
  if (verb == "key") {
    std::string a, b;
    in >> a >> b;
    // "down" and "up" with nothing after them are incomplete commands, not key names.
    if (a.empty() || (b.empty() && (a == "down" || a == "up")))
      return Fail(error, line, "expected 'key down NAME', 'key up NAME' or 'key NAME'");
    std::string name = b.empty() ? a : b;
    const auto key = ParseKey(name);
    if (!key) return Fail(error, line, "unknown key " + Quote(name));
    e.scan = key->scan;
    e.ch = key->ch;
    if (b.empty()) {
      e.kind = InputKind::KeyDown;
      // The push stores a copy, so `e` can be changed into the release: "100 key NAME" gives a
      // press at 100 and a release at 101.
      script.input.push_back(e);
      e.kind = InputKind::KeyUp;
      e.time = t + UnitsFromMs(1);
      script.input.push_back(e);
    } else if (a == "down" || a == "up") {
      e.kind = a == "down" ? InputKind::KeyDown : InputKind::KeyUp;
      script.input.push_back(e);
    } else {
      return Fail(error, line, "expected 'key down NAME', 'key up NAME' or 'key NAME'");
    }
  } else if (verb == "type") {
    // The rest of the line is taken as it stands, inner and trailing spaces included; only the one
    // space after the verb is dropped. "100 type ab" presses at 100 and 102 and releases at 101
    // and 103.
    std::string text;
    std::getline(in, text);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    platform::VirtualTime at = t;
    for (unsigned char c : text) {
      const TypedKey key = KeyForCharacter(c);
      e.scan = key.scan;
      e.ch = key.ch;
      e.time = at;
      e.kind = InputKind::KeyDown;
      script.input.push_back(e);
      e.time = at + UnitsFromMs(1);
      e.kind = InputKind::KeyUp;
      script.input.push_back(e);
      at += UnitsFromMs(2);
    }
  } else if (verb == "mouse") {
    std::string what;
    in >> what;
    if (what == "move") {
      if (!(in >> e.dx >> e.dy)) return Fail(error, line, "expected 'mouse move DX DY'");
      e.kind = InputKind::MouseMove;
    } else if (what == "down" || what == "up") {
      std::string b;
      in >> b;
      const auto button = ParseButton(b);
      if (!button) return Fail(error, line, "expected the button 'left' or 'right'");
      e.button = *button;
      e.kind = what == "down" ? InputKind::MouseButtonDown : InputKind::MouseButtonUp;
    } else {
      return Fail(error, line, "expected 'mouse move', 'mouse down' or 'mouse up'");
    }
    script.input.push_back(e);
  } else if (verb == "screenshot" || verb == "state") {
    std::string file;
    in >> file;
    if (file.empty()) return Fail(error, line, "expected a file name after '" + verb + "'");
    // A script may come from anyone: it writes only inside the output directory.
    const std::filesystem::path name(file);
    // Compared part by part, so a name such as "a..b" is allowed. Symbolic links are not seen
    // here; OutputPath deals with those.
    if (name.is_absolute() || std::find(name.begin(), name.end(), "..") != name.end())
      return Fail(error, line, Quote(file) + " lies outside the output directory");
    // Directives need no sorting later: each takes its line's own time, and those never decrease.
    // Recorder::Advance walks them by index and relies on that order.
    script.directives.push_back(
        {t, verb == "screenshot" ? DirectiveKind::Screenshot : DirectiveKind::State, file, line});
  } else if (verb == "stop") {
    script.directives.push_back({t, DirectiveKind::Stop, {}, line});
  } else {
    return Fail(error, line, "unknown command " + Quote(verb));
  }
  // `type` has consumed its whole line; any other command must have no words left over.
  std::string extra;
  if (verb != "type" && in >> extra) return Fail(error, line, "unexpected " + Quote(extra));
  // A release a millisecond later, or a long typed text, must not run past the latest time
  // either: what is read here is written back into recordings and read again.
  if (!script.input.empty() && script.input.back().time > UnitsFromMs(kLatestMs))
    return Fail(error, line, "input runs past the latest time " + std::to_string(kLatestMs));
  return true;
}

}  // namespace

std::optional<Script> ParseScript(std::string_view text, ScriptError& error) {
  Script script;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  int64_t last_ms = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.size() > kMaxLineBytes) {
      Fail(error, number, "longer than " + std::to_string(kMaxLineBytes) + " characters");
      return std::nullopt;
    }
    // Lines ending in CR LF are accepted; without this the CR would be typed as a character by a
    // `type` line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!ParseLine(line, number, script, last_ms, error)) return std::nullopt;
  }
  // "key NAME" releases a millisecond later, possibly after the next line's events.
  std::stable_sort(script.input.begin(), script.input.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.time < b.time; });
  return script;
}

std::optional<Script> LoadScript(const std::string& path, ScriptError& error) {
  // A pipe may carry a script too; the bounds keep an endless one (/dev/zero) from eating memory.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    // The message is built before the close, which could change errno.
    error = {0, "cannot read it (" + std::string(std::strerror(errno)) + ")"};
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    error = {0, "a directory, not a script"};
    return std::nullopt;
  }
  std::string text;
  // Both counters live outside the read loop, so a line split between two chunks is measured and
  // numbered correctly.
  size_t line_length = 0;
  int lines = 1;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) error = {0, "cannot read it (" + std::string(std::strerror(errno)) + ")"};
      break;
    }
    for (ssize_t i = 0; i < n; ++i) {
      line_length = chunk[i] == '\n' ? 0 : line_length + 1;
      if (chunk[i] == '\n') ++lines;
      // Checked while reading: an endless stream without line ends stops within the first chunk
      // that exceeds the limit, not at the size limit.
      if (line_length > kMaxLineBytes) {
        Fail(error, lines, "longer than " + std::to_string(kMaxLineBytes) + " characters");
        break;
      }
    }
    // The break above leaves only the scan of the chunk; this one ends the reading.
    if (!error.message.empty()) break;
    // Tested before appending, so `text` never grows beyond kMaxScriptBytes.
    if (text.size() + static_cast<size_t>(n) > kMaxScriptBytes) {
      error = {0, "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB"};
      break;
    }
    text.append(chunk, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!error.message.empty()) return std::nullopt;
  return ParseScript(text, error);
}

std::optional<std::filesystem::path> OutputPath(const std::filesystem::path& dir,
                                                const std::string& name) {
  std::error_code ec;
  const auto base = std::filesystem::weakly_canonical(dir.empty() ? "." : dir, ec);
  if (ec) return std::nullopt;
  // Links in the part of the path that exists are resolved, while the file itself need not exist
  // yet. If "a" inside the directory links elsewhere, "a/b.png" resolves to that other place and
  // its relative path begins with "..".
  const auto target = std::filesystem::weakly_canonical(base / name, ec);
  if (ec) return std::nullopt;
  const auto inside = target.lexically_relative(base);
  // Emptiness has to be tested first, because an empty path has no first part to read. "." is the
  // directory itself, which is no file to write.
  if (inside.empty() || inside == "." || *inside.begin() == "..") return std::nullopt;
  return target;
}

bool CheckOutputs(const Script& script, const std::filesystem::path& dir, ScriptError& error) {
  for (const Directive& d : script.directives) {
    // A stop carries no output name, so it is passed over.
    if (d.kind != DirectiveKind::Stop && !OutputPath(dir, d.argument))
      return Fail(error, d.line, Quote(d.argument) + " leads out of the output directory");
  }
  return true;
}

// The inverse of ParseTimeOfDay for times within a day: 372304 gives "01:02:03.04". Hours are not
// wrapped at 24.
std::string FormatTimeOfDay(int cs) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", cs / 360000, cs / 6000 % 60,
                cs / 100 % 60, cs % 100);
  return text;
}

std::string FormatEvent(const InputEvent& e) {
  const std::string at = std::to_string(platform::WholeMs(e.time)) + " ";
  switch (e.kind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp: {
      // The name is used only if looking it up again gives the same scan code and character;
      // otherwise a replay would feed a different key. The raw form that replaces it, such as
      // #1E:61, is one ParseKey reads back.
      std::string name = NameOfScan(e.scan);
      const auto key = KeyByName(name);
      if (!key || key->scan != e.scan || key->ch != e.ch) {
        char raw[8];
        std::snprintf(raw, sizeof raw, "#%02X:%02X", e.scan, e.ch);
        name = raw;
      }
      return at + (e.kind == InputKind::KeyDown ? "key down " : "key up ") + name;
    }
    case InputKind::MouseMove:
      return at + "mouse move " + std::to_string(e.dx) + " " + std::to_string(e.dy);
    case InputKind::MouseButtonDown:
    case InputKind::MouseButtonUp:
      return at + (e.kind == InputKind::MouseButtonDown ? "mouse down " : "mouse up ") +
             (e.button == MouseButton::Left ? "left" : "right");
  }
  return at;
}

}  // namespace hosts
