"""The real executable where it cannot run: it says why on stderr and exits with code 1."""

import os
import shlex
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop  # noqa: E402

# The command that starts the program: the Linux executable, or "wine …/gridcollect.exe".
COMMAND = shlex.split(os.environ.get("GRIDCOLLECT_COMMAND", "gridcollect"))
WINE = os.path.basename(COMMAND[0]).startswith("wine")


class StartupFailureTest(unittest.TestCase):
    def test_no_display(self):
        with Desktop(96, wine=WINE) as desktop:
            env = dict(desktop.env)
            del env["DISPLAY"]
            result = subprocess.run(COMMAND, env=env, capture_output=True, text=True, timeout=120)
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertIn("no display", result.stderr)


if __name__ == "__main__":
    unittest.main()
