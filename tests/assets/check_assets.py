#!/usr/bin/python3
"""Checks of the committed asset tree. Usage:
    check_assets.py SECTION [REPO_ROOT]
with SECTION one of: paths, dictionaries, pictures, sounds, reproducible.
Exit 0 passes, 1 fails, 77 skips (a tool the check needs is missing).
Only the standard library is needed, except where a section says so.
"""
import hashlib
import os
import plistlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                       os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
ICONS = os.path.join(ROOT, "packaging", "icons")   # the desktop's application icon
APP_ICON = "com.trelvangames.Zipquarry"
SKIP = 77

GAME_DIRS = ["1FliesGame", "2CatchAnimalGame", "3DontMoveGame", "4CutFruitGame", "5SpaceGame",
             "6CalculatorGame", "7AccelerometerBallGame", "8CouplesGame", "9FootballGame",
             "10OrderingGame", "11WhereIsWallyGame", "12WhackAMoleGame"]
LANGS = ["En", "Es"]

# Paths the game builds at run time instead of writing them out.
RUNTIME_PATHS = (["%s/heart_%d.png" % (d, k) for d in GAME_DIRS for k in (1, 2, 3)]
                 + ["%s/presentation%s.jpg" % (d, l) for d in GAME_DIRS for l in LANGS]
                 + ["%s/thumbnail%s.jpg" % (d, l) for d in GAME_DIRS for l in LANGS]
                 + ["stringsEn.xml", "stringsEs.xml",
                    "Fonts/komika_title.ttf", "Fonts/ghoulish_fright_aoe.ttf", "Fonts/DroidSans.ttf"])

DICT_KEYS = ["level", "score", "youWin", "youLose", "googleLogin", "playOneGame", "score2",
             "bestScore", "googleLoginNeeded", "leaderBoardsText", "arcadeModeScore1",
             "arcadeModeScore2", "points", "poweredBy", "emailAddress", "trelvanWeb", "corvanel",
             "yusterine", "pembridot", "shootButton", "find"]

SOUNDS = ["sfx-menu-select.mp3", "sfx-menu-back.mp3", "sfx-menu-validate.mp3", "collectcoin.mp3",
          "error.mp3", "1_insect_flying.mp3", "1_insect_crushed.mp3", "2_cut_rope.mp3",
          "2_metal_box_impact.mp3", "3_waves.mp3", "3_sink.mp3", "4_cut_fruit.mp3",
          "5_new_meteor.mp3", "5_impact.mp3", "6_calculator_button.mp3", "6_error_no.mp3",
          "flipcard.mp3", "large_stadium.mp3", "right_hook.mp3",
          "SONG_hustle_bustle_techno_synthesizer_track.mp3",
          "SONG_circumspection_an_aggressive_synth_riff_with_a_jazzy_city_feel.ogg"]
LOOPING = ["1_insect_flying.mp3", "3_waves.mp3", "large_stadium.mp3",
           "SONG_hustle_bustle_techno_synthesizer_track.mp3",
           "SONG_circumspection_an_aggressive_synth_riff_with_a_jazzy_city_feel.ogg"]

failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL: " + msg)


# ---------------------------------------------------------------- paths

LITERAL = re.compile(r'"((?:Menus|Sounds|Fonts)/[^"\\]*|\d{1,2}[A-Za-z]+Game/[^"\\]*|'
                     r'buttonPause\.png|strings(?:En|Es)\.xml)"')


def source_paths():
    found = {}
    for top in ("app", "core", "frame", "minigames", "screens", "game"):
        base = os.path.join(ROOT, top)
        for d, _, files in os.walk(base):
            for f in files:
                if not f.endswith((".cpp", ".h", ".hpp", ".cc")):
                    continue
                p = os.path.join(d, f)
                with open(p, encoding="utf-8", errors="replace") as fh:
                    for m in LITERAL.finditer(fh.read()):
                        found.setdefault(m.group(1), os.path.relpath(p, ROOT))
    return found


def expand(path):
    """'%s' takes both language labels; other formats are built at run time."""
    if "%s" in path:
        return [path.replace("%s", l) for l in LANGS]
    return [path]


def check_paths():
    found = source_paths()
    checked = 0
    every = set()
    for d, _, files in os.walk(ASSETS):
        every.update(os.path.relpath(os.path.join(d, f), ASSETS) for f in files)
    for lit, where in sorted(found.items()):
        if lit.endswith("/") or re.search(r"%[^s]", lit):
            print("note: %s (in %s) is completed at run time; not checked" % (lit, where))
            continue
        if "." not in lit.rsplit("/", 1)[-1]:
            # a stem that the code completes (language label, suffix): both
            # languages must have some file that starts with it
            checked += 1
            stems = [lit.replace("%s", l) if "%s" in lit else lit + l for l in LANGS]
            if not all(any(p.startswith(st) for p in every) for st in stems) and \
                    not any(p.startswith(lit) for p in every):
                fail("nothing in assets/ completes %s, used in %s" % (lit, where))
            continue
        for p in expand(lit):
            checked += 1
            if not os.path.isfile(os.path.join(ASSETS, p)):
                fail("%s, loaded in %s, is missing from assets/" % (p, where))
    for p in RUNTIME_PATHS:
        checked += 1
        if not os.path.isfile(os.path.join(ASSETS, p)):
            fail("%s is missing from assets/" % p)
    print("%d literals in the sources, %d paths checked" % (len(found), checked))


# ---------------------------------------------------------------- dictionaries

def check_dictionaries():
    for name in ("stringsEn.xml", "stringsEs.xml"):
        try:
            with open(os.path.join(ASSETS, name), "rb") as fh:
                d = plistlib.load(fh, fmt=plistlib.FMT_XML)
        except Exception as e:  # a broken file is the fault we look for
            fail("%s does not parse as a property list: %s" % (name, e))
            continue
        for k in DICT_KEYS:
            v = d.get(k)
            if not isinstance(v, str) or not v.strip():
                fail("%s: key %r missing or empty" % (name, k))
            elif "%" in v:
                fail("%s: %r holds a format sign; the game formats around it" % (name, k))
    es = plistlib.load(open(os.path.join(ASSETS, "stringsEs.xml"), "rb"))
    if not es.get("youWin", "").startswith("¡"):
        fail("stringsEs.xml: youWin should open with ¡")


# ---------------------------------------------------------------- pictures

def png_info(path):
    with open(path, "rb") as fh:
        data = fh.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    w, h, depth, ctype = struct.unpack(">IIBB", data[16:26])
    chunks, pos = [], 8
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4])
        chunks.append((data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]))
        pos += 12 + n
    return w, h, depth, ctype, chunks


def png_rows(path):
    """Decodes an 8-bit RGB/RGBA PNG into rows of bytes (no interlace)."""
    w, h, depth, ctype, chunks = png_info(path)
    bpp = {2: 3, 6: 4}[ctype]
    raw = zlib.decompress(b"".join(d for t, d in chunks if t == b"IDAT"))
    rows, prev, stride, pos = [], bytearray(w * bpp), w * bpp, 0
    for _ in range(h):
        f, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


def jpeg_size(path):
    with open(path, "rb") as fh:
        data = fh.read()
    if data[:2] != b"\xff\xd8":
        raise ValueError("not a JPEG")
    pos = 2
    while pos < len(data):
        marker, n = data[pos + 1], struct.unpack(">H", data[pos + 2:pos + 4])[0]
        if marker in (0xC0, 0xC1, 0xC2):
            h, w = struct.unpack(">HH", data[pos + 5:pos + 9])
            return w, h, data
        pos += 2 + n
    raise ValueError("no frame header")


def luminance(rgb):
    def ch(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (ch(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


# overlay colours per minigame, (play mode, presentation mode)
OVERLAY = {1: ((130, 54, 140),) * 2, 2: ((243, 224, 156),) * 2, 3: ((255,) * 3,) * 2,
           4: ((126, 79, 37), (0, 0, 0)), 5: ((255,) * 3,) * 2, 6: ((145, 113, 89), (255,) * 3),
           7: ((255,) * 3,) * 2, 8: ((0, 40, 3),) * 2, 9: ((255,) * 3,) * 2, 10: ((255,) * 3,) * 2,
           11: ((31, 78, 8),) * 2, 12: ((125, 72, 23), (255,) * 3)}


def band_colours(rows, bpp, w):
    """Mean colour of the top 50 points (100 px) and the spread of its pixels."""
    pts = []
    for y in range(0, 96, 4):
        for x in range(0, w, 8):
            pts.append(tuple(rows[y][x * bpp:x * bpp + 3]))
    mean = tuple(sum(p[i] for p in pts) / len(pts) for i in range(3))
    spread = max(max(abs(p[i] - mean[i]) for i in range(3)) for p in pts)
    return mean, spread


def check_band(rel, rows, bpp, w, colour, label):
    mean, spread = band_colours(rows, bpp, w)
    if spread > 40:
        fail("%s: the top 50 points are not calm (pixels stray %d from the mean)" % (rel, spread))
    ratio = contrast(mean, colour)
    if ratio < 3.0:
        fail("%s: %s overlay colour %s has contrast %.2f over the top band" % (rel, label, colour, ratio))


def check_app_icon():
    """Every hicolor size holds a square PNG of its own size without metadata,
    beside the scalable SVG."""
    base = os.path.join(ICONS, "hicolor")
    if not os.path.isfile(os.path.join(base, "scalable", "apps", APP_ICON + ".svg")):
        fail("packaging/icons: the scalable SVG icon is missing")
    for n in (16, 22, 24, 32, 48, 64, 128, 256, 512):
        rel = "%dx%d/apps/%s.png" % (n, n, APP_ICON)
        try:
            w, h, _, _, chunks = png_info(os.path.join(base, rel))
        except (OSError, ValueError) as e:
            fail("packaging/icons/hicolor/%s: %s" % (rel, e))
            continue
        if (w, h) != (n, n):
            fail("packaging/icons/hicolor/%s is %dx%d" % (rel, w, h))
        if any(t in (b"tIME", b"tEXt", b"iTXt", b"zTXt") for t, _ in chunks):
            fail("packaging/icons/hicolor/%s carries metadata" % rel)


def check_pictures():
    check_app_icon()
    pictures = []
    for d, _, files in os.walk(ASSETS):
        for f in files:
            if f.endswith((".png", ".jpg")):
                pictures.append(os.path.relpath(os.path.join(d, f), ASSETS))
    sizes = {}
    for rel in sorted(pictures):
        p = os.path.join(ASSETS, rel)
        try:
            if rel.endswith(".png"):
                w, h, depth, ctype, chunks = png_info(p)
                meta = [t for t, _ in chunks if t in (b"tIME", b"tEXt", b"iTXt", b"zTXt")]
                if meta:
                    fail("%s carries metadata chunks %s" % (rel, meta))
            else:
                w, h, data = jpeg_size(p)
                if b"Exif" in data[:200] or b"http://ns.adobe.com/xap" in data:
                    fail("%s carries metadata" % rel)
        except ValueError as e:
            fail("%s: %s" % (rel, e))
            continue
        sizes[rel] = (w, h)
        if w % 2 or h % 2:
            fail("%s is %dx%d px: pictures are drawn at 2 px per point, so sizes are even" % (rel, w, h))

    def pt(rel):
        w, h = sizes[rel]
        return w / 2.0, h / 2.0

    full = (["Menus/%s/background.png" % m for m in ("mainMenu", "otherMenus", "collectionMenu",
                                                     "gameOver", "shopMenu")]
            + ["Menus/pauseMenu/transparencyLayer.png", "1FliesGame/background.png"]
            + ["%s/presentation%s.jpg" % (d, l) for d in GAME_DIRS for l in LANGS])
    for rel in full:
        if rel in sizes and sizes[rel] != (640, 960):
            fail("%s is %dx%d px, a full screen is 640x960" % (rel, *sizes[rel]))
    for d in GAME_DIRS:
        for k in (1, 2, 3):
            rel = "%s/heart_%d.png" % d if False else "%s/heart_%d.png" % (d, k)
            if rel in sizes and pt(rel)[0] > 24:
                fail("%s is %.1f points wide; hearts stand 29 apart and must not touch" % (rel, pt(rel)[0]))
    for k in (1, 2, 3):
        rel = "1FliesGame/fly%d.png" % k
        if rel in sizes:
            w, h = pt(rel)
            if not (18 <= h <= 24 and w <= 24):
                fail("%s is %.0fx%.0f points: a fly is 18-24 long so a 20-point touch is a fair hit" % (rel, w, h))
            if sizes[rel] != sizes.get("1FliesGame/fly1.png"):
                fail("%s differs in size from fly1.png (animation frames)" % rel)
    limits = {  # most a picture may measure, in points, so the layouts work
        "buttonPause.png": (30, 30),            # inside the 50-point strip at (290, 447)
        "Menus/otherMenus/coin.png": (28, 28),
        "Menus/mainMenu/play.png": (75, 75),     # buttons 75-80 points apart
        "Menus/mainMenu/score.png": (75, 75),
        "Menus/mainMenu/shop.png": (75, 75),
        "Menus/mainMenu/options.png": (75, 75),
        "Menus/mainMenu/Signin_En.png": (130, 46),  # left of the hint text at x = 140
        "Menus/gameOver/reviveEn.png": (150, 80),   # revive and buy stand 156 apart
        "Menus/gameOver/buyEn.png": (150, 80),
        "Menus/shopMenu/button1En.png": (300, 96),  # packs stand 100 apart
        "Menus/pauseMenu/resumeEn.png": (240, 76),  # resume and main stand 78 apart
        "Menus/optionsMenu/1english.png": (140, 42),  # between two option rows
    }
    for rel, (mw, mh) in limits.items():
        if rel in sizes:
            w, h = pt(rel)
            if w > mw or h > mh:
                fail("%s is %.0fx%.0f points, at most %dx%d fits its layout" % (rel, w, h, mw, mh))
    # pairs of pictures a button swaps between must match in size
    for rel in sizes:
        for suffix in ("Pressed", "Disabled"):
            if suffix in rel:
                base = rel.replace(suffix, "")
                if base in sizes and sizes[base] != sizes[rel]:
                    fail("%s and %s differ in size" % (rel, base))
    # the shelf's thumbnails: small pictures of the cards' own 2:3 shape, shown at
    # 51.2 x 76.8 points (a picture that much larger would be decoded for nothing)
    for rel in (["%s/thumbnail%s.jpg" % (d, l) for d in GAME_DIRS for l in LANGS]
                + ["Menus/collectionMenu/questionMark.png"]):
        if rel in sizes:
            w, h = sizes[rel]
            if w * 3 != h * 2 or not (102 <= w <= 160):
                fail("%s is %dx%d px; a thumbnail is 2:3, 102 to 160 px wide" % (rel, w, h))
    # thumbnail frame: the 0.16 card (51.2 x 76.8 points) fits inside it
    if "Menus/collectionMenu/frame.png" in sizes:
        w, h = pt("Menus/collectionMenu/frame.png")
        if not (52 <= w <= 70 and 79 <= h <= 92):
            fail("frame.png is %.0fx%.0f points; it must hold a 51x77 thumbnail and leave the rows 110 apart" % (w, h))
    if "Menus/collectionMenu/shelf.png" in sizes and pt("Menus/collectionMenu/shelf.png")[0] > 320:
        fail("shelf.png is wider than the screen")
    # the calm band under the overlay, in the overlay's colour for each minigame
    rel = "1FliesGame/background.png"
    if rel in sizes:
        w, h, bpp, rows = png_rows(os.path.join(ASSETS, rel))
        check_band(rel, rows, bpp, w, OVERLAY[1][0], "play-mode")
    convert = shutil.which("convert")
    if not convert or subprocess.run([convert, "-version"], capture_output=True).returncode != 0:
        print("note: no ImageMagick; the cards' top bands are not checked")
        return
    with tempfile.TemporaryDirectory() as tmp:
        for i, d in enumerate(GAME_DIRS):
            for l in LANGS:
                rel = "%s/presentation%s.jpg" % (d, l)
                out = os.path.join(tmp, "c.png")
                subprocess.run([convert, os.path.join(ASSETS, rel), "-crop", "640x100+0+0",
                                "-define", "png:color-type=2", out], check=True)
                w, h, bpp, rows = png_rows(out)
                check_band(rel, rows, bpp, w, OVERLAY[i + 1][1], "presentation-mode")


# ---------------------------------------------------------------- sounds

def sox_stat(path):
    r = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True)
    stats = {}
    for line in r.stderr.splitlines():
        parts = line.rsplit(None, 1)
        if len(parts) == 2:
            stats[parts[0].strip()] = parts[1]
    return stats


def check_sounds():
    for s in SOUNDS:
        p = os.path.join(ASSETS, "Sounds", s)
        if not os.path.isfile(p):
            fail("Sounds/%s is missing" % s)
            continue
        with open(p, "rb") as fh:
            head = fh.read(4)
        if s.endswith(".ogg") and head != b"OggS":
            fail("Sounds/%s is not an Ogg file" % s)
        if s.endswith(".mp3") and not (head[:3] == b"ID3" or (head[0] == 0xFF and head[1] & 0xE0 == 0xE0)):
            fail("Sounds/%s is not an MP3 file" % s)
    if not shutil.which("sox"):
        print("note: no sox; durations, loudness and loop ends are not checked")
        return
    r = subprocess.run(["sox", "-h"], capture_output=True, text=True)
    if "mp3" not in r.stdout:
        print("note: this sox reads no mp3; durations, loudness and loop ends are not checked")
        return
    for s in SOUNDS:
        p = os.path.join(ASSETS, "Sounds", s)
        if not os.path.isfile(p):
            continue
        st = sox_stat(p)
        length = float(st.get("Length s", "0"))
        peak = float(st.get("Pk lev dB", "-inf"))
        rms = float(st.get("RMS lev dB", "-inf"))
        if s.startswith("SONG_"):
            if length < 30:
                fail("Sounds/%s lasts %.1f s; music runs at least 30 s" % (s, length))
        elif not (0.05 <= length <= 12):
            fail("Sounds/%s lasts %.2f s" % (s, length))
        if peak > -0.3:
            fail("Sounds/%s peaks at %.2f dB (clipping)" % (s, peak))
        if not (-24 <= rms <= -15):
            fail("Sounds/%s has RMS %.1f dB, out of the common -24..-15 dB range" % (s, rms))
        if s in LOOPING:
            # lame's own decoder honours the encoder delay and padding that it
            # recorded, as a gapless player does; sox's mp3 reader does not
            if s.endswith(".mp3") and shutil.which("lame"):
                with tempfile.TemporaryDirectory() as tmp:
                    wav = os.path.join(tmp, "d.wav")
                    subprocess.run(["lame", "--quiet", "--decode", p, wav], check=True)
                    raw = subprocess.run(["sox", wav, "-t", "s16", "-c", "1", "-"], capture_output=True).stdout
            else:
                raw = subprocess.run(["sox", p, "-t", "s16", "-c", "1", "-"], capture_output=True).stdout
            n = len(raw) // 2
            samples = struct.unpack("<%dh" % n, raw[:n * 2])
            ends = samples[:4] + samples[-4:]
            if max(abs(v) for v in ends) > 1200:
                fail("Sounds/%s loops with a click: end samples %s" % (s, ends))


# ---------------------------------------------------------------- reproducible

def tree_hashes(base, exclude=()):
    out = {}
    for d, _, files in os.walk(base):
        for f in files:
            rel = os.path.relpath(os.path.join(d, f), base)
            if rel.startswith(exclude):
                continue
            with open(os.path.join(d, f), "rb") as fh:
                out[rel] = hashlib.sha256(fh.read()).hexdigest()
    return out


def check_reproducible():
    try:
        import cairo  # noqa: F401
    except ImportError:
        print("note: no python3-cairo (tools/setup-asset-tools installs it)")
        return SKIP
    for tool in ("sox", "lame", "oggenc", "convert"):
        if not shutil.which(tool):
            print("note: %s missing (tools/setup-asset-tools installs it)" % tool)
            return SKIP
    with tempfile.TemporaryDirectory() as tmp, tempfile.TemporaryDirectory() as icon_tmp:
        r = subprocess.run([os.path.join(ROOT, "tools", "make-assets"), tmp, icon_tmp],
                           capture_output=True, text=True)
        if r.returncode != 0:
            fail("tools/make-assets failed: " + r.stderr[-2000:])
            return 1
        made, kept = tree_hashes(tmp), tree_hashes(ASSETS)
        for rel in sorted(set(made) | set(kept)):
            if rel not in kept:
                fail("%s is generated but not committed" % rel)
            elif rel not in made:
                # pictures of other minigames may be committed by their own generators
                if rel.startswith(("Menus/", "Sounds/", "Fonts/", "1FliesGame/", "buttonPause")):
                    fail("%s is committed but no longer generated" % rel)
            elif made[rel] != kept[rel]:
                fail("%s differs from a fresh generation" % rel)
        made_icons, kept_icons = tree_hashes(icon_tmp), tree_hashes(ICONS)
        for rel in sorted(set(made_icons) | set(kept_icons)):
            if made_icons.get(rel) != kept_icons.get(rel):
                fail("packaging/icons/%s is not what tools/app_icon.py draws" % rel)
        print("%d generated files compared" % (len(made) + len(made_icons)))
    return 0


def main():
    section = sys.argv[1] if len(sys.argv) > 1 else "paths"
    rc = {"paths": check_paths, "dictionaries": check_dictionaries, "pictures": check_pictures,
          "sounds": check_sounds, "reproducible": check_reproducible}[section]()
    if rc == SKIP:
        sys.exit(SKIP)
    if failures:
        print("%d problem(s) in section %s" % (len(failures), section))
        sys.exit(1)
    print("section %s: ok" % section)


if __name__ == "__main__":
    main()
