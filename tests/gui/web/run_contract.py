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
    for attempt in (1, 2):
        with Browser(kind, dpr) as browser:
            try:
                return browser.run_program(page)
            except Exception as e:  # the driver's error: selenium is imported by Browser
                # WebKit's web process can crash on its own (in JavaScriptCore, under load):
                # the page runs once more in a new one, unless a check had already failed.
                crashed = kind == "webkit" and "CRASHED" in str(e)
                if not crashed or browser.failed_a_check or attempt == 2:
                    raise
                print("WebKit's web process crashed (%s): running the page again in a new one"
                      % str(e).strip(), flush=True)


if __name__ == "__main__":
    sys.exit(main())
