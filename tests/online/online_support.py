"""Running the real zipquarry program against the real game service
(tests/server/service.py starts zipquarry-server on a pg_fixture.sh cluster),
and reading what each side holds afterwards.

Environment (tests/online/CMakeLists.txt):
  ZQ_GAME_BIN    the zipquarry program
  ZQ_SERVER_BIN  the zipquarry-server program
  ZQ_PG_DIR      the cluster's folder (pg_fixture.sh start has run)
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "server"))
import service  # noqa: E402  (the service tests' helper)
from service import call, database_url, fixture, new_player, Service  # noqa: E402,F401

GAME = os.environ.get("ZQ_GAME_BIN", "zipquarry")
ACH_STARTED = service.ACH_STARTED
ACH_ALL_PLAYED = service.ACH_ALL_PLAYED
BOARD_ARCADE = service.BOARD_ARCADE
PASSWORD = "a good password"


def quiet_port():
    """A free port below the range the kernel hands out to outgoing connections,
    for a service a test stops and starts again on the same port: while it is
    down, no client's connection (nor its TIME_WAIT) can hold that port."""
    import random
    import socket
    low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
    for _ in range(100 if low > 12000 else 0):
        port = random.randrange(10000, low)
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
        return port
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def account_file(directory, name, password=PASSWORD, mode=0o600):
    path = os.path.join(directory, "account.txt")
    with open(path, "w") as f:
        f.write(f"name {name}\npassword {password}\n")
    os.chmod(path, mode)
    return path


def run_game(data_dir, port, account, args=(), env=None, headless=True, wait=True):
    """zipquarry with --online and --online-account; its trace in data_dir/../trace-*.jsonl."""
    trace = tempfile.mktemp(prefix="trace-", suffix=".jsonl", dir=os.path.dirname(data_dir))
    cmd = [GAME, "--data-dir", data_dir, "--trace", trace, "--online", f"http://127.0.0.1:{port}"]
    if account:
        cmd += ["--online-account", account]
    if headless:
        cmd.append("--headless")
    cmd += list(args)
    e = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    e.pop("ZIPQUARRY_ONLINE", None)
    e.update(env or {})
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=e)
    if not wait:
        return proc, trace
    out, err = proc.communicate(timeout=600)
    return proc.returncode, err, read_trace(trace)


def read_trace(path):
    lines = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                lines.append(json.loads(line))
    return lines


def host_calls(trace, method):
    return [line["args"] for line in trace if line["kind"] == "host" and line["method"] == method]


def log_lines(trace):
    return [line["text"] for line in trace if line["kind"] == "log"]


def stored(data_dir, key, default=0):
    db = sqlite3.connect(os.path.join(data_dir, "UserDefault.sqlite"))
    try:
        row = db.execute("SELECT value FROM data WHERE key = ?", (key,)).fetchone()
        return row[0] if row else default
    finally:
        db.close()


def coins_of(save):
    """The coins field of a save string ("arcade;coins;...")."""
    fields = [f for f in save.split(";") if f]
    return int(fields[1]) if len(fields) > 1 else None


def sign_in(port, name, password=PASSWORD):
    r = call(port, "POST", "/v1/sessions", {"name": name, "password": password})
    assert r.status == 200, r
    return r.body["token"]


def achievements(port, token):
    r = call(port, "GET", "/v1/achievements", token=token)
    assert r.status == 200, r
    return {a["id"]: a for a in r.body["achievements"]}


def expected_steps(trace, achievement, total):
    steps = sum(args[1] for args in host_calls(trace, "incrementAchievement") if args[0] == achievement)
    return min(steps, total)
