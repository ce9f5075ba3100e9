"""The game's assets in packs (build/web/packs), in a real browser: what is
fetched before "Tap to play", a minigame whose pack is late (held back, and
failed once, by the test server) waiting on its card and then played, the
store answering reads during a minigame without a SQLite call, and a
minigame's sounds decoded by the browser, none on the game thread.
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402
from game_page import GamePage, build_dir, run_tests  # noqa: E402
from server import StaticServer  # noqa: E402

SEED_FLIES_FIRST = 17
# What the main menu may cost before "Tap to play", compressed (the program
# aside): its pictures recompressed and its fonts cut down make 0.25 MB.
START_PACK_LIMIT = 300 * 1000
# Everything fetched before "Tap to play", compressed: the page, the program
# (0.71 MB brotli), the index and the start pack made 1.04 MB.
FIRST_DOWNLOAD_LIMIT = 1150 * 1000
# The page's own files, the program and the start pack: nothing else before the tap.
PAGE_SUFFIXES = (".html", ".css", ".js", ".json", ".svg", ".png", ".webmanifest", ".wasm")
# Notes when the cover first says "Tap to play".
TAP_READY = r"""
(() => {
  const watch = () => {
    const cover = document.getElementById('cover');
    const look = () => {
      if (!window.__tapReady && cover.classList.contains('ready')) window.__tapReady = performance.now();
    };
    new MutationObserver(look).observe(cover, { attributes: true });
  };
  document.addEventListener('DOMContentLoaded', watch);
})();
"""


NO_SERVICE_WORKER = "delete Navigator.prototype.serviceWorker;"


def started_scene(t):
    return t.get("kind") == "scene" and t["layers"][0] != "PresentationLayer"


def setUpModule():
    global browser, server
    server = StaticServer(build_dir(), gzip=True)
    browser = Browser()


def tearDownModule():
    browser.close()
    server.close()


class Packs(unittest.TestCase):
    def setUp(self):
        server.hold("packs/", 0)
        self.game = GamePage(browser, server)

    def tearDown(self):
        self.game.close()

    def test_before_tap_to_play_only_the_page_the_program_and_the_start_pack_come(self):
        page = self.game.page
        page.send("Network.enable")
        page.send("Network.setCacheDisabled", {"cacheDisabled": True})
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": TAP_READY})
        self.game.open(tap=False)
        # The cover says "Tap to play": the menu is drawn; what was asked for before it?
        fetched = page.evaluate(
            "[performance.getEntriesByType('navigation')[0]].concat(performance.getEntriesByType('resource'))"
            ".filter(e => e.startTime < window.__tapReady)"
            ".map(e => [new URL(e.name).pathname, e.transferSize, e.encodedBodySize])")
        before = [f[0] for f in fetched]
        # The page's head asks for the program's first files itself; the program takes those answers.
        game = [p for p in before if p.startswith(("/zipquarry.", "/packs/"))]
        self.assertEqual(sorted(set(game)), sorted(game), "a file of the game fetched twice")
        landed = page.evaluate("Module.zqPacks.log.map(l => l[0])")
        packs = [p for p in before if p.startswith("/packs/")]
        self.assertEqual(packs[0], "/packs/index.json", before)
        self.assertEqual(len(packs), 2, "only the index and the start pack before the menu: %s" % packs)
        self.assertRegex(packs[1], r"^/packs/start-[0-9a-f]{12}\.pack$")
        others = [p for p in before if not p.startswith("/packs/")]
        self.assertTrue(all(p == "/" or p.endswith(PAGE_SUFFIXES) for p in others), others)
        self.assertIn("/zipquarry.wasm", others)
        self.assertNotIn("/zipquarry.data", others)
        start = [f for f in fetched if f[0] == packs[1]]
        self.assertEqual(len(start), 1)
        self.assertLess(start[0][2], START_PACK_LIMIT, "the start pack's compressed bytes")
        self.assertLess(sum(f[2] for f in fetched), FIRST_DOWNLOAD_LIMIT, "the first download's compressed bytes")
        print("before tap to play: %s" % ", ".join("%s %d" % (f[0], f[1]) for f in fetched), file=sys.stderr)
        self.assertNotIn("start", landed)  # written before main(), not in the background
        # Then the rest comes behind the menu, the player's language only.
        page.wait_true("Module.zqPacks.states()['game-1'] === 'here'", 60, "the packs behind the menu")
        page.wait_true("Object.entries(Module.zqPacks.states()).every(([n, s]) => s === 'here' || n.endsWith('-Es'))",
                       60, "every pack but the other language's")
        states = page.evaluate("Module.zqPacks.states()")
        self.assertEqual([n for n, s in states.items() if s == "here" and n.endswith("-Es")], [])
        self.assertIn("game-12-En", states)
        self.assertEqual(page.errors, [])

    def test_a_minigame_whose_pack_is_late_waits_on_its_card_then_plays(self):
        page = self.game.page
        # A browser without service workers: here the page's own fetches are
        # the only ones, so the one that fails is the loader's.
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": NO_SERVICE_WORKER})
        # Flies' own pack fails once, then is held back for a while.
        server.fail("packs/game-1-", 1)
        server.hold("packs/game-1-", 5)
        self.game.open("seed=%d" % SEED_FLIES_FIRST)
        self.game.tap(44, 144)
        self.game.wait_scene("MenuPlay")
        self.game.tap(160, 340)
        card, _ = self.game.wait_scene("PresentationLayer")
        time.sleep(2.5)  # past the card's 1.5 s
        self.assertFalse(page.evaluate("Module.zqPacks.isHere('1FliesGame')"))
        self.assertFalse([t for t in page.traces(card + 1) if started_scene(t)], "the minigame started without its files")
        # The failed fetch is said on the page while it is tried again.
        page.wait_true("(document.getElementById('zq-download-notice') || {}).textContent", 10,
                       "the notice of the failed download")
        if os.environ.get("ZQ_WEB_SHOTS"):
            page.screenshot(os.path.join(os.environ["ZQ_WEB_SHOTS"], "card_waiting.png"))
        _, scene = self.game.wait_trace(started_scene, 30, "the minigame after its pack", card + 1)
        self.assertEqual(scene["layers"][0], "FliesGame")
        self.assertTrue(page.evaluate("Module.zqPacks.isHere('1FliesGame')"))
        page.wait_true("document.getElementById('zq-download-notice').style.display === 'none'", 5,
                       "the notice to go once the pack landed")
        warnings = [text for kind, text, *_ in page.console if "did not download" in text]
        self.assertEqual(len(warnings), 1, warnings)
        broken = [text for kind, text, *_ in page.console if "cannot load" in text or "empty texture" in text]
        self.assertEqual(broken, [])
        # The browser's own line for the 503 it was sent, and nothing else.
        self.assertEqual([e for e in page.errors if "status of 503" not in e], [])


class StoreReads(unittest.TestCase):
    def setUp(self):
        self.game = GamePage(browser, server)

    def tearDown(self):
        self.game.close()

    def test_a_minigame_reads_the_store_without_a_sqlite_call(self):
        page = self.game.page
        self.game.open("seed=%d" % SEED_FLIES_FIRST)
        start, scene = self.game.arcade()
        self.assertEqual(scene["layers"][0], "FliesGame")
        at_start = page.evaluate("Module._zq_web_store_statements()")
        # Untouched, Flies runs to its time limit; the last count is taken while it still runs.
        counts = []
        began = time.monotonic()
        covered = 0
        while time.monotonic() < began + 15:
            count = page.evaluate("Module._zq_web_store_statements()")
            if [t for t in page.traces(start + 1) if t.get("kind") == "scene"]:
                break
            counts.append(count)
            covered = time.monotonic() - began
            time.sleep(0.2)
        self.assertGreater(covered, 5, "the looks covered only %.1f s of the minigame" % covered)
        self.assertEqual(counts[-1] - at_start, 0, "SQLite statements while the minigame ran")
        # The minigame's end writes (the run's records): the counter does count.
        page.wait_true("Module._zq_web_store_statements() > %d" % at_start, 15, "the store's flush after the minigame")


class SoundDecodes(unittest.TestCase):
    def setUp(self):
        self.game = GamePage(browser, server)

    def tearDown(self):
        self.game.close()

    def test_a_minigame_plays_its_sounds_without_decoding_one_on_the_game_thread(self):
        page = self.game.page
        self.game.open("seed=%d" % SEED_FLIES_FIRST)
        self.game.tap(44, 144)
        self.game.wait_scene("MenuPlay")
        self.game.tap(160, 340)
        card, _ = self.game.wait_scene("PresentationLayer")
        at_card = page.evaluate("Module._zq_web_mixer_decodes()")
        start, scene = self.game.wait_trace(started_scene, 20, "the first minigame", card + 1)
        self.assertEqual(scene["layers"][0], "FliesGame")
        # Untouched, Flies runs to its time limit, then its end title (and its sound) leads on.
        self.game.wait_trace(lambda t: t.get("kind") == "scene", 20, "the scene after Flies", start + 1)
        played = {t["path"] for t in page.traces(card) if t.get("kind") == "sfx"}
        self.assertIn("Sounds/1_insect_flying.mp3", played)
        self.assertEqual(page.evaluate("Module._zq_web_mixer_decodes()") - at_card, 0,
                         "effects decoded on the game thread from the card on (played: %s; log: %s)" % (
                             sorted(played), [t["text"] for t in page.traces(card) if t.get("kind") == "log"]))
        decoded = page.evaluate("Module.zqSounds.counts")
        self.assertGreaterEqual(decoded["decoded"], len(played), decoded)
        self.assertEqual(decoded["failed"], 0, decoded)


def main():
    run_tests("web_packs")


if __name__ == "__main__":
    main()
