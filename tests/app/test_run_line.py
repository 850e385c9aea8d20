"""The README's Run line, on its own: it installs only what building and playing needs and
builds the program alone, with no test, benchmark or Windows piece.

    test_run_line.py SOURCE_DIR
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")


def packages(*args):
    out = subprocess.run([os.path.join(SOURCE, "tools", "install-deps"), "--list", *args],
                         capture_output=True, text=True, check=True).stdout
    return set(out.split())


class RunLineTest(unittest.TestCase):
    def test_run_line_installs_and_builds_only_the_program(self):
        with open(os.path.join(SOURCE, "README.md")) as f:
            run = re.search(r"^Run: `(.*)`$", f.read(), re.M).group(1)
        self.assertIn("tools/install-deps &&", run)
        self.assertNotIn("--test", run)
        self.assertIn("--preset release", run)

        play, everything = packages(), packages("--test")
        self.assertLess(play, everything)
        for tool in ("wine", "wine64", "g++-mingw-w64-x86-64-win32", "g++-mingw-w64-x86-64-posix",
                     "libgtest-dev", "libbenchmark-dev", "xvfb", "weston", "python3-pyatspi"):
            self.assertIn(tool, everything - play, tool)

        with tempfile.TemporaryDirectory() as build:
            subprocess.run(["cmake", "--preset", "release", "-B", build], cwd=SOURCE,
                           check=True, capture_output=True)
            subprocess.run(["cmake", "--build", build], check=True, capture_output=True)
            self.assertTrue(os.access(os.path.join(build, "app", "gridcollect"), os.X_OK))
            for piece in ("tests", "bench"):
                self.assertFalse(os.path.exists(os.path.join(build, piece)), piece)
            with open(os.path.join(build, "CMakeCache.txt")) as f:
                cache = f.read()
            self.assertIn("BUILD_TESTING:BOOL=OFF", cache)
            self.assertNotIn("mingw", cache.lower())


if __name__ == "__main__":
    unittest.main()
