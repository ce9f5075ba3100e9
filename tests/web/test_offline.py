"""The web build (build/web) as a site: kept by its service worker and
played again without the server, a new build offered at the main menu and
put in on a tap, and the bundle (web/bundle.py, ./scripts/web --bundle)
played from a sub-path of Python's plain http.server, which sends no
compressed copies. Each test serves a copy of the build of its own, in a
browser profile of its own, at a phone's size.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import offline_site  # noqa: E402
from devtools import Browser  # noqa: E402
from game_page import GamePage, build_dir, run_tests  # noqa: E402
from server import StaticServer  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("ZQ_SOURCE_DIR") or os.path.join(HERE, "..", "..")
PHONE = (390, 844, 3)
KEPT_LINE = "page: the game is kept for playing offline"


def wait_kept(game, what="the service worker to keep the site"):
    game.page.wait_console(lambda t: t == KEPT_LINE, 90, what, game.start)
    game.page.wait_true("navigator.serviceWorker.controller !== null", 5, "the worker to serve the page")


def setUpModule():
    global browser, shots
    shots = os.environ.get("ZQ_WEB_SHOTS") or tempfile.mkdtemp(prefix="zq-web-shots-")
    os.makedirs(shots, exist_ok=True)
    browser = Browser()


def tearDownModule():
    browser.close()


def errors(page):
    # Chromium's note on SDL's touch handlers, and the failed update checks of a site whose server is gone.
    return [e for e in page.errors if "Ignored attempt to cancel a touch" not in e
            and "ERR_CONNECTION_REFUSED" not in e and "Failed to fetch" not in e]


class SiteTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zq-site-")
        self.site = os.path.join(self.root, "site")
        shutil.copytree(build_dir(), self.site)
        self.server = StaticServer(self.site)
        self.game = GamePage(browser, self.server, *PHONE)

    def tearDown(self):
        self.game.close()
        self.server.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def wait_kept(self):
        wait_kept(self.game)


class Offline(SiteTest):
    def test_a_reload_without_the_server_reaches_the_main_menu(self):
        self.game.open()
        self.wait_kept()
        names = set(offline_site.read_build(self.site)["files"])
        self.assertTrue({"index.html", "zipquarry.js", "zipquarry.wasm"} <= names, names)
        # Every pack of the player's language comes behind the menu, through the worker.
        self.game.page.wait_true("Object.entries(Module.zqPacks.states()).every(([n, s]) => n.endsWith('-Es') || s === 'here')",
                                 60, "the packs of the player's language")
        self.server.close()
        # A plain load (a hard reload would pass the worker by).
        self.game.open()
        self.game.sleep_frames(0.3)
        kept = self.game.page.evaluate(KEPT_FILES, await_promise=True)
        self.assertIn("packs/game-1-En-", " ".join(kept))
        self.assertEqual([k for k in kept if "-Es-" in k], [], "the other language's packs were fetched")
        self.assertEqual(errors(self.game.page), [])


# The paths the worker's cache holds.
KEPT_FILES = """
(async () => {
  const out = [];
  for (const name of await caches.keys())
    for (const request of await (await caches.open(name)).keys()) out.push(new URL(request.url).pathname.slice(1));
  return out;
})()
"""


class Update(SiteTest):
    def next_build(self):
        """Build B: another page, so another list; served where build A was."""
        index = os.path.join(self.site, "index.html")
        with open(index, encoding="utf-8") as f:
            text = f.read()
        with open(index, "w", encoding="utf-8") as f:
            f.write(text.replace("<head>", '<head>\n<meta name="zq-build" content="B">', 1))
        for copy in ("index.html.gz", "index.html.br"):
            if os.path.exists(os.path.join(self.site, copy)):
                os.unlink(os.path.join(self.site, copy))
        return offline_site.write_service_worker(self.site, "bbbbbbbbbbbbbbbb")

    def offered(self):
        return self.game.page.evaluate("!document.getElementById('update').hidden")

    def test_a_new_build_is_offered_on_the_main_menu_only_and_put_in_on_a_tap(self):
        self.game.open()
        self.wait_kept()
        self.game.sleep_frames(0.2)
        self.assertFalse(self.offered())
        self.next_build()
        self.game.page.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => 1)",
                                await_promise=True)
        self.game.page.wait_true("!document.getElementById('update').hidden", 60, "the offer of the new build")
        self.assertEqual(self.game.page.evaluate("document.getElementById('update').textContent"),
                         "A new version is ready — tap to update")
        self.game.page.screenshot(os.path.join(shots, "update_offered.png"))

        # Not on another screen; again on the main menu.
        self.game.tap(44, 144)
        at, _ = self.game.wait_scene("MenuPlay")
        self.game.frames(2)
        self.assertFalse(self.offered(), "offered off the main menu")
        self.game.page.key("Escape", "Escape", 27)
        self.game.page.wait_scene("Menu", 10, at + 1)
        self.game.frames(2)
        self.assertTrue(self.offered())

        # The tap: the page saves, stops and loads build B.
        mark = self.game.page.mark()
        x, y = self.game.page.evaluate("(() => { const r = document.getElementById('update').getBoundingClientRect();"
                                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        self.game.page.tap(x, y)
        self.game.page.wait_scene("Menu", 60, mark)
        self.game.page.wait_true("document.querySelector('meta[name=zq-build]') !== null", 10, "build B's page")
        self.assertFalse(self.offered())
        self.assertEqual(errors(self.game.page), [])


class Bundle(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zq-bundle-")
        self.http = None
        self.game = None

    def tearDown(self):
        if self.game:
            self.game.close()
        if self.http:
            self.http.terminate()
            self.http.wait(10)
            self.http.stdout.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def test_the_bundle_plays_from_a_sub_path_of_a_plain_server(self):
        out = subprocess.run([sys.executable, os.path.join(SOURCE, "web", "bundle.py"), "--site", build_dir(),
                              "--out", os.path.join(self.root, "site.zip")],
                             capture_output=True, text=True, check=True).stdout.strip()
        version = offline_site.read_build(build_dir())["version"]
        with zipfile.ZipFile(out) as z:
            names = z.namelist()
            z.extractall(os.path.join(self.root, "games"))
        top = "zipquarry-web-%s/" % version
        self.assertTrue(all(n.startswith(top) for n in names), names[:5])
        self.assertIn(top + "index.html", names)
        self.assertIn(top + "sw.js", names)
        os.rename(os.path.join(self.root, "games", top), os.path.join(self.root, "games", "zipquarry"))

        self.http = subprocess.Popen([sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1",
                                      "--directory", self.root, "0"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        port = int(re.search(r"port (\d+)", self.http.stdout.readline()).group(1))

        class SubPath:
            def url(self, path="/"):
                return "http://127.0.0.1:%d/games/zipquarry%s" % (port, path)

        self.game = GamePage(browser, SubPath(), *PHONE)
        self.game.open()
        wait_kept(self.game, "the service worker to keep the site under its sub-path")
        scope = self.game.page.evaluate("navigator.serviceWorker.getRegistration().then(r => r.scope)",
                                        await_promise=True)
        self.assertEqual(scope, "http://127.0.0.1:%d/games/zipquarry/" % port)
        # The folder's own address (what a link to the game would be) opens it too.
        self.game.start = self.game.page.navigate("http://127.0.0.1:%d/games/zipquarry/?trace=1&noads=1" % port)
        self.game.page.wait_scene("Menu", 60, self.game.start)
        self.assertEqual(errors(self.game.page), [])


def main():
    run_tests("web_offline")


if __name__ == "__main__":
    main()
