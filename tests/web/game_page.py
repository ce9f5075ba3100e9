"""The game's web build in a browser tab: loading it with page parameters,
passing the tap-to-play cover, touching design points, waiting on the
game's trace (each trace line is a console message starting "trace ").
Shared by the browser tests and the web benchmark.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import DevToolsError  # noqa: E402,F401

DESIGN_W, DESIGN_H = 320, 480


def build_dir():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.environ.get("ZQ_WEB_BUILD_DIR") or os.path.join(here, "..", "..", "build", "web")


def build_is_there(path):
    return all(os.path.isfile(os.path.join(path, f))
               for f in ("index.html", "zipquarry.js", "zipquarry.wasm", os.path.join("packs", "index.json")))


def run_tests(name):
    """Runs the calling script's tests once the web build is there; without
    it the test is skipped (exit 77, ctest's skip) unless ZQ_WEB_TESTS_MAY_SKIP
    is off, when it fails."""
    import unittest
    where = build_dir()
    if not build_is_there(where):
        if os.environ.get("ZQ_WEB_TESTS_MAY_SKIP", "1") in ("1", "ON", "on", "true"):
            print("%s: SKIPPED: no web build in %s (./scripts/web --build-only makes it)" % (name, where))
            sys.exit(77)
        print("%s: FAILED: no web build in %s; ./scripts/web --build-only makes it "
              "(this run does not allow skipping: ZQ_WEB_TESTS_MAY_SKIP is off)" % (name, where))
        sys.exit(1)
    unittest.main(module="__main__")


class GamePage:
    def __init__(self, browser, server, width=320, height=480, scale=2, fresh_storage=True):
        self.server = server
        self.page = browser.new_page(width, height, scale, fresh_storage)

    def close(self):
        self.page.close()

    def url(self, query=""):
        return self.server.url("/index.html?noads=1&trace=1" + ("&" + query if query else ""))

    def open(self, query="", tap=True, timeout=60):
        """Loads the page and waits for the main menu (and, with tap, passes
        the cover); returns the console index where this load starts."""
        self.start = self.page.navigate(self.url(query), timeout)
        self._ready(tap, timeout)
        return self.start

    def reload(self, tap=True, timeout=60):
        self.start = self.page.reload(timeout)
        self._ready(tap, timeout)
        return self.start

    def _ready(self, tap, timeout):
        self.page.wait_scene("Menu", timeout, self.start)
        self.page.wait_true("document.getElementById('cover').classList.contains('ready')", 10,
                            "the cover's tap prompt")
        if tap:
            self.tap_cover()

    def tap_cover(self):
        self.page.tap(DESIGN_W / 2, DESIGN_H / 2)
        self.page.wait_true("document.getElementById('cover').classList.contains('hidden')", 10,
                            "the cover to go after a tap")

    def sound_state(self):
        """The state of SDL's Web Audio context ("suspended", "running"), or None."""
        return self.page.evaluate("(Module.SDL2 && Module.SDL2.audioContext) ? Module.SDL2.audioContext.state : null")

    def to_css(self, x, y):
        """A design point (origin bottom left) as CSS pixels on the page: the
        game shows the whole design, letterboxed, centred in the canvas."""
        left, top, w, h = self.page.evaluate(
            "(() => { const r = document.getElementById('canvas').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        s = min(w / DESIGN_W, h / DESIGN_H)
        ox = left + (w - DESIGN_W * s) / 2
        oy = top + (h - DESIGN_H * s) / 2
        return ox + x * s, oy + (DESIGN_H - y) * s

    def tap(self, x, y, hold=0.05):
        self.page.tap(*self.to_css(x, y), hold=hold)

    def wait_scene(self, first_layer, timeout=20):
        return self.page.wait_scene(first_layer, timeout, self.start)

    def wait_trace(self, predicate, timeout, what, start=None):
        return self.page.wait_trace(predicate, timeout, what, self.start if start is None else start)

    def wait_log(self, fragment, timeout, start=None):
        return self.wait_trace(lambda t: t.get("kind") == "log" and fragment in t.get("text", ""),
                               timeout, "the log line \"%s\"" % fragment, start)

    def arcade(self):
        """From the main menu through play to the arcade's first minigame;
        returns (console index, trace line) of that minigame's scene."""
        self.tap(44, 144)
        self.wait_scene("MenuPlay")
        self.tap(160, 340)
        card, _ = self.wait_scene("PresentationLayer")
        return self.page.wait_trace(lambda t: t.get("kind") == "scene" and t["layers"][0] != "PresentationLayer",
                                    10, "the first minigame", card + 1)

    def set_hidden(self, hidden):
        """The page hidden (a tab change, a locked phone) or shown again, as
        the browser reports it."""
        state = "hidden" if hidden else "visible"
        self.page.evaluate(
            "Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
            "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => '%s'});"
            "document.dispatchEvent(new Event('visibilitychange'))" % ("true" if hidden else "false", state))

    def motion(self, x, y, z):
        """A device-motion event: acceleration including gravity, m/s²."""
        self.page.evaluate("window.dispatchEvent(new DeviceMotionEvent('devicemotion', "
                           "{accelerationIncludingGravity: {x: %g, y: %g, z: %g}, interval: 16}))" % (x, y, z))

    def frames(self, n=3):
        """Waits for n animation frames of the page."""
        self.page.evaluate("new Promise(r => { let k = %d; const f = () => --k ? requestAnimationFrame(f) : r(); "
                           "requestAnimationFrame(f); })" % n, await_promise=True)

    def sleep_frames(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.frames(1)
