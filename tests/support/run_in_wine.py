"""Runs a Windows program under Wine on a private desktop (Xvfb with openbox) with a Wine
prefix of its own, passing its output and exit code through. The cross-build's
CMAKE_CROSSCOMPILING_EMULATOR, so that tests of .exe files run like native ones.

    run_in_wine.py PROGRAM.exe [ARGS...]

GRIDCOLLECT_PPI sets the desktop's pixels per inch (96 when unset).
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop  # noqa: E402


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    ppi = int(os.environ.get("GRIDCOLLECT_PPI", "96"))
    with Desktop(ppi, wine=True) as desktop:
        result = subprocess.run(["wine"] + sys.argv[1:], env=desktop.env, timeout=600)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
