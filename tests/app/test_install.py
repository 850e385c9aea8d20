"""`cmake --install` of a Linux build: the executable, a valid freedesktop entry and the
icon at its hicolor sizes and as scalable master, where a desktop looks for them; and
tools/uninstall, which takes it all away again.

    test_install.py BUILD_DIR
"""

import configparser
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from make_icons import SIZES  # noqa: E402
from program import APP_ID  # noqa: E402

UNINSTALL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                         "uninstall")
BUILD = sys.argv.pop(1) if len(sys.argv) > 1 else "build/default"


class InstallTest(unittest.TestCase):
    def test_install_layout(self):
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix, "--strip"],
                           check=True, capture_output=True)
            exe = os.path.join(prefix, "bin", "gridcollect")
            self.assertTrue(os.access(exe, os.X_OK), exe)
            self.assertIn(", stripped", subprocess.run(["file", exe], capture_output=True,
                                                       text=True, check=True).stdout)
            page = os.path.join(prefix, "share", "man", "man6", "gridcollect.6.gz")
            self.assertTrue(os.path.isfile(page), page)
            # The metainfo names what was installed: the desktop entry it launches and the
            # program it provides.
            metainfo = ET.parse(os.path.join(prefix, "share", "metainfo",
                                             APP_ID + ".metainfo.xml")).getroot()
            self.assertEqual(metainfo.findtext("id"), APP_ID)
            launchable = metainfo.find("launchable[@type='desktop-id']").text
            self.assertTrue(os.path.isfile(os.path.join(prefix, "share", "applications",
                                                        launchable)), launchable)
            binaries = [b.text for b in metainfo.findall("provides/binary")]
            self.assertEqual(binaries, ["gridcollect"])
            self.assertTrue(os.access(os.path.join(prefix, "bin", binaries[0]), os.X_OK))

            # Named by the app id, which the Wayland window carries too.
            entry = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
            result = subprocess.run(["desktop-file-validate", entry], capture_output=True,
                                    text=True)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertEqual(result.stdout.strip(), "", "no warnings or hints")
            desktop = configparser.ConfigParser(interpolation=None)
            desktop.optionxform = str
            desktop.read(entry)
            self.assertEqual(desktop["Desktop Entry"]["Exec"], "gridcollect")
            self.assertEqual(desktop["Desktop Entry"]["Terminal"], "false", "a window, no terminal")
            # The X11 class of the window (WM_CLASS), which the end-to-end test reads.
            self.assertEqual(desktop["Desktop Entry"]["StartupWMClass"], "gridcollect")
            icon = desktop["Desktop Entry"]["Icon"]

            scalable = os.path.join(prefix, "share", "icons", "hicolor", "scalable", "apps",
                                    icon + ".svg")
            with open(scalable) as f:
                self.assertIn("<svg", f.read(), scalable)
            for size in SIZES:
                png = os.path.join(prefix, "share", "icons", "hicolor", "%dx%d" % (size, size),
                                   "apps", icon + ".png")
                with open(png, "rb") as f:
                    header = f.read(24)
                self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n", png)
                width = int.from_bytes(header[16:20], "big")
                height = int.from_bytes(header[20:24], "big")
                self.assertEqual((width, height), (size, size), png)

            # Uninstalled, nothing is left, not even the folders the install made; a file of
            # someone else's keeps its folder.
            others = os.path.join(prefix, "share", "applications", "other.desktop")
            open(others, "w").close()
            subprocess.run([UNINSTALL, BUILD, prefix], check=True)
            left = [os.path.relpath(os.path.join(folder, name), prefix)
                    for folder, folders, names in os.walk(prefix) for name in folders + names]
            self.assertEqual(sorted(left), ["share", "share/applications",
                                            "share/applications/other.desktop"])


if __name__ == "__main__":
    unittest.main()
