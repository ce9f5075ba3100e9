#!/usr/bin/python3
"""Web benchmark helper (not a test): where the slow frames at 4x CPU go.

  bench/web_frames_profile.py --build DIR [--seconds 60] [--seed 3] [--over 8.33]

Plays the arcade with the bot in headless chromium at 4x CPU with DevTools'
sampling profiler on (the Profiler domain, a sample every 200 us), cuts the
samples into the animation frames they fell in, and prints each frame whose
work passed --over ms with its functions: where the time was spent itself
and what it was spent under. Give it a build linked with function names
(relink zipquarry.js with --profiling-funcs into a copy of the site, without
the .br/.gz copies of zipquarry.js and .wasm), else the wasm shows as
wasm-function[N]. The bot's page traces, so console.log shows in every frame.
"""
import argparse
import collections
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, HERE)
from devtools import Browser  # noqa: E402
from game_page import GamePage  # noqa: E402
from server import StaticServer  # noqa: E402
import web_bench  # noqa: E402

# The frames of emscripten's main loop (its runner and the driver's own callback).
FRAME_MARKS = ("Browser_mainLoop_runner", "runIter", "callUserCallback")


def profile(build, seconds, seed):
    server = StaticServer(build, gzip=True)
    browser = Browser()
    try:
        game = GamePage(browser, server)
        game.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": web_bench.FRAME_METER})
        game.open("autoplay=1&seed=%d" % seed, timeout=120)
        game.page.send("Emulation.setCPUThrottlingRate", {"rate": 4})
        game.page.send("Profiler.enable")
        game.page.send("Profiler.setSamplingInterval", {"interval": 200})
        game.page.send("Profiler.start")
        time.sleep(seconds)
        result = game.page.send("Profiler.stop", timeout=120)["profile"]
        game.close()
        return result
    finally:
        browser.close()
        server.close()


def frames_of(prof):
    nodes = {n["id"]: n for n in prof["nodes"]}
    parent = {c: n["id"] for n in prof["nodes"] for c in n.get("children", [])}
    stacks = {}

    def stack(i):
        if i not in stacks:
            out, j = [], i
            while j in nodes:
                out.append(nodes[j]["callFrame"]["functionName"] or "(anonymous)")
                j = parent.get(j)
            stacks[i] = out
        return stacks[i]

    frames, current, t = [], None, prof["startTime"]
    for sample, delta in zip(prof["samples"], prof["timeDeltas"]):
        t += delta
        s = stack(sample)
        if any(name in FRAME_MARKS or "animationFrame" in name for name in s):
            if current is None:
                current = [t, t, []]
            current[1] = t
            current[2].append(s)
        elif current is not None:
            frames.append(current)
            current = None
    return frames


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int, default=3)
    parser.add_argument("--over", type=float, default=8.33)
    a = parser.parse_args()
    frames = frames_of(profile(a.build, a.seconds, a.seed))
    slow = [f for f in frames if (f[1] - f[0]) / 1000.0 > a.over]
    print("%d frames sampled, %d over %.2f ms" % (len(frames), len(slow), a.over))
    under = collections.Counter()
    for begin, end, stacks in slow:
        own = collections.Counter(s[0] for s in stacks)
        within = collections.Counter(name for s in stacks for name in set(s[:12]))
        under.update(within)
        print("%.1f ms: itself %s" % ((end - begin) / 1000.0, ", ".join("%s %d" % kv for kv in own.most_common(5))))
        print("    under %s" % ", ".join("%s %d" % (k[:70], v) for k, v in within.most_common(12)))
    print("all slow frames, samples under: " + ", ".join("%s %d" % (k[:70], v) for k, v in under.most_common(25)))


if __name__ == "__main__":
    main()
