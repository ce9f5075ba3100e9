#!/usr/bin/python3
"""Draws every picture of the game into an asset tree, deterministically.

Usage: /usr/bin/python3 tools/gen_pictures.py OUTPUT_DIR
OUTPUT_DIR must already hold Fonts/ (tools/copy-fonts): the pictures' texts
are set in the very font files the game ships. Sizes are in points; every
picture is rendered at 2 pixels per point.
"""
import math
import os
import random
import sys
import tempfile

OUT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                      os.path.join(os.path.dirname(__file__), "..", "assets"))

# Text must come from our own font files only: a private fontconfig setup
# that knows nothing but OUT/Fonts, set before cairo loads fontconfig.
_fc_tmp = tempfile.mkdtemp(prefix="zq-fc-")
with open(os.path.join(_fc_tmp, "fonts.conf"), "w") as f:
    f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
            '  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n'
            % (os.path.join(OUT, "Fonts"), os.path.join(_fc_tmp, "cache")))
os.environ["FONTCONFIG_FILE"] = os.path.join(_fc_tmp, "fonts.conf")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cairo  # noqa: E402
from art import (INK, WHITE, TITLE, FUN, PLAIN, hexc, shade, canvas, save_png, save_jpg,  # noqa: E402
                 rrect, circle, ellipse, fill_stroke, vgrad, star, heart_path, sunburst,
                 vignette, text, text_lines, button, round_button, button_body, grey, label_colour,
                 label_ink, overlay_band)
import icons  # noqa: E402
import cards  # noqa: E402
import thumbnails  # noqa: E402

W, H = 320, 480
LANGS = ("En", "Es")

# Button colours: one hue per job, the same everywhere.
GREEN = hexc("#3fc25a")
ORANGE = hexc("#ff9f1a")
PINK = hexc("#ff5c93")
BLUE = hexc("#3a8dff")
PURPLE = hexc("#9b5cff")
TEAL = hexc("#1fb5a8")
RED = hexc("#ff4f5e")


def out(rel):
    return os.path.join(OUT, rel)


def png(surf, rel):
    save_png(surf, out(rel))


def states(*names):
    return {"normal": "", "pressed": "Pressed", "disabled": "Disabled"} if not names else \
        {n: {"normal": "", "pressed": "Pressed", "disabled": "Disabled"}[n] for n in names}


T = {  # button and title texts, English / Spanish
    "signin": ("Sign in", "Entrar"), "signout": ("Sign out", "Salir"),
    "arcade": ("Arcade", "Arcade"), "arcade2": ("all minigames", "todos los minijuegos"),
    "choose": ("Pick one", "Elige uno"), "choose2": ("replay a minigame", "repite un minijuego"),
    "buy": ("Coins", "Monedas"), "leaderboard": ("Leaderboard", "Clasificación"),
    "revive": ("Revive", "Revivir"),
    "achievements": ("Achievements", "Logros"), "leaderboards": ("Leaderboards", "Clasificaciones"),
    "yourScores": ("Your scores", "Tus récords"),
    "arcadeLead": ("Arcade leaderboard", "Clasificación arcade"),
    "language": ("Language", "Idioma"), "music": ("Music", "Música"),
    "effects": ("Sound effects", "Efectos"), "credits": ("Credits", "Créditos"),
    "paused": ("Paused", "Pausa"), "resume": ("Resume", "Seguir"),
    "main": ("Main menu", "Menú principal"), "skip": ("Skip minigame", "Saltar minijuego"),
    "shop": ("Shop", "Tienda"), "pack1": ("2000 coins", "2000 monedas"),
    "pack2": ("5000 coins", "5000 monedas"),
}


# ---------------------------------------------------------------- backgrounds

def clouds(c, y, col, seed, n=6, alpha=1.0):
    rnd = random.Random(seed)
    for i in range(n):
        x = i * W / (n - 1) + rnd.uniform(-20, 20)
        r = rnd.uniform(28, 44)
        c.set_source_rgba(*col, alpha)
        circle(c, x, y + rnd.uniform(-6, 6), r)
        c.fill()


def confetti(c, seed, box, n, cols, alpha=0.5):
    rnd = random.Random(seed)
    x0, y0, x1, y1 = box
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        col = hexc(rnd.choice(cols))
        c.set_source_rgba(*col, alpha)
        if rnd.random() < 0.5:
            circle(c, x, y, rnd.uniform(2, 4.5))
            c.fill()
        else:
            star(c, x, y, rnd.uniform(4, 7), rnd.uniform(1.8, 3), rot=rnd.uniform(0, 6))
            c.fill()


def logo(c, cx, cy, s=1.0):
    """The game's name, the same in both languages."""
    c.save()
    c.translate(cx, cy)
    c.rotate(-0.06)
    # stopwatch behind the name
    circle(c, 0, -4 * s, 74 * s)
    fill_stroke(c, WHITE, INK, 4 * s)
    circle(c, 0, -4 * s, 64 * s)
    c.set_source_rgb(*hexc("#ffe37a"))
    c.fill()
    rrect(c, -12 * s, -92 * s, 24 * s, 16 * s, 4 * s)
    fill_stroke(c, RED, INK, 3 * s)
    c.set_source_rgb(*INK)
    c.set_line_width(4 * s)
    c.move_to(0, -4 * s)
    c.line_to(30 * s, -40 * s)
    c.stroke()
    text(c, "ZIP", 0, -22 * s, 64 * s, color=hexc("#ff5c93"), owidth=9 * s)
    text(c, "QUARRY", 0, 32 * s, 46 * s, color=hexc("#ffc928"), owidth=8 * s)
    c.restore()


def bg_main():
    surf, c = canvas(W, H)
    sunburst(c, 160, 170, W, H, hexc("#5ec8ff"), hexc("#7fd6ff"), rays=20, rot=0.1)
    confetti(c, 3, (0, 40, W, 300), 40, ["#ffffff", "#ffe37a", "#ff9fc0"], 0.7)
    clouds(c, 300, (1, 1, 1), 5, n=7, alpha=0.9)
    # green hills where the buttons stand
    c.move_to(0, 300)
    c.curve_to(90, 270, 220, 290, W, 280)
    c.line_to(W, H)
    c.line_to(0, H)
    c.close_path()
    fill_stroke(c, hexc("#6fd36b"), INK, 3)
    c.move_to(0, 340)
    c.curve_to(120, 320, 230, 350, W, 330)
    c.line_to(W, H)
    c.line_to(0, H)
    c.close_path()
    c.set_source_rgb(*hexc("#58bf57"))
    c.fill()
    # a light path at the bottom for the sign-in hint
    rrect(c, -10, 414, W + 20, 80, 30)
    fill_stroke(c, hexc("#fff7e0"), INK, 3)
    logo(c, 160, 170, 1.15)
    png(surf, "Menus/mainMenu/background.png")


def bg_other():
    surf, c = canvas(W, H)
    sunburst(c, 160, 200, W, H, hexc("#ffe9a8"), hexc("#fff3cc"), rays=22)
    confetti(c, 8, (0, 0, W, H), 50, ["#ff9fc0", "#7fd6ff", "#9be79b", "#ffc928"], 0.45)
    vignette(c, W, H, 0.18)
    png(surf, "Menus/otherMenus/background.png")


def bg_collection():
    surf, c = canvas(W, H)
    c.set_source_rgb(*hexc("#fbe7c6"))
    c.paint()
    for i in range(0, W, 32):
        c.rectangle(i, 0, 16, H)
    c.set_source_rgba(*hexc("#f6d9a8"), 0.7)
    c.fill()
    rnd = random.Random(21)
    for _ in range(40):
        star(c, rnd.uniform(0, W), rnd.uniform(0, H), 4, 1.8)
        c.set_source_rgba(1, 1, 1, 0.6)
        c.fill()
    # skirting board
    c.rectangle(0, H - 14, W, 14)
    fill_stroke(c, hexc("#c98b55"), INK, 2)
    vignette(c, W, H, 0.2)
    png(surf, "Menus/collectionMenu/background.png")


def bg_gameover():
    surf, c = canvas(W, H)
    sunburst(c, 160, 110, W, H, hexc("#3a1f6b"), hexc("#4a2a85"), rays=20)
    confetti(c, 13, (0, 0, W, H), 30, ["#ffffff", "#ffc928"], 0.35)
    # a cracked heart: the lives are gone
    c.save()
    c.translate(160, 100)
    for sgn, dx, rot in ((-1, -6, -0.18), (1, 6, 0.18)):
        c.save()
        c.translate(dx, 0)
        c.rotate(rot)
        c.save()
        if sgn < 0:
            c.rectangle(-80, -60, 80, 140)
        else:
            c.rectangle(0, -60, 80, 140)
        c.clip()
        c.move_to(0, -30)
        heart_path(c, -62, -46, 124, 110)
        c.new_path()
        heart_path(c, -62, -46, 124, 110)
        fill_stroke(c, RED, INK, 4)
        ellipse(c, -30, -20, 12, 7, -0.6)
        c.set_source_rgba(1, 1, 1, 0.6)
        c.fill()
        c.restore()
        c.restore()
    c.set_source_rgb(*INK)
    c.set_line_width(4)
    c.move_to(0, -25)
    c.line_to(-8, 0)
    c.line_to(6, 18)
    c.line_to(-4, 40)
    c.line_to(0, 64)
    c.stroke()
    c.restore()
    # panel behind the two score rows (design y 275 and 252 = 205 and 228 here)
    rrect(c, 22, 180, 276, 70, 18)
    c.set_source_rgba(0.05, 0.02, 0.12, 0.55)
    c.fill_preserve()
    c.set_source_rgba(1, 1, 1, 0.25)
    c.set_line_width(2)
    c.stroke()
    png(surf, "Menus/gameOver/background.png")


def bg_shop():
    surf, c = canvas(W, H)
    sunburst(c, 160, 150, W, H, hexc("#b8f0e0"), hexc("#d2f7ec"), rays=18)
    rnd = random.Random(17)
    for _ in range(14):
        x, y = rnd.uniform(0, W), rnd.uniform(90, H)
        c.save()
        icons.coin(c, x, y, rnd.uniform(12, 20))
        c.restore()
    c.set_source_rgba(*hexc("#b8f0e0"), 0.55)
    c.rectangle(0, 0, W, H)
    c.fill()
    # light plate behind the coin counter (design y 333 = 147 here)
    rrect(c, 80, 130, 160, 34, 17)
    fill_stroke(c, hexc("#fffaf0"), INK, 2.5)
    vignette(c, W, H, 0.15)
    png(surf, "Menus/shopMenu/background.png")


# ---------------------------------------------------------------- main menu

def main_menu():
    bg_main()
    round_icons = {"play": (GREEN, icons.play_icon), "score": (ORANGE, icons.trophy),
                   "shop": (PINK, icons.cart), "options": (BLUE, icons.gear)}
    for name, (col, ic) in round_icons.items():
        for st in ("normal", "pressed"):
            surf, c = round_button(72, col, st, ic)
            png(surf, "Menus/mainMenu/%s%s.png" % (name, "" if st == "normal" else "Pressed"))
    for i, lang in enumerate(LANGS):
        for key, fname in (("signin", "Signin_%s.png"), ("signout", "Signout_%s.png")):
            surf, c = button(124, 40, TEAL if key == "signin" else hexc("#7a8aa0"),
                             T[key][i], "normal", size=17, icon=icons.controller)
            png(surf, "Menus/mainMenu/" + fname % lang)
        # one pressed picture serves sign-in and sign-out: it shows the pad only
        surf, c = button(124, 40, TEAL, "", "pressed")
        icons.controller(c, 62, 22.5, 24)
        png(surf, "Menus/mainMenu/Signin_Pressed_%s.png" % lang)


# ---------------------------------------------------------------- other menus

def coin_and_plus():
    surf, c = canvas(24, 24)
    icons.coin(c, 12, 12, 22)
    png(surf, "Menus/otherMenus/coin.png")
    # soft bubble behind the "+1" / "+N PTS" reward labels
    surf, c = canvas(100, 40)
    rnd = random.Random(4)
    c.new_sub_path()
    n = 18
    for i in range(n + 1):
        a = i * 2 * math.pi / n
        r = 1.0 if i % 2 == 0 else 0.86
        x, y = 50 + 46 * r * math.cos(a), 20 + 17 * r * math.sin(a)
        if i == 0:
            c.move_to(x, y)
        else:
            c.line_to(x, y)
    c.close_path()
    fill_stroke(c, hexc("#fffbe8"), hexc("#ffb000"), 2.5)
    for _ in range(5):
        star(c, rnd.uniform(12, 88), rnd.uniform(6, 12), 2.5, 1)
        c.set_source_rgb(*hexc("#ffc928"))
        c.fill()
    png(surf, "Menus/otherMenus/plus1coin.png")


def other_menus():
    bg_other()
    coin_and_plus()
    surf, c = canvas(56, 66)
    icons.trophy(c, 28, 36, 60)
    png(surf, "Menus/otherMenus/prizeCup.png")
    # studio logo
    surf, c = canvas(220, 90)
    rrect(c, 4, 6, 212, 78, 22)
    fill_stroke(c, hexc("#2a1f3d"), INK, 3)
    star(c, 40, 45, 24, 10, rot=-math.pi / 2)
    fill_stroke(c, hexc("#ffc928"), hexc("#ff9f1a"), 2.5)
    text(c, "TRELVAN", 128, 36, 34, color=WHITE, outline=hexc("#ff5c93"), owidth=4, maxw=150)
    text(c, "GAMES", 128, 64, 18, font=TITLE, color=hexc("#7fd6ff"), outline=None)
    png(surf, "Menus/otherMenus/trelvanLogo.png")
    # our engine's logo (shown at half size)
    surf, c = canvas(240, 64)
    rrect(c, 3, 3, 234, 58, 16)
    fill_stroke(c, hexc("#eef4ff"), INK, 3)
    for i, col in enumerate(("#ff5c93", "#ffc928", "#3fc25a")):
        rrect(c, 16 + i * 10, 16 + i * 6, 22, 22, 5)
        fill_stroke(c, hexc(col), INK, 2.5)
    text(c, "zq_engine", 148, 26, 26, color=hexc("#3a8dff"), outline=INK, owidth=3, maxw=160)
    text(c, "our own 2D engine", 148, 48, 14, font=PLAIN, color=INK, outline=None)
    png(surf, "Menus/otherMenus/engine_landscape.png")
    # our own sound tool: every sound is synthesised by tools/gen_sounds.py
    surf, c = canvas(180, 50)
    rrect(c, 3, 3, 174, 44, 14)
    fill_stroke(c, hexc("#2a1f3d"), INK, 2.5)
    c.set_source_rgb(*hexc("#3fc25a"))
    c.set_line_width(3)
    c.move_to(14, 25)
    for i in range(30):
        x = 14 + i * 1.3
        c.line_to(x, 25 + 13 * math.sin(i * 0.9) * math.exp(-i / 30.0))
    c.stroke()
    text(c, "gen_sounds", 112, 20, 16, color=WHITE, outline=None, maxw=115)
    text(c, "our own synth", 112, 37, 11, font=PLAIN, color=hexc("#7fd6ff"), outline=None, maxw=115)
    png(surf, "Menus/otherMenus/sfxProviderLogo.png")


# ---------------------------------------------------------------- collection

def collection():
    bg_collection()
    for i, lang in enumerate(LANGS):
        for key, sub, col, ic, fname in (("arcade", "arcade2", ORANGE, icons.play_icon, "arcadeButton"),
                                         ("choose", "choose2", PURPLE, None, "chooseMinigame")):
            for st in ("normal", "pressed"):
                surf, c = canvas(250, 96)
                fx, fy, fw, fh = button_body(c, 2, 2, 246, 92, col, st)
                text(c, T[key][i], fx + fw / 2 + 18, fy + fh * 0.4, 34, maxw=170)
                text(c, T[sub][i], fx + fw / 2 + 18, fy + fh * 0.76, 15, font=PLAIN, color=WHITE,
                     outline=None, maxw=170)
                if ic:
                    circle(c, fx + 40, fy + fh / 2, 26)
                    fill_stroke(c, shade(col, 0.8), INK, 2)
                    ic(c, fx + 42, fy + fh / 2, 40)
                else:
                    for k, (dx, rot) in enumerate(((-8, -0.25), (0, 0), (8, 0.25))):
                        c.save()
                        c.translate(fx + 40 + dx, fy + fh / 2 + 2)
                        c.rotate(rot)
                        rrect(c, -12, -17, 24, 34, 4)
                        fill_stroke(c, WHITE if k == 1 else hexc("#d7c6ff"), INK, 2)
                        c.restore()
                    text(c, "?", fx + 40, fy + fh / 2 + 2, 22, color=PURPLE, outline=INK, owidth=2)
                png(surf, "Menus/collectionMenu/%s%s%s.png" % (fname, lang, "" if st == "normal" else "Pressed"))
    # frame around a thumbnail: the 0.16-scaled card is 51.2 x 76.8 points and
    # stands 2 points above the frame's bottom edge
    surf, c = canvas(60, 82)
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rrect(c, 1, 1, 58, 80, 6)
    rrect(c, 4.4, 3.6, 51.2, 76.8, 2)
    c.set_source_rgb(*hexc("#ffc928"))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    c.set_fill_rule(cairo.FILL_RULE_WINDING)
    png(surf, "Menus/collectionMenu/frame.png")
    # shelf board (anchored at its top centre)
    surf, c = canvas(304, 18)
    rrect(c, 2, 1, 300, 11, 4)
    fill_stroke(c, hexc("#b9763f"), INK, 2)
    c.rectangle(6, 3, 292, 2.5)
    c.set_source_rgba(1, 1, 1, 0.35)
    c.fill()
    c.rectangle(10, 13, 284, 4)
    c.set_source_rgba(*INK, 0.25)
    c.fill()
    png(surf, "Menus/collectionMenu/shelf.png")
    surf, c = canvas(W, 116)
    c.set_source(vgrad(0, 116, [(0, (0.1, 0.06, 0.2, 0.0)), (0.25, (0.1, 0.06, 0.2, 0.28)),
                                (0.8, (0.1, 0.06, 0.2, 0.28)), (1, (0.1, 0.06, 0.2, 0.0))]))
    c.paint()
    png(surf, "Menus/collectionMenu/shadow.png")
    surf, c = canvas(300, 4)
    rrect(c, 0, 0.5, 300, 3, 1.5)
    c.set_source_rgba(1, 1, 1, 0.95)
    c.fill()
    png(surf, "Menus/collectionMenu/whiteLine.png")


def draw_question_mark(c):
    """What the shelf shows for a minigame never met, drawn as a card (320 x 480
    points) for thumbnails.py to shrink."""
    c.set_source(vgrad(0, H, [(0, hexc("#8a7bb0")), (1, hexc("#5a4b86"))]))
    c.paint()
    rrect(c, 30, 60, 260, 360, 40)
    c.set_source_rgba(1, 1, 1, 0.18)
    c.fill()
    text(c, "?", 160, 250, 300, color=hexc("#ffe37a"), owidth=22)


# ---------------------------------------------------------------- game over

def game_over():
    bg_gameover()
    for i, lang in enumerate(LANGS):
        for st in ("normal", "pressed"):
            sfx = "" if st == "normal" else "Pressed"
            surf, c = button(210, 52, BLUE, T["leaderboard"][i], st, size=22, icon=icons.podium)
            png(surf, "Menus/gameOver/leaderboard%s%s.png" % (lang, sfx))
            surf, c = button(136, 68, PINK, T["buy"][i], st, size=22, icon=icons.cart)
            png(surf, "Menus/gameOver/buy%s%s.png" % (lang, sfx))
        for st in ("normal", "pressed", "disabled"):
            sfx = {"normal": "", "pressed": "Pressed", "disabled": "Disabled"}[st]
            surf, c = canvas(136, 68)
            fx, fy, fw, fh = button_body(c, 2, 2, 132, 64, GREEN, st)
            text(c, T["revive"][i], fx + fw / 2, fy + 17, 22,
                 color=label_colour(st), outline=label_ink(st), maxw=fw - 16)
            # dark strip under the "x N  (coin) 50" labels that the screen adds
            rrect(c, fx + 8, fy + fh - 26, fw - 16, 21, 10)
            c.set_source_rgba(*INK, 0.45)
            c.fill()
            png(surf, "Menus/gameOver/revive%s%s.png" % (lang, sfx))
    for st in ("normal", "pressed"):
        surf, c = round_button(64, ORANGE, st, icons.house)
        png(surf, "Menus/gameOver/homeButton%s.png" % ("" if st == "normal" else "Pressed"))


# ---------------------------------------------------------------- scores menus

def high_scores():
    for i, lang in enumerate(LANGS):
        for st in ("normal", "pressed"):
            sfx = "" if st == "normal" else "Pressed"
            for key, col, ic, fname in (("yourScores", ORANGE, icons.trophy, "yourScores"),
                                        ("achievements", PURPLE, icons.medal, "achievementsButton"),
                                        ("leaderboards", BLUE, icons.podium, "leaderboardButton")):
                surf, c = button(230, 64, col, T[key][i], st, size=25, icon=ic)
                png(surf, "Menus/highScoresMenu/%s%s%s.png" % (fname, lang, sfx))
            surf, c = button(250, 54, GREEN, T["arcadeLead"][i], st, size=21, icon=icons.podium)
            png(surf, "Menus/highScoresMenu/arcadeModeLead%s%s.png" % (lang, sfx))


# ---------------------------------------------------------------- options

def options():
    for i, lang in enumerate(LANGS):
        for key, col, ic, num in (("language", BLUE, icons.globe, "1language"),
                                  ("music", PINK, lambda c, x, y, s, st: icons.speaker(c, x, y, s, True, "music"), "2music"),
                                  ("effects", ORANGE, lambda c, x, y, s, st: icons.speaker(c, x, y, s, True, "fx"), "3effects"),
                                  ("credits", PURPLE, icons.scroll_icon, "4credits")):
            surf, c = button(230, 58, col, T[key][i], "normal", size=25, icon=ic)
            png(surf, "Menus/optionsMenu/%s%s.png" % (num, lang))

    def pill(label, col, draw=None):
        surf, c = canvas(128, 38)
        rrect(c, 2, 2, 124, 34, 17)
        fill_stroke(c, col, INK, 2.5)
        rrect(c, 8, 5, 112, 12, 6)
        c.set_source_rgba(1, 1, 1, 0.3)
        c.fill()
        if draw:
            draw(c)
        else:
            text(c, label, 64, 19, 19, maxw=110)
        return surf

    png(pill("English", hexc("#3a8dff")), "Menus/optionsMenu/1english.png")
    png(pill("Español", hexc("#ff5c5c")), "Menus/optionsMenu/1espanol.png")
    for num, kind in (("2", "music"), ("3", "fx")):
        for on in (True, False):
            def draw(c, on=on, kind=kind):
                circle(c, 30, 19, 13)
                fill_stroke(c, WHITE, INK, 2)
                icons.speaker(c, 30, 19, 20, on, kind)
                if on:
                    c.move_to(70, 19)
                    c.line_to(80, 28)
                    c.line_to(98, 9)
                else:
                    c.move_to(72, 10)
                    c.line_to(92, 28)
                    c.move_to(92, 10)
                    c.line_to(72, 28)
                c.set_source_rgb(*INK)
                c.set_line_width(8)
                c.stroke_preserve()
                c.set_source_rgb(*WHITE)
                c.set_line_width(4.5)
                c.stroke()
            png(pill("", GREEN if on else hexc("#8a93a6"), draw),
                "Menus/optionsMenu/%s%s.png" % (num, "on" if on else "off"))


# ---------------------------------------------------------------- pause menu

def pause_menu():
    surf, c = canvas(W, H)
    c.set_source_rgba(*INK, 0.55)
    c.paint()
    png(surf, "Menus/pauseMenu/transparencyLayer.png")
    for size, name in (((220, 56), "buttonsBackground"), ((220, 76), "buttonsBackgroundBig")):
        surf, c = canvas(*size)
        rrect(c, 2, 2, size[0] - 4, size[1] - 4, (size[1] - 4) * 0.32)
        c.set_source_rgba(0.05, 0.02, 0.12, 0.45)
        c.fill()
        png(surf, "Menus/pauseMenu/%s.png" % name)
    for i, lang in enumerate(LANGS):
        surf, c = canvas(260, 70)
        rrect(c, 4, 6, 252, 58, 22)
        fill_stroke(c, hexc("#fff7e0"), INK, 3)
        for sgn in (-1, 1):
            rrect(c, 130 + sgn * 100 - 6, 21, 5, 28, 2)
            rrect(c, 130 + sgn * 100 + 3, 21, 5, 28, 2)
            c.set_source_rgb(*hexc("#ff5c93"))
            c.fill()
        text(c, T["paused"][i], 130, 35, 36, font=FUN, color=hexc("#ff5c93"), maxw=170)
        png(surf, "Menus/pauseMenu/gamePausedTitle%s.png" % lang)
        for st in ("normal", "pressed"):
            sfx = "" if st == "normal" else "Pressed"
            surf, c = button(220, 56, GREEN, T["resume"][i], st, size=24, icon=icons.play_icon)
            png(surf, "Menus/pauseMenu/resume%s%s.png" % (lang, sfx))
            surf, c = button(220, 56, BLUE, T["main"][i], st, size=22, icon=icons.house)
            png(surf, "Menus/pauseMenu/main%s%s.png" % (lang, sfx))
        for st in ("normal", "pressed", "disabled"):
            sfx = {"normal": "", "pressed": "Pressed", "disabled": "Disabled"}[st]
            surf, c = canvas(220, 76)
            fx, fy, fw, fh = button_body(c, 2, 2, 216, 72, ORANGE, st)
            text(c, T["skip"][i], fx + fw / 2, fy + 19, 22,
                 color=label_colour(st), outline=label_ink(st), maxw=fw - 20)
            rrect(c, fx + 12, fy + fh - 28, fw - 24, 22, 11)
            c.set_source_rgba(*INK, 0.45)
            c.fill()
            png(surf, "Menus/pauseMenu/skipGame%s%s.png" % (lang, sfx))


# ---------------------------------------------------------------- shop

def shop():
    bg_shop()
    for i, lang in enumerate(LANGS):
        surf, c = canvas(240, 64)
        rrect(c, 4, 4, 232, 56, 24)
        fill_stroke(c, PINK, INK, 3)
        icons.cart(c, 36, 32, 38)
        text(c, T["shop"][i], 136, 32, 36, font=FUN, color=WHITE, maxw=150)
        png(surf, "Menus/shopMenu/shopTitle%s.png" % lang)
        for pack, n, col in (("1", 3, BLUE), ("2", 6, PURPLE)):
            for st in ("normal", "pressed"):
                surf, c = canvas(280, 84)
                fx, fy, fw, fh = button_body(c, 2, 2, 276, 80, col, st)
                icons.coin_pile(c, fx + 36, fy + fh / 2 + 2, 40, n)
                text(c, T["pack" + pack][i], fx + 120, fy + fh / 2, 22, maxw=120)
                # dark pill for the price text that the shop writes at (+100, -7)
                rrect(c, fx + fw / 2 + 100 - 40, fy + fh / 2 + 7 - 14, 80, 28, 14)
                c.set_source_rgba(*INK, 0.55)
                c.fill()
                png(surf, "Menus/shopMenu/button%s%s%s.png" % (pack, lang, "" if st == "normal" else "Pressed"))


# ---------------------------------------------------------------- overlay bits

def pause_button():
    surf, c = canvas(28, 28)
    circle(c, 14, 14, 12.5)
    fill_stroke(c, WHITE, INK, 2.2)
    circle(c, 14, 14, 9.5)
    c.set_source_rgb(*hexc("#ff5c93"))
    c.fill()
    for dx in (-3.4, 3.4):
        rrect(c, 14 + dx - 1.8, 8.5, 3.6, 11, 1.5)
        c.set_source_rgb(*WHITE)
        c.fill()
    png(surf, "buttonPause.png")


def hearts(g):
    surf, c = canvas(22, 20)
    heart_path(c, 2, 2.5, 18, 16)
    c.set_source_rgb(*INK)
    c.set_line_width(3.6)
    c.stroke_preserve()
    c.set_source_rgb(*WHITE)
    c.set_line_width(1.6)
    c.stroke_preserve()
    col = hexc(g["heart"])
    c.set_source(vgrad(2, 18, [(0, shade(col, 1.25)), (1, shade(col, 0.85))]))
    c.fill()
    ellipse(c, 7.5, 7.5, 2.4, 1.5, -0.6)
    c.set_source_rgba(1, 1, 1, 0.85)
    c.fill()
    for k in (1, 2, 3):
        png(surf, "%s/heart_%d.png" % (g["dir"], k))


def presentation(g):
    for lang in LANGS:
        surf, c = canvas(W, H)
        draw_card(c, g, lang)
        save_jpg(surf, out("%s/presentation%s.jpg" % (g["dir"], lang)))


def draw_card(c, g, lang):
    """A minigame's presentation card in `lang`, on a context of 320 x 480 points."""
    top, bottom = hexc(g["top"]), hexc(g["bottom"])
    c.set_source(vgrad(50, H, [(0, top), (1, bottom)]))
    c.paint()
    # soft rays behind the illustration
    c.save()
    big = 500
    for k in range(16):
        a = k * math.pi / 8
        c.move_to(160, 260)
        c.line_to(160 + big * math.cos(a), 260 + big * math.sin(a))
        c.line_to(160 + big * math.cos(a + math.pi / 16), 260 + big * math.sin(a + math.pi / 16))
        c.close_path()
    c.set_source_rgba(1, 1, 1, 0.13)
    c.fill()
    c.restore()
    if g["id"] == 5:
        rnd = random.Random(55)
        for _ in range(70):
            circle(c, rnd.uniform(0, W), rnd.uniform(55, H), rnd.uniform(0.6, 1.8))
            c.set_source_rgba(1, 1, 1, rnd.uniform(0.5, 1))
            c.fill()
    # the calm band under the overlay
    band = hexc(g["band"])
    overlay_band(c, W, band, INK)
    # illustration on a light disc
    circle(c, 160, 258, 118)
    c.set_source_rgba(1, 1, 1, 0.3)
    c.fill()
    cards.ILLUSTRATIONS[g["id"]](c, 160, 258, 215)
    # name
    name = g["en"] if lang == "En" else g["es"]
    rrect(c, 26, 70, 268, 62, 24)
    fill_stroke(c, hexc(g["accent"]), INK, 3)
    text(c, name, 160, 101, 40, color=WHITE, owidth=6, maxw=240)
    # instruction
    instr = g["ien"] if lang == "En" else g["ies"]
    rrect(c, 20, 392, 280, 60, 22)
    fill_stroke(c, WHITE, INK, 3)
    text(c, instr, 160, 422, 26, color=INK, outline=None, shadow=False, maxw=256)


# ---------------------------------------------------------------- minigame 1

def flies_game():
    surf, c = canvas(W, H)
    # a picnic table seen from above: light planks, calm band on top
    c.set_source_rgb(*hexc("#fbe9c8"))
    c.paint()
    for k in range(7):
        x = k * 48 - 8
        rrect(c, x + 2, 53, 44, H, 6)
        c.set_source_rgb(*(hexc("#f7ddb0") if k % 2 else hexc("#f9e3bd")))
        c.fill()
        c.set_source_rgba(*hexc("#d9b27a"), 0.6)
        c.set_line_width(1.2)
        rnd = random.Random(k)
        for _ in range(3):
            y = rnd.uniform(80, H - 20)
            c.move_to(x + 10, y)
            c.curve_to(x + 18, y - 6, x + 28, y + 6, x + 36, y)
            c.stroke()
    # a checked napkin and a plate at the sides, away from the middle
    c.save()
    c.translate(40, 420)
    c.rotate(0.3)
    for r in range(4):
        for k in range(4):
            c.rectangle(-40 + k * 20, -40 + r * 20, 20, 20)
            c.set_source_rgba(*(hexc("#ff7a8a") if (r + k) % 2 else hexc("#ffffff")), 0.85)
            c.fill()
    c.restore()
    ellipse(c, 270, 140, 44, 44)
    fill_stroke(c, WHITE, hexc("#c9b08a"), 2.5)
    ellipse(c, 270, 140, 30, 30)
    c.set_source_rgb(*hexc("#f4efe6"))
    c.fill()
    for (x, y) in ((262, 134), (276, 146), (270, 128)):
        circle(c, x, y, 3)
        c.set_source_rgb(*hexc("#e8a44a"))
        c.fill()
    # the band under the overlay: pale lavender, purple text reads on it
    overlay_band(c, W, hexc("#f4ecfa"), hexc("#c9a8d8"))
    png(surf, "1FliesGame/background.png")
    for frame in range(3):
        surf, c = canvas(22, 24)
        icons.fly(c, 11, 12.6, 24, frame)
        png(surf, "1FliesGame/fly%d.png" % (frame + 1))
    surf, c = canvas(28, 28)
    icons.splat(c, 14, 14, 12)
    png(surf, "1FliesGame/fly_blood.png")


def minigame_pictures():
    """Each further minigame draws its own pictures in tools/minigames/<name>.py,
    a module with draw(png), where png(surface, relative_path) saves a picture."""
    import importlib
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "minigames")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".py") and not name.startswith("_"):
            importlib.import_module("minigames." + name[:-3]).draw(png)


def main():
    if not os.path.isdir(os.path.join(OUT, "Fonts")):
        sys.exit("gen_pictures: %s/Fonts is missing; run tools/copy-fonts first" % OUT)
    main_menu()
    other_menus()
    collection()
    game_over()
    high_scores()
    options()
    pause_menu()
    shop()
    pause_button()
    for g in cards.GAMES:
        hearts(g)
        presentation(g)
    thumbnails.draw(out, cards.GAMES, LANGS, draw_card, draw_question_mark)
    flies_game()
    minigame_pictures()


if __name__ == "__main__":
    main()
