"""The real desktop program on the real game service: it signs in from an
account file, plays (the bot), and its coins, achievements and scores reach
the service; a second data folder with the same account gets them; the
service going away mid-run loses and doubles nothing."""
import os
import signal
import subprocess
import tempfile
import time
import unittest

from online_support import GAME  # noqa: E402
from online_support import (ACH_ALL_PLAYED, ACH_STARTED, BOARD_ARCADE, Service, account_file, achievements,
                            call, coins_of, database_url, expected_steps, fixture, host_calls, log_lines, new_player,
                            quiet_port, read_trace, run_game, sign_in, stored, PASSWORD)

# The bot wins coins and achievements; an arcade run left alone loses its
# three lives, and its score goes to the arcade board.
PLAY = ["--autoplay", "--seed", "11", "--seconds", "240"]
LOSE = "100 tap 44 144\n400 tap 160 340\n"


class DesktopOnline(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.url = database_url()

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="zq-online-")
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_plays_and_its_records_reach_the_service_and_a_second_folder(self):
        with Service(self.url) as svc:
            name, _ = new_player(svc.port, password=PASSWORD)
            account = account_file(self.dir, name)
            first = os.path.join(self.dir, "first")
            script = os.path.join(self.dir, "lose.txt")
            with open(script, "w") as f:
                f.write(LOSE)
            status, err, lost = run_game(first, svc.port, account, ["--input", script, "--seed", "3", "--seconds", "90"])
            self.assertEqual(status, 0, err)
            status, err, trace = run_game(first, svc.port, account, PLAY)
            self.assertEqual(status, 0, err)
            trace = lost + trace
            logs = log_lines(trace)
            self.assertIn(f"host: signed in to the game service as {name}", logs)
            self.assertTrue(any("cloud save" in l for l in logs), logs)
            # Nothing is left waiting, and the session is kept, privately.
            self.assertEqual(open(os.path.join(first, "host", "online-outbox.txt")).read(), "")
            session = os.path.join(first, "host", "online-session.txt")
            self.assertEqual(os.stat(session).st_mode & 0o777, 0o600)
            self.assertNotIn(PASSWORD, open(session).read())
            for path in [os.path.join(first, "host", f) for f in os.listdir(os.path.join(first, "host"))]:
                self.assertNotIn(PASSWORD, open(path, errors="replace").read(), path)
            for line in logs:
                self.assertNotIn(PASSWORD, line)

            token = sign_in(svc.port, name)
            coins = stored(first, "savedCoins", 100)
            self.assertGreater(coins, 100, "the bot won something")
            save = call(svc.port, "GET", "/v1/save", token=token).body["save"]
            self.assertEqual(coins_of(save), coins)
            got = achievements(svc.port, token)
            self.assertEqual(got[ACH_STARTED]["steps"], expected_steps(trace, ACH_STARTED, 25))
            self.assertEqual(got[ACH_ALL_PLAYED]["steps"], expected_steps(trace, ACH_ALL_PLAYED, 12))
            for args in host_calls(trace, "unlockAchievement"):
                self.assertTrue(got[args[0]]["unlocked"], args)
            scores = [args[1] for args in host_calls(trace, "updateTopScoreLeaderboard") if args[0] == BOARD_ARCADE]
            self.assertTrue(scores, "the run ended and its score was submitted")
            # The board's whole top (the cluster is shared: the other online tests' players,
            # with higher scores than a lost run's, would fill the first ten).
            board = call(svc.port, "GET", f"/v1/leaderboards/{BOARD_ARCADE}?span=all&top=100", token=token).body
            self.assertEqual(board["me"]["score"], max(scores))
            self.assertIn(name, [e["name"] for e in board["entries"]])

            # Another machine, the same account: its coins after sign-in.
            second = os.path.join(self.dir, "second")
            status, err, trace2 = run_game(second, svc.port, account, ["--seconds", "2"])
            self.assertEqual(status, 0, err)
            self.assertEqual(stored(second, "savedCoins", 100), coins)
            self.assertEqual(stored(second, "arcadeModeRecord", 0), stored(first, "arcadeModeRecord", 0))

    def test_an_account_file_others_may_read_is_refused(self):
        account = account_file(self.dir, "Somebody", mode=0o644)
        status, err, _ = run_game(os.path.join(self.dir, "d"), 9, account, ["--seconds", "1"])
        self.assertEqual(status, 2)
        self.assertIn("others may read it", err)
        self.assertNotIn(PASSWORD, err)

    def test_plain_http_off_this_machine_is_warned_of(self):
        status, err, _ = run_game(os.path.join(self.dir, "d"), 9, None, ["--seconds", "0.5"],
                                  env={})  # loopback: no warning
        self.assertEqual(status, 0, err)
        self.assertNotIn("warning", err)
        from online_support import GAME
        e = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
                 ZIPQUARRY_ONLINE="http://192.0.2.1:8081/")
        out = subprocess.run([GAME, "--headless", "--seconds", "0.5", "--data-dir", os.path.join(self.dir, "w")],
                             capture_output=True, text=True, env=e, timeout=120)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertIn("unencrypted", out.stderr)
        out = subprocess.run([GAME, "--headless", "--seconds", "0.5", "--online", "ftp://example.org/"],
                             capture_output=True, text=True, env=e, timeout=120)
        self.assertEqual(out.returncode, 2)
        self.assertIn("https://", out.stderr)

    def test_a_service_whose_certificate_is_not_trusted_gets_no_password(self):
        """https: libcurl checks the certificate; a self-signed one is refused
        before anything is sent."""
        import shutil
        import ssl
        import threading
        import http.server
        if not shutil.which("openssl"):
            self.skipTest("no openssl to make a certificate")
        key, cert = os.path.join(self.dir, "key.pem"), os.path.join(self.dir, "cert.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "1", "-subj", "/CN=127.0.0.1"], check=True, capture_output=True)
        heard = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                heard.append(self.rfile.read(int(self.headers.get("Content-Length") or 0)))
                self.send_response(200)
                self.end_headers()

            def log_message(self, *args):
                pass

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            account = account_file(self.dir, "Somebody")
            e = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
            trace = os.path.join(self.dir, "t.jsonl")
            out = subprocess.run([GAME, "--headless", "--seconds", "2", "--data-dir", os.path.join(self.dir, "d"),
                                  "--trace", trace, "--online", "https://127.0.0.1:%d/" % server.server_address[1],
                                  "--online-account", account], capture_output=True, text=True, env=e, timeout=120)
            self.assertEqual(out.returncode, 0, out.stderr)
            logs = log_lines(read_trace(trace))
            self.assertTrue(any("cannot sign in to the game service as Somebody" in l for l in logs), logs)
            self.assertEqual(heard, [], "no request reached a service whose certificate is not trusted")
        finally:
            server.shutdown()
            server.server_close()

    def wait_for_a_report(self, proc, trace_path, seconds=120):
        reports = ("incrementAchievement", "unlockAchievement", "updateTopScoreLeaderboard")
        deadline = time.time() + seconds
        while time.time() < deadline and proc.poll() is None:
            if os.path.exists(trace_path):
                with open(trace_path) as f:
                    for line in f:
                        if '"kind":"host"' in line and any('"method":"%s"' % m in line for m in reports):
                            return
            time.sleep(0.1)
        self.fail("the run made no report within %d s (exit status %s)" % (seconds, proc.poll()))

    def check_an_outage_mid_run(self, url, stop, restart, extra=()):
        """A real-time run (a window on the offscreen driver) during which
        stop(svc) takes the service or its database away for 12 s and
        restart(svc) brings it back (returning the service now serving):
        every report arrives afterwards, each counted once."""
        svc = Service(url, extra=extra)
        port = svc.port
        try:
            name, _ = new_player(port, password=PASSWORD)
            account = account_file(self.dir, name)
            data = os.path.join(self.dir, "d")
            status, err, _ = run_game(data, port, account, ["--seconds", "1"])  # signed in once
            self.assertEqual(status, 0, err)
            proc, trace_path = run_game(data, port, account, ["--autoplay", "--seed", "11", "--seconds", "40"],
                                        headless=False, wait=False)
            # Once the run is under way (its first report made: a slow machine takes longer
            # to start a window), the service goes for 12 s while more are made.
            self.wait_for_a_report(proc, trace_path)
            stop(svc)
            time.sleep(12)
            svc = restart(svc, port)
            out, err = proc.communicate(timeout=180)
            self.assertEqual(proc.returncode, 0, err)
            trace = read_trace(trace_path)
            logs = log_lines(trace)
            self.assertTrue(any("cannot be reached" in l for l in logs), logs)
            # Whatever is still queued goes then, or on the next run.
            status, err, _ = run_game(data, port, account, ["--seconds", "1"])
            self.assertEqual(status, 0, err)
            self.assertEqual(open(os.path.join(data, "host", "online-outbox.txt")).read(), "")

            token = sign_in(port, name)
            got = achievements(port, token)
            self.assertEqual(got[ACH_ALL_PLAYED]["steps"], expected_steps(trace, ACH_ALL_PLAYED, 12),
                             "every minigame met counted once")
            self.assertEqual(got[ACH_STARTED]["steps"], expected_steps(trace, ACH_STARTED, 25))
            for args in host_calls(trace, "unlockAchievement"):
                self.assertTrue(got[args[0]]["unlocked"], args)
            save = call(port, "GET", "/v1/save", token=token).body["save"]
            self.assertEqual(coins_of(save), stored(data, "savedCoins", 100))
        finally:
            svc.stop()

    def test_reports_made_while_the_service_is_killed_arrive_once(self):
        def stop(svc):
            svc.proc.send_signal(signal.SIGKILL)
            svc.proc.wait()

        def restart(svc, port):
            return Service(self.url, extra=["--port", str(port)])

        # Started on a port no outgoing connection can take while it is down.
        self.check_an_outage_mid_run(self.url, stop, restart, extra=["--port", str(quiet_port())])

    def test_reports_made_while_postgresql_is_down_arrive_once(self):
        # A cluster of its own: the other tests' one stays up.
        cluster = os.path.join(self.dir, "pg")
        url = fixture("start", cluster)
        try:
            def stop(svc):
                fixture("kill", cluster)  # a crash, as far as the service can tell

            def restart(svc, port):
                fixture("start", cluster)
                return svc

            self.check_an_outage_mid_run(url, stop, restart)
        finally:
            fixture("destroy", cluster)


if __name__ == "__main__":
    unittest.main()
