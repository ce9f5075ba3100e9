"""The web page on its own, in a real browser, with a stand-in for the game's
program (stub/zipquarry.js) that logs every call the page makes into it:
URL parameters to the command line, the input file, the cover, tilt on the
game's axes, the back gesture, and the page hidden and shown.

Needs only Debian's chromium and python3; run by ctest (label web).
"""
import json
import os
import shutil
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import offline_site  # noqa: E402
from devtools import Browser  # noqa: E402
from server import StaticServer  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = os.path.join(HERE, "..", "..", "web", "page")


def setUpModule():
    global browser, server, root, fixtures
    root = tempfile.mkdtemp(prefix="zq-page-")
    for name in os.listdir(PAGE):
        shutil.copy(os.path.join(PAGE, name), root)
    shutil.copy(os.path.join(HERE, "stub", "zipquarry.js"), root)
    # What the page's head asks for beside the program, in the window holding the game.
    with open(os.path.join(root, "zipquarry.wasm"), "wb") as f:
        f.write(b"\0asm\1\0\0\0")
    os.mkdir(os.path.join(root, "packs"))
    with open(os.path.join(root, "packs", "index.json"), "w") as f:
        json.dump({"packs": []}, f)
    offline_site.write_service_worker(root, "page-test")
    fixtures = tempfile.mkdtemp(prefix="zq-fixtures-")
    with open(os.path.join(fixtures, "taps.txt"), "w") as f:
        f.write("300 tap 44 144\n")
    server = StaticServer(root, fixtures)
    browser = Browser()


def tearDownModule():
    browser.close()
    server.close()
    shutil.rmtree(root, ignore_errors=True)
    shutil.rmtree(fixtures, ignore_errors=True)


class PageTest(unittest.TestCase):
    def setUp(self):
        self.page = browser.new_page()

    def tearDown(self):
        self.page.close()

    def open(self, query=""):
        mark = self.page.navigate(server.url("/index.html" + query))
        i, text = self.page.wait_console(lambda t: t.startswith("stub: main "), 10, "the program's start", mark)
        self.context = self.page.console[i][3]
        self.page.wait_true("document.getElementById('cover').classList.contains('ready')", 5, "the cover's tap prompt")
        return text[len("stub: main "):]

    def stub_lines(self, start=0):
        return [c[1][6:] for c in self.page.console[start:] if c[1].startswith("stub: ")]

    def warnings(self):
        # Only this document's: a message of the one before may still be on its way.
        return [c[1] for c in self.page.console if c[0] == "warning" and c[3] == self.context]

    def tap_cover(self):
        self.page.tap(160, 240)
        self.page.wait_true("document.getElementById('cover').classList.contains('hidden')", 5, "the cover to go")


class Parameters(PageTest):
    CASES = [
        # query, the command line, a warning that must be given (or None)
        ("", [], None),
        ("?seed=17&lang=es&noads=1&mute=1&autoplay=1&trace=1",
         ["--seed", "17", "--lang", "es", "--no-ads", "--mute", "--autoplay", "--trace", "console"], None),
        ("?ads=1", ["--ads"], None),
        ("?seed=18446744073709551615", ["--seed", "18446744073709551615"], None),
        ("?seed=18446744073709551616", [], "?seed must be a whole number"),
        ("?noads=0&trace=0&mute=0", [], None),
        ("?seed=-3", [], "?seed must be a whole number"),
        ("?seed=1e9", [], "?seed must be a whole number"),
        ("?seed=12%20--autoplay", [], "?seed must be a whole number"),
        ("?seed=5&seed=6", ["--seed", "5"], "given 2 times"),
        ("?lang=fr", [], "?lang must be en or es"),
        ("?lang=en%20--mute", [], "?lang must be en or es"),
        ("?mute=yes", [], "?mute must be 1 or 0"),
        ("?trace=/etc/passwd", [], "?trace must be 1 or 0"),
        ("?data-dir=/tmp", [], "unknown parameter ?data-dir"),
    ]

    def test_each_parameter_is_checked_and_becomes_its_flag(self):
        for query, args, warning in self.CASES:
            with self.subTest(query=query):
                line = self.open(query)
                self.assertEqual(line, json.dumps(args, separators=(",", ":")))
                if warning:
                    self.assertTrue(any(warning in w for w in self.warnings()), self.warnings())
                else:
                    self.assertEqual([w for w in self.warnings() if w.startswith("page:")], [])
                self.assertEqual(self.page.errors, [])
                del self.page.console[:]

    def test_the_input_file_comes_only_from_this_site(self):
        line = self.open("?input=/fixtures/taps.txt")
        self.assertIn('"--input","/input.txt"] input 300 tap 44 144', line)
        other = "http://localhost:%d/fixtures/taps.txt" % server.port  # another origin, same server
        for query, why in [("?input=" + other, "own site"),
                           ("?input=javascript:alert(1)", "own site"),
                           ("?input=file:///etc/passwd", "own site"),
                           ("?input=/fixtures/missing.txt", "answered 404")]:
            with self.subTest(query=query):
                del self.page.console[:]
                line = self.open(query)
                self.assertEqual(line, "[]")
                self.assertTrue(any(why in w for w in self.warnings()), self.warnings())

    def test_the_cover_speaks_the_language_and_goes_on_the_first_tap(self):
        self.open("?lang=es")
        self.assertEqual(self.page.evaluate("document.getElementById('cover-status').textContent"), "Toca para jugar")
        self.assertEqual(self.page.evaluate("document.getElementById('progress-bar').style.width"), "100%")
        mark = self.page.mark()
        self.tap_cover()
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "canvas")
        # Asked from within the tap: the browser's answer is logged.
        self.page.wait_console(lambda t: t.startswith("page: persistent storage "), 5,
                               "the answer to the persistent storage request", mark)


class DesktopBrowser(PageTest):
    # (a fine pointer, touch points, ontouchstart): the page's own flags
    CASES = [
        ((True, 0, False), ["--strip"]),   # a mouse, no touch screen: no back gesture, so the strip
        ((True, 5, False), []),            # a laptop with a touch screen
        ((False, 0, False), []),           # a coarse pointer (a phone)
        ((True, 0, True), []),
    ]

    def test_only_a_mouse_without_touch_gets_the_navigation_strip(self):
        self.open()
        for (fine, points, ontouch), want in self.CASES:
            with self.subTest(fine=fine, points=points, ontouch=ontouch):
                fake = ("({matchMedia: function (q) { return {matches: %s && q === '(pointer: fine)'}; }, "
                        "navigator: {maxTouchPoints: %d}%s})" % (
                            "true" if fine else "false", points, ", ontouchstart: null" if ontouch else ""))
                got = self.page.evaluate("JSON.stringify(ZqParams.deviceArgs(%s))" % fake)
                self.assertEqual(json.loads(got), want)
        # The test browser emulates a phone's touch screen: no strip was asked for.
        self.assertEqual(json.loads(self.page.evaluate("JSON.stringify(ZqParams.deviceArgs())")), [])


class HomeScreen(PageTest):
    ICONS = {"icon-256.png": "256x256/apps/com.trelvangames.Zipquarry.png",
             "icon-512.png": "512x512/apps/com.trelvangames.Zipquarry.png",
             "icon.svg": "scalable/apps/com.trelvangames.Zipquarry.svg"}

    def test_the_manifest_makes_a_full_screen_portrait_app_with_the_games_icon(self):
        self.open()
        self.assertEqual(self.page.evaluate("document.title"), "Zipquarry")
        answer = self.page.send("Page.getAppManifest")
        self.assertEqual(answer.get("errors"), [])
        manifest = json.loads(answer["data"])
        self.assertEqual((manifest["display"], manifest["orientation"]), ("fullscreen", "portrait"))
        self.assertEqual(manifest["name"], "Zipquarry")
        for icon in manifest["icons"]:
            self.assertIn(icon["src"], self.ICONS)
        # The icons are the application's own (tools/app_icon.py draws them into packaging/).
        packaging = os.path.join(HERE, "..", "..", "packaging", "icons", "hicolor")
        for name, source in self.ICONS.items():
            with open(os.path.join(PAGE, name), "rb") as a, open(os.path.join(packaging, source), "rb") as b:
                self.assertEqual(a.read(), b.read(), "web/page/%s is not a copy of packaging's %s" % (name, source))


class Device(PageTest):
    def test_tilt_reaches_the_game_in_g_on_the_screen_axes(self):
        # accelerationIncludingGravity (m/s²), screen angle -> the game's reading (g)
        cases = [
            ((0, 0, 9.81), 0, (0, 0, -1)),       # lying flat, screen up
            ((0, 0, -9.81), 0, (0, 0, 1)),       # lying flat, screen down
            ((-9.81, 0, 0), 0, (1, 0, 0)),       # right edge down: the ball rolls right
            ((0, -9.81, 0), 0, (0, 1, 0)),       # top edge down: the ball rolls up
            ((0, 9.81, 0), 0, (0, -1, 0)),       # held upright
            ((9.81, 0, 0), 90, (0, -1, 0)),      # landscape, top to the left, held upright
            ((-9.81, 0, 0), 270, (0, -1, 0)),    # landscape, top to the right, held upright
            ((0, -9.81, 0), 180, (0, -1, 0)),    # upside down, held upright
        ]
        self.open()
        for reading, angle, want in cases:
            with self.subTest(reading=reading, angle=angle):
                got = self.page.evaluate("ZqDevice.toGameAxes(%g, %g, %g, %d)" % (reading + (angle,)))
                for g, w in zip(got, want):
                    self.assertAlmostEqual(g, w, places=6)
        mark = self.page.mark()
        self.page.evaluate("window.dispatchEvent(new DeviceMotionEvent('devicemotion', "
                           "{accelerationIncludingGravity: {x: null, y: null, z: null}}))")
        self.page.evaluate("window.dispatchEvent(new DeviceMotionEvent('devicemotion', "
                           "{accelerationIncludingGravity: {x: -4.905, y: 0, z: 8.5}}))")
        self.page.wait_console(lambda t: t.startswith("stub: motion"), 5, "a motion reading", mark)
        self.assertEqual([l for l in self.stub_lines(mark) if l.startswith("motion")], ["motion 0.500 0.000 -0.866"])

    def test_the_back_gesture_is_the_back_key_and_stays_on_the_page(self):
        self.open()
        self.tap_cover()
        url = self.page.evaluate("location.href")
        for n in (1, 2):
            mark = self.page.mark()
            self.page.evaluate("history.back()")
            self.page.wait_console(lambda t: t == "stub: back", 5, "back #%d" % n, mark)
            self.page.tap(160, 240)  # the player touches the game in between
        self.assertEqual(self.page.evaluate("location.href"), url)

    def test_hiding_and_showing_the_page_tells_the_game(self):
        self.open()
        self.tap_cover()
        mark = self.page.mark()
        for hidden in ("true", "false"):
            self.page.evaluate("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
                               "document.dispatchEvent(new Event('visibilitychange'))" % hidden)
        self.page.wait_console(lambda t: t == "stub: visible 1", 5, "the page shown again", mark)
        self.assertEqual([l for l in self.stub_lines(mark) if l.startswith("visible")], ["visible 0", "visible 1"])
        # The page lifecycle's freeze and resume come on the document.
        mark = self.page.mark()
        for event in ("freeze", "resume"):
            self.page.evaluate("document.dispatchEvent(new Event('%s'))" % event)
        self.page.wait_console(lambda t: t == "stub: visible 1", 5, "the page resumed", mark)
        self.assertEqual([l for l in self.stub_lines(mark) if l.startswith("visible")], ["visible 0", "visible 1"])


class OneGame(unittest.TestCase):
    """Two windows of one profile, each with the stand-in program."""

    def setUp(self):
        self.context = browser.new_context()
        self.a = browser.new_page(context=self.context)
        self.b = browser.new_page(context=self.context)

    def tearDown(self):
        for page in (self.a, self.b):
            page.close()
        browser.dispose_context(self.context)

    def started(self, page, mark):
        return any(c[1].startswith("stub: main ") for c in page.console[mark:])

    def notice_shown(self, page):
        return page.evaluate("!document.getElementById('elsewhere').hidden")

    def play_here(self, page):
        x, y = page.evaluate("(() => { const r = document.getElementById('play-here').getBoundingClientRect();"
                             " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        page.tap(x, y)

    def test_a_holder_that_does_not_answer_has_the_game_taken_and_stops_without_saving(self):
        a_mark = self.a.navigate(server.url("/index.html"))
        self.a.wait_console(lambda t: t.startswith("stub: main "), 10, "the first window's start", a_mark)
        b_mark = self.b.navigate(server.url("/index.html"))
        self.b.wait_true("!document.getElementById('elsewhere').hidden", 10, "the notice in the second window")
        self.assertFalse(self.started(self.b, b_mark))
        # The first window's script stops at its next step (a tab the browser put to sleep, a hung page): it
        # cannot answer.
        self.a.send("Debugger.enable")
        self.a.send("Debugger.pause")
        try:
            self.play_here(self.b)
            self.b.wait_console(lambda t: "does not answer; the game is taken from it" in t, 12, "the taking", b_mark)
            self.b.wait_console(lambda t: t.startswith("stub: main "), 10, "the second window's start", b_mark)
            self.assertFalse(self.notice_shown(self.b))
        finally:
            self.a.send("Debugger.resume")
            self.a.send("Debugger.disable")
        self.a.wait_console(lambda t: "stopped here without saving" in t, 10, "the first window's stop", a_mark)
        self.a.wait_true("!document.getElementById('elsewhere').hidden", 5, "the notice in the first window")

    def test_only_the_window_holding_the_game_downloads_it(self):
        asked = {self.a.session: [], self.b.session: []}
        for page in (self.a, self.b):
            browser.listen(lambda method, params, page=page: asked[page.session].append(
                params["request"]["url"]) if method == "Network.requestWillBeSent" else None, page.session)
            page.send("Network.enable")

        def game_files(page):
            paths = [urllib.parse.urlsplit(u).path for u in asked[page.session]]
            return sorted(p for p in paths if p.startswith(("/zipquarry.js", "/zipquarry.wasm", "/packs/")))

        a_mark = self.a.navigate(server.url("/index.html"))
        self.a.wait_console(lambda t: t.startswith("stub: main "), 10, "the first window's start", a_mark)
        self.assertEqual(game_files(self.a), ["/packs/index.json", "/zipquarry.js", "/zipquarry.wasm"])
        self.b.navigate(server.url("/index.html"))
        self.b.wait_true("!document.getElementById('elsewhere').hidden", 10, "the notice in the second window")
        self.assertEqual(game_files(self.b), [])
        self.assertEqual(self.b.errors, [])

    def test_without_web_locks_the_windows_still_agree_on_one_game(self):
        for page in (self.a, self.b):
            page.send("Page.addScriptToEvaluateOnNewDocument",
                      {"source": "Object.defineProperty(Navigator.prototype, 'locks', {get: () => undefined});"})
        a_mark = self.a.navigate(server.url("/index.html"))
        self.a.wait_console(lambda t: t.startswith("stub: main "), 10, "the first window's start", a_mark)
        b_mark = self.b.navigate(server.url("/index.html"))
        self.b.wait_true("!document.getElementById('elsewhere').hidden", 10, "the notice in the second window")
        self.assertFalse(self.started(self.b, b_mark))
        self.play_here(self.b)
        self.b.wait_console(lambda t: t.startswith("stub: main "), 10, "the second window's start", b_mark)
        self.a.wait_console(lambda t: "saved and stopped here" in t, 5, "the first window's stop", a_mark)
        self.assertTrue(self.notice_shown(self.a))


class NoServiceWorker(PageTest):
    def test_a_page_opened_as_a_file_starts_without_offline_copies(self):
        mark = self.page.navigate("file://" + os.path.join(root, "index.html"))
        self.page.wait_console(lambda t: t.startswith("stub: main "), 10, "the program's start", mark)
        self.page.wait_true("document.getElementById('cover').classList.contains('ready')", 5, "the cover's tap prompt")
        self.page.wait_console(lambda t: t.startswith("page: no offline copies on this page (file:"), 5,
                               "the page's note that it keeps no offline copies", mark)
        # (online.js's look for the site's config.json fails on a file:// page, as it may.)
        self.assertEqual([e for e in self.page.errors if "config.json" not in e], [])


if __name__ == "__main__":
    unittest.main()
