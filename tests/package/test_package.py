"""The Debian package as users and packagers get it: `cmake --workflow --preset package`
makes a .deb that lintian passes without an error or a warning, that holds what a desktop
needs and nothing else, whose metainfo, desktop entry and manual page validate, and whose
program, extracted beside the system (no install), starts and shows its window.

    test_package.py SOURCE_DIR
"""

import glob
import gzip
import os
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
sys.path.insert(0, os.path.join(SOURCE, "tests", "support"))
sys.path.insert(0, os.path.join(SOURCE, "art"))
from desktop import Desktop  # noqa: E402
from make_icons import SIZES  # noqa: E402
from program import APP_ID  # noqa: E402

EXPECTED_FILES = {
    "usr/games/gridcollect",
    "usr/share/applications/%s.desktop" % APP_ID,
    "usr/share/metainfo/%s.metainfo.xml" % APP_ID,
    "usr/share/man/man6/gridcollect.6.gz",
    "usr/share/doc/gridcollect/copyright",
    "usr/share/doc/gridcollect/changelog.gz",
    "usr/share/icons/hicolor/scalable/apps/gridcollect.svg",
} | {"usr/share/icons/hicolor/%dx%d/apps/gridcollect.png" % (s, s) for s in SIZES}


# The release, as CMakeLists.txt names it.
with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
    VERSION = re.search(r"project\(gridcollect [^)]*VERSION ([0-9.]+)", f.read()).group(1)


def run(*args, **kwargs):
    return subprocess.run(list(args), capture_output=True, text=True, **kwargs)


def make_package(build):
    """Configures, builds and packs the package preset into `build`, under a umask that lets
    no one but the builder read what is made; the .deb's path."""
    for command, cwd in ((["cmake", "--preset", "package", "-B", build], SOURCE),
                         (["cmake", "--build", build], None), (["cpack", "-G", "DEB"], build)):
        subprocess.run(command, cwd=cwd, check=True, capture_output=True,
                       preexec_fn=lambda: os.umask(0o077))
    return glob.glob(os.path.join(build, "gridcollect_*_amd64.deb"))[0]


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.deb = make_package(os.path.join(cls.tmp.name, "build"))
        cls.root = os.path.join(cls.tmp.name, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_name_and_fields(self):
        self.assertEqual(os.path.basename(self.deb), "gridcollect_%s_amd64.deb" % VERSION)
        fields = run("dpkg-deb", "-f", self.deb, check=True).stdout
        self.assertRegex(fields, r"(?m)^Version: %s$" % re.escape(VERSION))
        self.assertRegex(fields, r"(?m)^Section: games$")
        self.assertRegex(fields, r"(?m)^Depends: .*libqt6widgets6")
        self.assertRegex(fields, r"(?m)^Recommends: .*qt6-wayland")
        self.assertRegex(fields, r"(?m)^Description: .+\n .+")

    def test_everything_names_the_release(self):
        share = os.path.join(self.root, "usr", "share")
        with gzip.open(os.path.join(share, "doc", "gridcollect", "changelog.gz"), "rt") as f:
            changelog = f.read()
        self.assertTrue(changelog.startswith("gridcollect (%s) " % VERSION), changelog[:80])
        date = run("date", "-u", "-d", re.search(r"(?m)^ -- .*>  (.+)$", changelog).group(1),
                   "+%F", check=True).stdout.strip()
        with gzip.open(os.path.join(share, "man", "man6", "gridcollect.6.gz"), "rt") as f:
            self.assertEqual(f.readline().split(" ", 3)[3].strip(),
                             '%s "gridcollect %s" "Games"' % (date, VERSION))
        with open(os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")) as f:
            releases = re.findall(r'<release version="([^"]+)" date="([^"]+)"', f.read())
        self.assertEqual(releases[0], (VERSION, date))

    def test_lintian_reports_no_error_or_warning(self):
        result = run("lintian", "--info", "--pedantic", self.deb)
        tags = [line for line in result.stdout.splitlines() if re.match(r"^[EW]: ", line)]
        self.assertEqual(tags, [], result.stdout)
        self.assertIn(result.returncode, (0, 2), result.stdout + result.stderr)

    def test_holds_what_a_desktop_needs(self):
        files = set()
        for folder, _, names in os.walk(self.root):
            for name in names:
                files.add(os.path.relpath(os.path.join(folder, name), self.root))
        self.assertEqual(files, EXPECTED_FILES)
        binary = os.path.join(self.root, "usr/games/gridcollect")
        self.assertNotIn("not stripped", run("file", binary, check=True).stdout)
        dynamic = run("readelf", "-d", binary, check=True).stdout
        self.assertIn("BIND_NOW", dynamic)
        self.assertIn("PIE", dynamic)

    def test_modes_are_a_packages_whatever_the_builders_umask(self):
        listing = run("dpkg-deb", "-c", self.deb, check=True).stdout.splitlines()
        folders = [line.split() for line in listing if line.startswith("d")]
        self.assertTrue(folders)
        self.assertEqual([f[5] for f in folders if f[0] != "drwxr-xr-x"], [])
        members = run("ar", "tv", self.deb, check=True).stdout.splitlines()
        self.assertEqual([m.split()[0] for m in members], ["rw-r--r--"] * 3, members)

    def test_metainfo_desktop_entry_and_manual_page_validate(self):
        share = os.path.join(self.root, "usr", "share")
        metainfo = run("appstreamcli", "validate", "--pedantic", "--no-net",
                       os.path.join(share, "metainfo", APP_ID + ".metainfo.xml"))
        self.assertEqual(metainfo.returncode, 0, metainfo.stdout)
        self.assertNotRegex(metainfo.stdout, r"(?m)^[EWIP]: ", metainfo.stdout)
        entry = run("desktop-file-validate", os.path.join(share, "applications",
                                                            APP_ID + ".desktop"))
        self.assertEqual((entry.returncode, entry.stdout.strip()), (0, ""), entry.stdout)
        self.assertIn("Keywords=", open(os.path.join(share, "applications",
                                                     APP_ID + ".desktop")).read())
        page = run("man", "--warnings", "-l", os.path.join(share, "man", "man6",
                                                           "gridcollect.6.gz"),
                   env=dict(os.environ, MANWIDTH="80"))
        self.assertEqual((page.returncode, page.stderr), (0, ""))
        self.assertIn("EXIT STATUS", re.sub(".\b", "", page.stdout))  # bold by overstriking

    def test_extracted_program_shows_its_window(self):
        with Desktop(96) as desktop:
            proc = desktop.start(os.path.join(self.root, "usr", "games", "gridcollect"))
            window = desktop.find_window("Form1", proc)
            self.assertEqual(desktop.close_window(window, proc), 0)


if __name__ == "__main__":
    unittest.main()
