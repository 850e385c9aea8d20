#!/usr/bin/env python3
"""Makes the page, one self-contained file, from its template: the program's script and its
WebAssembly (base64) as text that the page's own scripts check and start (page_check.js
before page_start.js), the icon as its favicon, and in its gridcollect-sums
meta the CRC-32 of each script as the page reads it (page_check.js says how).

    make_page.py --template T --script S --wasm W --check C --guard G --start R --icon I OUT
"""

import argparse
import base64
import re
import sys
import urllib.parse
import zlib

# A script of the page as the browser reads it: the text between its tags.
SCRIPT = re.compile(r'<script[^>]*\bid="gridcollect-(\w+)"[^>]*>(.*?)</script>', re.S)


def read(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # Either would end or change the page's script around it.
    for unsafe in ("</script", "<!--"):
        if unsafe in text:
            sys.exit("make_page.py: %s holds %r, which a page's script cannot" % (path, unsafe))
    return text


def main():
    parser = argparse.ArgumentParser()
    for name in ("template", "script", "wasm", "check", "guard", "start", "icon"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("output")
    opts = parser.parse_args()
    with open(opts.wasm, "rb") as f:
        wasm = base64.b64encode(f.read()).decode()
    with open(opts.icon, "rb") as f:
        icon = urllib.parse.quote(f.read(), safe="")
    with open(opts.template, encoding="utf-8") as f:
        page = f.read()
    for placeholder, value in (("@GUARD@", read(opts.guard)),
                               ("@START@", read(opts.check) + read(opts.start)),
                               ("@SCRIPT@", read(opts.script)),
                               ("@WASM@", wasm), ("@ICON@", icon)):
        page = page.replace(placeholder, value, 1)
    sums = " ".join("%s=%x" % (name, zlib.crc32(text.encode("utf-16-le")))
                    for name, text in SCRIPT.findall(page))
    page = page.replace("@SUMS@", sums, 1)
    with open(opts.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
