"""The web set's JavaScript, and the contract runner's, as `npm test` in gui/web/ checks it
(ESLint, then Prettier): the sources pass, and a copy of them fails where a page script uses
what only newer browsers read, where the script that registers the service worker or the
contract runner's has a syntax error, and where a file is not as Prettier writes it.

    test_lint.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
WEB = os.path.join(SOURCE, "gui", "web")
RUNNER = os.path.join(SOURCE, "tests", "gui", "web", "contract.js")


def npm_test(folder):
    if not os.path.isdir(os.path.join(WEB, "node_modules")):
        raise AssertionError("gui/web/node_modules is missing: tools/install-deps --test")
    return subprocess.run(["npm", "test"], cwd=folder, capture_output=True, text=True)


class LintTest(unittest.TestCase):
    def test_the_sources_pass(self):
        done = npm_test(WEB)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_a_copy_with_a_fault_fails(self):
        cases = [
            ("page_guard.js", "var late = () => 1;\n", "Parsing error"),
            ("page_start.js", "let later = 1;\n", "Parsing error"),
            ("register_sw.js", "if (\n", "Parsing error"),
            ("../../tests/gui/web/contract.js", "if (\n", "Parsing error"),
            ("widgetset.js", "\n\n\n", "Code style issues"),
        ]
        for name, planted, said in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                folder = os.path.join(tmp, "gui", "web")
                shutil.copytree(WEB, folder, ignore=shutil.ignore_patterns("node_modules"))
                os.symlink(os.path.join(WEB, "node_modules"), os.path.join(folder, "node_modules"))
                os.makedirs(os.path.join(tmp, "tests", "gui", "web"))
                shutil.copy(RUNNER, os.path.join(tmp, "tests", "gui", "web"))
                with open(os.path.join(folder, name), "a") as f:
                    f.write(planted)
                done = npm_test(folder)
                self.assertNotEqual(done.returncode, 0, done.stdout)
                self.assertIn(said, done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()
