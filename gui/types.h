#pragma once

#include <cstddef>
#include <cstdint>

namespace gui {

// A colour as an RGB triple.
struct TColor {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};

inline constexpr TColor clBlack{0, 0, 0};
inline constexpr TColor clBlue{0, 0, 255};
inline constexpr TColor clWhite{255, 255, 255};

// Position and size in pixels; Left/Top of a control are client coordinates of its window.
struct TRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

enum class ControlKind { Button, Edit };
enum class WindowState { Normal, Minimized, Maximized };

// A window or a control of the widget set that handed it out; neither converts to the other.
enum class WindowHandle : std::uint32_t {};
enum class ControlHandle : std::uint32_t {};

// Coordinates handed to a widget set stay within this range, far beyond any client area.
inline constexpr int kMaxCoordinate = 1 << 20;

// Layouts are designed at this many pixels per inch.
inline constexpr double kDesignPpi = 96.0;
// Point size of the window's and controls' font, and of a drawing surface's to begin with.
inline constexpr int kDefaultFontPoints = 9;

}  // namespace gui
