#pragma once

#include <cstdint>
#include <memory>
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
  TRect bounds;
  std::string text;
  int fontPixels = 12;
  std::string accessibleName{};  // for assistive tools; empty: the platform's own (caption)
};

// The font a text is painted with, already converted to pixels.
struct FontDesc {
  int pixels = 12;
  TColor color = clBlack;
  friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// What the user does, as a widget set reports it.
class WidgetEvents {
 public:
  virtual ~WidgetEvents() = default;
  // A push button was pressed (mouse or keyboard).
  virtual void Clicked(Handle button) = 0;
};

// The one narrow interface between the backend-neutral class library and a platform.
// Qt, Win32 and a recording implementation for tests stand behind it. A widget set only
// shows what it is told and reports what the user does; the class library decides.
class WidgetSet {
 public:
  virtual ~WidgetSet() = default;

  // Where the user's actions are reported; the application object listens.
  void SetEvents(WidgetEvents* events) { events_ = events; }

  // Pixels per inch, in device pixels, of the screen at (left, top), a window's Left/Top;
  // <= 0 when unknown.
  virtual double ScreenPpi(int left, int top) = 0;
  // Milliseconds since the system started, truncated to 32 bits.
  virtual std::uint32_t TickCount() = 0;

  virtual Handle NewWindow(const WindowDesc& desc) = 0;
  virtual Handle NewControl(Handle window, const ControlDesc& desc) = 0;
  virtual void ShowWindow(Handle window) = 0;
  virtual void SetControlText(Handle control, std::string_view text) = 0;

  // Paints `text` opaquely with its top-left corner at client pixel (x, y): the character
  // box is filled with `brush`, then the glyphs are drawn in the font's colour. Clipped to
  // the client area, never over a control; shown at once and not remembered.
  virtual void PaintText(Handle window, int x, int y, std::string_view text, const FontDesc& font,
                         TColor brush) = 0;
  // Repaints the whole window before returning: the client area shows only its background
  // colour and the controls.
  virtual void RefreshWindow(Handle window) = 0;
  // Drops the drawing objects selected for painting on the window.
  virtual void RefreshCanvas(Handle window) = 0;

  // Runs the message loop until the main window closes.
  virtual void Run() = 0;
  // Tells the user of a failure: stderr, and a message box where the platform can show one.
  virtual void ReportError(std::string_view message) = 0;

 protected:
  WidgetEvents* events_ = nullptr;
};

}  // namespace gui
