// The two gates that keep the timer interrupt's drawing off the main program's drawing.
// `GraphicsFree` is closed around each single drawing call, `InterruptDrawAllowed` around
// updates of several steps; the interrupt draws only while both are open.
#pragma once

namespace kroly {

struct DrawingGates {
  bool GraphicsFree = true;
  bool InterruptDrawAllowed = false;
};

// Closes one gate for its lifetime and opens it (whatever it was before) at its end.
class ClosedGate {
 public:
  explicit ClosedGate(bool& gate) : gate_(gate) { gate_ = false; }
  ~ClosedGate() { gate_ = true; }
  ClosedGate(const ClosedGate&) = delete;
  ClosedGate& operator=(const ClosedGate&) = delete;

 private:
  bool& gate_;
};

}  // namespace kroly
