"""Runs the widget-set contract page (web_contract_tests.html) in a browser at a device pixel
ratio, serving its screenshots and viewport sizes, and passes its result on.

    run_contract.py chromium|webkit|firefox RATIO PAGE [GTEST_ARGS...]
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from browser import Browser  # noqa: E402


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    kind, dpr, page = sys.argv[1], float(sys.argv[2]), sys.argv[3]
    with Browser(kind, dpr) as browser:
        return browser.run_program(page)


if __name__ == "__main__":
    sys.exit(main())
