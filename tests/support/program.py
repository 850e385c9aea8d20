"""The program the tests start, as CMake names it for them: the command (the Linux
executable, or "wine …/gridcollect.exe"), whether that is the Windows build under Wine, and
the program's app id (its desktop entry's name, its Wayland app id)."""

import os
import shlex

COMMAND = shlex.split(os.environ.get("GRIDCOLLECT_COMMAND", "gridcollect"))
WINE = os.path.basename(COMMAND[0]).startswith("wine")
APP_ID = os.environ.get("GRIDCOLLECT_APP_ID", "org.gridcollect.gridcollect")
