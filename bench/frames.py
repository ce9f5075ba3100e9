#!/usr/bin/env python3
"""Frame benchmark (not a test): the headless game, drawing every frame
(--draw-all --frame-stats), at scales 1, 2, 2.25 and 3, over

  - an arcade session played by the bot (--autoplay, 300 s by default);
  - each minigame in single-minigame mode, played by the bot long enough to
    pass level 10, where that mode reaches difficulty 2 (arcade needs level 20);
  - a scripted tour of every screen (bench/tour.txt): main menu, play menu,
    the card, a minigame, pause, game over, scores, leaderboards, the
    player's scores, shop, options, credits, collection.

It prints, per scene, the frames, median, p99 and maximum frame time in ms
(the game's CPU work of a frame), and flags frames over 16.7 ms (one frame
at 60 Hz) or over 5x their run's median; the goals are no flag at all.

  bench/frames.py [--exe build/release/desktop/zipquarry] [--scales 1,2,2.25,3]
                  [--sessions arcade,single,tour] [--jobs 1] [--keep DIR]

Figures are wall-clock per frame on one thread: run it on a quiet machine
(--jobs above 1 runs sessions side by side, quicker but noisier). A flagged
frame says how much of it the game thread spent off the CPU (the machine ran
something else, or the thread waited); the rest was the game's own work.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUDGET_MS = 1000.0 / 60
MEDIAN_FACTOR = 5

MINIGAMES = ["FliesGame", "CatchAnimalGame", "DontMoveGame", "CutFruitGame", "SpaceGame", "CalculatorGame",
             "AccelerometerBallGame", "CouplesGame", "FootballGame", "OrderingGame", "WhereIsWallyGame",
             "WhackAMoleGame"]


def collection_tap(game_id):
    """The middle of a thumbnail on the collection's shelves, in design points."""
    row, column = (game_id - 1) // 3, (game_id - 1) % 3
    return (80, 160, 240)[column], 350 - 110 * row + 38.4


def single_input(game_id):
    """Into the collection before the bot takes the menus (it waits 12 frames
    on each), then a tap on the minigame; the bot plays from its card on."""
    x, y = collection_tap(game_id)
    return ("# main menu: play; play menu: pick one; the collection: minigame %d\n"
            "100 tap 44 144\n250 tap 160 220\n700 tap %g %g\n" % (game_id, x, y))


def met_everything(data_dir):
    """A player who has met every minigame and has coins for revives, so a
    single-minigame run keeps its level through a bad streak."""
    os.makedirs(data_dir, exist_ok=True)
    db = sqlite3.connect(os.path.join(data_dir, "UserDefault.sqlite"))
    db.execute("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")
    for n in range(1, 13):
        db.execute("INSERT OR REPLACE INTO data(key, value) VALUES(?, 1)", ("game%dplayed" % n,))
    db.execute("INSERT OR REPLACE INTO data(key, value) VALUES('savedCoins', 5000)")
    db.commit()
    db.close()


def sessions(args):
    out = []
    if "arcade" in args.sessions:
        out.append({"name": "arcade, %g s, the bot playing" % args.arcade_seconds, "kind": "arcade",
                    "args": ["--autoplay", "--seed", "1", "--seconds", str(args.arcade_seconds)]})
    if "single" in args.sessions:
        for game_id, name in enumerate(MINIGAMES, 1):
            out.append({"name": "%d %s, single-minigame mode" % (game_id, name), "kind": "single",
                        "scene": name + "+CommonLayer", "input": single_input(game_id), "prepare": met_everything,
                        "args": ["--autoplay", "--seed", "1", "--seconds", str(args.single_seconds)]})
    if "tour" in args.sessions:
        with open(os.path.join(HERE, "tour.txt")) as f:
            tour = f.read()
        out.append({"name": "tour of every screen", "kind": "tour", "input": tour,
                    "args": ["--seed", "17", "--seconds", "65"]})
    return out


def run_one(exe, index, scale, session, work):
    tag = "%d-%g" % (index, scale)
    data = os.path.join(work, "data-" + tag)
    stats = os.path.join(work, "stats-" + tag + ".json")
    trace = os.path.join(work, "trace-" + tag + ".jsonl")
    if "prepare" in session:
        session["prepare"](data)
    cmd = [exe, "--headless", "--no-ads", "--draw-all", "--scale", str(scale), "--data-dir", data,
           "--frame-stats", stats, "--trace", trace] + session["args"]
    if "input" in session:
        path = os.path.join(work, "input-" + tag + ".txt")
        with open(path, "w") as f:
            f.write(session["input"])
        cmd += ["--input", path]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise RuntimeError("%s exited %d: %s" % (" ".join(cmd), done.returncode, done.stderr[-2000:]))
    with open(stats) as f:
        result = json.load(f)
    # How far the session went: cards shown (one a minigame) and game overs.
    cards = game_overs = 0
    with open(trace) as f:
        for line in f:
            if '"kind":"scene"' in line:
                layers = json.loads(line)["layers"]
                cards += layers[:1] == ["PresentationLayer"]
                game_overs += layers == ["GameOver"]
    result["cards"], result["game_overs"] = cards, game_overs
    return result


def flags_of(result):
    """The listed worst frames over budget or over 5x the run's median."""
    limit = MEDIAN_FACTOR * result["run"]["median_ms"]
    out = []
    for w in result["worst"]:
        why = [k for k, bad in (("over 16.7 ms", w["ms"] > BUDGET_MS), ("over 5x median", w["ms"] > limit)) if bad]
        if why:
            out.append((w, why))
    return out


def row(label, s, width=44):
    mark = " !" if s["max_ms"] > BUDGET_MS else ""
    return "    %-*s %7d %8.2f %8.2f %8.2f%s" % (width, label[:width], s["frames"], s["median_ms"], s["p99_ms"],
                                                 s["max_ms"], mark)


def report(session, result):
    lines = ["  %s: %d frames, median %.2f ms, p99 %.2f, max %.2f; %d cards, %d game overs; "
             "%d pictures decoded on demand" % (
                 session["name"], result["run"]["frames"], result["run"]["median_ms"], result["run"]["p99_ms"],
                 result["run"]["max_ms"], result["cards"], result["game_overs"], result.get("decoded_on_demand", 0))]
    scenes = result["scenes"]
    if session["kind"] == "single":
        shown = {k: v for k, v in scenes.items() if k.startswith(session["scene"]) or k.startswith("Presentation")}
    else:
        shown = scenes
    for name in sorted(shown, key=lambda n: -shown[n]["max_ms"]):
        lines.append(row(name, shown[name]))
    flagged = flags_of(result)
    for w, why in flagged:
        if w.get("decoded"):
            why.append("%d pictures decoded on demand" % w["decoded"])
        if "cpu_ms" in w and w["ms"] - w["cpu_ms"] > 1:
            why.append("%.1f ms of it off the CPU" % (w["ms"] - w["cpu_ms"]))
        lines.append("    ! t=%.0f ms  %-40s %7.2f ms  (%s)" % (w["t"], w["scene"], w["ms"], ", ".join(why)))
    if len(flagged) == len(result["worst"]) and flagged:
        lines.append("    ! (all ten listed frames flagged: there may be more)")
    return lines, flagged


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--exe", default=os.path.join(ROOT, "build", "release", "desktop", "zipquarry"))
    p.add_argument("--scales", default="1,2,2.25,3")
    p.add_argument("--sessions", default="arcade,single,tour")
    p.add_argument("--arcade-seconds", type=float, default=300)
    p.add_argument("--single-seconds", type=float, default=150)
    p.add_argument("--jobs", type=int, default=1)
    p.add_argument("--keep", help="keep the runs' files (stats, traces, data) in this directory")
    args = p.parse_args()
    if not os.access(args.exe, os.X_OK):
        sys.exit("frames.py: no executable at %s (build the release preset first)" % args.exe)
    scales = [float(s) for s in args.scales.split(",")]
    work = args.keep or tempfile.mkdtemp(prefix="zq-frames-")
    os.makedirs(work, exist_ok=True)
    plan = [(scale, s) for scale in scales for s in sessions(args)]
    print("frame benchmark: %s, %d runs; ms of CPU work a frame: frames, median, p99, max "
          "('!' over 16.7 ms)" % (args.exe, len(plan)))
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futures = [pool.submit(run_one, args.exe, i, scale, s, work) for i, (scale, s) in enumerate(plan)]
            results = [f.result() for f in futures]
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    verdicts = []
    for scale in scales:
        print("\nscale %g (%dx%d)" % (scale, round(320 * scale), round(480 * scale)))
        worst, flagged_count = 0.0, 0
        for (s_scale, session), result in zip(plan, results):
            if s_scale != scale:
                continue
            lines, flagged = report(session, result)
            print("\n".join(lines))
            worst = max(worst, result["run"]["max_ms"])
            flagged_count += len(flagged)
        verdicts.append("scale %g: worst frame %.2f ms, %d flagged frames listed" % (scale, worst, flagged_count))
    print("\nsummary (goals: no frame over 16.7 ms, none over 5x its run's median)")
    for v in verdicts:
        print("  " + v)


if __name__ == "__main__":
    main()
