"""A phone's conventions on the real build (build/web), at a phone's size
(390 x 844 CSS pixels at 3 device pixels each): full screen from the first
touch; the screen kept awake while a minigame runs, let go when it is paused
or the page hidden; the game clear of a notch's safe-area insets and, held
sideways, a hint to turn the phone; the cover and the page's notes in the
language the player's store holds.
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402
from game_page import GamePage, build_dir, run_tests  # noqa: E402
from server import StaticServer  # noqa: E402

PHONE = (390, 844, 3)
SEED_FLIES_FIRST = 17


def setUpModule():
    global browser, server, shots
    shots = os.environ.get("ZQ_WEB_SHOTS") or tempfile.mkdtemp(prefix="zq-web-shots-")
    os.makedirs(shots, exist_ok=True)
    server = StaticServer(build_dir())
    browser = Browser()


def tearDownModule():
    browser.close()
    server.close()


class PhoneTest(unittest.TestCase):
    def setUp(self):
        self.game = GamePage(browser, server, *PHONE)

    def tearDown(self):
        self.game.close()

    def box(self):
        return self.game.page.evaluate("(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
                                       " return [r.left, r.top, r.right, r.bottom]; })()")

    def metrics(self, width, height, insets=None):
        self.game.page.send("Emulation.setDeviceMetricsOverride",
                            {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
        self.game.page.send("Emulation.setSafeAreaInsetsOverride", {"insets": insets or {}})
        self.game.frames(3)


class FullScreenAndAwake(PhoneTest):
    def test_full_screen_from_the_first_touch_and_the_screen_awake_only_while_a_minigame_runs(self):
        self.game.open("seed=%d" % SEED_FLIES_FIRST)
        self.assertTrue(self.game.page.evaluate("document.fullscreenElement !== null"),
                        "the first touch did not go full screen")
        held = "ZqDevice.wakeLockHeld()"
        self.assertFalse(self.game.page.evaluate(held), "the screen is kept awake on the main menu")
        _, scene = self.game.arcade()
        self.assertEqual(scene["layers"][0], "FliesGame")
        self.game.page.wait_true(held, 5, "the wake lock while Flies runs")
        self.game.set_hidden(True)
        self.game.page.wait_true("!" + held, 5, "the wake lock to go when the page is hidden")
        self.game.set_hidden(False)
        self.game.page.wait_true(held, 5, "the wake lock again when the page is shown")
        at = self.game.page.mark()
        self.game.tap(295, 455)  # the overlay's pause button
        self.game.page.wait_trace(lambda t: t.get("kind") == "scene" and "PauseLayer" in t.get("layers", []),
                                  5, "the pause menu", at)
        self.game.page.wait_true("!" + held, 5, "the wake lock to go when the minigame is paused")


class SafeAreaAndLandscape(PhoneTest):
    def test_the_game_stays_clear_of_the_notch_and_sideways_a_hint_says_to_turn(self):
        self.game.open()
        self.metrics(390, 844, {"top": 47, "bottom": 34})
        left, top, right, bottom = self.box()
        self.assertEqual((left, right), (0, 390))
        self.assertGreaterEqual(top, 47)
        self.assertLessEqual(bottom, 844 - 34)
        self.assertFalse(self.game.page.evaluate("document.documentElement.classList.contains('turn-hint')"))

        self.metrics(844, 390, {"left": 47, "right": 47, "bottom": 21})
        self.game.page.wait_true("document.documentElement.classList.contains('turn-hint')", 5, "the hint to turn")
        left, top, right, bottom = self.box()
        self.assertAlmostEqual(bottom - top, 390 - 21, delta=1)
        self.assertAlmostEqual((right - left) * 3, (bottom - top) * 2, delta=3)
        self.assertGreaterEqual(left, 47)
        self.assertLessEqual(right, 844 - 47)
        self.assertEqual(self.game.page.evaluate("document.getElementById('turn-text').textContent"),
                         "Turn your phone upright to play")
        self.game.sleep_frames(0.2)
        self.game.page.screenshot(os.path.join(shots, "landscape_hint.png"))
        # A tap on the game itself still plays.
        self.game.tap(44, 144)
        self.game.wait_scene("MenuPlay")


class Language(PhoneTest):
    def test_the_cover_and_the_notes_speak_the_stores_language(self):
        self.game.open("lang=es")  # the setting is stored
        self.game.page.evaluate("localStorage.clear()")
        # Without ?lang and with nothing remembered by the page, the store's setting counts.
        self.game.open(tap=False)
        self.assertEqual(self.game.page.evaluate("document.getElementById('cover-status').textContent"),
                         "Toca para jugar")
        self.assertEqual(self.game.page.evaluate("document.getElementById('elsewhere-text').textContent"),
                         "Zipquarry está abierto en otra ventana")
        self.assertEqual(self.game.page.evaluate("document.getElementById('update').textContent"),
                         "Hay una versión nueva — toca para actualizar")
        # The next visit's cover says "Loading" in it from the start.
        self.game.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_STATUS})
        self.game.page.navigate(self.game.url())
        self.game.page.wait_true("window.zqFirstStatus !== undefined", 10, "the document to be read")
        self.assertEqual(self.game.page.evaluate("window.zqFirstStatus"), "Cargando…")


# The cover's words as the page first shows them, before the program is there.
FIRST_STATUS = """
document.addEventListener('DOMContentLoaded', () => {
  window.zqFirstStatus = document.getElementById('cover-status').textContent;
});
"""


def main():
    run_tests("web_phone")


if __name__ == "__main__":
    main()
