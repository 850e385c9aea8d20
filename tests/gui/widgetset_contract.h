#pragma once

// What every widget set must show on screen, run against each one. A widget set's test
// executable implements ContractBackend and defines Backend().

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/types.h"
#include "gui/widgetset.h"

namespace gui::contract {

// The client area of a window as RGB pixels.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<TColor> data;
  TColor At(int x, int y) const { return data[static_cast<std::size_t>(y) * width + x]; }
  friend bool operator==(const Pixels&, const Pixels&) = default;
};

class ContractBackend {
 public:
  virtual ~ContractBackend() = default;
  virtual std::unique_ptr<WidgetSet> Create() = 0;
  // Lets the widget set handle what is pending (showing, exposing, repainting), waiting a
  // moment for more: one step of every wait for a condition.
  virtual void Settle(WidgetSet& widgets) = 0;
  virtual Pixels Grab(WidgetSet& widgets, WindowHandle window) = 0;
  virtual TRect Geometry(WidgetSet& widgets, ControlHandle control) = 0;
  virtual std::string Title(WidgetSet& widgets, WindowHandle window) = 0;
  // The text a control shows: a button's caption, an edit box's text.
  virtual std::string Text(WidgetSet& widgets, ControlHandle control) = 0;
  virtual bool Maximized(WidgetSet& widgets, WindowHandle window) = 0;
  // Restores the window from maximised to its stored size, and maximises it again, as the
  // user does; both may take effect later (Settle).
  virtual void Restore(WidgetSet& widgets, WindowHandle window) = 0;
  virtual void Maximize(WidgetSet& widgets, WindowHandle window) = 0;
  // The next message box the widget set shows: its text goes to `text` and it is closed.
  virtual void CloseNextMessageBox(std::string& text) = 0;
  // The font selected for painting on the window, as a value that names that selection: the
  // same while it stays selected, another once a font is selected anew; empty while none is.
  virtual std::optional<std::uint64_t> SelectedFont(WidgetSet& widgets, WindowHandle window) = 0;
  // Milliseconds since the system started (in a browser, since the page opened) as the system
  // states them by another way than the tick count's, or none where it has no other.
  virtual std::optional<std::uint64_t> StatedSinceStartMs() = 0;
};

ContractBackend& Backend();

// Ends the test run with a message naming the test when one runs longer than `limit`, so
// that a widget set that never does what a test waits for fails fast.
void FailTestsThatHang(std::chrono::seconds limit);

}  // namespace gui::contract
