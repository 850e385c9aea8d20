#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "gui/types.h"

namespace gui {

// What a widget set needs to create a window: its layout already scaled.
struct WindowDesc {
  std::string caption;
  TRect bounds;  // Left/Top of the window; Width/Height of its client area
  TColor color = clWhite;
  WindowState windowState = WindowState::Normal;
  int fontPixels = 12;
};

// A control; focus moves through a window's controls in the order they were created.
struct ControlDesc {
  ControlKind kind = ControlKind::Button;
  TRect bounds{};
  std::string text{};
  int fontPixels = 12;
  std::string accessibleName{};  // for assistive tools; empty: the platform's own (caption)
};

// The font a text is painted with, already converted to pixels.
struct FontDesc {
  int pixels = 12;
  TColor color = clBlack;
  friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// Thrown by every widget set for a handle that names nothing of it (never given, or deleted).
class UnknownHandle : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// What the user does, as a widget set reports it.
class WidgetEvents {
 public:
  virtual ~WidgetEvents() = default;
  // A push button was pressed (mouse or keyboard).
  virtual void Clicked(ControlHandle button) = 0;
  // The user asked to close a window; the window stays as it is until the library decides.
  virtual void CloseRequested(WindowHandle window) = 0;
};

// The one interface between the class library and a platform: it shows and reports, no more.
class WidgetSet {
 public:
  virtual ~WidgetSet() = default;

  // Where the user's actions are reported; the application object listens.
  void SetEvents(WidgetEvents* events) { events_ = events; }

  // Device pixels per inch of the screen at a window's (left, top); <= 0 when unknown.
  virtual double ScreenPpi(int left, int top) = 0;
  // Milliseconds since the system started (in a browser, since the page opened), in 32 bits.
  virtual std::uint32_t TickCount() = 0;

  virtual WindowHandle NewWindow(const WindowDesc& desc) = 0;
  virtual ControlHandle NewControl(WindowHandle window, const ControlDesc& desc) = 0;
  virtual void ShowWindow(WindowHandle window) = 0;
  virtual void HideWindow(WindowHandle window) = 0;
  // Deletes a window with its controls; their handles name nothing from then on.
  virtual void DeleteWindow(WindowHandle window) = 0;
  virtual void SetWindowCaption(WindowHandle window, std::string_view caption) = 0;
  // A button's caption or an edit box's text.
  virtual void SetControlText(ControlHandle control, std::string_view text) = 0;
  // Moves and sizes a control: client pixels of its window.
  virtual void SetControlBounds(ControlHandle control, const TRect& bounds) = 0;

  // Paints `text` with its top-left at client pixel (x, y): its box in `brush`, then the glyphs;
  // clipped, never over a control, not remembered, shown before the next input is handled.
  virtual void PaintText(WindowHandle window, int x, int y, std::string_view text,
                         const FontDesc& font, TColor brush) = 0;
  // Repaints the whole window before returning: background and controls only.
  virtual void RefreshWindow(WindowHandle window) = 0;
  // Drops the drawing objects selected for painting on the window.
  virtual void RefreshCanvas(WindowHandle window) = 0;

  // Runs the message loop until Quit; a browser's never returns.
  virtual void Run() = 0;
  // Ends the message loop: Run returns once the event being handled is done.
  virtual void Quit() = 0;
  // Tells the user of a failure: stderr, and a message box over `owner` where it can.
  virtual void ReportError(std::string_view message, std::optional<WindowHandle> owner) = 0;

 protected:
  WidgetEvents* events_ = nullptr;
};

}  // namespace gui
