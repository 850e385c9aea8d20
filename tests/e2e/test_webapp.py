"""The installable web app (the folder gridcollect-app/) served from localhost, as a user
meets it: in Chromium it is installable, plays with no network once visited, and shows a new
build on the next visit; in every browser the served page plays.

    GRIDCOLLECT_BROWSER=chromium|webkit|firefox GRIDCOLLECT_APP=…/gridcollect-app \
    GRIDCOLLECT_PAGE=…/gridcollect.html test_webapp.py [-v]

Runs with the system's Python, which has Selenium."""

import contextlib
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from browser import Browser  # noqa: E402
from desktop import Processes  # noqa: E402
from game import start_a_game  # noqa: E402
from test_page import PageSession  # noqa: E402

BROWSER = os.environ.get("GRIDCOLLECT_BROWSER", "chromium")
APP = os.environ.get("GRIDCOLLECT_APP", "gridcollect-app")
PAGE = os.environ.get("GRIDCOLLECT_PAGE", "gridcollect.html")
MAKE_WEBAPP = os.path.join(HERE, "..", "..", "gui", "web", "make_webapp.cmake")
wait_for = Processes.wait_for


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def served(folder):
    """A static web server of `folder` on localhost, until the block ends; yields its URL."""
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=folder))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield server, "http://localhost:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


def new_build(folder):
    """Writes into `folder` the app of a build whose page differs from this one's."""
    with tempfile.TemporaryDirectory() as tmp:
        page = os.path.join(tmp, "gridcollect.html")
        with open(PAGE) as f:
            text = f.read()
        with open(page, "w") as f:
            f.write(text.replace("<head>", '<head>\n<meta name="gridcollect-build" content="2">',
                                 1))
        subprocess.run(["cmake", "-DPAGE=" + page, "-DDIR=" + folder,
                        "-DSOURCE=" + os.path.dirname(MAKE_WEBAPP),
                        "-DICONS=" + os.path.join(HERE, "..", "..", "art", "web"),
                        "-P", MAKE_WEBAPP], check=True, capture_output=True)


def build_of(driver):
    return driver.execute_script(
        "const m = document.querySelector('meta[name=gridcollect-build]');"
        "return m ? m.content : '1';")


def plays(case, session):
    start_a_game(case, session, wait_for)
    session.press("right")
    wait_for(lambda: session.marker_cell() == (3, 2), "the marker at (3, 2)")


class WebAppTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="gridcollect-served-")
        shutil.copytree(APP, self.folder, dirs_exist_ok=True)
        self.addCleanup(shutil.rmtree, self.folder, True)

    def test_the_served_page_plays(self):
        with served(self.folder) as (_, url), Browser(BROWSER) as browser:
            plays(self, PageSession(browser, url))

    @unittest.skipUnless(BROWSER == "chromium", "installing is tried in Chromium")
    def test_installable_offline_and_updated(self):
        with Browser(BROWSER) as browser:
            driver = browser.driver
            with served(self.folder) as (_, url):
                PageSession(browser, url)
                wait_for(lambda: driver.execute_script(
                    "return !!navigator.serviceWorker.controller"), "the service worker")
                # Installable: Chromium finds nothing missing, once it has read the manifest.
                def errors():
                    return driver.execute_cdp_cmd("Page.getInstallabilityErrors",
                                                  {})["installabilityErrors"]
                try:
                    wait_for(lambda: not errors(), "no installability errors", 10)
                except AssertionError:
                    self.fail("not installable: %s" % errors())

                # A new build on the server shows on the next visit.
                self.assertEqual(build_of(driver), "1")
                new_build(self.folder)
                PageSession(browser, url)
                wait_for(lambda: build_of(driver) == "2", "the new build to show", 30)
                kept = ["gridcollect-" + version_of(self.folder)]
                wait_for(lambda: driver.execute_script("return caches.keys()") == kept,
                         "only the new build to be kept")

            # No server, no network: the kept page opens and plays.
            driver.execute_cdp_cmd("Network.enable", {})
            driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
                "offline": True, "latency": 0, "downloadThroughput": -1,
                "uploadThroughput": -1})
            session = PageSession(browser, url)
            self.assertEqual(build_of(driver), "2", "the kept page is the new build's")
            self.assertTrue(driver.execute_script(
                "return performance.getEntriesByType('navigation')[0].workerStart > 0"),
                "not served by the service worker")
            plays(self, session)


def version_of(folder):
    with open(os.path.join(folder, "sw.js")) as f:
        for line in f:
            if line.startswith("const KEPT = "):
                return line.split("'")[1].split("-", 1)[1]
    raise AssertionError("sw.js names no version")


if __name__ == "__main__":
    unittest.main()
