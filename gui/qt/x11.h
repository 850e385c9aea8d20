#pragma once

class QWidget;

namespace gui::qt {

// What the Qt widget set asks of the X server itself, where Qt runs on X11 (xcb).

// Whether a window manager looks after the windows: on X11, one that says so on a root
// window (EWMH's _NET_SUPPORTING_WM_CHECK, naming a window of its own that says the same; one
// that has gone leaves the property behind, naming a window gone too); elsewhere the window
// system itself does.
bool WindowsAreManaged();

// Gives a top-level widget the program's icon on X11: _NET_WM_ICON, the data compiled into
// the executable (:/MAINICON/window-icon.argb, zlib-compressed) unpacked straight into the
// requests that send it, a few kilobytes at a time. Elsewhere it does nothing: Wayland
// compositors show the icon of the desktop entry the app id names. An executable built
// without the icon sends none.
void GiveProgramIcon(QWidget& window);

}  // namespace gui::qt
