"""The Windows executable's resources, imports and size: the application manifest, the
MAINICON icon, no version record, no DLL beyond those of the system, and at most 150,000
bytes.

    test_resources.py gridcollect.exe
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "art"))
from make_icons import ICO_SIZES  # noqa: E402

EXE = sys.argv.pop(1) if len(sys.argv) > 1 else "gridcollect.exe"

V1 = "{urn:schemas-microsoft-com:asm.v1}"
V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
SMI2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SMI2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10
}
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "msvcrt.dll",
               "advapi32.dll", "shell32.dll", "ole32.dll"}


def wrestool(*args):
    return subprocess.run(["wrestool", *args, EXE], capture_output=True, check=True).stdout


class ResourcesTest(unittest.TestCase):
    def test_only_manifest_and_icon_resources(self):
        listing = wrestool("-l").decode()
        types = set(re.findall(r"--type=(\d+)", listing))
        self.assertEqual(types, {"3", "14", "24"}, listing)  # icons, icon group, manifest
        self.assertNotIn("--type=16", listing, "no version record")

    def test_manifest(self):
        root = ET.fromstring(wrestool("-x", "--raw", "--type=24", "--name=1"))
        self.assertEqual(root.tag, V1 + "assembly")
        self.assertEqual(root.get("manifestVersion"), "1.0")
        self.assertEqual(root.find(V1 + "assemblyIdentity").attrib, {
            "version": "1.0.0.0", "processorArchitecture": "*",
            "name": "CompanyName.ProductName.AppName", "type": "win32"})
        self.assertEqual(root.find(V1 + "description").text, "Your application description.")

        dependencies = root.findall(V1 + "dependency/" + V1 + "dependentAssembly/" + V1 +
                                    "assemblyIdentity")
        self.assertEqual([d.attrib for d in dependencies], [{
            "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
            "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df",
            "language": "*"}])

        levels = root.findall(V3 + "trustInfo/" + V3 + "security/" + V3 +
                              "requestedPrivileges/" + V3 + "requestedExecutionLevel")
        self.assertEqual([l.attrib for l in levels], [{"level": "asInvoker", "uiAccess": "false"}])

        systems = root.findall(COMPAT + "compatibility/" + COMPAT + "application/" + COMPAT +
                               "supportedOS")
        self.assertEqual(sorted(s.get("Id") for s in systems), sorted(SUPPORTED_OS))

        settings = root.find(V3 + "application/" + V3 + "windowsSettings")
        self.assertEqual([(e.tag, e.text) for e in settings],
                         [(SMI2005 + "dpiAware", "True"), (SMI2016 + "longPathAware", "false")])

    def test_icon_has_its_32_bit_images(self):
        with tempfile.TemporaryDirectory() as tmp:
            ico = os.path.join(tmp, "mainicon.ico")
            wrestool("-x", "--type=14", "--name=MAINICON", "-o", ico)
            listing = subprocess.run(["icotool", "-l", ico], capture_output=True, text=True,
                                     check=True).stdout
        images = re.findall(r"--width=(\d+) --height=(\d+) --bit-depth=(\d+)", listing)
        self.assertEqual(sorted((int(w), int(h), int(b)) for w, h, b in images),
                         [(s, s, 32) for s in ICO_SIZES], listing)
        self.assertEqual(ICO_SIZES, (16, 24, 32, 48, 64, 96, 128, 256))

    def test_executable_is_small(self):
        self.assertLessEqual(os.path.getsize(EXE), 150000)

    def test_imports_only_system_dlls(self):
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", EXE], capture_output=True,
                              text=True, check=True).stdout
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", dump)}
        self.assertTrue(dlls)
        self.assertLessEqual(dlls, SYSTEM_DLLS, dlls - SYSTEM_DLLS)


if __name__ == "__main__":
    unittest.main()
