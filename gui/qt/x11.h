#pragma once

class QWidget;

namespace gui::qt {

// What the Qt widget set asks of the X server itself, where Qt runs on X11 (xcb).

// Whether a window manager runs: on X11 one whose _NET_SUPPORTING_WM_CHECK names itself.
bool WindowsAreManaged();

// Gives a top-level widget the program's icon on X11; elsewhere the desktop entry's shows.
void GiveProgramIcon(QWidget& window);

}  // namespace gui::qt
