#!/usr/bin/python3
"""Runs gridcollect's benchmarks and prints their figures, each against the same work in plain
Qt (bench/qt/plain_game.h):

1. one start and one step, in process, on Qt's offscreen platform;
2. the same on a real X display (Xvfb with openbox, xcb), at 96 and at 240 pixels per inch;
3. start-up at 96 and at 144 pixels per inch: exec until the maximised window is first
   painted with its controls, and the peak resident memory then, for gridcollect and for
   plain_qt_game, interleaved;
4. memory after playing: "start", then a walk of the marker that never crosses a cell twice
   (1,000 and 4,000 clicks at 96 pixels per inch, 2,400 at 144, 4,000 at 192 on a 3840 x 2160
   screen, and 4,000 at 96 with URW Gothic as the system's sans serif, whose "#" inks beyond
   its character box), and how far the resident memory grew from the first paint, for both
   programs, interleaved;
5. reading the main window's layout with 20,000 more numbers: ordinary ones, ones beyond a
   coordinate's range and ones beyond a double's, each against the ordinary ones.

The in-process benchmarks run in the system's sans serif and again in URW Gothic.

    bench/qt/run_benchmarks.py [BUILD_DIR] [--runs N] [--only in-process|start-up|walk|layout]

BUILD_DIR is a Linux build with benchmarks (build/default by default).
"""

import argparse
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
from desktop import Desktop  # noqa: E402
from first_paint import BUTTONS, X11, first_paint, peak_kib, scaled, spread  # noqa: E402

BENCH_ARGS = ["--benchmark_repetitions=20", "--benchmark_min_time=0.05",
              "--benchmark_enable_random_interleaving=true", "--benchmark_filter=Start|Step"]
PROGRAMS = {"gridcollect": ["app", "gridcollect"], "plain Qt": ["bench", "qt", "plain_qt_game"]}


# Fontconfig's own configuration with `family` first for sans serif, the programs' font.
FONTS_CONF = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <test name="family"><string>sans-serif</string></test>
    <edit name="family" mode="prepend" binding="strong"><string>%s</string></edit>
  </match>
</fontconfig>
"""


def use_sans(env, folder, family):
    """Makes `family` the sans serif of programs started with `env`; None leaves it."""
    if family is None:
        return
    path = os.path.join(folder, "fonts.conf")
    with open(path, "w") as f:
        f.write(FONTS_CONF % family)
    env["FONTCONFIG_FILE"] = path


def interleaved(build, runs, dpi, measure, size=(1920, 1080), family=None):
    """measure(x11, desktop, command) for each program, `runs` times in shuffled order, on
    one desktop at `dpi` of `size` whose sans serif is `family`, after one unmeasured run of
    each."""
    programs = {name: [os.path.join(build, *path)] for name, path in PROGRAMS.items()}
    results = {name: [] for name in programs}
    with Desktop(dpi, size=size) as desktop:
        use_sans(desktop.env, desktop.tmp, family)
        x11 = X11(desktop.display)
        for command in programs.values():  # warm the file cache
            measure(x11, desktop, command)
        for _ in range(runs):
            order = list(programs)
            random.shuffle(order)
            for name in order:
                results[name].append(measure(x11, desktop, programs[name]))
    return results


def startup(build, runs, dpi):
    results = interleaved(build, runs, dpi,
                          lambda x11, desktop, command: first_paint(x11, desktop, command, dpi))
    print("\nStart-up at %d ppi, exec -> first painted frame (%d interleaved runs each, "
          "Xvfb + openbox):" % (dpi, runs))
    medians = {}
    for name, samples in results.items():
        times = [t * 1000 for t, _ in samples]
        peaks = [p for _, p in samples]
        medians[name] = (statistics.median(times), statistics.median(peaks))
        print("  %-12s %s ms; peak RSS %s KiB" % (name, spread(times), spread(peaks)))
    ours, plain = medians["gridcollect"], medians["plain Qt"]
    print("  ratio gridcollect / plain Qt: time %.3f, peak RSS %.3f"
          % (ours[0] / plain[0], ours[1] / plain[1]))


# A walk that never crosses a cell twice: rows of 49 steps right or left over the field's
# columns 2..51, each row followed by one down, from row 2 on (past the client area's foot
# at the longer walks). xdotool's clicks come fast: now and then a program misses one.
def walk_rows(clicks):
    return [("right" if row % 2 == 0 else "left", 49) for row in range(clicks // 50)]


# The walks measured: pixels per inch, the screen (large enough at 192 for every control to
# show), clicks, the sans serif (None: the system's).
WALKS = [(96, (1920, 1080), 1000, None), (96, (1920, 1080), 4000, None),
         (144, (1920, 1080), 2400, None), (192, (3840, 2160), 4000, None),
         (96, (1920, 1080), 4000, "URW Gothic")]


def rss_kib(proc):
    with open("/proc/%d/status" % proc.pid) as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))


def walk(x11, desktop, command, dpi, clicks):
    """The resident memory (KiB) of the program at its first paint and after "start" and a
    walk of `clicks`, and its peak then."""
    def play(origin, proc):
        def at(name):
            left, top, width, height = (scaled(v, dpi) for v in BUTTONS[name])
            return ["mousemove", str(origin[0] + left + width // 2),
                    str(origin[1] + top + height // 2)]

        def settled():
            """Waits until the field has not changed for half a second."""
            deadline = time.time() + 60
            field = None
            while True:
                time.sleep(0.5)
                now = x11.area(origin[0], origin[1], 60 * 15, min(100 * 15, desktop.HEIGHT))
                if now == field:
                    return
                if time.time() > deadline:
                    raise RuntimeError("%s: still painting 60 s after the clicks" % command[0])
                field = now
        settled()
        before = rss_kib(proc)
        steps = at("start") + ["click", "1", "sleep", "0.1"]
        for direction, count in walk_rows(clicks):
            steps += at(direction) + ["sleep", "0.05", "click", "--repeat", str(count),
                                      "--delay", "2", "1"]
            steps += at("down") + ["sleep", "0.05", "click", "1"]
        desktop.run("xdotool", *steps, timeout=600)
        settled()
        return before, rss_kib(proc), peak_kib(proc)
    return first_paint(x11, desktop, command, dpi, then=play)[1]


def walk_memory(build, runs):
    for dpi, size, clicks, family in WALKS:
        results = interleaved(build, runs, dpi,
                              lambda x11, desktop, command: walk(x11, desktop, command, dpi,
                                                                 clicks), size=size, family=family)
        print("\nResident memory after \"start\" and %d clicks walking the marker, never over a "
              "cell twice (%d interleaved runs each, %d ppi, %d x %d, %s):"
              % (clicks, runs, dpi, size[0], size[1], family or "the system's sans serif"))
        growth = {}
        for name, samples in results.items():
            growth[name] = [(after - before) for before, after, _ in samples]
            print("  %-12s growth %s KiB; peak RSS %s KiB" % (
                name, spread(growth[name]), spread([peak for _, _, peak in samples])))
        print("  growth, gridcollect - plain Qt: %+.0f KiB (medians)"
              % (statistics.median(growth["gridcollect"]) - statistics.median(growth["plain Qt"])))


def in_process(build, xcb, family=None, dpi=96):
    command = [os.path.join(build, "bench", "qt", "gridcollect_bench")] + BENCH_ARGS
    if not xcb:
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ)
            use_sans(env, folder, family)
            out = subprocess.run(command, env=env, capture_output=True, text=True,
                                 check=True).stdout
    else:
        # At 240 the form is larger than a 1920 x 1080 screen: a 3840 x 2160 one, as at 192.
        with Desktop(dpi, size=(1920, 1080) if dpi < 192 else (3840, 2160)) as desktop:
            use_sans(desktop.env, desktop.tmp, family)
            out = subprocess.run(command + ["--xcb"], env=desktop.env, capture_output=True,
                                 text=True, check=True).stdout
    print("\nIn process, %s, %s (20 repetitions, medians):"
          % ("xcb on Xvfb + openbox at %d ppi" % dpi if xcb else "offscreen",
             family or "the system's sans serif"))
    for line in out.splitlines():
        line = re.sub(r"\x1b\[[0-9;]*m", "", line)
        if "_median" in line or "ours / plain Qt" in line:
            print("  " + " ".join(line.split()))


def read_layout(build):
    command = [os.path.join(build, "bench", "qt", "gridcollect_bench"),
               "--benchmark_filter=ReadLayout", "--benchmark_repetitions=10",
               "--benchmark_enable_random_interleaving=true"]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out = subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout
    medians = {}  # the numbers' kind: median real time in ms
    for line in out.splitlines():
        fields = re.sub(r"\x1b\[[0-9;]*m", "", line).split()
        if fields and fields[0].endswith("_median") and fields[2] == "ms":
            medians[fields[-1]] = float(fields[1])
    print("\nReading the layout with 20,000 more numbers (10 repetitions, medians):")
    for label, ms in medians.items():
        print("  %-6s %.2f ms, %.2f x the ordinary ones" % (label, ms, ms / medians["12345"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "..", "build", "default"))
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--only", choices=["in-process", "start-up", "walk", "layout"],
                        help="run one of the benchmarks alone")
    opts = parser.parse_args()
    if opts.only in (None, "in-process"):
        for family in (None, "URW Gothic"):
            in_process(opts.build, xcb=False, family=family)
            for dpi in (96, 240):
                in_process(opts.build, xcb=True, family=family, dpi=dpi)
    if opts.only in (None, "start-up"):
        for dpi in (96, 144):
            startup(opts.build, opts.runs, dpi)
    if opts.only in (None, "walk"):
        walk_memory(opts.build, max(opts.runs // 8, 3))
    if opts.only in (None, "layout"):
        read_layout(opts.build)


if __name__ == "__main__":
    main()
