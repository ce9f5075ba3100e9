#!/usr/bin/python3
"""Web benchmark helper (not a test): where the time before "Tap to play" goes.

  bench/web_start_profile.py --build DIR [--fast] [--depth 3] [--min-ms 2]

Loads the page once, cold, in headless chromium under the slow profile
(150 ms latency, 200 kB/s, 4x CPU; --fast: unthrottled) with DevTools'
sampling profiler on (a sample every 200 us) and prints:

- each request before the tap: when it was sent, answered and done, its
  bytes, and how many times it was asked for (a preload the program's own
  fetch did not take shows as a second request);
- the main thread's work from the last byte of zipquarry.wasm to the tap,
  as a call tree under the main loop's first frames and the runtime's start
  (doRun), down to --depth levels, branches of --min-ms and more.

Give it a build linked with function names (relink zipquarry.js with
--profiling-funcs into a copy of the site, without the .br/.gz copies of
zipquarry.js and .wasm), else the wasm shows as wasm-function[N].
"""
import argparse
import collections
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, HERE)
from devtools import Browser  # noqa: E402
from server import StaticServer  # noqa: E402
import web_bench  # noqa: E402

ROOTS = ("Browser_mainLoop_runner", "doRun", "receiveInstantiationResult")
# Frames that only pass the call on, left out of the tree.
PASSING = {"runIter", "callUserCallback", "js-to-wasm", "wasm-to-js", "Module._main", "callMain",
           "(anonymous)", "(zipquarry.js)"}


def load(build, slow):
    server = StaticServer(build, gzip=True)
    browser = Browser()
    events = []
    try:
        page = browser.new_page(320, 480, 2)
        browser.listen(lambda m, p: events.append((m, p)) if m.startswith("Network.") else None, page.session)
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": web_bench.FRAME_METER})
        web_bench.throttle(page, slow)
        page.send("Profiler.enable")
        page.send("Profiler.setSamplingInterval", {"interval": 200})
        page.send("Profiler.start")
        page.navigate(server.url("/index.html?noads=1"), 120)
        page.wait_true("typeof window.__zqMeter.tapReady === 'number'", 180, "tap to play")
        tap_ms = page.evaluate("window.__zqMeter.tapReady")
        profile = page.send("Profiler.stop", timeout=120)["profile"]
        page.close()
        return events, profile, tap_ms
    finally:
        browser.close()
        server.close()


def requests(events):
    out, first = {}, None
    for method, p in events:
        if method == "Network.requestWillBeSent":
            first = p["timestamp"] if first is None else first
            r = out.setdefault(p["requestId"], {"url": p["request"]["url"].split("/", 3)[-1], "asked": 0})
            r["asked"] += 1
            r["sent"] = p["timestamp"]
        elif method == "Network.responseReceived" and p["requestId"] in out:
            out[p["requestId"]]["answered"] = p["timestamp"]
        elif method == "Network.loadingFinished" and p["requestId"] in out:
            out[p["requestId"]]["done"] = p["timestamp"]
            out[p["requestId"]]["bytes"] = p["encodedDataLength"]
    return sorted(out.values(), key=lambda r: r["sent"]), first


def call_tree(profile, from_us, to_us, depth):
    nodes = {n["id"]: n for n in profile["nodes"]}
    parent = {c: n["id"] for n in profile["nodes"] for c in n.get("children", [])}
    stacks = {}

    def stack(i):
        if i not in stacks:
            out, j = [], i
            while j is not None:
                cf = nodes[j]["callFrame"]
                out.append(cf["functionName"] or "(%s)" % (cf["url"].rsplit("/", 1)[-1] or "anonymous"))
                j = parent.get(j)
            stacks[i] = [f for f in out[::-1] if f not in PASSING]
        return stacks[i]

    tree = collections.Counter()
    busy = 0.0
    t = profile["startTime"]
    times = []
    for dt in profile["timeDeltas"]:
        t += dt
        times.append(t)
    for k, sample in enumerate(profile["samples"]):
        if times[k] < from_us or times[k] > to_us or k + 1 >= len(times):
            continue
        ms = (times[k + 1] - times[k]) / 1000.0
        st = stack(sample)
        if st[-1] == "(idle)":
            continue
        busy += ms
        at = next((i for i, f in enumerate(st) if f in ROOTS), None)
        if at is None:
            tree[(st[-1],)] += ms
            continue
        sub = tuple(st[at:at + depth + 1])
        for n in range(1, len(sub) + 1):
            tree[sub[:n]] += ms
    return tree, busy


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--fast", action="store_true", help="unthrottled")
    parser.add_argument("--depth", type=int, default=3)
    parser.add_argument("--min-ms", type=float, default=2)
    a = parser.parse_args()
    events, profile, tap_ms = load(a.build, not a.fast)
    reqs, first = requests(events)
    print("tap to play at %.0f ms after navigation" % tap_ms)
    for r in reqs:
        def at(key):
            return "%6.0f" % ((r[key] - first) * 1000) if key in r else "     -"
        print("  %-48s sent %s answered %s done %s %9s B%s" % (
            r["url"][:48], at("sent"), at("answered"), at("done"), r.get("bytes", "-"),
            "  asked %d times" % r["asked"] if r["asked"] > 1 else ""))
    wasm = [r for r in reqs if r["url"].startswith("zipquarry.wasm") and "done" in r]
    # The profile's clock is the network events' clock in microseconds.
    from_us = wasm[-1]["done"] * 1e6 if wasm else profile["startTime"]
    to_us = (first + tap_ms / 1000.0) * 1e6  # navigation began with the page's request
    tree, busy = call_tree(profile, from_us, to_us, a.depth)
    print("main thread from the wasm's last byte to the tap: %.0f ms busy of %.0f" % (
        busy, (to_us - from_us) / 1000.0))

    def show(prefix):
        kids = [p for p in tree if len(p) == len(prefix) + 1 and p[:len(prefix)] == prefix]
        for p in sorted(kids, key=lambda p: -tree[p]):
            if tree[p] >= a.min_ms:
                print("%s%7.1f %s" % ("  " * len(prefix), tree[p], p[-1][:110]))
                show(p)
    show(())


if __name__ == "__main__":
    main()
