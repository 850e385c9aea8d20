#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/layout.h"
#include "gui/types.h"

namespace gui {

// What a widget set needs to create the main window: the layout already scaled.
struct WindowDesc {
  std::string caption;
  TRect bounds;  // Left/Top of the window; Width/Height of its client area
  TColor color = clWhite;
  WindowState windowState = WindowState::Normal;
  int fontPixels = 12;
};

struct ControlDesc {
  ControlKind kind = ControlKind::Button;
  TRect bounds;
  std::string text;
  int tabOrder = 0;
  int fontPixels = 12;
  std::function<void()> onClick;  // buttons only; may be empty
};

// The font a text is painted with, already converted to pixels.
struct FontDesc {
  int pixels = 12;
  TColor color = clBlack;
  friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

// The one narrow interface between the backend-neutral class library and a platform.
// Qt, Win32 and a recording implementation for tests stand behind it.
class WidgetSet {
 public:
  virtual ~WidgetSet() = default;

  // Logical pixels per inch of the screen at `at` (a window's Left/Top); <= 0 when unknown.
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
};

// Creates the widget set this executable is linked with. Returns null after reporting on
// stderr when the platform cannot start (no display, for example).
std::unique_ptr<WidgetSet> CreatePlatformWidgetSet();

}  // namespace gui
