"""Two clean builds of the same commit, cloned into different folders and built under
different umasks, make byte-identical packages: the Debian .deb, and the Windows
gridcollect.exe and its installer.

    test_reproducible.py SOURCE_DIR
"""

import filecmp
import glob
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")


def build(where, umask):
    """Clones the source's last commit into `where` and builds both packages there, every
    step under `umask`."""
    def run(command, cwd):
        subprocess.run(command, cwd=cwd, check=True, capture_output=True,
                       preexec_fn=lambda: os.umask(umask))
    run(["git", "clone", "--quiet", SOURCE, where], None)
    for preset, target in (("package", None), ("windows", "gridcollect_msi")):
        run(["cmake", "--preset", preset], where)
        command = ["cmake", "--build", "--preset", preset]
        if target:
            command += ["--target", target]
        run(command, where)
    run(["cpack", "-G", "DEB"], os.path.join(where, "build", "package"))
    return (glob.glob(os.path.join(where, "build", "package", "*.deb"))[0],
            os.path.join(where, "build", "windows", "app", "gridcollect.exe"),
            glob.glob(os.path.join(where, "build", "windows", "app", "gridcollect-*.msi"))[0])


class ReproducibleTest(unittest.TestCase):
    def test_two_builds_of_one_commit_are_byte_identical(self):
        with tempfile.TemporaryDirectory() as tmp:
            first = build(os.path.join(tmp, "one"), 0o022)
            second = build(os.path.join(tmp, "elsewhere", "two"), 0o077)
            for a, b in zip(first, second):
                self.assertTrue(filecmp.cmp(a, b, shallow=False), "%s differs from %s" % (a, b))


if __name__ == "__main__":
    unittest.main()
