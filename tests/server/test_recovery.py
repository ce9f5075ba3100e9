"""The service outlives its database and itself: PostgreSQL killed and
restarted under a running service, the service restarted, nothing lost."""
import os
import threading
import time
import unittest

from service import BOARD_ARCADE, Service, call, fixture, new_player, save_string


class RecoveryTest(unittest.TestCase):
    def setUp(self):
        self.dir = os.environ["ZQ_RECOVERY_PG_DIR"]
        self.url = fixture("start", self.dir)

    def tearDown(self):
        fixture("destroy", self.dir)

    def until(self, fn, seconds=30):
        deadline = time.time() + seconds
        while True:
            r = fn()
            if r.status == 200 or time.time() > deadline:
                return r
            time.sleep(0.2)

    def test_database_killed_and_back(self):
        with Service(self.url) as s:
            _, token = new_player(s.port)
            first = save_string(arcade=10, coins=200)
            self.assertEqual(call(s.port, "PUT", "/v1/save", {"save": first}, token).status, 200)

            fixture("kill", self.dir)
            r = call(s.port, "GET", "/v1/health")
            self.assertEqual((r.status, r.body), (503, {"ok": False}))
            r = call(s.port, "PUT", "/v1/save", {"save": save_string(arcade=20)}, token)
            self.assertEqual((r.status, r.body["error"]), (503, "unavailable"))

            # Back on the same address (the service knows no other).
            self.assertEqual(fixture("start", self.dir), self.url)
            self.assertEqual(self.until(lambda: call(s.port, "GET", "/v1/health")).status, 200)
            # The pool reconnects; a report queued during the outage is sent
            # again and counts once.
            body = {"score": 77, "request_id": "queued-1"}
            r = self.until(lambda: call(s.port, "POST", f"/v1/leaderboards/{BOARD_ARCADE}/scores", body, token))
            self.assertEqual(r.body, {"best": 77})
            r = call(s.port, "POST", f"/v1/leaderboards/{BOARD_ARCADE}/scores", dict(body, score=90), token)
            self.assertEqual(r.body, {"best": 77})
            r = call(s.port, "PUT", "/v1/save", {"save": save_string(arcade=20)}, token)
            self.assertEqual(r.body["save"], save_string(arcade=20, coins=200))

        # A new service process on the same database: the same player, signed in.
        with Service(self.url) as s2:
            self.assertEqual(call(s2.port, "GET", "/v1/save", token=token).body["save"],
                             save_string(arcade=20, coins=200))
            me = call(s2.port, "GET", f"/v1/leaderboards/{BOARD_ARCADE}", token=token).body["me"]
            self.assertEqual(me, {"rank": 1, "score": 77})

    def test_service_started_before_its_database(self):
        # The service waits at start for a database still coming up (a
        # machine booting starts both at once).
        fixture("stop", self.dir)
        starter = threading.Timer(1.5, fixture, ("start", self.dir))
        starter.start()
        try:
            with Service(self.url) as s:
                self.assertEqual(call(s.port, "GET", "/v1/health").status, 200)
        finally:
            starter.join()


if __name__ == "__main__":
    unittest.main()
