"""`cmake --install` of the web build: the page alone, at the prefix's top, as built.

    test_install_page.py BUILD_DIR PAGE
"""

import os
import subprocess
import sys
import tempfile
import unittest

BUILD, PAGE = sys.argv.pop(1), sys.argv.pop(1)


class InstallPageTest(unittest.TestCase):
    def test_installs_the_page_alone(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                           capture_output=True)
            installed = sorted(os.path.relpath(os.path.join(folder, name), prefix)
                               for folder, _, names in os.walk(prefix) for name in names)
            self.assertEqual(installed, ["gridcollect.html"])
            with open(os.path.join(prefix, "gridcollect.html"), "rb") as copy, \
                    open(PAGE, "rb") as page:
                self.assertEqual(copy.read(), page.read())


if __name__ == "__main__":
    unittest.main()
