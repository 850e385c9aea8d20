"""What the Windows installer's tables hold, read with msiinfo: the product's name, version,
publisher, icon and upgrade code, a per-user 64-bit package, the program in its own folder
under the user's AppData\\Local, the Start-menu shortcut with the program's icon, and what
Windows' own checks (ICE38, ICE64) ask of a per-user package.

    GRIDCOLLECT_MSI=… GRIDCOLLECT_ICON=… GRIDCOLLECT_VERSION=… test_msi.py -v
"""

import os
import re
import subprocess
import unittest

MSI = os.environ.get("GRIDCOLLECT_MSI", "")
ICON = os.environ.get("GRIDCOLLECT_ICON", "")
VERSION = os.environ.get("GRIDCOLLECT_VERSION", "")
UPGRADE_CODE = "{6B1C8E3A-3C9E-5A4F-9D61-2F0C8B7A1E55}"


def msiinfo(*args):
    return subprocess.run(["msiinfo", *args], capture_output=True, check=True).stdout


def table(name):
    """The rows of a table, each a dict by column; its first three lines are the header."""
    lines = msiinfo("export", MSI, name).decode().splitlines()
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:]]


class MsiTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue(MSI and ICON and VERSION, "GRIDCOLLECT_MSI, _ICON and _VERSION")

    def test_product(self):
        properties = {row["Property"]: row["Value"] for row in table("Property")}
        for name, expected in (("ProductName", "gridcollect"), ("ProductVersion", VERSION),
                               ("Manufacturer", "The gridcollect developers"),
                               ("UpgradeCode", UPGRADE_CODE),
                               ("ARPPRODUCTICON", "gridcollect.ico")):
            self.assertEqual(properties.get(name), expected, name)
        self.assertNotIn("ALLUSERS", properties, "installed for every user")
        self.assertEqual(msiinfo("extract", MSI, "Icon.gridcollect.ico"), open(ICON, "rb").read())
        summary = msiinfo("suminfo", MSI).decode()
        self.assertIn("Template: x64;1033", summary)
        # The word count: a compressed package (2) that asks for no administrator (8).
        word_count = int(re.search(r"^Source: (\d+)", summary, re.M).group(1))
        self.assertEqual(word_count & 0xA, 0xA, summary)
        # A newer version replaces this one, and this one no newer.
        upgrades = table("Upgrade")
        self.assertEqual({row["UpgradeCode"] for row in upgrades}, {UPGRADE_CODE})
        self.assertEqual({(row["VersionMin"], row["VersionMax"]) for row in upgrades},
                         {("", VERSION), (VERSION, "")})

    def test_the_program_and_its_shortcut(self):
        directories = {row["Directory"]: row for row in table("Directory")}
        self.assertEqual(directories["INSTALLDIR"]["Directory_Parent"], "LocalAppDataFolder")
        self.assertEqual(directories["INSTALLDIR"]["DefaultDir"], "gridcollect")
        files = table("File")
        self.assertEqual([row["FileName"] for row in files], ["gridcollect.exe"])
        [shortcut] = table("Shortcut")
        self.assertEqual((shortcut["Directory_"], shortcut["Name"], shortcut["Target"],
                          shortcut["Icon_"]),
                         ("ProgramMenuFolder", "gridcollect", "[INSTALLDIR]gridcollect.exe",
                          "gridcollect.ico"))
        # Windows' own checks: each component installed for the user is kept by a value under
        # the user's key (ICE38), and the program's folder is removed with it (ICE64).
        registry = {row["Registry"]: row for row in table("Registry")}
        components = table("Component")
        self.assertEqual(sorted(c["Component"] for c in components), ["Program", "Shortcut"])
        for component in components:
            key = registry.get(component["KeyPath"], {})
            self.assertEqual((key.get("Root"), key.get("Key"), key.get("Component_")),
                             ("1", r"Software\gridcollect", component["Component"]), component)
        self.assertEqual([(row["Component_"], row["FileName"], row["DirProperty"],
                           row["InstallMode"]) for row in table("RemoveFile")],
                         [("Program", "", "INSTALLDIR", "2")])


if __name__ == "__main__":
    unittest.main()
