#!/usr/bin/python3
"""Web benchmark (not a test): the web build in headless chromium over loopback.

  tap     navigation to "Tap to play" and the bytes fetched before it, cold,
          unthrottled and under a phone's slow profile (150 ms latency,
          200 kB/s, the CPU 4x slower), beside a bare SDL2 WebGL page built
          the same way (bench/bare), with the ratio (goal: 5 s, at most 8 s
          slow; at most 1.0 MB of assets before the tap)
  bytes   what the page transfers until the main menu, gzip-compressed as a
          web server sends it (goal: under 12 MB)
  start   navigation to the end of the first animation frame that draws the
          main menu, median of several cold loads (goal: under 2 s)
  slow frames  the game's work in each animation frame at 4x CPU after the
          first minigame starts: percentiles, frames over 8.33 and 16.7 ms
          (goal: none over 16.7, at most 1 in 1000 over 8.33)
  frames  per minigame, while the bot plays the arcade: the game's work in
          each animation frame and the time between frames (goal: no frame
          over 16.7 ms)
  memory  the wasm heap and the page's JavaScript heap

  bench/web_bench.py [--build build/web] [--bare DIR] [--runs 5] [--play 120] [--seed 3] [--json FILE]
                     [--only-slow] [--no-trace]

Chromium draws WebGL through its software rasteriser here, as on CI; a
phone's GPU does that part itself, so the times between frames are an upper bound.
"""
import argparse
import json
import os
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from devtools import Browser  # noqa: E402
from game_page import GamePage, build_is_there  # noqa: E402
from server import StaticServer  # noqa: E402

# Installed before the page's own scripts: times every animation frame and
# tags it with the running scene, read from the game's trace lines.
FRAME_METER = r"""
(() => {
  const meter = window.__zqMeter = { scene: null, firstMenuFrame: null, tapReady: null, frames: [] };
  const watch = () => {
    const cover = document.getElementById('cover');
    if (!cover) return;
    const look = () => {
      if (meter.tapReady === null && cover.classList.contains('ready')) meter.tapReady = performance.now();
    };
    new MutationObserver(look).observe(cover, { attributes: true });
    look();
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', watch); else watch();
  // Without the trace (--no-trace), the scene comes from what the game tells the page.
  let module;
  const wrap = (m) => {
    if (m && typeof m === 'object' && !m.__zqMeter) {
      const page = m.zqOnScene;
      m.zqOnScene = function (layers) {
        if (layers && layers.length) meter.scene = layers[0];
        if (typeof page === 'function') return page.apply(this, arguments);
      };
      m.__zqMeter = true;
    }
    return m;
  };
  Object.defineProperty(window, 'Module', { configurable: true, get: () => module, set: (m) => { module = wrap(m); } });
  const log = console.log;
  console.log = function (text) {
    if (typeof text === 'string' && text.startsWith('trace {"')) {
      try {
        const t = JSON.parse(text.slice(6));
        if (t.kind === 'scene') meter.scene = t.layers[0];
      } catch (e) {}
    }
    return log.apply(this, arguments);
  };
  const raf = window.requestAnimationFrame.bind(window);
  let last = null;
  window.requestAnimationFrame = function (callback) {
    return raf((stamp) => {
      const begin = performance.now();
      callback(stamp);
      const end = performance.now();
      if (meter.scene === 'Menu' && meter.firstMenuFrame === null) meter.firstMenuFrame = end;
      if (meter.scene !== null) {
        meter.frames.push([meter.scene, end - begin, last === null ? 0 : stamp - last]);
        if (meter.frames.length > 200000) meter.frames.shift();
      }
      last = stamp;
    });
  };
})();
"""

MINIGAMES = ["FliesGame", "CatchAnimalGame", "DontMoveGame", "CutFruitGame", "SpaceGame", "CalculatorGame",
             "AccelerometerBallGame", "CouplesGame", "FootballGame", "OrderingGame", "WhereIsWallyGame",
             "WhackAMoleGame"]


SLOW_NETWORK = {"offline": False, "latency": 150, "downloadThroughput": 200000, "uploadThroughput": 200000}
RESOURCES_BEFORE = """(t => [performance.getEntriesByType('navigation')[0]].concat(performance.getEntriesByType('resource'))
  .filter(e => e && e.responseEnd <= t).map(e => [e.name.split('?')[0].split('/').slice(3).join('/') || 'index.html',
  e.transferSize]))(%s)"""


def throttle(page, slow):
    page.send("Network.enable")
    page.send("Network.setCacheDisabled", {"cacheDisabled": True})
    if slow:
        page.send("Network.emulateNetworkConditions", SLOW_NETWORK)
        page.send("Emulation.setCPUThrottlingRate", {"rate": 4})


def tap_to_play(browser, server, slow, bare=False):
    """(ms from navigation to "Tap to play", or to the bare page's first
    frame; bytes fetched before it; {file: bytes})."""
    page = browser.new_page(320, 480, 2)
    try:
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_METER})
        throttle(page, slow)
        page.navigate(server.url("/index.html?noads=1" if not bare else "/index.html"), 120)
        mark = "window.__bareReady" if bare else "window.__zqMeter.tapReady"
        page.wait_true("typeof %s === 'number'" % mark, 180, "tap to play")
        ms = page.evaluate(mark)
        files = {}
        for name, size in page.evaluate(RESOURCES_BEFORE % mark):
            files[name] = files.get(name, 0) + size
        return ms, sum(files.values()), files
    finally:
        page.close()


def slow_frames(browser, server, seconds, seed, trace=True):
    """Frame work at 4x CPU from the first minigame on. Without the trace
    (its lines on the console cost the game's frames time a player's page
    never spends), the scenes come from the game's reports to the page."""
    game = GamePage(browser, server)
    try:
        game.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_METER})
        if trace:
            game.open("autoplay=1&seed=%d" % seed, timeout=120)
        else:
            game.page.navigate(server.url("/index.html?noads=1&autoplay=1&seed=%d" % seed), 120)
            game.page.wait_true("document.getElementById('cover').classList.contains('ready')", 120,
                                "the cover's tap prompt")
            game.tap_cover()
        game.page.send("Emulation.setCPUThrottlingRate", {"rate": 4})
        time.sleep(seconds)
        frames = game.page.evaluate("window.__zqMeter.frames")
    finally:
        game.close()
    first = next((i for i, f in enumerate(frames) if f[0] in MINIGAMES), None)
    work = [f[1] for f in frames[first:]] if first is not None else []
    return work, [f[0] for f in frames[first:] if f[1] > 8.33]


def bare_frames(browser, server, seconds):
    page = browser.new_page(320, 480, 2)
    try:
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_METER.replace(
            "if (meter.scene !== null)", "meter.scene = 'bare'; if (true)")})
        page.navigate(server.url("/index.html"), 60)
        page.wait_true("typeof window.__bareReady === 'number'", 60, "the bare page")
        page.send("Emulation.setCPUThrottlingRate", {"rate": 4})
        time.sleep(seconds)
        return [f[1] for f in page.evaluate("window.__zqMeter.frames")[5:]]
    finally:
        page.close()


def frame_summary(work):
    if not work:
        return "no frames"
    return "%d frames, median %.2f ms, p99 %.2f, p99.9 %.2f, max %.2f; over 8.33 ms: %d (%.2f per 1000), over 16.7 ms: %d" % (
        len(work), statistics.median(work), percentile(work, 99), percentile(work, 99.9), max(work),
        sum(1 for w in work if w > 8.33), 1000.0 * sum(1 for w in work if w > 8.33) / len(work),
        sum(1 for w in work if w > 16.7))


def transferred_bytes(browser, server):
    game = GamePage(browser, server)
    sizes = {}
    urls = {}

    def on_event(method, params):
        if method == "Network.responseReceived":
            urls[params["requestId"]] = params["response"]["url"]
        elif method == "Network.loadingFinished":
            sizes[params["requestId"]] = params["encodedDataLength"]

    browser.listen(on_event, game.page.session)
    game.page.send("Network.enable")
    game.page.send("Network.setCacheDisabled", {"cacheDisabled": True})
    game.open(tap=False)
    time.sleep(0.5)
    files = {}
    for rid, n in sizes.items():
        name = urls.get(rid, "?").split("?")[0].rsplit("/", 1)[-1] or "index.html"
        files[name] = files.get(name, 0) + n
    game.close()
    return sum(files.values()), files


def first_frame_ms(browser, server):
    game = GamePage(browser, server)
    game.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_METER})
    game.open(tap=False)
    game.page.wait_true("window.__zqMeter.firstMenuFrame !== null", 10, "the main menu's first frame")
    ms = game.page.evaluate("window.__zqMeter.firstMenuFrame")
    game.close()
    return ms


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100.0 * (len(values) - 1))))]


def play(browser, server, seconds, seed):
    game = GamePage(browser, server)
    game.page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_METER})
    game.open("autoplay=1&seed=%d" % seed)
    deadline = time.monotonic() + seconds
    seen = set()
    while time.monotonic() < deadline and len(seen) < len(MINIGAMES):
        time.sleep(1)
        seen = set(game.page.evaluate("[...new Set(window.__zqMeter.frames.map(f => f[0]))]")) & set(MINIGAMES)
    # Let the last one finish.
    time.sleep(min(3, max(0, deadline - time.monotonic())))
    frames = game.page.evaluate("window.__zqMeter.frames")
    memory = game.page.evaluate(
        "({wasm: (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer : HEAP8.buffer).byteLength,"
        " js: performance.memory ? performance.memory.usedJSHeapSize : null})")
    game.close()
    per_scene = {}
    since_change = 0
    previous = None
    for scene, work, gap in frames:
        since_change = since_change + 1 if scene == previous else 0
        previous = scene
        per_scene.setdefault(scene, ([], [], []))
        per_scene[scene][0].append(work)
        if gap > 0:
            per_scene[scene][1].append(gap)
        if since_change >= 5:  # past the frames that load the scene's pictures
            per_scene[scene][2].append(work)
    table = {}
    for scene, (work, gaps, steady) in per_scene.items():
        table[scene] = {
            "frames": len(work),
            "work_median_ms": statistics.median(work),
            "work_p99_ms": percentile(work, 99),
            "work_max_ms": max(work),
            "steady_work_max_ms": max(steady) if steady else None,
            "gap_median_ms": statistics.median(gaps) if gaps else None,
            "gap_p99_ms": percentile(gaps, 99) if gaps else None,
            "gap_max_ms": max(gaps) if gaps else None,
            # a frame missed: more than one and a half refresh intervals between two
            "gaps_over_16_7": sum(1 for g in gaps if g > 16.7 * 1.5),
        }
    return table, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build", "web"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--play", type=float, default=120)
    parser.add_argument("--seed", type=int, default=3)
    parser.add_argument("--json")
    parser.add_argument("--bare", default=os.path.join(HERE, "..", "build", "web-cmake", "bare-site"),
                        help="the bare SDL2 page (target zq_web_bare)")
    parser.add_argument("--slow-play", type=float, default=90, help="seconds of play at 4x CPU")
    parser.add_argument("--only-slow", action="store_true", help="only the tap-to-play and 4x CPU figures")
    parser.add_argument("--no-trace", action="store_true",
                        help="the 4x CPU frames without the game's trace lines on the console, as a player's page runs")
    a = parser.parse_args()
    if not build_is_there(a.build) and not os.path.isfile(os.path.join(a.build, "packs", "index.json")):
        sys.exit("web_bench: no web build in %s (./scripts/web --build-only makes it)" % a.build)
    server = StaticServer(a.build, gzip=True)
    bare = StaticServer(a.bare, gzip=True) if os.path.isfile(os.path.join(a.bare, "bare.js")) else None
    browser = Browser()
    results = {}
    try:
        for slow in (False, True):
            label = "slow (150 ms, 200 kB/s, 4x CPU)" if slow else "unthrottled"
            runs = [tap_to_play(browser, server, slow) for _ in range(a.runs if not slow else max(1, a.runs // 2))]
            ms = statistics.median(r[0] for r in runs)
            files = runs[0][2]
            line = "tap to play, %s: median %.0f ms (runs: %s), %.2f MB before it (%s)" % (
                label, ms, ", ".join("%.0f" % r[0] for r in runs), runs[0][1] / 1e6,
                ", ".join("%s %.0f kB" % (k, v / 1e3) for k, v in sorted(files.items(), key=lambda kv: -kv[1])[:8]))
            if bare:
                bare_runs = [tap_to_play(browser, bare, slow, bare=True) for _ in range(len(runs))]
                bare_ms = statistics.median(r[0] for r in bare_runs)
                line += "; bare SDL2 page %.0f ms, %.2f MB: ratio %.1f" % (bare_ms, bare_runs[0][1] / 1e6, ms / bare_ms)
            print(line, flush=True)
            results["slow" if slow else "fast"] = {"tap_ms": [r[0] for r in runs], "bytes": runs[0][1], "files": files}
        work, flagged = slow_frames(browser, server, a.slow_play, a.seed, trace=not a.no_trace)
        print("frame work at 4x CPU after the first minigame starts%s: " % (" (no trace)" if a.no_trace else "") +
              frame_summary(work), flush=True)
        if flagged:
            counts = {}
            for scene in flagged:
                counts[scene] = counts.get(scene, 0) + 1
            print("  frames over 8.33 ms by scene: " + ", ".join("%s %d" % kv for kv in sorted(counts.items())))
        if bare:
            bw = bare_frames(browser, bare, 10)
            print("bare SDL2 page's frame work at 4x CPU: " + frame_summary(bw), flush=True)
        results["slow_frames"] = work
        if a.only_slow:
            if a.json:
                with open(a.json, "w") as f:
                    json.dump(results, f, indent=1)
            return
        total, files = transferred_bytes(browser, server)
        print("bytes transferred (gzip): %.2f MB  %s" % (total / 1e6, ", ".join(
            "%s %.2f MB" % (k, v / 1e6) for k, v in sorted(files.items(), key=lambda kv: -kv[1])[:5])))
        starts = [first_frame_ms(browser, server) for _ in range(a.runs)]
        print("navigation to the main menu's first frame: median %.0f ms (runs: %s)" % (
            statistics.median(starts), ", ".join("%.0f" % s for s in starts)))
        table, memory = play(browser, server, a.play, a.seed)
        print("%-24s %7s %9s %9s %9s %11s %9s %9s %8s" % (
            "scene", "frames", "work med", "work p99", "work max", "steady max", "gap med", "gap max", "gaps>25"))
        for scene in sorted(table, key=lambda s: (s not in MINIGAMES, s)):
            r = table[scene]
            print("%-24s %7d %9.2f %9.2f %9.2f %11.2f %9.2f %9.2f %8d" % (
                scene, r["frames"], r["work_median_ms"], r["work_p99_ms"], r["work_max_ms"],
                r["steady_work_max_ms"] or 0, r["gap_median_ms"] or 0, r["gap_max_ms"] or 0,
                r["gaps_over_16_7"]))
        missing = [m for m in MINIGAMES if m not in table]
        if missing:
            print("minigames the bot did not reach in %g s: %s" % (a.play, ", ".join(missing)))
        print("memory: wasm heap %.1f MB, JavaScript heap %s" % (
            memory["wasm"] / 1e6, "%.1f MB" % (memory["js"] / 1e6) if memory["js"] else "unknown"))
        if a.json:
            with open(a.json, "w") as f:
                json.dump({"bytes": total, "files": files, "first_frame_ms": starts, "scenes": table,
                           "memory": memory}, f, indent=1)
    finally:
        browser.close()
        server.close()
        if bare:
            bare.close()


if __name__ == "__main__":
    main()
