"""Several devices and several instances at once: cloud-save writes end at
the merged maximum, a request id counts once, leaderboard counts stay exact,
instances starting together migrate once."""
import random
import threading
import unittest
from concurrent.futures import ThreadPoolExecutor

from service import (ACH_STARTED, BOARD_ARCADE, Service, call, database_url, new_player, psql, save_string,
                     unique_name)


class ConcurrencyTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.url = database_url()
        cls.a = Service(cls.url)
        cls.addClassCleanup(cls.a.stop)
        cls.b = Service(cls.url)
        cls.addClassCleanup(cls.b.stop)

    def test_concurrent_saves_end_merged(self):
        _, token = new_player(self.a.port)
        rng = random.Random(7)
        saves = []
        for _ in range(40):
            played = {n for n in range(1, 13) if rng.random() < 0.3}
            records = {n: rng.randrange(0, 500) for n in range(1, 13)}
            saves.append((rng.randrange(0, 10000), rng.randrange(0, 5000), played, records))

        def put(i):
            arcade, coins, played, records = saves[i]
            port = (self.a if i % 2 else self.b).port
            return call(port, "PUT", "/v1/save", {"save": save_string(arcade, coins, played, records)}, token).status

        with ThreadPoolExecutor(16) as pool:
            self.assertEqual(set(pool.map(put, range(len(saves)))), {200})
        expected = save_string(
            max(s[0] for s in saves), max(s[1] for s in saves), set().union(*(s[2] for s in saves)),
            {n: max(s[3][n] for s in saves) for n in range(1, 13)})
        self.assertEqual(call(self.b.port, "GET", "/v1/save", token=token).body["save"], expected)

    def test_a_repeated_increment_counts_once(self):
        _, token = new_player(self.a.port)
        # The same report sent 12 times at once to both instances, and 3 others.
        bodies = [{"steps": 2, "request_id": "run-start-1"}] * 12 + [
            {"steps": 2, "request_id": f"run-start-{i}"} for i in (2, 3, 4)]

        def send(i):
            port = (self.a if i % 2 else self.b).port
            return call(port, "POST", f"/v1/achievements/{ACH_STARTED}/increment", bodies[i], token).status

        with ThreadPoolExecutor(15) as pool:
            self.assertEqual(set(pool.map(send, range(len(bodies)))), {200})
        listed = call(self.a.port, "GET", "/v1/achievements", token=token).body["achievements"]
        self.assertEqual(listed[0]["steps"], 8)

    def test_leaderboard_counts_stay_exact(self):
        # Many players raising their scores at once on one board: each
        # player's rank must be 1 + the players above, as counted directly.
        board = "CgkI00000000EAIQ21"  # minigame 1
        players = [new_player(self.a.port) for _ in range(12)]
        rng = random.Random(3)
        work = [(token, rng.randrange(0, 60)) for _, token in players for _ in range(6)]

        def submit(i):
            token, score = work[i]
            port = (self.a if i % 2 else self.b).port
            return call(port, "POST", f"/v1/leaderboards/{board}/scores", {"score": score}, token).status

        with ThreadPoolExecutor(16) as pool:
            self.assertEqual(set(pool.map(submit, range(len(work)))), {200})
        best = {}
        for token, score in work:
            best[token] = max(best.get(token, -1), score)
        everyone = [int(s) for s in psql(self.url, "SELECT score FROM scores WHERE board = 1 AND span = 0").split()]
        for token, score in best.items():
            for span in ("all", "day"):
                me = call(self.a.port, "GET", f"/v1/leaderboards/{board}?span={span}", token=token).body["me"]
                self.assertEqual(me["score"], score)
                if span == "all":
                    self.assertEqual(me["rank"], 1 + sum(1 for s in everyone if s > score))
        # This board's counts: the suites running beside this one share the database, and
        # the service's upkeep drops a past period's scores and its counts one statement
        # after the other (another suite makes such rows on board 2).
        mismatched = psql(self.url, """
            SELECT count(*) FROM (SELECT board, span, period, score, count(*) AS n FROM scores WHERE board = 1
                                  GROUP BY 1, 2, 3, 4) s
            FULL JOIN (SELECT * FROM score_counts WHERE board = 1 AND players <> 0) c USING (board, span, period, score)
            WHERE s.n IS DISTINCT FROM c.players""")
        self.assertEqual(mismatched, "0")

    def test_instances_starting_together(self):
        # Each start takes the migration lock in turn; all come up serving.
        results = []

        def start():
            try:
                with Service(self.url) as s:
                    results.append(call(s.port, "GET", "/v1/health").status)
            except Exception as e:  # noqa: BLE001 - reported below
                results.append(repr(e))

        threads = [threading.Thread(target=start) for _ in range(4)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(results, [200] * 4)
        self.assertEqual(psql(self.url, "SELECT count(*) FROM schema_migrations WHERE version = 1"), "1")

    def test_names_race(self):
        # The same new name asked for from both instances at once: one wins.
        name = unique_name()

        def make(i):
            port = (self.a if i % 2 else self.b).port
            return call(port, "POST", "/v1/accounts", {"name": name, "password": "a good password"}).status

        with ThreadPoolExecutor(8) as pool:
            got = sorted(pool.map(make, range(8)))
        self.assertEqual(got, [201] + [409] * 7)


if __name__ == "__main__":
    unittest.main()
