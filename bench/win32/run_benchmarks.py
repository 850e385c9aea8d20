#!/usr/bin/python3
"""Start-up of the Windows program under Wine against a hand-written Win32 program with the
same window, controls, manifest and icon (plain_win32_game.cpp): exec until the
maximised window is first painted with its controls, interleaved, on Xvfb with openbox and a
Wine prefix of its own.

    bench/win32/run_benchmarks.py [BUILD_DIR] [--runs N]

BUILD_DIR is the Windows build (build/windows by default).
"""

import argparse
import os
import random
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
from desktop import Desktop  # noqa: E402
from first_paint import BUTTONS, X11, first_paint, spread  # noqa: E402

PROGRAMS = {"gridcollect": ["app", "gridcollect.exe"],
            "plain Win32": ["bench", "win32", "plain_win32_game.exe"]}


def bootstrap_ratio(ours, anchor, rounds=2000):
    """The ratio of the medians with its 95 % interval, by resampling the runs."""
    ratios = sorted(statistics.median(random.choices(ours, k=len(ours))) /
                    statistics.median(random.choices(anchor, k=len(anchor)))
                    for _ in range(rounds))
    return (statistics.median(ours) / statistics.median(anchor),
            ratios[int(rounds * 0.025)], ratios[int(rounds * 0.975)])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "..", "build", "windows"))
    parser.add_argument("--runs", type=int, default=120)
    opts = parser.parse_args()
    programs = {name: ["wine", os.path.join(opts.build, *path)] for name, path in PROGRAMS.items()}
    times = {name: [] for name in programs}
    with Desktop(96, wine=True) as desktop:
        x11 = X11(desktop.display)
        # Wine's buttons have a white face: the left edge of "start" tells it is drawn.
        left, top, _, height = BUTTONS["start"]

        def measure(command):
            return first_paint(x11, desktop, command, 96, button=(left, top + height // 2))[0] * 1000
        for command in programs.values():  # the wineserver started, the files cached
            measure(command)
        for _ in range(opts.runs):
            order = list(programs)
            random.shuffle(order)
            for name in order:
                times[name].append(measure(programs[name]))
    print("Start-up under Wine at 96 ppi, exec -> first painted frame (%d interleaved runs each, "
          "Xvfb + openbox):" % opts.runs)
    for name, samples in times.items():
        print("  %-12s %s ms" % (name, spread(samples)))
    ratio, low, high = bootstrap_ratio(times["gridcollect"], times["plain Win32"])
    print("  ratio gridcollect / plain Win32: %.3f (95 %% interval %.3f-%.3f)" % (ratio, low, high))


if __name__ == "__main__":
    main()
