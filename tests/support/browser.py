"""Real browsers for the web page's tests: headless Chromium, WebKit's MiniBrowser on a
private X display (Xvfb, no window manager), or headless Firefox, at a device pixel ratio
(WebKit's whole only), driven with Selenium (Debian's python3-selenium, so these tests run
with the system's Python), Firefox through tests/support/firefox/driver.mjs (puppeteer-core
over WebDriver BiDi, installed by tools/install-deps --test) behind the part of Selenium's
driver these tests use.

A page built from a C++ test program talks to the driver through `Module.test` (see
tests/gui/web/web_contract_main.cpp): it asks for a screenshot of the page or a viewport size,
and its output goes to `Module.test.output`; `run_program` serves it until it is done."""

import itertools
import json
import os
import shutil
import subprocess
import tempfile
import time

from desktop import Desktop, Processes, _parse_ppm

BROWSERS = ("chromium", "webkit", "firefox")
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
CHROMEDRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
WEBKITDRIVER = shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
FIREFOX = shutil.which("firefox-esr") or "/usr/bin/firefox-esr"
FIREFOX_DRIVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "firefox", "driver.mjs")
# The viewport the page is tested in, in CSS pixels: room for the controls at both ratios.
VIEWPORT = (1280, 720)


def shot_of_png(png):
    """A screenshot (PNG bytes) as RGB pixels."""
    ppm = subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=png,
                         capture_output=True, check=True, timeout=60).stdout
    return _parse_ppm(ppm)


# Selenium's keys by the names puppeteer gives them.
_KEY_NAMES = {"\ue004": "Tab", "\ue007": "Enter", "\ue008": "Shift", "\ue009": "Control",
              "\ue00c": "Escape", "\ue00d": " ", "\ue012": "ArrowLeft",
              "\ue013": "ArrowUp", "\ue014": "ArrowRight", "\ue015": "ArrowDown"}


class FirefoxElement:
    """An element of the page in Firefox, as Selenium's WebElement offers the tests it."""

    def __init__(self, driver, number):
        self.driver, self.number = driver, number

    def get_property(self, name):
        return self.driver.command("property", self.number, name)

    @property
    def text(self):
        return self.get_property("innerText")

    def find_element(self, by, value):
        return self.driver.find_element(by, value, self)

    def center(self):
        left, top, width, height = self.driver.execute_script(
            "const r = arguments[0].getBoundingClientRect();"
            "return [r.left, r.top, r.width, r.height];", self)
        return left + width / 2, top + height / 2

    def click(self):
        self.driver.command("click", *self.center())


class FirefoxDriver:
    """Headless Firefox behind the part of Selenium's WebDriver the page's tests use; the
    window is the viewport, sized directly."""

    def __init__(self, dpr, prefs=()):
        self.process = subprocess.Popen(
            ["node", FIREFOX_DRIVER, FIREFOX, str(dpr)] + ["%s=%s" % p for p in prefs],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.ids = itertools.count()

    def command(self, cmd, *args):
        number = next(self.ids)
        self.process.stdin.write(json.dumps({"id": number, "cmd": cmd, "args": args}) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError("the Firefox driver ended (exit code %s)" % self.process.wait())
        answer = json.loads(line)
        assert answer["id"] == number, answer
        if "error" in answer:
            raise AssertionError("Firefox: " + answer["error"])
        return answer["value"]

    def quit(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()

    def set_script_timeout(self, _seconds):
        pass

    def get(self, url):
        self.command("goto", url)

    @property
    def title(self):
        return self.command("title")

    def _arguments(self, args):
        return [{"element": a.number} if isinstance(a, FirefoxElement) else a for a in args]

    def execute_script(self, script, *args):
        return self.command("run", script, self._arguments(args))

    def execute_async_script(self, script, *args):
        return self.command("runAsync", script, self._arguments(args))

    def get_screenshot_as_base64(self):
        return self.command("screenshot")

    def get_screenshot_as_png(self):
        import base64
        return base64.b64decode(self.get_screenshot_as_base64())

    def viewport(self, width, height):
        self.command("viewport", width, height)

    def find_elements(self, by, value, within=None):
        xpath = {"xpath": value, "tag name": ".//" + value,
                 "id": ".//*[@id='%s']" % value}[by]
        found = self.command("find", xpath, within.number if within else None)
        return [FirefoxElement(self, n) for n in found]

    def find_element(self, by, value, within=None):
        found = self.find_elements(by, value, within)
        if not found:
            raise AssertionError("no element %s %r" % (by, value))
        return found[0]

    def minimize_window(self):
        self.command("hide")

    def maximize_window(self):
        self.command("show")

    def get_log(self, _kind):
        return self.command("log")

    def move_to(self, x, y):
        self.command("move", x, y)

    def keys(self, *keys):
        """As Browser.keys."""
        for key in keys:
            if isinstance(key, tuple):
                held = [_KEY_NAMES[k] for k in key[:-1]]
                for k in held:
                    self.command("keyDown", k)
                self._type(key[-1])
                for k in reversed(held):
                    self.command("keyUp", k)
            else:
                self._type(key)

    def _type(self, keys):
        for k in ([keys] if keys in _KEY_NAMES else keys):
            self.command("press", _KEY_NAMES.get(k, k))


class Browser:
    """One browser with one page open, until the block ends."""

    def __init__(self, kind, dpr=1, chromium_args=(), firefox_prefs=()):
        assert kind in BROWSERS, kind
        self.kind, self.dpr = kind, dpr
        self.chromium_args = chromium_args
        self.firefox_prefs = firefox_prefs
        self.driver = None
        self.desktop = None
        self.profile = None

    def __enter__(self):
        from selenium import webdriver  # only these tests need it
        if self.kind == "firefox":
            self.driver = FirefoxDriver(self.dpr, self.firefox_prefs)
        elif self.kind == "chromium":
            from selenium.webdriver.chrome.service import Service
            options = webdriver.ChromeOptions()
            options.binary_location = CHROMIUM
            self.profile = tempfile.mkdtemp(prefix="gridcollect-chromium-")
            for arg in ("--headless=new", "--force-device-scale-factor=%g" % self.dpr,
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
            assert self.dpr == int(self.dpr), "WebKit takes whole ratios only (GDK_SCALE)"
            self.desktop = Desktop(96, window_manager=False).__enter__()
            options = Options()
            options.binary_location = MINIBROWSER
            options.add_argument("--automation")
            options.set_capability("browserName", "MiniBrowser")
            saved = dict(os.environ)
            os.environ.update(self.desktop.env, GDK_SCALE=str(int(self.dpr)))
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
        self.open_url("file://" + os.path.abspath(path))

    def open_url(self, url):
        self.driver.get(url)
        self.set_viewport(*VIEWPORT)

    def viewport(self):
        return tuple(self.driver.execute_script("return [innerWidth, innerHeight]"))

    def set_viewport(self, width, height):
        """Sizes the window so that its viewport is width x height CSS pixels."""
        if self.kind == "firefox":
            self.driver.viewport(width, height)
        elif self.kind == "chromium":
            # The window's size goes in steps that need not land on the viewport's (at 1.5
            # only even widths); the viewport is set itself, at the ratio.
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": self.dpr,
                "mobile": False})
            # At a fractional ratio the viewport covers whole device pixels, and its size in
            # CSS pixels, rounded, can be one off.
            Processes.wait_for(
                lambda: all(abs(a - b) <= (0 if self.dpr == int(self.dpr) else 1)
                            for a, b in zip(self.viewport(), (width, height))),
                "the viewport to be %d x %d" % (width, height), 5)
            return
        for _ in range(4):
            inner = self.viewport()
            if inner == (width, height):
                # WebKit's screenshots can show its frame from before the resize for a while:
                # until they are the new size, and alike twice.
                if self.kind == "webkit":
                    Processes.wait_for(lambda: self._settled_at(width, height),
                                       "the picture at %d x %d" % (width, height), 10)
                return
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + width - inner[0],
                                        outer["height"] + height - inner[1])
            Processes.wait_for(lambda: self.viewport() != inner, "the viewport to change", 5)
        raise AssertionError("the viewport is %s, not %s" % (self.viewport(), (width, height)))

    def _settled_at(self, width, height):
        first = self.driver.get_screenshot_as_png()
        shot = shot_of_png(first)
        size = (round(width * self.dpr), round(height * self.dpr))
        return (shot.width, shot.height) == size and self.driver.get_screenshot_as_png() == first

    def pointer_to_corner(self):
        """Moves the pointer to the viewport's top-left corner, where it hovers over no control
        (a resized window can leave it over one, which then looks hovered)."""
        if self.kind == "firefox":
            self.driver.move_to(1, 1)
            return
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.actions.action_builder import ActionBuilder
        actions = ActionChains(self.driver)
        ActionBuilder(self.driver).pointer_action.move_to_location(1, 1)
        actions.w3c_actions.pointer_action.move_to_location(1, 1)
        actions.perform()

    def click(self, element):
        """Clicks an element (found with the driver) with the mouse."""
        if self.kind == "firefox":
            element.click()
            return
        from selenium.webdriver.common.action_chains import ActionChains
        ActionChains(self.driver).move_to_element(element).click().perform()

    def keys(self, *keys):
        """Keys pressed one after the other where the focus is (Selenium's Keys, or text); a
        tuple is a chord, its first keys held while the last is pressed ((Keys.SHIFT,
        Keys.TAB))."""
        if self.kind == "firefox":
            self.driver.keys(*keys)
            return
        from selenium.webdriver.common.action_chains import ActionChains
        chain = ActionChains(self.driver)
        for key in keys:
            if isinstance(key, tuple):
                for held in key[:-1]:
                    chain.key_down(held)
                chain.send_keys(key[-1])
                for held in reversed(key[:-1]):
                    chain.key_up(held)
            else:
                chain.send_keys(key)
        chain.perform()

    def screenshot(self):
        """The viewport as RGB pixels: one per device pixel."""
        return shot_of_png(self.driver.get_screenshot_as_png())

    def run_program(self, path, timeout=900):
        """Opens a page built from a C++ test program and serves what it asks until it is done;
        prints its output as it comes. Returns its exit code."""
        self.failed_a_check = False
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
                self.failed_a_check = self.failed_a_check or line.startswith("[  FAILED  ]")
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
