"""Leaderboard reads from a streaming replica on loopback (PostgreSQL's own
replication), everything else from the primary."""
import os
import subprocess
import time
import unittest

from service import BOARD_ARCADE, FIXTURE, Service, call, fixture, new_player, psql


def start_replica(primary_dir, replica_dir):
    out = subprocess.run([FIXTURE, "replica", primary_dir, replica_dir], check=True, capture_output=True, text=True)
    return out.stdout.strip()


class ReplicaTest(unittest.TestCase):
    def setUp(self):
        base = os.environ["ZQ_REPLICA_PG_DIR"]
        self.primary_dir, self.replica_dir = base + "/primary", base + "/replica"
        self.primary = fixture("start", self.primary_dir)
        self.addCleanup(fixture, "destroy", self.primary_dir)
        # The schema first, so the copy has it.
        Service(self.primary).stop()
        self.replica = start_replica(self.primary_dir, self.replica_dir)
        self.addCleanup(fixture, "destroy", self.replica_dir)

    def test_reads_follow_the_primary(self):
        self.assertEqual(psql(self.replica, "SELECT pg_is_in_recovery()"), "t")
        with Service(self.primary, extra=["--read-database", self.replica]) as s:
            _, token = new_player(s.port)
            r = call(s.port, "POST", f"/v1/leaderboards/{BOARD_ARCADE}/scores", {"score": 420}, token)
            self.assertEqual(r.body, {"best": 420})
            deadline = time.time() + 20
            while True:
                r = call(s.port, "GET", f"/v1/leaderboards/{BOARD_ARCADE}", token=token)
                if r.status == 200 and r.body["me"] or time.time() > deadline:
                    break
                time.sleep(0.05)
            self.assertEqual(r.body["me"], {"rank": 1, "score": 420})
            self.assertEqual(psql(self.primary, "SELECT state FROM pg_stat_replication"), "streaming")

            # The replica gone: board reads fail (503), the rest goes on.
            fixture("kill", self.replica_dir)
            r = call(s.port, "GET", f"/v1/leaderboards/{BOARD_ARCADE}", token=token)
            self.assertEqual(r.status, 503)
            self.assertEqual(call(s.port, "GET", "/v1/save", token=token).status, 200)
            self.assertEqual(start_replica(self.primary_dir, self.replica_dir), self.replica)
            deadline = time.time() + 20
            while call(s.port, "GET", f"/v1/leaderboards/{BOARD_ARCADE}").status != 200:
                self.assertLess(time.time(), deadline)
                time.sleep(0.1)


if __name__ == "__main__":
    unittest.main()
