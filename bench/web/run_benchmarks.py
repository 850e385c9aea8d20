#!/usr/bin/python3
"""Measures the web page against its two anchors in headless Chromium, interleaved, and prints
medians, spreads and ratios:

1. size: the page (everything inlined) next to the minimal page built with the same flags
   (minimal_page.cpp), and what in the page's WebAssembly takes the difference;
2. open -> first paint of the controls (the page's first contentful paint), each open in a
   fresh browser process, page against the minimal page and against the same game in plain
   JavaScript (plain_game.html);
3. a click on "right" -> the canvas updated (from the click event reaching the page to the
   handler having painted the two glyphs and set the tally), page against the same game in
   plain JavaScript (plain_game.html).

    bench/web/run_benchmarks.py [BUILD_DIR] [--runs N] [--only size|start-up|clicks]

BUILD_DIR is the web build (build/web by default). Runs with the system's Python (Selenium).
"""

import argparse
import base64
import collections
import os
import random
import re
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "support"))
from browser import Browser  # noqa: E402
from desktop import Processes  # noqa: E402
from first_paint import spread  # noqa: E402

wait_for = Processes.wait_for


def leb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def function_sizes(wasm):
    """Each function's body size in a WebAssembly module with a name section: {name: bytes}."""
    sections = {}
    at = 8
    while at < len(wasm):
        kind = wasm[at]
        size, body = leb(wasm, at + 1)
        sections.setdefault(kind, []).append((body, size))
        at = body + size
    imported = 0
    for body, _ in sections.get(2, []):  # imports: functions come first in the index space
        count, at = leb(wasm, body)
        for _ in range(count):
            for _ in range(2):
                length, at = leb(wasm, at)
                at += length
            kind = wasm[at]
            at += 1
            if kind == 0:
                imported += 1
                _, at = leb(wasm, at)
            elif kind == 1:
                at += 1
                flags, at = leb(wasm, at)
                _, at = leb(wasm, at)
                if flags & 1:
                    _, at = leb(wasm, at)
            elif kind == 2:
                flags, at = leb(wasm, at)
                _, at = leb(wasm, at)
                if flags & 1:
                    _, at = leb(wasm, at)
            else:
                at += 2
    bodies = []
    for body, _ in sections[10]:
        count, at = leb(wasm, body)
        for _ in range(count):
            size, start = leb(wasm, at)
            bodies.append(start + size - at)
            at = start + size
    names = {}
    for body, size in sections.get(0, []):
        length, at = leb(wasm, body)
        if wasm[at:at + length] != b"name":
            continue
        at += length
        while at < body + size:
            sub, at = wasm[at], at + 1
            sub_size, at = leb(wasm, at)
            if sub == 1:
                count, p = leb(wasm, at)
                for _ in range(count):
                    index, p = leb(wasm, p)
                    length, p = leb(wasm, p)
                    names[index] = wasm[p:p + length].decode("utf-8", "replace")
                    p += length
            at += sub_size
    return {names.get(imported + i, "function %d" % i): size for i, size in enumerate(bodies)}


def qualified_name(demangled):
    """The function's own name in a demangled signature: before its parameters, after its
    return type, template arguments left out."""
    depth, head = 0, ""
    for ch in demangled:
        if ch == "(" and depth == 0:
            break
        depth += ch == "<"
        depth -= ch == ">"
        head += ch if depth == 0 and ch not in "<>" else ""
    return head.split(" ")[-1]


def part_of(demangled):
    name = qualified_name(demangled)
    if "rapidjson" in name:
        return "RapidJSON (the stored-layout reader's parser)"
    if re.match(r"(game::|TForm1|main$)", name):
        return "the game and the main window"
    if name.startswith("gui::"):
        return "our class library (core, layout reader, web widget set)"
    if re.match(r"(std::|__cxa|__cxxabiv1|__gxx|_Unwind|operator|__dynamic_cast|is_equal)", name):
        return "libc++ and libc++abi (templates for our types, strings, exceptions, RTTI)"
    return "libc and the runtime (malloc, stdio)"


def wasm_of_page(page):
    """The WebAssembly a page holds (base64-encoded), and how many bytes of the page hold it."""
    text = open(page).read()
    match = re.search(r'id="gridcollect-wasm">([A-Za-z0-9+/=]+)<', text)
    return base64.b64decode(match.group(1)), len(match.group(1))


def sizes(build):
    page = os.path.join(build, "app", "gridcollect.html")
    minimal = os.path.join(build, "bench", "web", "minimal_page.html")
    print("\nSize (bytes, everything inlined):")
    total, anchor = os.path.getsize(page), os.path.getsize(minimal)
    print("  gridcollect.html %d (%.1f KiB), minimal page %d: %d more" % (
        total, total / 1024, anchor, total - anchor))
    wasm, inlined = wasm_of_page(page)
    minimal_wasm, minimal_inlined = wasm_of_page(minimal)
    print("  of the page: WebAssembly %d bytes, %d as base64; script and page %d" % (
        len(wasm), inlined, total - inlined))
    print("  of the minimal page: WebAssembly %d bytes, %d as base64; script and page %d"
          % (len(minimal_wasm), minimal_inlined, anchor - minimal_inlined))
    named = os.path.join(build, "bench", "web", "gridcollect_named.wasm")
    functions = function_sizes(open(named, "rb").read())
    demangled = subprocess.run(["c++filt"], input="\n".join(functions), capture_output=True,
                               text=True, check=True).stdout.splitlines()
    parts = collections.Counter()
    for name, size in zip(demangled, functions.values()):
        parts[part_of(name)] += size
    print("  the page's code by part (function bodies, %d bytes in all):" % sum(parts.values()))
    for part, size in parts.most_common():
        print("    %6d  %s" % (size, part))


FCP = ("const e = performance.getEntriesByName('first-contentful-paint')[0];"
       "return e && document.querySelectorAll('button').length === 5 ? e.startTime : null;")


def interleaved(pages, runs, measure):
    """measure(browser, page) for each of `pages` (name: path), `runs` times in shuffled order,
    in one headless Chromium, after one unmeasured run of each: {name: [result, ...]}."""
    results = {name: [] for name in pages}
    with Browser("chromium") as browser:
        for page in pages.values():
            measure(browser, page)  # warm up
        for _ in range(runs):
            order = list(pages)
            random.shuffle(order)
            for name in order:
                results[name].append(measure(browser, pages[name]))
    return results


def fresh_first_paint(page):
    """Open -> first paint of the controls, in a browser process of its own: nothing cached."""
    with Browser("chromium") as browser:
        browser.driver.get("file://" + os.path.abspath(page))
        return wait_for(lambda: browser.driver.execute_script(FCP), "the first contentful paint")


def startup(build, runs):
    pages = {"gridcollect": os.path.join(build, "app", "gridcollect.html"),
             "minimal page": os.path.join(build, "bench", "web", "minimal_page.html"),
             "plain JavaScript": os.path.join(HERE, "plain_game.html")}
    results = {name: [] for name in pages}
    for _ in range(runs):
        order = list(pages)
        random.shuffle(order)
        for name in order:
            results[name].append(fresh_first_paint(pages[name]))
    print("\nOpen -> first paint of the controls (first contentful paint, ms, a fresh headless "
          "Chromium per open, %d interleaved runs each):" % runs)
    for name, times in results.items():
        print("  %-16s %s" % (name, spread(times, digits=2)))
    ours = statistics.median(results["gridcollect"])
    for anchor in ("minimal page", "plain JavaScript"):
        # The opens of one round ran side by side in time, so each round's ratio leaves out
        # what the machine's load did to all three.
        pairs = [a / b for a, b in zip(results["gridcollect"], results[anchor])]
        print("  ratio gridcollect / %s: %.3f of the medians; per round %s"
              % (anchor, ours / statistics.median(results[anchor]), spread(pairs, digits=3)))


# Clicks "right" and "left" by turns, `count` times, each a click event sent to the button as
# the browser sends the user's (the same listeners run), and returns the mean time a click
# takes from being sent to the page's handler having painted its glyphs and set the tally, in
# microseconds, after 500 clicks that warm the page's code up. The canvas then shows them at
# the next frame, on both pages alike.
CLICKS = """
const [count] = arguments;
const at = {};
for (const b of document.querySelectorAll('button')) at[b.textContent] = b;
const click = (i) => (i % 2 === 0 ? at.right : at.left).dispatchEvent(
    new MouseEvent('click', {bubbles: true, cancelable: true, view: window}));
at.start.click();
for (let i = 0; i < 500; ++i) click(i);  // the page's code compiled and warm
const started = performance.now();
for (let i = 0; i < count; ++i) click(i);
return (performance.now() - started) * 1000 / count;
"""


def click_time(browser, page, count):
    driver = browser.driver
    browser.open(page)
    wait_for(lambda: driver.execute_script("return document.querySelectorAll('button').length")
             == 5, "the controls")
    return driver.execute_script(CLICKS, count)


def clicks(build, runs):
    results = interleaved(
        {"gridcollect": os.path.join(build, "app", "gridcollect.html"),
         "plain JavaScript": os.path.join(HERE, "plain_game.html")},
        runs, lambda browser, page: click_time(browser, page, 2000))
    print("\nA click on \"right\" -> the canvas updated (µs, the mean of 2,000 clicks a run, %d "
          "interleaved runs each, headless Chromium):" % runs)
    for name, times in results.items():
        print("  %-16s %s" % (name, spread(times, digits=2)))
    print("  ratio gridcollect / plain JavaScript: %.3f" % (
        statistics.median(results["gridcollect"]) / statistics.median(results["plain JavaScript"])))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "..", "build", "web"))
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--only", choices=("size", "start-up", "clicks"))
    opts = parser.parse_args()
    if opts.only in (None, "size"):
        sizes(opts.build)
    if opts.only in (None, "start-up"):
        startup(opts.build, opts.runs)
    if opts.only in (None, "clicks"):
        clicks(opts.build, max(opts.runs // 3, 5))


if __name__ == "__main__":
    main()
