"""Rate limits (429, counted in the database so that every instance counts
alike) and the start-up refusal of a changed migration."""
import subprocess
import time
import unittest

from service import SERVER, Service, call, database_url, new_player, psql, unique_name

NO_LIMITS = ["--pwhash-ops", "1", "--pwhash-mem-kib", "8192", "--threads", "4"]


class RateLimitTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.url = database_url()

    def test_sign_ins_per_address(self):
        # Two instances on one database share the count. Each test uses an
        # address of its own (X-Forwarded-For behind --trust-proxy) so that
        # tests do not share counters.
        addr = {"X-Forwarded-For": "203.0.113.7, 10.9.%d.1" % (hash(unique_name()) % 250)}
        flags = NO_LIMITS + ["--trust-proxy", "--rate-auth", "4", "--rate-address", "0", "--rate-account", "0",
                             "--rate-name", "0"]
        with Service(self.url, flags=flags) as a, Service(self.url, flags=flags) as b:
            statuses = []
            for i in range(6):
                port = (a if i % 2 else b).port
                r = call(port, "POST", "/v1/sessions", {"name": unique_name(), "password": "whatever pass"},
                         headers=addr)
                statuses.append(r.status)
            self.assertEqual(statuses, [401] * 4 + [429] * 2)
            r = call(a.port, "POST", "/v1/accounts", {"name": unique_name(), "password": "whatever pass"},
                     headers=addr)
            self.assertEqual((r.status, r.body["error"]), (429, "rate_limited"))
            self.assertGreater(int(r.headers["retry-after"]), 0)
            # Another address is not affected.
            other = {"X-Forwarded-For": "198.51.100.%d" % (hash(unique_name()) % 250)}
            r = call(a.port, "POST", "/v1/sessions", {"name": unique_name(), "password": "whatever pass"},
                     headers=other)
            self.assertEqual(r.status, 401)

    def test_sign_ins_per_name_and_requests_per_account(self):
        flags = NO_LIMITS + ["--rate-name", "3", "--rate-account", "5", "--rate-auth", "0", "--rate-address", "0"]
        with Service(self.url, flags=flags) as s:
            name, token = new_player(s.port, password="the right one")
            # Other letter cases of the name count as the same name.
            got = [call(s.port, "POST", "/v1/sessions", {"name": n, "password": "a wrong one"}).status
                   for n in (name, name.upper(), name.capitalize())]
            self.assertEqual(got, [401] * 3)
            # Now even the right password waits: guessing one name is slowed
            # from every address.
            r = call(s.port, "POST", "/v1/sessions", {"name": name, "password": "the right one"})
            self.assertEqual(r.status, 429)
            got = [call(s.port, "GET", "/v1/save", token=token).status for _ in range(6)]
            self.assertEqual(got, [200] * 5 + [429])

    def test_requests_per_address(self):
        flags = NO_LIMITS + ["--trust-proxy", "--rate-address", "3"]
        addr = {"X-Forwarded-For": "192.0.2.%d" % (hash(unique_name()) % 250)}
        with Service(self.url, flags=flags) as s:
            got = [call(s.port, "GET", "/v1/leaderboards/CgkI00000000EAIQ20", headers=addr).status
                   for _ in range(4)]
            self.assertEqual(got, [200, 200, 200, 429])
            # Health checks are never limited.
            self.assertEqual(call(s.port, "GET", "/v1/health", headers=addr).status, 200)


class LevelCapTest(unittest.TestCase):
    def test_scores_past_the_cap_are_refused(self):
        # Two wins at most: 80 + 79 points on a time-based board, 10 + 10 on
        # a minigame won by holding out.
        with Service(database_url(), extra=["--level-cap", "2"]) as s:
            _, token = new_player(s.port)
            for board, score, status in [("CgkI00000000EAIQ20", 159, 200), ("CgkI00000000EAIQ20", 160, 422),
                                         ("CgkI00000000EAIQ23", 20, 200), ("CgkI00000000EAIQ23", 30, 422)]:
                r = call(s.port, "POST", f"/v1/leaderboards/{board}/scores", {"score": score}, token)
                self.assertEqual(r.status, status, (board, score))


class UpkeepTest(unittest.TestCase):
    def test_old_rows_go_current_ones_stay(self):
        url = database_url()
        with Service(url, extra=["--upkeep-seconds", "1"]) as s:
            _, token = new_player(s.port)
            self.assertEqual(call(s.port, "POST", "/v1/leaderboards/CgkI00000000EAIQ22/scores", {"score": 5},
                                  token).status, 200)
            account = psql(url, "SELECT account_id FROM scores WHERE board = 2 ORDER BY achieved_at DESC LIMIT 1")
            # A day and a week long past, and an expired session, behind the service's back.
            psql(url, f"""INSERT INTO scores (board, span, period, account_id, score, achieved_at)
                          VALUES (2, 2, 100, {account}, 5, now()), (2, 1, 99, {account}, 5, now());
                          INSERT INTO score_counts VALUES (2, 2, 100, 5, 1), (2, 1, 99, 5, 1);
                          INSERT INTO sessions (token_hash, account_id, expires_at)
                          VALUES ('old-{account}', {account}, now() - interval '1 day')""")
            deadline = time.time() + 20
            past = f"FROM scores WHERE account_id = {account} AND span > 0 AND period < 1000"
            while psql(url, f"SELECT count(*) {past}") != "0":
                self.assertLess(time.time(), deadline)
                time.sleep(0.2)
            self.assertEqual(
                psql(url, "SELECT count(*) FROM score_counts WHERE board = 2 AND span > 0 AND period < 1000"), "0")
            while psql(url, f"SELECT count(*) FROM sessions WHERE token_hash = 'old-{account}'") != "0":
                self.assertLess(time.time(), deadline)
                time.sleep(0.2)
            # Today's, this week's and the all-time rows stay, and so does the live session.
            self.assertEqual(psql(url, f"SELECT count(*) FROM scores WHERE account_id = {account}"), "3")
            self.assertEqual(call(s.port, "GET", "/v1/me", token=token).status, 200)


class MigrationTest(unittest.TestCase):
    def test_a_changed_migration_is_refused(self):
        # A database of its own: the other suites' services share the main one.
        shared = database_url()
        db = "zq_" + unique_name("m")
        psql(shared, f"CREATE DATABASE {db}")
        self.addCleanup(psql, shared, f"DROP DATABASE {db}")
        url = shared.replace("/zipquarry?", f"/{db}?")

        def migrate():
            return subprocess.run([SERVER, "--database", url, "--migrate-only"], capture_output=True, text=True,
                                  timeout=60)

        self.assertEqual(migrate().returncode, 0)
        good = psql(url, "SELECT checksum FROM schema_migrations WHERE version = 1")
        psql(url, "UPDATE schema_migrations SET checksum = 'changed' WHERE version = 1")
        out = migrate()
        self.assertEqual(out.returncode, 1)
        self.assertIn("was changed after it was applied", out.stderr)
        # A migration from a newer program is refused too.
        psql(url, f"UPDATE schema_migrations SET checksum = '{good}' WHERE version = 1")
        self.assertEqual(migrate().returncode, 0)
        psql(url, "INSERT INTO schema_migrations (version, name, checksum) VALUES (9999, 'future', 'x')")
        out = migrate()
        self.assertEqual(out.returncode, 1)
        self.assertIn("does not know", out.stderr)

    def test_a_port_already_served_is_refused(self):
        # A second service on a port in use must fail, not share the port's
        # traffic with the first (an old build left running, say).
        url = database_url()
        with Service(url) as first:
            out = subprocess.run([SERVER, "--port", str(first.port)] + NO_LIMITS, capture_output=True, text=True,
                                 timeout=60, env={"PATH": "/usr/bin:/bin", "ZIPQUARRY_DATABASE_URL": url})
            self.assertEqual(out.returncode, 1, out.stderr)
            self.assertIn("cannot listen", out.stderr)
            self.assertEqual(call(first.port, "GET", "/v1/health").status, 200)

    def test_no_database_no_start(self):
        out = subprocess.run([SERVER], capture_output=True, text=True, timeout=10, env={})
        self.assertEqual(out.returncode, 2)
        self.assertIn("no database given", out.stderr)
        bad = "postgresql://zipquarry:s3cret-pw@127.0.0.1:1/zipquarry?connect_timeout=1"
        out = subprocess.run([SERVER, "--database", bad, "--migrate-only", "--db-wait", "1"], capture_output=True, text=True,
                             timeout=120, env={"PATH": "/usr/bin:/bin"})
        self.assertEqual(out.returncode, 1)
        self.assertNotIn("s3cret-pw", out.stderr)


if __name__ == "__main__":
    unittest.main()
