"""The Windows installer under Wine, as a user meets it: installed silently for the user
alone, the game started from its Start-menu shortcut's target and played a step, listed
among the installed programs, upgraded by a newer version, and uninstalled from that list
without a trace.

    GRIDCOLLECT_MSI=… GRIDCOLLECT_EXE=… GRIDCOLLECT_ICON=… GRIDCOLLECT_VERSION=…
    test_installer.py -v
"""

import glob
import os
import re
import struct
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from desktop import Desktop  # noqa: E402
from game import start_a_game  # noqa: E402
from test_window import Session  # noqa: E402

MSI = os.environ.get("GRIDCOLLECT_MSI", "")
EXE = os.environ.get("GRIDCOLLECT_EXE", "")
ICON = os.environ.get("GRIDCOLLECT_ICON", "")
VERSION = os.environ.get("GRIDCOLLECT_VERSION", "")
MAKE_MSI = os.path.join(HERE, "..", "..", "gui", "win32", "make_msi.py")
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"HKCU\Software\Microsoft\Installer\Products"


def product_code(msi):
    properties = subprocess.run(["msiinfo", "export", msi, "Property"], capture_output=True,
                                text=True, check=True).stdout
    return re.search(r"^ProductCode\t(\{[0-9A-F-]+\})$", properties, re.M).group(1)


def packed(code):
    """A product code as Windows Installer's registry keys name it."""
    hexes = code[1:-1].replace("-", "")
    return (hexes[0:8][::-1] + hexes[8:12][::-1] + hexes[12:16][::-1] +
            "".join(pair[::-1] for pair in re.findall("..", hexes[16:])))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def shortcut(path):
    """A shell link's target path and icon location."""
    data = read(path)
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x1:  # an item id list
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x2:  # link info, with the local path
        size, _, info_flags, _, base = struct.unpack_from("<IIIII", data, at)
        if info_flags & 0x1:
            target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += size
    # Name, relative path, working directory, arguments, icon location: each there when
    # its flag is, a count and UTF-16 characters.
    strings = {}
    for flag, name in ((0x4, "name"), (0x8, "path"), (0x10, "dir"), (0x20, "args"),
                       (0x40, "icon")):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            strings[name] = data[at + 2:at + 2 + 2 * count].decode("utf-16-le").rstrip("\0")
            at += 2 + 2 * count
    return target, strings.get("icon")


class InstallerTest(unittest.TestCase):
    def setUp(self):
        for name, value in (("GRIDCOLLECT_MSI", MSI), ("GRIDCOLLECT_EXE", EXE),
                            ("GRIDCOLLECT_ICON", ICON), ("GRIDCOLLECT_VERSION", VERSION)):
            self.assertTrue(value, name + " is not set")

    def test_install_play_upgrade_and_uninstall(self):
        with Desktop(96, wine=True) as desktop:
            # Wine's own menu entries for the host desktop are not the installer's.
            desktop.env["WINEDLLOVERRIDES"] += ";winemenubuilder.exe=d"
            user = glob.glob(os.path.join(desktop.env["WINEPREFIX"], "drive_c", "users",
                                          "*", "AppData"))[0]

            def windows_path(path):
                return desktop.run("winepath", "-w", path).strip()

            def unix_path(path):
                return desktop.run("winepath", "-u", path).strip()

            def msiexec(*args):
                desktop.run("wine", "msiexec", *args, "/qn", timeout=300)
                subprocess.run(["wineserver", "-w"], env=desktop.env, timeout=120)

            def registry(key, *options):
                """The key's values as `reg query` lists them, or None if it is not there."""
                done = subprocess.run(["wine", "reg", "query", key, *options], env=desktop.env,
                                      capture_output=True, text=True, timeout=120)
                return done.stdout if done.returncode == 0 else None

            def value(listing, name):
                found = re.search(r"^\s+%s\s+REG_\w+\s+(.*)$" % re.escape(name), listing, re.M)
                return found.group(1).strip() if found else None

            folder = os.path.join(user, "Local", "gridcollect")
            link = os.path.join(user, "Roaming", "Microsoft", "Windows", "Start Menu",
                                "Programs", "gridcollect.lnk")
            first = product_code(MSI)

            # Installed for this user, with no questions.
            msiexec("/i", windows_path(MSI))
            self.assertEqual(read(os.path.join(folder, "gridcollect.exe")), read(EXE))
            listed = registry(UNINSTALL + "\\" + first)
            self.assertIsNotNone(listed, "no entry in the installed programs")
            self.assertEqual(value(listed, "DisplayName"), "gridcollect")
            self.assertEqual(value(listed, "DisplayVersion"), VERSION)
            self.assertEqual(value(listed, "Publisher"), "The gridcollect developers")
            product = registry(PRODUCTS + "\\" + packed(first))
            self.assertIsNotNone(product, "the product is not registered for the user")
            self.assertEqual(read(unix_path(value(product, "ProductIcon"))), read(ICON),
                             "the installed programs show another icon")

            # Started from the Start menu's shortcut, the game plays.
            self.assertTrue(os.path.exists(link), "no Start-menu shortcut named gridcollect")
            target, icon = shortcut(link)
            self.assertEqual(os.path.realpath(unix_path(target)),
                             os.path.realpath(os.path.join(folder, "gridcollect.exe")))
            self.assertEqual(read(unix_path(icon.split(",")[0])), read(ICON),
                             "the shortcut shows another icon")
            session = Session(desktop, 96, ["wine", unix_path(target)])
            start_a_game(self, session, desktop.wait_for)
            session.press("right")
            desktop.wait_for(lambda: session.marker_cell() == (3, 2), "the marker at (3, 2)")
            self.assertEqual(session.close(), 0)

            # A newer version replaces this one: one entry, the newer.
            major, minor, patch = (int(n) for n in VERSION.split("."))
            newer_version = "%d.%d.%d" % (major, minor, patch + 1)
            newer = os.path.join(desktop.tmp, "gridcollect-%s.msi" % newer_version)
            subprocess.run([sys.executable, MAKE_MSI, "--version", newer_version, "--exe", EXE,
                            "--icon", ICON, "--epoch", "0", newer], check=True, timeout=120)
            second = product_code(newer)
            self.assertNotEqual(second, first)
            msiexec("/i", windows_path(newer))
            self.assertIsNone(registry(UNINSTALL + "\\" + first), "the older version is listed")
            listed = registry(UNINSTALL + "\\" + second)
            self.assertIsNotNone(listed, "the newer version is not listed")
            self.assertEqual(value(listed, "DisplayVersion"), newer_version)
            everything = registry(UNINSTALL, "/s") or ""
            self.assertEqual(len(re.findall(r"DisplayName\s+REG_SZ\s+gridcollect$", everything,
                                            re.M)), 1, everything)
            self.assertTrue(os.path.exists(os.path.join(folder, "gridcollect.exe")))

            # Uninstalled as the list of installed programs does: nothing is left.
            command = value(listed, "UninstallString")
            self.assertEqual(command.lower(), "msiexec.exe /x" + second.lower())
            msiexec(command.split()[1])
            self.assertFalse(os.path.exists(folder), "the program's folder is left")
            self.assertFalse(os.path.exists(link), "the shortcut is left")
            self.assertEqual(glob.glob(os.path.join(user, "Roaming", "Microsoft", "Installer",
                                                    "*")), [], "the installer's icon is left")
            self.assertIsNone(registry(r"HKCU\Software\gridcollect"), "the user's key is left")
            self.assertIsNone(registry(UNINSTALL + "\\" + second), "still listed")
            self.assertIsNone(registry(PRODUCTS + "\\" + packed(second)), "still registered")


if __name__ == "__main__":
    unittest.main()
