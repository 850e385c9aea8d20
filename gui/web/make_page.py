#!/usr/bin/env python3
"""Makes the page, one self-contained file, from its template: the program's script and its
WebAssembly (base64) as text that the page's own scripts check and start (page_check.js
before page_start.js), the icon as its favicon, and in its gridcollect-sums
meta the CRC-32 of each script as the page reads it (page_check.js says how). Given the
program's stored layout, the page's first frame already shows its main window as the layout
places it at 96 pixels per inch, which the program takes as its own (widgetset.js).

    make_page.py --template T --script S --wasm W --check C --guard G --start R --icon I
                 [--layout L] OUT
"""

import argparse
import base64
import html
import json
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


# The layout's colours, and its controls' kinds as elements.
COLOURS = {"clWhite": "#ffffff", "clBlack": "#000000", "clBlue": "#0000ff"}
ELEMENTS = {"TButton": "button", "TEdit": "input"}


def drawn_form(path):
    """The main window of the layout at `path` at 96 pixels per inch, its controls in the
    order the program makes them (tab order) and in its 9-point font's 12 pixels."""
    with open(path, encoding="utf-8") as f:
        form = json.load(f)
    # Stable: controls of equal tab order stay in stored order, as the program makes them.
    controls = sorted(form["Controls"], key=lambda c: c["TabOrder"])
    parts = ['<main id="gridcollect-form" aria-label="%s" style="position:fixed;left:0;top:0;'
             'right:0;bottom:0;overflow:clip;background:%s">'
             % (html.escape(form["Caption"]), COLOURS[form.get("Color", "clWhite")])]
    for c in controls:
        tag = ELEMENTS[c["Kind"]]
        style = ("position:absolute;box-sizing:border-box;margin:0;font-size:12px;left:%dpx;"
                 "top:%dpx;width:%dpx;height:%dpx"
                 % (c["Left"], c["Top"], c["Width"], c["Height"]))
        named = ""
        if "AccessibleName" in c:
            named = ' aria-label="%s"' % html.escape(c["AccessibleName"])
        if tag == "input":
            parts.append('<input type="text" value="%s"%s style="%s">'
                         % (html.escape(c.get("Text", "")), named, style))
        else:
            parts.append('<button type="button"%s style="%s">%s</button>'
                         % (named, style, html.escape(c.get("Caption", ""))))
    return "\n".join(parts + ["</main>"])


def main():
    parser = argparse.ArgumentParser()
    for name in ("template", "script", "wasm", "check", "guard", "start", "icon"):
        parser.add_argument("--" + name, required=True)
    parser.add_argument("--layout")
    parser.add_argument("output")
    opts = parser.parse_args()
    with open(opts.wasm, "rb") as f:
        wasm = base64.b64encode(f.read()).decode()
    with open(opts.icon, "rb") as f:
        icon = urllib.parse.quote(f.read(), safe="")
    with open(opts.template, encoding="utf-8") as f:
        page = f.read()
    for placeholder, value in (("@FORM@", drawn_form(opts.layout) if opts.layout else ""),
                               ("@GUARD@", read(opts.guard)),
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
