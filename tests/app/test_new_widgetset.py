"""The README's steps for adding a widget set, followed in a copy of the source: the files
its steps name, written as it gives them, build a program that runs.

    test_new_widgetset.py SOURCE_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")


def steps():
    """The section's numbered steps: (the file a step names first, or None, its code block)."""
    with open(os.path.join(SOURCE, "README.md")) as f:
        readme = f.read()
    section = readme[readme.index("## Adding a widget set"):]
    section = section[:section.index("\n## ", 3)]
    found = []
    for step in re.split(r"(?m)^(?=\d+\. )", section)[1:]:
        first = step.split("\n", 1)[0]
        path = re.search(r"`([^`]+)`", first)
        block = re.search(r"(?s)```\w*\n(.*?)```", step)
        code = textwrap.dedent(block.group(1)).rstrip() + "\n" if block else None
        found.append((path.group(1) if path else None, code))
    return found


class NewWidgetSetTest(unittest.TestCase):
    def test_the_readmes_steps_build_a_program(self):
        named = steps()
        self.assertEqual(len(named), 6, named)
        with tempfile.TemporaryDirectory() as tmp:
            copy = os.path.join(tmp, "source")
            files = subprocess.run(["git", "ls-files", "-co", "--exclude-standard"], cwd=SOURCE,
                                   capture_output=True, text=True, check=True).stdout.split()
            for name in files:
                if os.path.isfile(os.path.join(SOURCE, name)):
                    os.makedirs(os.path.dirname(os.path.join(copy, name)), exist_ok=True)
                    shutil.copy2(os.path.join(SOURCE, name), os.path.join(copy, name))
            build = None
            for path, block in named:
                target = os.path.join(copy, path or ".")
                if path == "cmake/WidgetSets.cmake":
                    with open(target) as f:
                        text = f.read()
                    text, changed = re.subn(r"(?m)^set\(GRIDCOLLECT_WIDGETSETS .*\)$",
                                            block.strip(), text)
                    self.assertEqual(changed, 1)
                    with open(target, "w") as f:
                        f.write(text)
                elif path is not None:
                    os.makedirs(os.path.dirname(target), exist_ok=True)
                    with open(target, "w") as f:
                        f.write(block)
                else:
                    build = block
            self.assertIsNotNone(build, "the steps say how to build")
            done = subprocess.run(["sh", "-c", build], cwd=copy, capture_output=True, text=True)
            self.assertEqual(done.returncode, 0, done.stdout[-3000:] + done.stderr[-3000:])
            program = os.path.join(copy, "build", "example", "app", "gridcollect")
            self.assertEqual(subprocess.run([program], capture_output=True).returncode, 0)


if __name__ == "__main__":
    unittest.main()
