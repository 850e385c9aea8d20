"""Two clean builds of the same commit, cloned into different folders, make byte-identical
packages: the Debian .deb and the Windows gridcollect.exe.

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


def build(where):
    """Clones the source's last commit into `where` and builds both packages there."""
    subprocess.run(["git", "clone", "--quiet", SOURCE, where], check=True)
    for preset, target in (("package", None), ("windows", "gridcollect")):
        subprocess.run(["cmake", "--preset", preset], cwd=where, check=True, capture_output=True)
        command = ["cmake", "--build", "--preset", preset]
        if target:
            command += ["--target", target]
        subprocess.run(command, cwd=where, check=True, capture_output=True)
    subprocess.run(["cpack", "-G", "DEB"], cwd=os.path.join(where, "build", "package"),
                   check=True, capture_output=True)
    return (glob.glob(os.path.join(where, "build", "package", "*.deb"))[0],
            os.path.join(where, "build", "windows", "app", "gridcollect.exe"))


class ReproducibleTest(unittest.TestCase):
    def test_two_builds_of_one_commit_are_byte_identical(self):
        with tempfile.TemporaryDirectory() as tmp:
            first = build(os.path.join(tmp, "one"))
            second = build(os.path.join(tmp, "elsewhere", "two"))
            for a, b in zip(first, second):
                self.assertTrue(filecmp.cmp(a, b, shallow=False), "%s differs from %s" % (a, b))


if __name__ == "__main__":
    unittest.main()
