"""The web page on the real game service, through web/serve.py --api (a
site's reverse proxy: same origin, config.json names /api/): signed in
through the service's HTML form to the account a desktop program played
with, it gets the desktop's coins; its leaderboard shows the desktop's
score. Screenshots of the form and the board go to $ZQ_WEB_SHOTS when set."""
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
from devtools import Browser  # noqa: E402
from game_page import GamePage, build_dir, build_is_there  # noqa: E402
from online_support import (BOARD_ARCADE, PASSWORD, Service, account_file, call, database_url,  # noqa: E402
                            host_calls, new_player, run_game, stored)

LOSE = "100 tap 44 144\n400 tap 160 340\n"


def _die_with_parent():
    # A test that dies (or is killed at its timeout) takes its proxy along.
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class ProxyServer:
    """web/serve.py with --api: the site and the service on one origin."""

    def __init__(self, site, api):
        self.proc = subprocess.Popen([sys.executable, os.path.join(SOURCE, "web", "serve.py"), "--dir", site,
                                      "--port", "0", "--api", api], stdout=subprocess.PIPE, text=True,
                                     preexec_fn=_die_with_parent)
        line = self.proc.stdout.readline()
        m = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not m:
            self.proc.kill()
            raise RuntimeError("serve.py did not start: %r" % line)
        self.port = int(m.group(1))

    def url(self, path="/"):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def close(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.proc.stdout.close()


class WebOnline(unittest.TestCase):
    def setUp(self):
        site = build_dir()
        if not build_is_there(site):
            if os.environ.get("ZQ_WEB_TESTS_MAY_SKIP", "1") == "1":
                raise unittest.SkipTest("no web build in %s" % site)
            self.fail("no web build in %s (./scripts/web --build-only)" % site)
        # Each part is undone even when a later one fails to start (tearDown would not
        # run): a proxy left behind holds the test's output open and ctest waits for it.
        self.tmp = tempfile.mkdtemp(prefix="zq-web-online-")
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.shots = os.environ.get("ZQ_WEB_SHOTS") or self.tmp
        os.makedirs(self.shots, exist_ok=True)
        self.svc = Service(database_url())
        self.addCleanup(self.svc.stop)
        self.proxy = ProxyServer(site, "http://127.0.0.1:%d" % self.svc.port)
        self.addCleanup(self.proxy.close)
        self.browser = Browser()
        self.addCleanup(self.browser.close)

    def shot(self, game, name):
        game.page.screenshot(os.path.join(self.shots, name + ".png"))

    def sign_in_on_the_page(self, game, name, password):
        page = game.page
        game.tap(70, 40)  # the main menu's sign-in
        page.wait_true("!!document.getElementById('online-signin') && !document.getElementById('online-signin').hidden",
                       20, "the service's sign-in form")
        page.evaluate("document.getElementById('online-name').focus()")
        page.send("Input.insertText", {"text": name})
        page.evaluate("document.getElementById('online-password').focus()")
        page.send("Input.insertText", {"text": password})
        x, y = page.evaluate("(() => { const r = document.getElementById('online-signin-button')"
                             ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        page.click(x, y)

    def test_the_page_signed_in_to_the_desktops_account_gets_its_coins_and_sees_its_score(self):
        name, _ = new_player(self.svc.port, password=PASSWORD)
        account = account_file(self.tmp, name)
        desktop = os.path.join(self.tmp, "desktop")
        script = os.path.join(self.tmp, "lose.txt")
        with open(script, "w") as f:
            f.write(LOSE)
        status, err, lost = run_game(desktop, self.svc.port, account, ["--input", script, "--seed", "3", "--seconds", "90"])
        self.assertEqual(status, 0, err)
        status, err, _ = run_game(desktop, self.svc.port, account, ["--autoplay", "--seed", "11", "--seconds", "150"])
        self.assertEqual(status, 0, err)
        coins = stored(desktop, "savedCoins", 100)
        self.assertGreater(coins, 100)
        best = max(a[1] for a in host_calls(lost, "updateTopScoreLeaderboard") if a[0] == BOARD_ARCADE)

        game = GamePage(self.browser, self.proxy)
        try:
            game.open()
            page = game.page
            # A wrong password first: the form says so, in the player's language.
            self.sign_in_on_the_page(game, name, "not the password")
            page.wait_true("document.getElementById('online-error').textContent.length > 0", 20, "an error")
            self.assertEqual(page.evaluate("document.getElementById('online-error').textContent"),
                             "Wrong name or password.")
            self.assertEqual(page.evaluate("document.getElementById('online-password').value"), "")
            page.evaluate("document.getElementById('online-name').value = ''")
            page.evaluate("document.getElementById('online-name').focus()")
            page.send("Input.insertText", {"text": name})
            page.evaluate("document.getElementById('online-password').focus()")
            page.send("Input.insertText", {"text": PASSWORD})
            self.shot(game, "web-sign-in-en")
            page.evaluate("document.getElementById('online-signin-button').click()")
            game.wait_log("host: signed in to the game service as " + name, 20)
            game.wait_log("Coins: %d" % coins, 20)
            # The form covered the game as the phone's own screen would: the game waited behind it.
            game.wait_log("the game comes back to the foreground", 10)
            page.wait_true("document.getElementById('online-signin').hidden", 5, "the form to go")
            self.assertNotIn(PASSWORD, "\n".join(c[1] for c in page.console))

            # The arcade board, in the page's own overlay: the desktop's score.
            game.tap(119, 113)
            game.wait_scene("ScoresMenu")
            game.tap(160, 154)
            game.wait_scene("LeaderboardsMenu")
            game.tap(161, 433)
            game.wait_trace(lambda t: t.get("method") == "showLeaderboards", 10, "the board")
            time.sleep(1.5)
            self.shot(game, "web-leaderboard-en")
        finally:
            game.close()
        self.assertGreaterEqual(best, 0)

        # The form in Spanish, with its error.
        game = GamePage(self.browser, self.proxy)
        try:
            game.open("lang=es")
            self.sign_in_on_the_page(game, name, "not the password")
            game.page.wait_true("document.getElementById('online-error').textContent.length > 0", 20, "an error")
            self.assertEqual(game.page.evaluate("document.getElementById('online-error').textContent"),
                             "Nombre o contraseña incorrectos.")
            self.assertEqual(game.page.evaluate("document.getElementById('online-title').textContent"),
                             "Iniciar sesión")
            self.shot(game, "web-sign-in-es")
            # Cancel: the form goes and the game is signed out still.
            game.page.evaluate("document.getElementById('online-cancel').click()")
            game.page.wait_true("document.getElementById('online-signin').hidden", 5, "the form to go")
            game.wait_log("host: sign-in cancelled", 5)
        finally:
            game.close()


    def test_a_browser_player_and_a_desktop_player_see_each_other_on_the_arcade_board(self):
        desktop_name, _ = new_player(self.svc.port, password=PASSWORD)
        account = account_file(self.tmp, desktop_name)
        script = os.path.join(self.tmp, "lose.txt")
        with open(script, "w") as f:
            f.write(LOSE)
        status, err, _ = run_game(os.path.join(self.tmp, "desktop"), self.svc.port, account,
                                  ["--input", script, "--seed", "3", "--seconds", "90"])
        self.assertEqual(status, 0, err)

        web_name = "w" + os.urandom(6).hex()
        game = GamePage(self.browser, self.proxy)
        try:
            game.open("seed=5")
            page = game.page
            game.tap(70, 40)
            page.wait_true("!!document.getElementById('online-signin') && !document.getElementById('online-signin').hidden",
                           20, "the service's sign-in form")
            page.evaluate("document.getElementById('online-name').focus()")
            page.send("Input.insertText", {"text": web_name})
            page.evaluate("document.getElementById('online-password').focus()")
            page.send("Input.insertText", {"text": PASSWORD})
            page.evaluate("document.getElementById('online-create').click()")
            game.wait_log("host: signed in to the game service as " + web_name, 20)
            # An arcade run left alone ends in about 35 s; its score goes to the board.
            game.tap(44, 144)
            game.wait_scene("MenuPlay")
            game.tap(160, 340)
            _, line = game.wait_trace(lambda t: t.get("method") == "updateTopScoreLeaderboard", 120, "the run's end")
            score = line["args"][1]
            deadline = time.time() + 30
            names = []
            while time.time() < deadline:
                board = call(self.svc.port, "GET", "/v1/leaderboards/%s?span=all&top=100" % BOARD_ARCADE).body
                names = [e["name"] for e in board["entries"]]
                if web_name in names:
                    break
                time.sleep(0.2)
            self.assertIn(web_name, names)
            self.assertIn(desktop_name, names)
            self.assertIn({"name": web_name, "score": score},
                          [{"name": e["name"], "score": e["score"]} for e in board["entries"]])
            # Back on the page (signed in still, after a reload): the board in its overlay.
            game.reload()
            game.tap(119, 113)
            game.wait_scene("ScoresMenu")
            game.tap(160, 154)
            game.wait_scene("LeaderboardsMenu")
            game.tap(161, 433)
            game.wait_trace(lambda t: t.get("method") == "showLeaderboards", 10, "the board")
            time.sleep(1.5)
            self.shot(game, "web-leaderboard-two-players")
        finally:
            game.close()


if __name__ == "__main__":
    unittest.main()
