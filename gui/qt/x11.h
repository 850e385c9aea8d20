#pragma once

class QWidget;

namespace gui::qt {

// What the Qt widget set asks of the X server itself, where Qt runs on X11 (xcb).

// Whether a window manager runs: on X11, one whose _NET_SUPPORTING_WM_CHECK window names
// itself (one that died leaves the property naming a window gone); elsewhere always.
bool WindowsAreManaged();

// Gives a top-level widget the program's icon on X11 (_NET_WM_ICON, unpacked from the
// executable a few kilobytes at a time); elsewhere the desktop entry's icon shows.
void GiveProgramIcon(QWidget& window);

}  // namespace gui::qt
