"""The game's web build (build/web) in a real browser: Debian's chromium,
headless, WebGL through its software rasteriser, driven over the DevTools
protocol, the page served on 127.0.0.1.

The main menu as on the desktop; touch reaching a minigame; tilt rolling
the ball; the page hidden and shown freezing a minigame; coins kept over a
reload; a broken stored file. Seeds are picked so that the arcade's first
minigame is the one a test needs (the same seed gives the same minigames as
the desktop program).
"""
import base64
import json
import os
import shutil
import struct
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import images  # noqa: E402
from devtools import Browser  # noqa: E402
from game_page import GamePage, build_dir, run_tests  # noqa: E402
from server import StaticServer  # noqa: E402

SOURCE = os.environ.get("ZQ_SOURCE_DIR") or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SEED_FLIES_FIRST = 17
SEED_BALL_FIRST = 104

BLANK_PAGE = ('<!doctype html><title>blank</title><link rel="icon" href="data:,">'
              '<p>a page of the same site without the game')


def setUpModule():
    global browser, server, fixtures, shots
    fixtures = tempfile.mkdtemp(prefix="zq-web-fixtures-")
    with open(os.path.join(fixtures, "blank.html"), "w") as f:
        f.write(BLANK_PAGE)
    with open(os.path.join(fixtures, "bad-input.txt"), "w") as f:
        f.write("100 tap 10 10\n200 bogus\n")
    shots = os.environ.get("ZQ_WEB_SHOTS") or tempfile.mkdtemp(prefix="zq-web-shots-")
    os.makedirs(shots, exist_ok=True)
    server = StaticServer(build_dir(), fixtures)
    browser = Browser()


def tearDownModule():
    browser.close()
    server.close()
    shutil.rmtree(fixtures, ignore_errors=True)


def purchase_state(trace):
    """The save string handed to the host after a purchase, as numbers."""
    return [int(f) for f in trace["args"][0].split(";") if f]


class GameTest(unittest.TestCase):
    def setUp(self):
        self.game = GamePage(browser, server)

    def tearDown(self):
        self.game.close()

    def shot(self, name):
        return self.game.page.screenshot(os.path.join(shots, name + ".png"))

    def buy_coin_pack(self):
        """Main menu → shop → first coin pack → Buy on the sandbox's
        confirmation; returns the save string sent to the host."""
        start = self.game.page.mark()
        self.game.tap(199, 144)
        self.game.wait_scene("Shop")
        self.game.tap(160, 200)
        self.game.wait_trace(lambda t: t.get("method") == "purchaseItem", 10, "the purchase")
        self.game.frames(5)
        self.game.tap(224, 88)
        _, line = self.game.wait_trace(lambda t: t.get("method") == "updateState", 10,
                                       "the save string after the purchase", start)
        return purchase_state(line)


class MainMenu(GameTest):
    def test_the_page_loads_cleanly_and_shows_the_desktops_main_menu(self):
        self.game.open(tap=False)
        # The browser holds the sound until a gesture: the tap on the cover starts it.
        self.assertEqual(self.game.sound_state(), "suspended")
        self.game.tap_cover()
        self.game.page.wait_true("Module.SDL2.audioContext.state === 'running'", 5, "the sound to start after the tap")
        self.game.sleep_frames(0.5)
        path = self.shot("main_menu")
        golden = images.load(os.path.join(SOURCE, "tests", "screens", "golden", "main_menu_En.png"))
        got = images.load(path)
        self.assertEqual((got.get_width(), got.get_height()), (640, 960), "the canvas is drawn at 2 pixels a point")
        diff = images.difference(got, golden)
        self.assertLess(diff, 6.0, "the main menu in the browser (%s) differs from the desktop's golden by %.2f"
                        % (path, diff))
        self.assertEqual(self.game.page.errors, [])
        self.assertEqual(self.game.page.evaluate("[canvas.width, canvas.height]"), [640, 960],
                         "the canvas does not have 2 pixels a CSS pixel")

    def test_turned_to_landscape_the_game_keeps_its_shape_between_quiet_bars_and_says_to_turn(self):
        self.game.open()
        self.game.page.send("Emulation.setDeviceMetricsOverride",
                            {"width": 480, "height": 320, "deviceScaleFactor": 2, "mobile": True})
        # The largest 2:3 box: 213 1/3 x 320 CSS pixels in the middle, drawn at 2 pixels a CSS pixel.
        self.game.page.wait_true("Math.abs(canvas.width - 426.7) < 1.5 && canvas.height === 640", 5,
                                 "the canvas to take the new size at 2 pixels a CSS pixel")
        self.game.sleep_frames(0.3)
        got = images.load(self.shot("main_menu_landscape"))
        golden = images.load(os.path.join(SOURCE, "tests", "screens", "golden", "main_menu_En.png"))
        side = (480 - 320 * 2 / 3) / 2 / 480
        game_box = (side, 0, 1 - 2 * side, 1)
        self.assertLess(images.difference(got, golden, game_box, box_b=(0, 0, 1, 1)), 8.0)
        # The bars are the page's quiet blue pattern, not black; the hint to turn the phone is in one.
        black = images.blank()
        for bar in [(0, 0, side * 0.9, 1), (1 - side * 0.9, 0, side * 0.9, 1)]:
            self.assertGreater(images.difference(got, black, bar, (20, 40), box_b=(0, 0, 1, 1)), 40,
                               "the bars beside the game are black")
        self.assertTrue(self.game.page.evaluate("getComputedStyle(document.getElementById('turn')).display === 'flex'"),
                        "no hint to turn the phone")
        self.game.page.send("Emulation.setDeviceMetricsOverride",
                            {"width": 320, "height": 480, "deviceScaleFactor": 2, "mobile": True})
        self.game.page.wait_true("getComputedStyle(document.getElementById('turn')).display === 'none'", 5,
                                 "the hint to go when the phone is upright")


class BadInput(GameTest):
    def test_a_bad_input_file_is_said_in_the_log_and_the_game_starts_without_it(self):
        self.game.open("input=/fixtures/bad-input.txt", tap=False)
        self.game.wait_log("/input.txt:2: unknown event", 5)
        self.assertEqual(self.game.page.errors, [])


class Touch(GameTest):
    def test_touches_reach_the_flies_through_play_and_arcade(self):
        self.game.open("seed=%d" % SEED_FLIES_FIRST)
        _, scene = self.game.arcade()
        self.assertEqual(scene["layers"][0], "FliesGame")
        start = self.game.page.mark()
        squashed = []
        # The flies wander: sweep the field with quick taps, a row at a time,
        # until one is hit (a fly and the finger's square overlap at 30 points apart).
        deadline = time.monotonic() + 6
        while not squashed and time.monotonic() < deadline:
            for y in range(15, 430, 30):
                for x in range(10, 320, 30):
                    self.game.tap(x, y, hold=0.01)
                squashed = [t for t in self.game.page.traces(start)
                            if t.get("kind") == "sfx" and "insect_crushed" in t.get("path", "")]
                if squashed:
                    break
        self.assertTrue(squashed, "no fly was squashed by sweeps of taps")
        self.shot("flies_squashed")


    def test_a_touch_the_browser_cancels_presses_nothing(self):
        """SDL reads a touchcancel as a lifted finger: the game must not. A
        finger on the main menu's play button that the browser takes away
        (a system gesture) opens nothing; a lifted one opens the play menu."""
        self.game.open()
        page = self.game.page
        start = page.mark()
        page.touch("touchStart", *self.game.to_css(44, 144))
        self.game.frames(5)
        page.send("Input.dispatchTouchEvent", {"type": "touchCancel", "touchPoints": []})
        self.game.frames(40)
        opened = [t for t in page.traces(start) if t.get("kind") == "scene" and t["layers"][0] == "MenuPlay"]
        self.assertEqual(opened, [], "a cancelled touch opened the play menu")
        self.game.tap(44, 144)
        self.game.wait_scene("MenuPlay")


class Back(GameTest):
    def test_escape_backspace_and_the_browsers_back_gesture_are_the_back_key(self):
        self.game.open()
        url = self.game.page.evaluate("location.href")
        ways = [("Escape", lambda: self.game.page.key("Escape", "Escape", 27)),
                ("Backspace", lambda: self.game.page.key("Backspace", "Backspace", 8)),
                ("the back gesture", lambda: self.game.page.evaluate("history.back()"))]
        for name, press in ways:
            with self.subTest(way=name):
                self.game.tap(44, 144)
                at, _ = self.game.wait_scene("MenuPlay")
                press()
                self.game.page.wait_scene("Menu", 10, at + 1)
        self.assertEqual(self.game.page.evaluate("location.href"), url, "the page was left")


class Tilt(GameTest):
    BALL_START = images.design_box(130, 380, 60, 60)      # around (160, 410)
    RIGHT_OF_START = images.design_box(200, 380, 80, 60)  # where a ball tilted right goes

    def test_tilting_the_device_rolls_the_ball_downhill(self):
        self.game.open("seed=%d" % SEED_BALL_FIRST)
        _, scene = self.game.arcade()
        self.assertEqual(scene["layers"][0], "AccelerometerBallGame")
        for _ in range(10):  # lying flat, screen up: the ball stays
            self.game.motion(0, 0, 9.81)
            self.game.frames(1)
        before = images.load(self.shot("ball_flat"))
        for _ in range(30):  # the right edge down
            self.game.motion(-6.9, 0, 6.9)
            self.game.frames(1)
        self.game.motion(0, 0, 9.81)
        self.game.frames(3)
        after = images.load(self.shot("ball_tilted_right"))
        self.assertGreater(images.difference(before, after, self.BALL_START, (30, 30)), 8,
                           "the ball did not leave its start")
        self.assertGreater(images.difference(before, after, self.RIGHT_OF_START, (40, 30)), 4,
                           "the ball did not roll to the right")


class Lifecycle(GameTest):
    AWAY = 2.0

    def test_a_hidden_page_freezes_the_minigame_and_the_time_away_does_not_count(self):
        self.game.open("seed=%d" % SEED_FLIES_FIRST)
        at, scene = self.game.arcade()
        self.assertEqual(scene["layers"][0], "FliesGame")
        began = self.game.page.arrival(at)
        self.game.sleep_frames(1.0)
        mark = self.game.page.mark()
        self.game.set_hidden(True)
        self.game.wait_log("goes to the background", 5, mark)
        frozen = images.load(self.shot("flies_hidden"))
        time.sleep(self.AWAY)
        self.assertLess(images.difference(frozen, images.load(self.shot("flies_hidden_later"))), 0.5,
                        "the flies moved while the page was hidden")
        self.game.set_hidden(False)
        self.game.wait_log("comes back to the foreground", 5, mark)
        self.game.sleep_frames(0.3)
        moving = images.load(self.shot("flies_shown"))
        self.assertGreater(images.difference(frozen, moving), 0.05, "the flies did not move again")
        # Untouched, the flies are lost at the time limit (8 s at level 0); the
        # next title card follows 2 s later, the time away not counted.
        i, _ = self.game.page.wait_scene("PresentationLayer", 20, at + 1)
        played = self.game.page.arrival(i) - began
        self.assertGreater(played, 10 + self.AWAY - 0.6, "the time away counted against the minigame")
        self.assertLess(played, 10 + self.AWAY + 3, "the minigame ran on far too long")


class Pictures(GameTest):
    def test_the_worker_turns_a_files_bytes_into_the_renderers_pixels(self):
        self.game.open(tap=False)
        made = json.dumps([base64.b64encode(png(*m)).decode() for m in MADE])
        got = self.game.page.evaluate(ASK_THE_WORKER.replace("MADE_PICTURES", made), await_promise=True)
        self.assertEqual(got["refused"], "none", "a message naming a path was answered")
        self.assertFalse(got["garbage"]["ok"])
        self.assertTrue(got["garbage"]["error"])
        icon = images.load(os.path.join(build_dir(), "icon-256.png"))
        self.assertEqual((got["width"], got["height"]), (icon.get_width(), icon.get_height()))
        # cairo's words are 0xAARRGGBB too, with the colour premultiplied by the alpha.
        ours = base64.b64decode(got["pixels"])
        theirs = bytes(icon.get_data())
        stride = icon.get_stride()
        worst = 0
        for y in range(icon.get_height()):
            for x in range(icon.get_width()):
                o = struct.unpack_from("<I", ours, (y * icon.get_width() + x) * 4)[0]
                t = struct.unpack_from("<I", theirs, y * stride + x * 4)[0]
                a = o >> 24
                self.assertEqual(a, t >> 24, "alpha at %d,%d" % (x, y))
                if a == 255:
                    self.assertEqual(o, t, "pixel %d,%d" % (x, y))
                for shift in (16, 8, 0):
                    worst = max(worst, abs(((o >> shift) & 255) * a / 255 - ((t >> shift) & 255)))
        self.assertLessEqual(worst, 1.0, "a see-through pixel's colour")
        # What the worker says of the pixels is what the game thread's own look would find:
        # the icon, bands of opaque rows (one too short, one down to the bottom), one colour.
        self.assertEqual((got["opaque"], got["uniform"], got["bands"]),
                         examined(ours, got["width"], got["height"]))
        for (width, height, rows), reply in zip(MADE, got["made"]):
            want = examined(b"".join(struct.pack("<I", rows[y]) * width for y in range(height)), width, height)
            self.assertEqual((reply["opaque"], reply["uniform"], reply["bands"]), want)
        self.assertEqual(got["made"][0]["bands"], [3, 10, 22, 18])
        self.assertEqual(got["made"][1]["uniform"], True)

    def test_pictures_decoded_ahead_come_back_from_the_worker(self):
        start = self.game.open()
        self.game.page.wait_true("Module.zqPictures.counts.back > 0", 20, "a picture back from the worker")
        self.game.arcade()
        lines = [c[1] for c in self.game.page.console[start:]]
        self.assertFalse([l for l in lines if "picture worker" in l or "off the game thread" in l], lines)
        self.assertEqual(self.game.page.errors, [])

    def test_without_the_worker_the_game_thread_decodes_them_with_one_log_line(self):
        # The page's worker is pointed at a script that is not there: it fails after the first jobs went to it.
        self.game.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": MISSING_WORKER})
        start = self.game.open("seed=%d" % SEED_FLIES_FIRST)
        _, scene = self.game.arcade()
        self.assertEqual(scene["layers"][0], "FliesGame")
        self.game.sleep_frames(0.5)
        lines = [c[1] for c in self.game.page.console[start:]]
        self.assertEqual(len([l for l in lines if "picture worker cannot run" in l]), 1, lines)
        self.assertFalse([l for l in lines if "off the game thread" in l], lines)
        self.assertEqual(self.game.page.evaluate("Module.zqPictures.counts.back"), 0)
        self.assertGreater(self.game.page.evaluate("Module.zqPictures.counts.sent"), 0,
                           "no job was under way when the worker failed")


def png(width, height, rows):
    """An RGBA PNG whose row y is all the 0xAARRGGBB word rows[y]."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes([(w >> 16) & 255, (w >> 8) & 255, w & 255, w >> 24]) * width for w in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


# Pictures made for the worker's look over the pixels: rows 3-12 opaque, 13 nearly, 14-20 opaque (too
# few for a band), 21 clear, 22-39 opaque to the bottom; and one colour all over.
MADE = [(16, 40, [0x00000000] * 3 + [0xff336699] * 10 + [0xfe336699] + [0xff336699] * 7 + [0]
         + [0xff102030] * 18),
        (4, 4, [0xff0a141e] * 4)]


def examined(pixels, width, height):
    """Opaque, uniform and the bands of 8 or more fully opaque rows of a picture that is not opaque,
    as the engine looks over the 0xAARRGGBB words of a picture."""
    words = struct.unpack("<%dI" % (width * height), pixels)
    rows = [all(w >> 24 == 255 for w in words[y * width:(y + 1) * width]) for y in range(height)]
    bands, start = [], None
    for y, row in enumerate(rows + [False]):
        if row and start is None:
            start = y
        elif not row and start is not None:
            if y - start >= 8:
                bands += [start, y - start]
            start = None
    opaque = all(rows)
    return opaque, all(w == words[0] for w in words), [] if opaque else bands


MISSING_WORKER = """
(() => {
  const Real = window.Worker;
  window.Worker = function (url) { return new Real(url === 'zq-decoder-worker.js' ? 'no-such-worker.js' : url); };
})();
"""

# A worker of its own, asked three things: the site's icon, a message that
# names a path instead of giving bytes (never answered), and bytes that are no picture.
ASK_THE_WORKER = """
(async () => {
  const icon = await (await fetch('icon-256.png')).arrayBuffer();
  const worker = new Worker('zq-decoder-worker.js');
  const replies = {};
  const done = new Promise((resolve, reject) => {
    worker.onerror = (e) => reject(new Error('the worker failed: ' + e.message));
    worker.onmessage = (e) => {
      if (e.data.broken !== undefined) reject(new Error('broken: ' + e.data.broken));
      replies[e.data.id] = e.data;
      if (replies[1] && replies[3] && made.every((_, i) => replies[10 + i])) resolve();
    };
  });
  const made = MADE_PICTURES.map((b64) => Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)).buffer);
  made.forEach((bytes, i) => worker.postMessage({ id: 10 + i, bytes: bytes }, [bytes]));
  worker.postMessage({ id: 1, bytes: icon }, [icon]);
  worker.postMessage({ id: 2, path: '/assets/Menu/background.png' });
  worker.postMessage({ id: 3, bytes: new TextEncoder().encode('not a picture at all').buffer });
  await done;
  worker.terminate();
  const px = new Uint8Array(replies[1].pixels);
  let text = '';
  for (let i = 0; i < px.length; i += 0x8000) text += String.fromCharCode.apply(null, px.subarray(i, i + 0x8000));
  return { width: replies[1].width, height: replies[1].height, pixels: btoa(text),
           opaque: replies[1].opaque, uniform: replies[1].uniform, bands: Array.from(replies[1].bands),
           made: made.map((_, i) => ({ opaque: replies[10 + i].opaque, uniform: replies[10 + i].uniform,
                                       bands: Array.from(replies[10 + i].bands) })),
           refused: replies[2] ? 'answered' : 'none', garbage: replies[3] };
})()
"""


class SavedProgress(GameTest):
    def test_coins_survive_a_reload(self):
        self.game.open()
        first = self.buy_coin_pack()
        self.game.page.evaluate("Module.zqWhenSaved ? Module.zqWhenSaved().then(() => 1) : 1", await_promise=True)
        self.game.reload()
        second = self.buy_coin_pack()
        # The coins (the save string's second field) go up from what the first purchase left.
        self.assertGreater(second[1], first[1], "the purchase before the reload was lost")

    def test_a_broken_stored_file_is_set_aside_and_the_game_starts_afresh(self):
        self.game.open()
        fresh = self.buy_coin_pack()
        self.game.page.evaluate("Module.zqWhenSaved().then(() => 1)", await_promise=True)
        # Over the stored progress, from a page of the same site that does not run the game.
        self.game.page.navigate(self.game.server.url("/fixtures/blank.html"))
        keys = self.game.page.evaluate(BREAK_STORE, await_promise=True)
        self.assertTrue(any(k.endswith("UserDefault.sqlite") for k in keys), keys)
        self.game.open()
        self.game.wait_log("was not a valid store", 5)
        self.assertEqual(self.buy_coin_pack(), fresh, "the game did not start from a fresh store")
        self.assertEqual(self.game.page.errors, [])


# Writes garbage over the IndexedDB record of the store; answers the keys it wrote.
BREAK_STORE = """
new Promise((resolve, reject) => {
  const open = indexedDB.open('/data');
  open.onerror = () => reject(new Error('no stored progress: ' + open.error));
  open.onsuccess = () => {
    const db = open.result;
    const tx = db.transaction('FILE_DATA', 'readwrite');
    const files = tx.objectStore('FILE_DATA');
    const written = [];
    files.getAllKeys().onsuccess = (e) => {
      for (const key of e.target.result) {
        if (!String(key).endsWith('UserDefault.sqlite')) continue;
        files.get(key).onsuccess = (g) => {
          const entry = g.target.result;
          const junk = new TextEncoder().encode('this is not a database '.repeat(200));
          entry.contents = junk;
          entry.timestamp = new Date();
          files.put(entry, key);
          written.push(String(key));
        };
      }
    };
    tx.oncomplete = () => { db.close(); resolve(written); };
    tx.onerror = () => reject(new Error('cannot write: ' + tx.error));
  };
})
"""


def main():
    run_tests("web_game")


if __name__ == "__main__":
    main()
