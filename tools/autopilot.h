// A player for tests and benchmarks: a host that watches the game and presses keys as a
// careful player would. It steers the serpent along the shortest way to its prey (food, or the
// roaming mouse) while keeping room to move, starts paused levels, plays from the title
// screen, closes crash messages and leaves the high-score screen without a name. Everything it
// presses is kept, stamped on whole milliseconds, so that the run can be replayed from a script by
// the real program.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "core/game.h"
#include "platform/pc.h"

namespace kroly_tools {

class Autopilot : public platform::Host {
 public:
  enum class Prey { Food, Mouse };

  kroly::Game* game = nullptr;  // set once the game exists
  Prey prey = Prey::Food;
  bool enter_goals = true;
  bool steer = true;  // false: only start levels and close messages, never turn
  bool avoid_treats = false;
  // A crash message is read this long before it is closed.
  platform::VirtualTime reading_time = platform::UnitsFromMs(1500);
  platform::VirtualTime stop_at = std::numeric_limits<platform::VirtualTime>::max();
  // Called as time moves on from `from`, with the game as it stands then.
  std::function<void(platform::VirtualTime from)> on_advance;
  std::vector<platform::InputEvent> pressed;
  std::vector<std::pair<platform::VirtualTime, int>> speaker;
  double thinking_seconds = 0;  // wall time spent choosing keys, for benchmarks

  void Advance(platform::VirtualTime from, platform::VirtualTime to,
               std::vector<platform::InputEvent>& input) override {
    if (to > stop_at) throw platform::ProgramStop{0, false};
    if (on_advance) on_advance(from);
    const platform::VirtualTime stamp = platform::UnitsFromMs(platform::WholeMs(to));
    if (game && stamp > from && queued_.empty()) {
      const auto start = std::chrono::steady_clock::now();
      Decide(stamp);
      thinking_seconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    while (!queued_.empty() && queued_.front().time <= to) {
      input.push_back(queued_.front());
      queued_.pop_front();
    }
  }
  void SpeakerChanged(platform::VirtualTime at, int hz) override { speaker.push_back({at, hz}); }
  void Attach(const platform::Screen&) override {}

 private:
  static constexpr uint8_t kScanOf[6] = {0, 0x1C, 0x48, 0x50, 0x4B, 0x4D};  // by key code

  void Press(platform::VirtualTime at, uint8_t code) {
    platform::InputEvent down;
    down.time = at;
    down.kind = platform::InputKind::KeyDown;
    down.scan = kScanOf[code];
    down.ch = code == kroly::kKeyEnter ? 13 : 0;
    platform::InputEvent up = down;
    up.kind = platform::InputKind::KeyUp;
    up.time = at + platform::UnitsFromMs(1);
    queued_.push_back(down);
    queued_.push_back(up);
    pressed.push_back(down);
    pressed.push_back(up);
    last_press_ = at;
  }

  void Decide(platform::VirtualTime now) {
    kroly::Game& g = *game;
    if (g.pc.keyboard.HasKeystroke()) return;
    const bool settled = now - last_press_ >= platform::UnitsFromMs(200);
    if (g.pc.screen.mode != platform::VideoMode::Graphics) return;
    // A crash message keeps the graphics closed while it waits.
    const bool message = g.state.IdleSteps >= kroly::kIdleLimit && !g.gates.GraphicsFree;
    if (!message) message_seen_.reset();
    if (message && !message_seen_) message_seen_ = now;
    if (g.state.MenuResult == kroly::kMenuRunning) {
      // The title menu: down from the first item to Run, then Enter.
      if (settled) Press(now, menu_keys_++ < 3 ? kroly::kKeyDown : kroly::kKeyEnter);
      return;
    }
    menu_keys_ = 0;
    if (g.state.IdleSteps >= kroly::kIdleLimit) {
      const bool read = message && now - *message_seen_ >= reading_time;
      // After the last life the high-score screen takes an empty name and waits for Enter.
      const bool high_scores = g.state.Lives == 0 && !message;
      if (settled && (read || high_scores)) Press(now, kroly::kKeyEnter);
      return;
    }
    const kroly::Cell from = g.serpent.TargetCell;
    if (!kroly::IsDirection(g.keyboard.LastKeyCode)) {  // paused
      if (settled) Press(now, steer ? Choose(from) : g.serpent.Direction);
      decided_ = from;
      return;
    }
    if (!steer || (decided_ && *decided_ == from)) return;
    decided_ = from;
    const uint8_t direction = Choose(from);
    if (direction != g.serpent.Direction) Press(now, direction);
  }

  // ---- The map --------------------------------------------------------------------------

  int Rows() const { return game->display.LastRow + 1; }
  int Index(kroly::Cell c) const { return c.x / 16 * Rows() + c.y / 16; }

  kroly::Cell Neighbour(kroly::Cell c, uint8_t direction) const {
    const int bottom = 16 * game->display.LastRow;
    switch (direction) {
      case kroly::kKeyUp:
        c.y = static_cast<int16_t>(c.y <= 15 ? bottom : c.y - 16);
        break;
      case kroly::kKeyDown:
        c.y = static_cast<int16_t>(c.y >= bottom ? 0 : c.y + 16);
        break;
      case kroly::kKeyLeft:
        c.x = static_cast<int16_t>(c.x <= 15 ? 624 : c.x - 16);
        break;
      default:
        c.x = static_cast<int16_t>(c.x >= 624 ? 0 : c.x + 16);
        break;
    }
    return c;
  }

  bool HasGoal() const {
    for (const auto& column : game->playfield.cells)
      for (int r = 0; r < Rows(); ++r)
        if (column[r] == kroly::Goal) return true;
    return false;
  }

  bool Passable(uint8_t code) const {
    switch (code) {
      case kroly::Treat:
        return !avoid_treats;
      case kroly::Free:
      case kroly::Food:
      case kroly::RoamingMouse:
      case kroly::Bonus:
        return true;
      case kroly::Goal:
        return enter_goals;
      default:
        return false;
    }
  }

  bool IsPrey(uint8_t code, bool goal) const {
    if (goal) return code == kroly::Goal;
    if (prey == Prey::Mouse) return code == kroly::RoamingMouse;
    // Anything edible stills hunger.
    return code == kroly::Food || code == kroly::Bonus || code == kroly::RoamingMouse ||
           (code == kroly::Treat && !avoid_treats);
  }

  uint8_t Code(kroly::Cell c) const { return kroly::CellAt(*game, c.x, c.y); }

  // Cells reachable from `start` without passing `avoid`, and the distance to the nearest prey.
  std::pair<int, int> Explore(kroly::Cell start, kroly::Cell avoid, bool goal) const {
    std::vector<int> dist(static_cast<size_t>(40 * Rows()), -1);
    std::deque<kroly::Cell> todo{start};
    dist[Index(start)] = 0;
    dist[Index(avoid)] = std::numeric_limits<int>::max();
    int area = 0, nearest = std::numeric_limits<int>::max();
    while (!todo.empty()) {
      const kroly::Cell c = todo.front();
      todo.pop_front();
      ++area;
      if (IsPrey(Code(c), goal)) nearest = std::min(nearest, dist[Index(c)]);
      for (uint8_t d = kroly::kKeyUp; d <= kroly::kKeyRight; ++d) {
        const kroly::Cell n = Neighbour(c, d);
        if (dist[Index(n)] != -1 || !Passable(Code(n))) continue;
        dist[Index(n)] = dist[Index(c)] + 1;
        todo.push_back(n);
      }
    }
    return {area, nearest};
  }

  uint8_t Choose(kroly::Cell from) const {
    const bool goal = enter_goals && HasGoal();
    // Room to turn in counts for less as hunger grows: a serpent that does not eat dies too.
    const int length = game->serpent.Length;
    const int room = game->state.IdleSteps < 10 ? length + 16 : length / 2 + 4;
    struct Option {
      uint8_t direction;
      int area, distance;
    };
    std::vector<Option> options;
    for (uint8_t d = kroly::kKeyUp; d <= kroly::kKeyRight; ++d) {
      const kroly::Cell n = Neighbour(from, d);
      if (!Passable(Code(n))) continue;
      const auto [area, distance] = Explore(n, from, goal);
      options.push_back({d, area, distance});
    }
    if (options.empty()) return game->serpent.Direction;
    int best_area = 0;
    for (const Option& o : options) best_area = std::max(best_area, o.area);
    const int needed = std::min(room, best_area);
    const Option* best = nullptr;
    for (const Option& o : options) {
      if (o.area < needed) continue;
      if (!best || o.distance < best->distance ||
          (o.distance == best->distance && o.direction == game->serpent.Direction))
        best = &o;
    }
    return best->direction;
  }

  std::deque<platform::InputEvent> queued_;
  std::optional<kroly::Cell> decided_;
  std::optional<platform::VirtualTime> message_seen_;
  platform::VirtualTime last_press_ = -platform::UnitsFromMs(1000);
  int menu_keys_ = 0;  // keys pressed in the current visit of the title menu
};

}  // namespace kroly_tools
