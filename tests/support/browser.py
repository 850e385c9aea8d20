"""Real browsers for the web page's tests: headless Chromium, or WebKit's MiniBrowser on a
private X display (Xvfb, no window manager), at a device pixel ratio of 1 or 2, driven with
Selenium (Debian's python3-selenium, so these tests run with the system's Python).

A page built from a C++ test program talks to the driver through `Module.test` (see
tests/gui/web/web_contract_main.cpp): it asks for a screenshot of the page or a viewport size,
and its output goes to `Module.test.output`; `run_program` serves it until it is done."""

import os
import shutil
import subprocess
import tempfile
import time

from desktop import Desktop, Processes, _parse_ppm

BROWSERS = ("chromium", "webkit")
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
WEBKITDRIVER = shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
# The viewport the page is tested in, in CSS pixels: room for the controls at both ratios.
VIEWPORT = (1280, 720)


def shot_of_png(png):
    """A screenshot (PNG bytes) as RGB pixels."""
    ppm = subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=png,
                         capture_output=True, check=True, timeout=60).stdout
    return _parse_ppm(ppm)


class Browser:
    """One browser with one page open, until the block ends."""

    def __init__(self, kind, dpr=1, chromium_args=()):
        assert kind in BROWSERS, kind
        self.kind, self.dpr = kind, dpr
        self.chromium_args = chromium_args
        self.driver = None
        self.desktop = None

    def __enter__(self):
        from selenium import webdriver  # only these tests need it
        if self.kind == "chromium":
            from selenium.webdriver.chrome.service import Service
            options = webdriver.ChromeOptions()
            options.binary_location = CHROMIUM
            self.profile = tempfile.mkdtemp(prefix="gridcollect-chromium-")
            for arg in ("--headless=new", "--force-device-scale-factor=%d" % self.dpr,
                        "--disable-gpu", "--no-first-run", "--disable-background-networking",
                        "--disable-component-update", "--disable-sync",
                        "--user-data-dir=" + self.profile, "--window-size=1400,1000",
                        *self.chromium_args):
                options.add_argument(arg)
            options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
            if os.geteuid() == 0:
                options.add_argument("--no-sandbox")  # Chromium will not start as root with it
            self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        else:
            from selenium.webdriver.webkitgtk.options import Options
            self.desktop = Desktop(96, window_manager=False).__enter__()
            self.profile = None
            options = Options()
            options.binary_location = MINIBROWSER
            options.add_argument("--automation")
            options.set_capability("browserName", "MiniBrowser")
            saved = dict(os.environ)
            os.environ.update(self.desktop.env, GDK_SCALE=str(self.dpr))
            try:
                self.driver = webdriver.WebKitGTK(executable_path=WEBKITDRIVER, options=options)
            finally:
                os.environ.clear()
                os.environ.update(saved)
        self.driver.set_script_timeout(120)
        return self

    def __exit__(self, *exc):
        if self.driver is not None:
            self.driver.quit()
        if self.desktop is not None:
            self.desktop.__exit__(*exc)
        if self.profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, path):
        self.driver.get("file://" + os.path.abspath(path))
        self.set_viewport(*VIEWPORT)

    def viewport(self):
        return tuple(self.driver.execute_script("return [innerWidth, innerHeight]"))

    def set_viewport(self, width, height):
        """Sizes the window so that its viewport is width x height CSS pixels."""
        for _ in range(4):
            inner = self.viewport()
            if inner == (width, height):
                return
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + width - inner[0],
                                        outer["height"] + height - inner[1])
            Processes.wait_for(lambda: self.viewport() != inner, "the viewport to change", 5)
        raise AssertionError("the viewport is %s, not %s" % (self.viewport(), (width, height)))

    def pointer_to_corner(self):
        """Moves the pointer to the viewport's top-left corner, where it hovers over no control
        (a resized window can leave it over one, which then looks hovered)."""
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        actions = ActionChains(self.driver)
        ActionBuilder(self.driver).pointer_action.move_to_location(1, 1)
        actions.w3c_actions.pointer_action.move_to_location(1, 1)
        actions.perform()

    def screenshot(self):
        """The viewport as RGB pixels: one per device pixel."""
        return shot_of_png(self.driver.get_screenshot_as_png())

    def run_program(self, path, timeout=900):
        """Opens a page built from a C++ test program and serves what it asks until it is done;
        prints its output as it comes. Returns its exit code."""
        self.open(path)
        full = self.viewport()
        deadline = time.time() + timeout
        while True:
            state = self.driver.execute_script(
                "const t = window.Module && Module.test;"
                "return t ? {output: t.output.splice(0), request: t.request, done: t.done}"
                "         : {output: [], request: null, done: null};")
            for line in state["output"]:
                print(line, flush=True)
            request = state["request"]
            if request:
                if request["kind"] == "shot":
                    answer = self.driver.get_screenshot_as_base64()
                else:  # a viewport size, or the full one
                    self.set_viewport(*(request.get("size") or full))
                    self.pointer_to_corner()
                    answer = None
                self.driver.execute_script("Module.test.answer(arguments[0])", answer)
            elif state["done"] is not None:
                return state["done"]
            if time.time() > deadline:
                raise AssertionError("%s did not finish in %d s" % (path, timeout))
            time.sleep(0.005)
