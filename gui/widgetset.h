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

// A control, created after the ones before it: focus moves through a window's controls in
// the order they were created.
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

// A handle given to a widget set that names none of its windows or controls: never handed
// out, or its window deleted. Every widget set throws it, and does nothing else.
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
  // The user asked to close a window (its close box, Alt+F4, the system menu). The window
  // stays as it is: what happens is the class library's to decide.
  virtual void CloseRequested(WindowHandle window) = 0;
};

// The one narrow interface between the backend-neutral class library and a platform.
// Qt, Win32, the web page and a recording implementation for tests stand behind it. A widget set
// only shows what it is told and reports what the user does; the class library decides.
class WidgetSet {
 public:
  virtual ~WidgetSet() = default;

  // Where the user's actions are reported; the application object listens.
  void SetEvents(WidgetEvents* events) { events_ = events; }

  // Pixels per inch, in device pixels, of the screen at (left, top), a window's Left/Top;
  // <= 0 when unknown.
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

  // Paints `text` opaquely with its top-left corner at client pixel (x, y): the character
  // box is filled with `brush`, then the glyphs are drawn in the font's colour. Clipped to
  // the client area, never over a control; not remembered. It is on screen before the next
  // input is handled: at once, or when control goes back to the event loop.
  virtual void PaintText(WindowHandle window, int x, int y, std::string_view text,
                         const FontDesc& font, TColor brush) = 0;
  // Repaints the whole window before returning: the client area shows only its background
  // colour and the controls.
  virtual void RefreshWindow(WindowHandle window) = 0;
  // Drops the drawing objects selected for painting on the window.
  virtual void RefreshCanvas(WindowHandle window) = 0;

  // Runs the message loop until Quit. A platform whose loop cannot be entered and left again
  // (a browser's) hands control to its loop and does not return.
  virtual void Run() = 0;
  // Ends the message loop: Run returns once the event being handled is done.
  virtual void Quit() = 0;
  // Tells the user of a failure: stderr, and a message box where the platform can show one,
  // over `owner` (the main window) where there is one; with none, or one gone, on its own.
  virtual void ReportError(std::string_view message, std::optional<WindowHandle> owner) = 0;

 protected:
  WidgetEvents* events_ = nullptr;
};

}  // namespace gui
