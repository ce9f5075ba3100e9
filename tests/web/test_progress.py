"""The player's progress in the browser, where it is most at risk: two
windows of one browser profile (tabs, or a tab and the installed app) share
one storage, and the storage itself can be cleared or full under a running
game. Real build (build/web), real chromium, a profile of its own per test.

- Only one window runs the game; another says so and offers "Play here",
  which takes the game over (the first saves and stops); purchases made in
  both, in turn, all survive reloads, and a stopped window that is hidden and
  shown again writes nothing over the other's progress.
- Storage cleared mid-play: the next save opens it afresh and works. Storage
  that refuses writes: zqWhenSaved rejects, the player is told, and once the
  storage takes writes again the progress is saved without a new action.
"""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402
from game_page import GamePage, build_dir, run_tests  # noqa: E402
from server import StaticServer  # noqa: E402

PHONE = (390, 844, 3)


def setUpModule():
    global browser, server, shots
    shots = os.environ.get("ZQ_WEB_SHOTS") or tempfile.mkdtemp(prefix="zq-web-shots-")
    os.makedirs(shots, exist_ok=True)
    server = StaticServer(build_dir())
    browser = Browser()


def tearDownModule():
    browser.close()
    server.close()


def coins_after_purchase(game):
    """Main menu → shop → first coin pack → Buy; the coins the save string
    then holds (its second field)."""
    start = game.page.mark()
    game.tap(199, 144)
    game.wait_scene("Shop")
    game.tap(160, 200)
    game.wait_trace(lambda t: t.get("method") == "purchaseItem", 10, "the purchase", start)
    game.frames(5)
    game.tap(224, 88)
    _, line = game.wait_trace(lambda t: t.get("method") == "updateState", 10,
                              "the save string after the purchase", start)
    game.key_back()
    game.wait_scene("Menu")
    return int(line["args"][0].split(";")[1])


def saved(game):
    """'ok' once no save is pending and the last one worked, else why not."""
    return game.page.evaluate("Module.zqWhenSaved().then(() => 'ok', e => e.message)", await_promise=True)


def errors(page):
    # Chromium's note on SDL's touch handlers in a window of its own is no fault of the page.
    return [e for e in page.errors if "Ignored attempt to cancel a touch" not in e]


def visible(page, element_id):
    return page.evaluate("(() => { const e = document.getElementById('%s');"
                         " return !e.hidden && getComputedStyle(e).display !== 'none'; })()" % element_id)


class Game(GamePage):
    """The game's page in a tab; tabs given the same context share a profile."""

    def __init__(self, browser, server, width, height, scale, context=None):
        self.server = server
        self.page = browser.new_page(width, height, scale, context=context)

    def key_back(self):
        self.page.key("Escape", "Escape", 27)


class TwoWindows(unittest.TestCase):
    def setUp(self):
        self.context = browser.new_context()
        self.a = Game(browser, server, *PHONE, context=self.context)
        self.b = Game(browser, server, *PHONE, context=self.context)

    def tearDown(self):
        self.a.close()
        self.b.close()
        browser.dispose_context(self.context)

    def wait_notice(self, game, what):
        game.page.wait_true("(() => { const e = document.getElementById('elsewhere'); return !e.hidden; })()", 20,
                            "the notice that the game is open elsewhere in " + what)

    def play_here(self, game):
        x, y = game.page.evaluate("(() => { const r = document.getElementById('play-here').getBoundingClientRect();"
                                  " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        game.page.tap(x, y)

    def test_one_window_runs_the_game_and_purchases_in_both_survive_the_hand_overs(self):
        self.a.open()
        pack = coins_after_purchase(self.a) - 100
        self.assertGreater(pack, 0)
        self.assertEqual(saved(self.a), "ok")

        # The second window of the profile does not start the game: it says where it is.
        mark = self.b.page.navigate(self.b.url())
        self.wait_notice(self.b, "the second window")
        self.assertEqual(self.b.page.evaluate("document.getElementById('elsewhere-text').textContent"),
                         "Zipquarry is open in another window")
        self.b.page.screenshot(os.path.join(shots, "open_elsewhere.png"))
        time.sleep(1)
        self.assertEqual([t for t in self.b.page.traces(mark) if t.get("kind") == "scene"], [],
                         "the second window ran the game")

        # Play here: the first saves and stops, the second runs with the first's coins.
        a_mark = self.a.page.mark()
        self.play_here(self.b)
        self.b.start = mark
        self.b._ready(True, 60)
        self.wait_notice(self.a, "the first window, once taken over")
        self.a.page.wait_console(lambda t: "saved and stopped here" in t, 5, "the first window's stop", a_mark)
        self.assertEqual(coins_after_purchase(self.b), 100 + 2 * pack, "the first window's purchase was lost")
        self.assertEqual(saved(self.b), "ok")

        # The stopped first window, hidden and shown again, writes nothing over it.
        self.a.set_hidden(True)
        self.a.set_hidden(False)
        self.a.page.evaluate("window.dispatchEvent(new Event('pagehide'))")
        time.sleep(0.5)

        # And back: Play here in the first window reloads it into the game.
        mark = self.a.page.mark()
        self.play_here(self.a)
        self.a.page.wait_scene("Menu", 60, mark)
        self.a.start = mark
        self.a._ready(True, 60)
        self.wait_notice(self.b, "the second window, once taken over")
        self.assertEqual(coins_after_purchase(self.a), 100 + 3 * pack, "the second window's purchase was lost")
        self.assertEqual(saved(self.a), "ok")

        # Both reloaded: the one that holds the game has every coin.
        self.b.page.navigate("about:blank")
        self.a.reload()
        self.assertEqual(coins_after_purchase(self.a), 100 + 4 * pack, "a purchase did not survive the reloads")
        self.assertEqual(errors(self.a.page), [])
        self.assertEqual(errors(self.b.page), [])


class FailingStorage(unittest.TestCase):
    def setUp(self):
        self.game = Game(browser, server, *PHONE)

    def tearDown(self):
        self.game.close()

    def test_cleared_storage_is_reopened_and_storage_that_refuses_is_said_and_recovers(self):
        origin = server.url("/")[:-1]
        self.game.open()
        pack = coins_after_purchase(self.game) - 100

        # Cleared under the running game: the next save opens it afresh.
        self.game.page.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "indexeddb"})
        self.assertEqual(coins_after_purchase(self.game), 100 + 2 * pack)
        self.assertEqual(saved(self.game), "ok", "the save after the storage was cleared")
        self.assertFalse(visible(self.game.page, "cannot-save"))

        # Full (and cleared, so that the browser's connection sees the quota):
        # the save fails, zqWhenSaved says so, and so does the page.
        mark = self.game.page.mark()
        self.game.page.send("Storage.overrideQuotaForOrigin", {"origin": origin, "quotaSize": 1})
        self.game.page.send("Storage.clearDataForOrigin", {"origin": origin, "storageTypes": "indexeddb"})
        try:
            self.assertEqual(coins_after_purchase(self.game), 100 + 3 * pack)
            self.assertIn("QuotaExceededError", saved(self.game))
            self.game.page.wait_true("!document.getElementById('cannot-save').hidden", 5, "the notice")
            self.assertEqual(self.game.page.evaluate("document.getElementById('cannot-save').textContent"),
                             "Progress cannot be saved in this browser")
            self.game.page.screenshot(os.path.join(shots, "cannot_save.png"))
            self.game.page.wait_console(lambda t: t.startswith("web: the progress could not be saved"), 5,
                                        "the program's line", mark)
        finally:
            self.game.page.send("Storage.overrideQuotaForOrigin", {"origin": origin})

        # Room again: saved within the next retry, without a new purchase.
        self.game.page.wait_true("document.getElementById('cannot-save').hidden", 15, "the notice to go")
        self.assertEqual(saved(self.game), "ok")
        self.game.reload()
        self.assertEqual(coins_after_purchase(self.game), 100 + 4 * pack, "progress made while storage failed was lost")


def main():
    run_tests("web_progress")


if __name__ == "__main__":
    main()
