"""Helpers for the game service's tests: start and stop zipquarry-server
instances on a PostgreSQL cluster of pg_fixture.sh, and speak HTTP to them
(Python's standard library only).

Environment (set by tests/server/CMakeLists.txt):
  ZQ_SERVER_BIN  the zipquarry-server program
  ZQ_PG_DIR      the shared cluster's folder (pg_fixture.sh start has run)
"""
import ctypes
import http.client
import json
import os
import signal
import subprocess
import threading
import time
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(HERE, "pg_fixture.sh")
SERVER = os.environ.get("ZQ_SERVER_BIN", "zipquarry-server")

# Fast password hashing and no rate limits unless a test asks for them: the
# tests make many accounts from one address.
TEST_FLAGS = ["--pwhash-ops", "1", "--pwhash-mem-kib", "8192", "--rate-address", "0",
              "--rate-auth", "0", "--rate-account", "0", "--rate-name", "0", "--threads", "8"]

ACH_STARTED = "CgkI00000000EAIQ01"    # incremental, total 25
ACH_ALL_PLAYED = "CgkI00000000EAIQ02"  # incremental, total 12
ACH_COINS = "CgkI00000000EAIQ04"      # one step
BOARD_ARCADE = "CgkI00000000EAIQ20"
BOARD_SPACE = "CgkI00000000EAIQ25"    # minigame 5, won by holding out


def fixture(verb, directory):
    out = subprocess.run([FIXTURE, verb, directory], check=True, capture_output=True, text=True)
    return out.stdout.strip()


def database_url():
    return fixture("url", os.environ["ZQ_PG_DIR"])


def psql(url, sql):
    """Runs SQL on the database (for what a test must arrange behind the
    service's back, e.g. an expired session) and returns psql's output."""
    out = subprocess.run(["psql", url, "-v", "ON_ERROR_STOP=1", "-Atqc", sql],
                         check=True, capture_output=True, text=True)
    return out.stdout.strip()


def unique_name(prefix="p"):
    return f"{prefix}{uuid.uuid4().hex[:12]}"


def _die_with_parent():
    # A test that dies (or is killed at its timeout) takes its services along.
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


class Service:
    """One zipquarry-server process on --port 0."""

    def __init__(self, url, extra=(), flags=None):
        args = [SERVER, "--port", "0"] + (TEST_FLAGS if flags is None else flags) + list(extra)
        env = dict(os.environ, ZIPQUARRY_DATABASE_URL=url)
        self.proc = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env,
                                     preexec_fn=_die_with_parent)
        line = self.proc.stdout.readline()
        if "listening on http://" not in line:
            err = self.proc.stderr.read()
            self.proc.wait()
            raise RuntimeError(f"zipquarry-server did not start: {line!r} {err}")
        self.port = int(line.rsplit(":", 1)[1])
        # Drain stderr so the service never blocks on a full pipe.
        self.log = []
        threading.Thread(target=lambda: self.log.extend(self.proc.stderr), daemon=True).start()
        wait_healthy(self.port)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Reply:
    def __init__(self, status, body, headers):
        self.status, self.body, self.headers = status, body, headers

    def __repr__(self):
        return f"Reply({self.status}, {self.body!r})"


def call(port, method, path, body=None, token=None, headers=None, raw=None, timeout=10):
    """One request on a fresh connection; body is JSON-encoded unless raw
    bytes are given."""
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    h = dict(headers or {})
    data = raw
    if data is None and body is not None:
        data = json.dumps(body).encode()
        h.setdefault("Content-Type", "application/json")
    if data is None and method in ("POST", "PUT"):
        data = b""
    if token:
        h["Authorization"] = "Bearer " + token
    try:
        conn.request(method, path, body=data, headers=h)
        resp = conn.getresponse()
        text = resp.read()
        parsed = json.loads(text) if text else None
        return Reply(resp.status, parsed, {k.lower(): v for k, v in resp.getheaders()})
    finally:
        conn.close()


def wait_healthy(port, seconds=30):
    deadline = time.time() + seconds
    while True:
        try:
            if call(port, "GET", "/v1/health", timeout=2).status == 200:
                return
        except OSError:
            pass
        if time.time() > deadline:
            raise RuntimeError("the service did not become healthy")
        time.sleep(0.1)


def new_player(port, name=None, password="a good password"):
    name = name or unique_name()
    r = call(port, "POST", "/v1/accounts", {"name": name, "password": password})
    assert r.status == 201, r
    return name, r.body["token"]


def save_string(arcade=0, coins=0, played=(), records=None):
    """A 26-field save string; played is a set of minigame numbers, records a
    dict minigame -> record."""
    records = records or {}
    fields = [arcade, coins]
    for n in range(1, 13):
        fields += [1 if n in played else 0, records.get(n, 0)]
    return "".join(f"{v};" for v in fields)
