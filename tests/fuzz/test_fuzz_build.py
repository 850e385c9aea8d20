"""The fuzz preset as it is built: every sanitizer report ends the run, also the kinds
UndefinedBehaviorSanitizer could report and carry on past. Builds the layout fuzzer from a
copy of the sources with one planted fault (a signed overflow where a layout is read), feeds
it the stored layout once, and checks that the run stops on the report.

    test_fuzz_build.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else ".")
READER = os.path.join("gui", "layout.cpp")
ENTRY = "FormLayout ParseLayout(std::string_view text, std::string_view formClass) {\n"
PLANTED = ("  volatile int planted = 2147483647;\n"
           "  planted = planted + static_cast<int>(!text.empty());\n")


class FuzzBuildTest(unittest.TestCase):
    def test_a_planted_fault_stops_the_run_on_its_report(self):
        with tempfile.TemporaryDirectory() as work:
            source = os.path.join(work, "source")
            shutil.copytree(SOURCE, source, ignore=shutil.ignore_patterns(
                "build*", ".git", "node_modules", "__pycache__"))
            reader = os.path.join(source, READER)
            with open(reader) as f:
                text = f.read()
            self.assertIn(ENTRY, text)
            with open(reader, "w") as f:
                f.write(text.replace(ENTRY, ENTRY + PLANTED))
            build = os.path.join(work, "build")
            for step in (["cmake", "--preset", "fuzz", "-B", build],
                         ["cmake", "--build", build, "--target", "layout_fuzzer"]):
                done = subprocess.run(step, cwd=source, capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            run = subprocess.run(
                [os.path.join(build, "tests", "fuzz", "layout_fuzzer"), "-runs=1",
                 os.path.join(source, "app", "form1.json")],
                capture_output=True, text=True, timeout=300)
            self.assertIn("runtime error: signed integer overflow", run.stderr)
            self.assertNotEqual(run.returncode, 0, "the run went on past the report:\n" +
                                run.stderr[-2000:])


if __name__ == "__main__":
    unittest.main()
