"""Runs a Windows program under Wine on a private desktop (Xvfb with openbox) with a Wine
prefix of its own at the given DPI, passing its output and exit code through.

    run_in_wine.py [--ppi N] PROGRAM.exe [ARGS...]
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--ppi", type=int, default=96)
    parser.add_argument("program")
    parser.add_argument("args", nargs=argparse.REMAINDER)
    opts = parser.parse_args()
    with Desktop(opts.ppi, wine=True) as desktop:
        result = subprocess.run(["wine", opts.program] + opts.args, env=desktop.env,
                                timeout=600)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
