"""`cmake --install` of the web build: the page and the web app's folder, at the prefix's top,
as built.

    test_install_page.py BUILD_DIR PAGE
"""

import os
import subprocess
import sys
import tempfile
import unittest

BUILD, PAGE = sys.argv.pop(1), sys.argv.pop(1)
APP = os.path.join(os.path.dirname(PAGE), "gridcollect-app")
APP_FILES = ["index.html", "manifest.webmanifest", "sw.js", "gridcollect-192.png",
             "gridcollect-512.png"]


class InstallPageTest(unittest.TestCase):
    def test_installs_the_page_and_the_app(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True,
                           capture_output=True)
            installed = sorted(os.path.relpath(os.path.join(folder, name), prefix)
                               for folder, _, names in os.walk(prefix) for name in names)
            self.assertEqual(installed, sorted(["gridcollect.html"] +
                                               ["gridcollect-app/" + f for f in APP_FILES]))
            for copy, built in [("gridcollect.html", PAGE)] + [
                    ("gridcollect-app/" + f, os.path.join(APP, f)) for f in APP_FILES]:
                with open(os.path.join(prefix, copy), "rb") as a, open(built, "rb") as b:
                    self.assertEqual(a.read(), b.read(), copy)


if __name__ == "__main__":
    unittest.main()
