"""The installable web app (the folder gridcollect-app/) served from localhost, as a user
meets it: in Chromium it is installable, plays with no network once visited, shows a new
build on the next visit, serves the kept game when the server errs, stalls or sends half a
page, keeps one copy of each file and leaves another app's caches alone; in every browser the
served page plays; its manifest names what is there.

    GRIDCOLLECT_BROWSER=chromium|webkit|firefox GRIDCOLLECT_APP=…/gridcollect-app \
    GRIDCOLLECT_PAGE=…/gridcollect.html test_webapp.py [-v]

Runs with the system's Python, which has Selenium."""

import contextlib
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import struct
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
    """Serves the folder, or fails as `fault` says: "503" and "404" answer so, "stall" accepts
    and never answers until `released` is set, "half" sends half of each file with 200."""
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}
    fault = None
    released = threading.Event()

    def do_GET(self):
        if self.fault in ("503", "404"):
            self.send_error(int(self.fault))
        elif self.fault == "stall":
            self.released.wait(120)
        elif self.fault == "half":
            path = self.translate_path(self.path)
            if os.path.isdir(path):
                path = os.path.join(path, "index.html")
            with open(path, "rb") as f:
                data = f.read()
            data = data[:len(data) // 2]
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        else:
            super().do_GET()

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
                        "-DRELEASE=" + release_of(folder), "-P", MAKE_WEBAPP],
                       check=True, capture_output=True)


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

    def test_the_manifest_names_what_is_there(self):
        with open(os.path.join(self.folder, "manifest.webmanifest")) as f:
            manifest = json.load(f)
        self.assertIn(manifest["start_url"], ("./", "index.html"), "the page, not another file")
        self.assertEqual(manifest["scope"], "./")
        sizes = set()
        for icon in manifest["icons"]:
            with open(os.path.join(self.folder, icon["src"]), "rb") as f:
                header = f.read(24)
            self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n", icon["src"])
            width, height = struct.unpack(">II", header[16:24])
            self.assertEqual(icon["sizes"], "%dx%d" % (width, height), icon["src"])
            self.assertEqual(icon["type"], "image/png")
            sizes.add(width)
        self.assertEqual(sizes, {192, 512}, "the home screen's and the splash screen's")

    @unittest.skipUnless(BROWSER == "chromium", "installing is tried in Chromium")
    def test_installable_offline_and_updated(self):
        with Browser(BROWSER) as browser:
            driver = browser.driver
            with served(self.folder) as (_, url):
                kept = visited(browser, url, self.folder)
                # Installable: Chromium finds nothing missing, once it has read the manifest.
                def errors():
                    return driver.execute_cdp_cmd("Page.getInstallabilityErrors",
                                                  {})["installabilityErrors"]
                try:
                    wait_for(lambda: not errors(), "no installability errors", 10)
                except AssertionError:
                    self.fail("not installable: %s" % errors())

                # Another app on the origin keeps its caches: its own, and a gridcollect's
                # installed elsewhere there.
                others = ["another app", "gridcollect %sother/ 1.0.0 0123456789abcdef" % url]
                for name in others:
                    driver.execute_async_script(
                        "caches.open(arguments[0]).then((c) => c.put('/x', new Response('x')))"
                        ".then(arguments[1])", name)

                # A new build on the server shows on the next visit, and only its files are
                # kept of ours.
                self.assertEqual(build_of(driver), "1")
                new_build(self.folder)
                PageSession(browser, url)
                wait_for(lambda: build_of(driver) == "2", "the new build to show", 30)
                wait_for(lambda: sorted(cache_names(driver)) == sorted(others + [name_of(
                    self.folder, url)]), "only the new build's cache of ours")
                self.assertNotEqual(name_of(self.folder, url), kept)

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

    @unittest.skipUnless(BROWSER == "chromium", "the service worker is tried in Chromium")
    def test_the_kept_game_opens_whatever_the_server_does(self):
        self.addCleanup(setattr, Handler, "fault", None)
        with Browser(BROWSER) as browser, served(self.folder) as (server, url):
            driver = browser.driver
            visited(browser, url, self.folder)
            for fault in ("503", "404", "stall", "half"):
                with self.subTest(fault):
                    Handler.fault = fault
                    Handler.released.clear()
                    session = PageSession(browser, url)
                    self.assertEqual(driver.title, "Form1")
                    plays(self, session)
                    Handler.released.set()
                    Handler.fault = None
            # Half a page was not kept: with the server gone, the kept game still plays.
            server.shutdown()
            plays(self, PageSession(browser, url))

    @unittest.skipUnless(BROWSER == "chromium", "the service worker is tried in Chromium")
    def test_one_copy_of_each_file_whatever_the_query(self):
        with Browser(BROWSER) as browser, served(self.folder) as (server, url):
            visited(browser, url, self.folder)
            for address in ("?a=1", "index.html", "index.html?b=2#c", "manifest.webmanifest?v=3"):
                browser.open_url(url + address)
                wait_for(lambda: browser.driver.title in ("Form1", ""), "the address to load")
            files = ["index.html", "manifest.webmanifest", "gridcollect-192.png",
                     "gridcollect-512.png"]
            self.assertEqual(sorted(kept_files(browser.driver, name_of(self.folder, url))),
                             sorted(url + f for f in files))
            # Which is the page's, whatever the query, with the server gone.
            server.shutdown()
            for address in ("?a=4", "index.html?b=5"):
                PageSession(browser, url + address)


def visited(browser, url, folder):
    """Opens the app in `folder` at `url` once and waits until its service worker has kept its
    files; the name of what it keeps them in."""
    driver = browser.driver
    PageSession(browser, url)
    wait_for(lambda: driver.execute_script("return !!navigator.serviceWorker.controller"),
             "the service worker")
    name = name_of(folder, url)
    wait_for(lambda: len(kept_files(driver, name)) == 4, "the app's files to be kept")
    return name


def cache_names(driver):
    return driver.execute_async_script("caches.keys().then(arguments[0])")


def kept_files(driver, name):
    return driver.execute_async_script(
        "caches.open(arguments[0]).then((c) => c.keys())"
        ".then((r) => arguments[1](r.map((x) => x.url)))", name)


def kept_of(folder):
    """What the app in `folder` names its cache after: "RELEASE BUILD"."""
    with open(os.path.join(folder, "sw.js")) as f:
        return re.search(r"const KEPT = OURS \+ '([^']+)'", f.read()).group(1)


def release_of(folder):
    return kept_of(folder).split(" ")[0]


def name_of(folder, url):
    """The name of the cache the app in `folder`, served at `url`, keeps its files in."""
    return "gridcollect " + url + " " + kept_of(folder)


if __name__ == "__main__":
    unittest.main()
