"""Each endpoint of the game service: its main path, its errors and bad input."""
import unittest

from service import (ACH_ALL_PLAYED, ACH_COINS, ACH_STARTED, BOARD_ARCADE, BOARD_SPACE, Service, call,
                     database_url, new_player, psql, save_string, unique_name)


class ApiTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.url = database_url()
        cls.svc = Service(cls.url, extra=["--max-body", "2048", "--origins", "https://play.example.org"])
        cls.addClassCleanup(cls.svc.stop)
        cls.port = cls.svc.port

    def req(self, method, path, body=None, token=None, **kw):
        return call(self.port, method, path, body, token, **kw)

    def test_health(self):
        r = self.req("GET", "/v1/health")
        self.assertEqual((r.status, r.body), (200, {"ok": True}))

    def test_accounts_and_sessions(self):
        name, token = new_player(self.port, password="first password")
        self.assertEqual(len(token), 43)
        me = self.req("GET", "/v1/me", token=token)
        self.assertEqual(me.status, 200)
        self.assertEqual(me.body["name"], name)
        self.assertRegex(me.body["session_expires_at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")

        # Taken, whatever the letter case.
        r = self.req("POST", "/v1/accounts", {"name": name.upper(), "password": "another password"})
        self.assertEqual((r.status, r.body["error"]), (409, "name_taken"))

        # Sign-in: right password (either case of the name), wrong password, unknown name.
        r = self.req("POST", "/v1/sessions", {"name": name.upper(), "password": "first password"})
        self.assertEqual(r.status, 200)
        second = r.body["token"]
        self.assertNotEqual(second, token)
        for body in ({"name": name, "password": "wrong password"},
                     {"name": unique_name(), "password": "first password"},
                     {"name": "x", "password": "first password"}):
            r = self.req("POST", "/v1/sessions", body)
            self.assertEqual((r.status, r.body["error"]), (401, "wrong_name_or_password"), body)

        # Signing out ends that session only.
        r = self.req("DELETE", "/v1/sessions/current", token=token)
        self.assertEqual(r.status, 204)
        self.assertEqual(self.req("GET", "/v1/me", token=token).status, 401)
        self.assertEqual(self.req("GET", "/v1/me", token=second).status, 200)

    def test_account_input_is_checked(self):
        cases = [
            ({"name": "ab", "password": "long enough"}, 400),
            ({"name": "bad\u0000name", "password": "long enough"}, 400),
            ({"name": "bad\u202ename", "password": "long enough"}, 400),
            ({"name": " padded", "password": "long enough"}, 400),
            ({"name": unique_name(), "password": "short"}, 400),
            ({"name": unique_name(), "password": "x" * 129}, 400),
            ({"name": 12345, "password": "long enough"}, 400),
            ({"name": unique_name(), "password": None}, 400),
            ({"name": unique_name()}, 400),
        ]
        for body, status in cases:
            r = self.req("POST", "/v1/accounts", body)
            self.assertEqual(r.status, status, body)
            self.assertIn("error", r.body)

    def test_sql_metacharacters_are_just_text(self):
        for name in ["o'brien", "x'); DROP TABLE accounts;--", "a\\b%_;\"", "名前' OR '1'='1"]:
            name = name[:24]
            r = self.req("POST", "/v1/accounts", {"name": name, "password": "quote'\"; pass"})
            if r.status == 409:  # made by an earlier run on this cluster
                pass
            else:
                self.assertEqual(r.status, 201, name)
            r = self.req("POST", "/v1/sessions", {"name": name, "password": "quote'\"; pass"})
            self.assertEqual(r.status, 200, name)
            self.assertEqual(self.req("GET", "/v1/me", token=r.body["token"]).body["name"], name)
        # The like-pattern characters match nothing else.
        r = self.req("POST", "/v1/sessions", {"name": "%%%", "password": "quote'\"; pass"})
        self.assertEqual(r.status, 401)
        self.assertGreater(int(psql(self.url, "SELECT count(*) FROM accounts")), 0)

    def test_tokens_forged_malformed_expired(self):
        _, token = new_player(self.port)
        forged = ("A" if token[0] != "A" else "B") + token[1:]
        for header in ["Bearer " + forged, "Bearer " + token[:-1], "Bearer", "Basic " + token, token,
                       "Bearer " + token + "x", "Bearer ' OR 1=1 --"]:
            r = self.req("GET", "/v1/me", headers={"Authorization": header})
            self.assertEqual((r.status, r.body["error"]), (401, "unauthorized"), header)
        self.assertEqual(self.req("GET", "/v1/save").status, 401)
        # The same token, expired behind the service's back.
        self.assertEqual(self.req("GET", "/v1/me", token=token).status, 200)
        psql(self.url, "UPDATE sessions SET expires_at = now() - interval '1 second' WHERE token_hash = "
                       f"encode(sha256('{token}'::bytea), 'hex')")
        self.assertEqual(self.req("GET", "/v1/me", token=token).status, 401)
        # Only the hash is stored.
        self.assertEqual(psql(self.url, f"SELECT count(*) FROM sessions WHERE token_hash = '{token}'"), "0")

    def test_passwords_are_stored_as_argon2id(self):
        name, _ = new_player(self.port, password="plain text pass")
        stored = psql(self.url, f"SELECT password_hash FROM accounts WHERE name = '{name}'")
        self.assertTrue(stored.startswith("$argon2id$"), stored)
        self.assertNotIn("plain text pass", stored)

    def test_cloud_save(self):
        _, token = new_player(self.port)
        self.assertEqual(self.req("GET", "/v1/save", token=token).body, {"save": ""})
        first = save_string(arcade=500, coins=120, played={1}, records={1: 40})
        r = self.req("PUT", "/v1/save", {"save": first}, token)
        self.assertEqual((r.status, r.body["save"]), (200, first))
        # Another device: fewer coins spent, a lower arcade record, another minigame.
        r = self.req("PUT", "/v1/save", {"save": save_string(arcade=300, coins=900, played={2}, records={2: 55})},
                     token)
        merged = save_string(arcade=500, coins=900, played={1, 2}, records={1: 40, 2: 55})
        self.assertEqual(r.body["save"], merged)
        self.assertEqual(self.req("GET", "/v1/save", token=token).body["save"], merged)
        # A text that ends early or is empty lowers nothing.
        for text in ["35;", "", ";;;"]:
            self.assertEqual(self.req("PUT", "/v1/save", {"save": text}, token).body["save"], merged)
        for bad in [{"save": "1;x;"}, {"save": "1;" * 300}, {"save": 5}, {}]:
            r = self.req("PUT", "/v1/save", bad, token)
            self.assertEqual(r.status, 400, bad)
        self.assertEqual(self.req("GET", "/v1/save", token=token).body["save"], merged)

    def test_achievements(self):
        _, token = new_player(self.port)
        listed = self.req("GET", "/v1/achievements", token=token).body["achievements"]
        self.assertEqual(len(listed), 11)
        self.assertEqual(listed[0], {"id": ACH_STARTED, "incremental": True, "steps": 0, "total": 25,
                                     "unlocked": False})
        r = self.req("POST", f"/v1/achievements/{ACH_COINS}/unlock", token=token)
        self.assertEqual(r.body, {"id": ACH_COINS, "incremental": False, "steps": 1, "total": 1, "unlocked": True})
        self.assertEqual(self.req("POST", f"/v1/achievements/{ACH_COINS}/unlock", {"request_id": "u-1"},
                                  token).status, 200)

        r = self.req("POST", f"/v1/achievements/{ACH_ALL_PLAYED}/increment", {"steps": 5, "request_id": "i-1"},
                     token)
        self.assertEqual((r.body["steps"], r.body["unlocked"]), (5, False))
        # The same request again counts once.
        r = self.req("POST", f"/v1/achievements/{ACH_ALL_PLAYED}/increment", {"steps": 5, "request_id": "i-1"},
                     token)
        self.assertEqual(r.body["steps"], 5)
        # A finished run with every minigame met reports 99: saturates at 12 and unlocks.
        r = self.req("POST", f"/v1/achievements/{ACH_ALL_PLAYED}/increment", {"steps": 99, "request_id": "i-2"},
                     token)
        self.assertEqual((r.body["steps"], r.body["unlocked"]), (12, True))
        r = self.req("POST", f"/v1/achievements/{ACH_ALL_PLAYED}/increment", {"steps": 1}, token)
        self.assertEqual((r.body["steps"], r.body["unlocked"]), (12, True))
        # Unlocking an incremental one fills it.
        r = self.req("POST", f"/v1/achievements/{ACH_STARTED}/unlock", {}, token)
        self.assertEqual((r.body["steps"], r.body["unlocked"]), (25, True))

        listed = {a["id"]: a for a in self.req("GET", "/v1/achievements", token=token).body["achievements"]}
        self.assertTrue(listed[ACH_COINS]["unlocked"])
        self.assertEqual(listed[ACH_ALL_PLAYED]["steps"], 12)

        for path, body, status in [
            ("/v1/achievements/CgkI00000000EAIQ99/unlock", {}, 404),
            ("/v1/achievements/CgkI00000000EAIQ20/unlock", {}, 404),  # a leaderboard's id
            ("/v1/achievements/../unlock", {}, 404),
            (f"/v1/achievements/{ACH_STARTED}/increment", {"steps": 0}, 400),
            (f"/v1/achievements/{ACH_STARTED}/increment", {"steps": "3"}, 400),
            (f"/v1/achievements/{ACH_STARTED}/increment", {"steps": 2.5}, 400),
            (f"/v1/achievements/{ACH_STARTED}/increment", {"steps": 10 ** 30}, 400),
            (f"/v1/achievements/{ACH_STARTED}/increment", {"steps": 1, "request_id": "bad id!"}, 400),
            (f"/v1/achievements/{ACH_STARTED}/increment", {"steps": 1, "request_id": 7}, 400),
        ]:
            self.assertEqual(self.req("POST", path, body, token).status, status, (path, body))

    def test_leaderboards(self):
        board = BOARD_ARCADE
        players = []
        for score in (120, 300, 300, 50):
            name, token = new_player(self.port)
            r = self.req("POST", f"/v1/leaderboards/{board}/scores", {"score": score}, token)
            self.assertEqual((r.status, r.body), (200, {"best": score}))
            players.append((name, token, score))
        name, token, _ = players[0]
        # A lower score does not replace the best.
        self.assertEqual(self.req("POST", f"/v1/leaderboards/{board}/scores", {"score": 100}, token).body,
                         {"best": 120})
        for span in ("all", "week", "day"):
            r = self.req("GET", f"/v1/leaderboards/{board}?span={span}&top=100", token=token)
            self.assertEqual(r.status, 200)
            entries = r.body["entries"]
            scores = [e["score"] for e in entries]
            self.assertEqual(scores, sorted(scores, reverse=True))
            # Ranks: 1 + the players with a higher score.
            for e in entries:
                self.assertEqual(e["rank"], 1 + sum(1 for s in scores if s > e["score"]))
            self.assertEqual(r.body["me"]["score"], 120)
            self.assertEqual(r.body["me"]["rank"], 1 + sum(1 for s in scores if s > 120))
            self.assertIn(name, [e["name"] for e in entries])
        # The two 300s share a rank, the earlier first.
        r = self.req("GET", f"/v1/leaderboards/{board}?span=day&top=100")
        self.assertIsNone(r.body["me"])
        ours = [e for e in r.body["entries"] if e["name"] in (players[1][0], players[2][0])]
        self.assertEqual([e["name"] for e in ours], [players[1][0], players[2][0]])
        self.assertEqual(ours[0]["rank"], ours[1]["rank"])
        self.assertEqual(len(self.req("GET", f"/v1/leaderboards/{board}?top=2").body["entries"]), 2)
        # No score of mine on another board.
        self.assertIsNone(self.req("GET", f"/v1/leaderboards/{BOARD_SPACE}", token=token).body["me"])

        for path, status in [("/v1/leaderboards/CgkI00000000EAIQ01", 404), (f"/v1/leaderboards/{board}?span=year", 400),
                             (f"/v1/leaderboards/{board}?top=0", 400), (f"/v1/leaderboards/{board}?top=101", 400),
                             (f"/v1/leaderboards/{board}?top=ten", 400), (f"/v1/leaderboards/{board}?top=-1", 400)]:
            self.assertEqual(self.req("GET", path).status, status, path)
        self.assertEqual(self.req("GET", f"/v1/leaderboards/{board}", headers={"Authorization": "Bearer x"}).status,
                         401)

    def test_impossible_scores_are_refused(self):
        _, token = new_player(self.port)
        for board, score, status in [
            (BOARD_ARCADE, -1, 400), (BOARD_ARCADE, 2 ** 31, 400), (BOARD_ARCADE, 2 ** 31 - 1, 200),
            (BOARD_SPACE, 125, 422), (BOARD_SPACE, 120, 200), ("CgkI00000000EAIQ99", 10, 404),
        ]:
            r = self.req("POST", f"/v1/leaderboards/{board}/scores", {"score": score}, token)
            self.assertEqual(r.status, status, (board, score))
        for body in [{"score": "10"}, {"score": 1.5}, {}, {"score": None}]:
            self.assertEqual(self.req("POST", f"/v1/leaderboards/{BOARD_ARCADE}/scores", body, token).status, 400)

    def test_repeated_score_request_counts_once(self):
        _, token = new_player(self.port)
        path = f"/v1/leaderboards/{BOARD_ARCADE}/scores"
        self.assertEqual(self.req("POST", path, {"score": 40, "request_id": "run-1"}, token).body, {"best": 40})
        # The same id with another score: already applied, nothing changes.
        self.assertEqual(self.req("POST", path, {"score": 90, "request_id": "run-1"}, token).body, {"best": 40})
        self.assertEqual(self.req("POST", path, {"score": 90, "request_id": "run-2"}, token).body, {"best": 90})

    def test_bad_bodies(self):
        _, token = new_player(self.port)
        for raw, status in [(b"{", 400), (b"[1,2]", 400), (b'"text"', 400), (b"\xff\xfe", 400),
                            (b'{"save": "1;"} trailing', 400), (b"{" * 1000 + b"}" * 1000, 400),
                            (b'{"save": "' + b"1;" * 1500 + b'"}', 413)]:
            r = self.req("PUT", "/v1/save", token=token, raw=raw, headers={"Content-Type": "application/json"})
            self.assertEqual(r.status, status, raw[:40])
            self.assertIn("error", r.body)
        self.assertEqual(self.req("GET", "/v1/nowhere").status, 404)
        self.assertEqual(self.req("GET", "/v2/health").status, 404)

    def test_cors_only_for_configured_origins(self):
        good, bad = "https://play.example.org", "https://evil.example.com"
        r = self.req("OPTIONS", "/v1/save", headers={"Origin": good, "Access-Control-Request-Method": "PUT"})
        self.assertEqual(r.status, 204)
        self.assertEqual(r.headers["access-control-allow-origin"], good)
        self.assertIn("Authorization", r.headers["access-control-allow-headers"])
        r = self.req("OPTIONS", "/v1/save", headers={"Origin": bad, "Access-Control-Request-Method": "PUT"})
        self.assertEqual(r.status, 403)
        self.assertNotIn("access-control-allow-origin", r.headers)

        r = self.req("GET", "/v1/leaderboards/" + BOARD_ARCADE, headers={"Origin": good})
        self.assertEqual((r.status, r.headers.get("access-control-allow-origin")), (200, good))
        r = self.req("POST", "/v1/accounts", {"name": unique_name(), "password": "long enough"},
                     headers={"Origin": bad})
        self.assertEqual((r.status, r.body["error"]), (403, "origin_not_allowed"))
        self.assertNotIn("access-control-allow-origin", r.headers)
        # A page of the service's own origin (same host): served without
        # configuration.
        r = self.req("POST", "/v1/sessions", {"name": unique_name(), "password": "long enough"},
                     headers={"Origin": f"http://127.0.0.1:{self.port}"})
        self.assertEqual(r.status, 401)
        r = self.req("POST", "/v1/sessions", {"name": unique_name(), "password": "long enough"},
                     headers={"Origin": "http://127.0.0.1:1"})
        self.assertEqual(r.status, 403)
        # No Origin (not a browser page): no CORS headers, served.
        r = self.req("GET", "/v1/health")
        self.assertNotIn("access-control-allow-origin", r.headers)


if __name__ == "__main__":
    unittest.main()
