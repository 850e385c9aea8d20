"""The game's page in a real browser, opened from disk as a user opens it: its window is the
page, driven with the mouse and the keyboard through WebDriver and checked from screenshots.

    GRIDCOLLECT_BROWSER=chromium|webkit|firefox GRIDCOLLECT_PAGE=gridcollect.html \
    GRIDCOLLECT_REFUSED_PAGE=refused_layout.html GRIDCOLLECT_RATIOS="1 2" \
    test_page.py [-v] [CLASS]

Runs with the system's Python, which has Selenium."""

import base64
import contextlib
import os
import random
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from browser import VIEWPORT, Browser  # noqa: E402
from desktop import WHITE, Processes  # noqa: E402
from game import (BOUNDS, CAPTIONS, CELL, is_black, is_blue, start_a_game,  # noqa: E402
                  walk_onto_the_topmost_item)

BROWSER = os.environ.get("GRIDCOLLECT_BROWSER", "chromium")
PAGE = os.environ.get("GRIDCOLLECT_PAGE", "gridcollect.html")
REFUSED_PAGE = os.environ.get("GRIDCOLLECT_REFUSED_PAGE", "refused_layout.html")
# The device pixel ratios the page is opened at, the browser's in tests/gui/web/CMakeLists.txt.
RATIOS = [float(r) for r in os.environ.get("GRIDCOLLECT_RATIOS", "1").split()]
# The colour of the focus ring the page draws inside the focused control.
FOCUS_RING = (0x1A, 0x73, 0xE8)
wait_for = Processes.wait_for


class PageSession:
    """The game's page open in a browser at a device pixel ratio."""

    def __init__(self, browser, url=None):
        """Opens the page from disk, or from `url`."""
        from selenium.webdriver.common.by import By
        self.b = browser
        self.driver = browser.driver
        browser.open(PAGE) if url is None else browser.open_url(url)
        wait_for(lambda: self.driver.title == "Form1", "the page to show its window")
        ppi = round(96 * browser.dpr)
        self.controls = {name: tuple(BOUNDS[str(ppi)][component])
                         for name, component in CAPTIONS.items()}
        self.elements = {name: self.driver.find_element(
            By.XPATH, "//button[text()='%s']" % name) for name in CAPTIONS if name != "edit"}
        self.elements["edit"] = self.driver.find_element(By.TAG_NAME, "input")

    def shot(self):
        return self.b.screenshot()

    def press(self, name):
        """Clicks the control with the mouse."""
        self.b.click(self.elements[name])

    def keys(self, *keys):
        """As Browser.keys."""
        self.b.keys(*keys)

    def edit_text(self):
        return self.elements["edit"].get_property("value")

    def field_top(self):
        return min(top for _, top, _, _ in self.controls.values())

    def field_blank(self, shot):
        return shot.bounds(0, 0, shot.width, self.field_top(), lambda c: c != WHITE) is None

    def items(self, shot):
        boxes = shot.components(0, 0, 60 * CELL, 26 * CELL, is_blue)
        return sorted({(b[0] // CELL, b[1] // CELL) for b in boxes})

    def marker_cell(self):
        shot = self.shot()
        box = shot.bounds(0, 0, shot.width, self.field_top(), is_black)
        return (box[0] // CELL, box[1] // CELL) if box else None


def leb128(data, at):
    """The unsigned LEB128 number at `at` in `data`, and where it ends."""
    value = shift = 0
    while True:
        byte, at = data[at], at + 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def wasm_section(wasm, wanted):
    """Where a WebAssembly module's section of kind `wanted` (2 imports, 10 code) lies: (first
    byte, end)."""
    at = 8
    while at < len(wasm):
        kind, at = wasm[at], at + 1
        size, at = leb128(wasm, at)
        if kind == wanted:
            return at, at + size
        at += size
    raise AssertionError("the WebAssembly has no section %d" % wanted)


def severe_errors(browser):
    """What the page has written to the console as errors, or thrown, since last asked."""
    return [e["message"] for e in browser.driver.get_log("browser") if e["level"] == "SEVERE"]


@contextlib.contextmanager
def page(dpr=1):
    with Browser(BROWSER, dpr) as browser:
        yield PageSession(browser)


class PageTest(unittest.TestCase):
    def assert_says_only(self, browser, sentence):
        """Waits for the page to say `sentence`, and finds nothing of the program shown."""
        wait_for(lambda: sentence in browser.driver.execute_script(
            "return document.body.innerText"), "the page to say: " + sentence)
        self.assertEqual(browser.driver.execute_script(
            "return document.querySelectorAll('main, button, input').length"), 0)

    def test_opens_white_titled_and_laid_out_from_disk_alone(self):
        # One file, small enough to open about as soon as a plain page.
        self.assertLessEqual(os.path.getsize(PAGE), 120 * 1024)
        for dpr in RATIOS:
            with self.subTest(dpr=dpr), page(dpr) as s:
                self.assertEqual(s.driver.title, "Form1")
                # Nothing was fetched: the page holds its script, its WebAssembly and its icon.
                self.assertEqual(s.driver.execute_script(
                    "return performance.getEntriesByType('resource').length"), 0)
                self.assertTrue(s.driver.execute_script(
                    "return document.querySelector('link[rel=icon]').href.startsWith("
                    "'data:image/png,')"))
                # The icon is a picture the browser can show.
                self.assertEqual(s.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "const icon = new Image();"
                    "icon.onload = () => done([icon.naturalWidth, icon.naturalHeight]);"
                    "icon.onerror = () => done(null);"
                    "icon.src = document.querySelector('link[rel=icon]').href;"), [32, 32])
                # Where WebAssembly runs, the page says nothing of needing it.
                self.assertNotIn("needs a browser", s.driver.execute_script(
                    "return document.body.innerText"))
                self.assertTrue(s.driver.execute_script(
                    "return document.scrollingElement.scrollHeight <= innerHeight"),
                    "the page does not scroll")
                shot = s.shot()
                self.assertTrue(s.field_blank(shot))
                self.assertEqual(shot.at(shot.width - 1, shot.height - 1), WHITE)
                for name, (left, top, w, h) in s.controls.items():
                    found = shot.bounds(left - 3, top - 3, left + w + 3, top + h + 3,
                                        lambda c: c != WHITE)
                    self.assertEqual(found, (left, top, left + w, top + h), name)
                # The focus, on "start", shows: a ring inside its edge.
                left, top, w, h = s.controls["start"]
                self.assertEqual(shot.at(left, top + h // 2), FOCUS_RING)
                self.assertEqual(shot.at(left + w - 1, top + h // 2), FOCUS_RING)

    def test_start_steps_and_collecting(self):
        with page() as s:
            items = start_a_game(self, s, wait_for)
            column, row = walk_onto_the_topmost_item(s, items)
            wait_for(lambda: s.items(s.shot()) == [i for i in items if i != (column, row)],
                     "the item to be collected")
            self.assertEqual(s.marker_cell()[0], column)
            self.assertEqual(s.edit_text(), "1")

            # A new game: the marker back at (2, 2), the tally stays.
            s.press("start")
            wait_for(lambda: s.marker_cell() == (2, 2), "the marker back at (2, 2)")
            self.assertTrue(s.items(s.shot()))
            self.assertEqual(s.edit_text(), "1")

    @unittest.skipIf(BROWSER != "chromium", "only Chromium's CDP runs a script before the page's")
    def test_plays_where_the_browser_has_no_base64_decoder_of_its_own(self):
        # As in browsers older than Uint8Array.fromBase64: the page decodes atob's text itself.
        with Browser(BROWSER) as browser:
            browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                           {"source": "delete Uint8Array.fromBase64;"})
            s = PageSession(browser)
            self.assertFalse(s.driver.execute_script("return 'fromBase64' in Uint8Array"))
            start_a_game(self, s, wait_for)

    @unittest.skipIf(BROWSER != "chromium", "only Chromium's CDP runs a script before the page's")
    def test_the_first_frame_is_the_window_the_program_then_takes(self):
        # Each element of the window as the parser adds it, before any script of the page runs,
        # with where it is then.
        with Browser(BROWSER) as browser:
            browser.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": (
                "window.drawn = [];"
                "new MutationObserver((changes) => changes.forEach((c) => c.addedNodes.forEach("
                "  (n) => n.nodeType === 1 && n.closest('main') && drawn.push([n, (() => {"
                "    const r = n.getBoundingClientRect();"
                "    return [n.tagName, r.left, r.top, r.width, r.height];"
                "  })()])))).observe(document, {childList: true, subtree: true});")})
            s = PageSession(browser)
            start_a_game(self, s, wait_for)
            drawn, now = s.driver.execute_script(
                "const where = (n) => { const r = n.getBoundingClientRect();"
                "  return [n.tagName, r.left, r.top, r.width, r.height]; };"
                "const parsed = drawn.filter(([n]) => n.tagName !== 'CANVAS');"
                "return [parsed.map(([n, at]) => at),"
                "        parsed.map(([n]) => n.isConnected ? where(n) : null)];")
        # The window (the viewport, whatever its size then) and its six controls, drawn where
        # the program then has them, and taken: the same elements, none made anew.
        self.assertEqual([d[0] for d in drawn], ["MAIN"] + ["BUTTON"] * 5 + ["INPUT"])
        self.assertEqual(now[0][:3], ["MAIN", 0, 0])
        self.assertEqual(now[1:], drawn[1:])
        for (tag, left, top, width, height), name in zip(drawn[1:], CAPTIONS):
            self.assertEqual((left, top, width, height), tuple(s.controls[name]), name)

    @unittest.skipIf(BROWSER != "chromium", "only V8 can be started without the exceptions")
    def test_an_engine_that_cannot_compile_the_program_gets_a_sentence(self):
        # V8 without the WebAssembly exceptions the program is built with.
        with Browser(BROWSER, chromium_args=("--js-flags=--no-wasm-legacy-eh",)) as browser:
            browser.open(PAGE)
            self.assert_says_only(browser, "This page needs a newer browser.")
            self.assertEqual(browser.driver.title, "gridcollect")
            errors = severe_errors(browser)
            self.assertEqual(len(errors), 1, errors)
            self.assertIn("cannot start the program: the browser lacks WebAssembly's "
                          "exceptions: CompileError", errors[0])

    def test_a_damaged_page_says_so(self):
        with open(PAGE, "rb") as f:
            whole = f.read()

        def script(name):
            """Where the page's script `name` lies: (first byte, end)."""
            opening = whole.index(b'id="gridcollect-%s">' % name.encode())
            start = whole.index(b">", opening) + 1
            return start, whole.index(b"</script>", start)

        def changed(at):
            """The page with its byte at `at` changed to another letter."""
            return whole[:at] + (b"y" if whole[at:at + 1] == b"x" else b"x") + whole[at + 1:]
        start, end = script("wasm")
        wasm = bytearray(base64.b64decode(whole[start:end]))

        def with_wasm(edit):
            edited = bytearray(wasm)
            edit(edited)
            return whole[:start] + base64.b64encode(bytes(edited)) + whole[end:]

        def import_name(edited):
            at, _ = wasm_section(edited, 2)
            _, at = leb128(edited, at)  # the count of imports
            length, at = leb128(edited, at)  # the first one's module
            length, at = leb128(edited, at + length)  # and its name
            edited[at] ^= 1
        code_start, code_end = wasm_section(wasm, 10)
        pages = {"cut at %g %%" % (100 * part): whole[:int(len(whole) * part)]
                 for part in (0.02, 0.3, 0.6, 0.9, 0.999)}
        pages.update({
            "an invalid base64 character": whole[:start + 100] + b"*" + whole[start + 101:],
            "a version no engine knows": with_wasm(lambda w: w.__setitem__(4, 2)),
            "the last function's end": with_wasm(lambda w: w.__setitem__(code_end - 1, 0)),
            "an import's name": with_wasm(import_name),
        })
        # One byte anywhere in the code, however it still compiles, and anywhere in the
        # program's script, the page's own scripts and their sums.
        for i, at in enumerate(random.Random(7).sample(range(code_start, code_end), 10)):
            pages["code byte %d" % i] = with_wasm(lambda w, at=at: w.__setitem__(at, w[at] ^ 0x5A))
        program_start, program_end = script("program")
        for i in range(10):
            pages["program byte %d" % i] = changed(
                program_start + (program_end - program_start) * (2 * i + 1) // 20)
        for name in ("guard", "start"):
            first, last = script(name)
            pages["a byte of the %s script" % name] = changed((first + last) // 2)
        pages["a byte of the sums"] = changed(whole.index(b"guard=") + 7)
        pages["a name the check calls"] = changed(whole.index(b"gridcollectIntact(gridcol") + 5)
        with tempfile.TemporaryDirectory() as folder, Browser(BROWSER) as browser:
            for what, damaged in pages.items():
                with self.subTest(what):
                    path = os.path.join(folder, "gridcollect.html")
                    with open(path, "wb") as f:
                        f.write(damaged)
                    browser.open(path)
                    self.assert_says_only(browser, "This page is damaged. Download it again.")
                    if BROWSER == "chromium":
                        # A script that no longer parses says so too.
                        errors = [e for e in severe_errors(browser) if "SyntaxError" not in e]
                        self.assertEqual(len(errors), 1, errors)
                        self.assertIn("cannot start the program: the page", errors[0])

    def test_keyboard(self):
        from selenium.webdriver.common.keys import Keys
        with page() as s:
            # The focus starts on "start": Space before any click starts a game.
            s.keys(Keys.SPACE)
            wait_for(lambda: s.marker_cell() == (2, 2), "Space on \"start\" to start a game")
            # Four tabs reach "down"; Space and Enter press it.
            s.keys(Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB, Keys.SPACE)
            wait_for(lambda: s.marker_cell() == (2, 3), "the marker at (2, 3)")
            s.keys(Keys.ENTER)
            wait_for(lambda: s.marker_cell() == (2, 4), "the marker at (2, 4)")
            # Arrow keys and Escape on the focused "down" move nothing: each pressed with the
            # focus brought back to "down" from the edit box, each arrow a different number of
            # times, so that had any of them moved the marker, their moves would not cancel out.
            for key in (Keys.RIGHT, Keys.RIGHT, Keys.DOWN, Keys.LEFT, Keys.UP, Keys.UP, Keys.UP,
                        Keys.ESCAPE):
                s.press("edit")
                s.keys((Keys.SHIFT, Keys.TAB), key)
            # Space on "down" moves the marker once; once it has, every key before it was
            # handled.
            s.press("edit")
            s.keys((Keys.SHIFT, Keys.TAB), Keys.SPACE)
            wait_for(lambda: s.marker_cell() not in (None, (2, 4)), "the marker to move")
            self.assertEqual(s.marker_cell(), (2, 5), "arrow keys and Escape move nothing")
            # Tab from "down" reaches the edit box; what is typed there stays until the next
            # step writes the tally over it.
            s.press("edit")
            s.keys((Keys.SHIFT, Keys.TAB), Keys.TAB, (Keys.CONTROL, "a"), "99")
            self.assertEqual(s.edit_text(), "99")
            s.press("up")
            wait_for(lambda: s.marker_cell() == (2, 4), "the marker back at (2, 4)")
            self.assertEqual(s.edit_text(), "0")

    def test_focus_never_moves_the_field(self):
        # Viewports too short or too narrow for the controls, as on a laptop or a phone held
        # sideways, and a control out of view given the focus there.
        cases = [((1280, 450), "up"), ((1280, 560), "down"), ((600, 720), "right"),
                 ((844, 390), "start")]
        with page() as s:
            for size, name in cases:
                with self.subTest(viewport=size, focused=name):
                    s.b.set_viewport(*size)
                    s.driver.execute_script("arguments[0].focus()", s.elements[name])
                    s.driver.execute_script("arguments[0].click()", s.elements["start"])
                    wait_for(lambda: s.marker_cell() == (2, 2), "the marker at (2, 2) on screen")
                    s.driver.execute_script("arguments[0].click()", s.elements["right"])
                    wait_for(lambda: s.marker_cell() == (3, 2), "the marker at (3, 2) on screen")
                    left, top, _, _ = s.controls[name]
                    self.assertEqual(s.driver.execute_script(
                        "const r = arguments[0].getBoundingClientRect();"
                        "return [r.left, r.top];", s.elements[name]),
                        [left / s.b.dpr, top / s.b.dpr], "the control where the layout puts it")
        from selenium.webdriver.common.keys import Keys
        with page() as s:
            # The keyboard alone, with "up" below the viewport's edge: Space on "start", Tab to
            # "up" and Space.
            s.b.set_viewport(1280, 450)
            s.keys(Keys.SPACE)
            wait_for(lambda: s.marker_cell() == (2, 2), "Space on \"start\" to start a game")
            s.keys(Keys.TAB, Keys.SPACE)
            wait_for(lambda: s.marker_cell() == (2, 1), "Space on \"up\": the marker at (2, 1)")

    def test_hidden_then_shown_blanks_the_field_and_keeps_the_game(self):
        with page() as s:
            s.press("start")
            wait_for(lambda: s.items(s.shot()), "the items to be painted")
            s.press("right")
            wait_for(lambda: s.marker_cell() == (3, 2), "the marker at (3, 2)")
            s.driver.minimize_window()
            wait_for(lambda: s.driver.execute_script("return document.hidden"), "the page hidden")
            s.driver.maximize_window()
            wait_for(lambda: not s.driver.execute_script("return document.hidden"),
                     "the page shown")
            s.b.set_viewport(*VIEWPORT)  # headless Chromium's maximised window is smaller
            wait_for(lambda: s.field_blank(s.shot()), "a blank field")
            s.press("down")
            wait_for(lambda: s.marker_cell() == (3, 3), "the marker at (3, 3) after a step")
            self.assertEqual(s.items(s.shot()), [])

    def test_refused_layout_is_shown_in_the_page(self):
        from selenium.webdriver.common.by import By
        with Browser(BROWSER) as browser:
            browser.open(REFUSED_PAGE)
            dialog = wait_for(lambda: browser.driver.find_elements(By.ID, "gridcollect-error"),
                              "the message in the page")[0]
            self.assertTrue(dialog.get_property("open"))
            self.assertEqual(dialog.find_element(By.TAG_NAME, "p").text,
                             "cannot create the main window: form Form1 (TForm1), component "
                             "Button1: missing property \"Caption\"")
            dialog.find_element(By.TAG_NAME, "button").click()
            self.assertFalse(dialog.get_property("open"), "OK closes it")
            self.assertEqual(browser.driver.title, "gridcollect", "until the program names it")
            self.assertEqual(browser.driver.execute_script(
                "return document.querySelectorAll('main, input').length"), 0,
                "nothing of the window the page drew stays")

    @unittest.skipIf(BROWSER == "webkit", "WebKit's MiniBrowser cannot turn WebAssembly off")
    def test_without_webassembly_the_page_says_so_and_nothing_fails(self):
        # V8 without its compilers has no WebAssembly; Firefox turns it off by a preference.
        with Browser(BROWSER, chromium_args=("--js-flags=--jitless",),
                     firefox_prefs={"javascript.options.wasm": "false"}.items()) as browser:
            browser.open(PAGE)
            wait_for(lambda: "needs a browser with JavaScript and WebAssembly" in
                     browser.driver.execute_script("return document.body.innerText"),
                     "the page to say what it needs")
            self.assertEqual(browser.driver.title, "gridcollect")
            self.assertEqual(severe_errors(browser), [])


@unittest.skipIf(BROWSER != "chromium", "the accessibility tree is read through Chromium's CDP")
class AccessibilityTest(unittest.TestCase):
    def test_names_in_the_accessibility_tree(self):
        with page() as s:
            tree = s.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
            named = [(n["role"]["value"], n.get("name", {}).get("value"))
                     for n in tree if not n.get("ignored")]
            self.assertIn(("main", "Form1"), named)
            controls = [(role, name) for role, name in named if role in ("button", "textbox")]
            self.assertEqual(controls, [("button", "start"), ("button", "up"),
                                        ("button", "left"), ("button", "right"),
                                        ("button", "down"), ("textbox", "items collected")])


if __name__ == "__main__":
    unittest.main()
