"""Minigame 11, find the face: a park with a hedge behind a lawn, the panel
behind "Find:" and the sample, and the twenty faces of the crowd.

A face is 36 x 40 points: the crowd's columns stand 37 apart and its rows 40,
so neighbours in a row touch, and the jitter of up to 10 points makes them
overlap as a crowd does. The game draws a face by its bottom left corner, so
the 8 columns fill x 0 to 314 and the 7 rows y 10 to 309; the panel is
centred at y 380 on the dark hedge, so the white caption reads through its
half transparency. Each face differs from every other in at least two
things a player sees at a glance (hair, hat, glasses, beard, shirt colour).
The top 50 points are a calm pale lime: the overlay writes dark green.
"""
import math
import random

from art import (INK, WHITE, hexc, shade, canvas, save_jpg, rrect, circle, ellipse, fill_stroke, vgrad, vignette,
                 overlay_band)

W, H = 320, 480
BAND = hexc("#eef8dc")
FACE_W, FACE_H = 36, 40
PANEL_W, PANEL_H = 200, 60
HEDGE_TOP, HEDGE_BOTTOM = 53, 165   # picture y (down) of the hedge behind the panel

SKINS = [hexc(h) for h in ("#ffd9b8", "#f1bf94", "#d49a6a", "#a8704a", "#7a4a2e")]
HAIRS = {"black": hexc("#2b2220"), "brown": hexc("#7a4a22"), "blond": hexc("#f2c94c"),
         "red": hexc("#d8582b"), "grey": hexc("#c9c9d1"), "blue": hexc("#4aa3ff"), "pink": hexc("#ff7fbf")}

# One row a face: skin, hair colour, hair style, headwear (kind, colour), eyes, beard, mouth, shirt.
FACES = [
    (0, "brown", "short", None, "dots", None, "smile", "#3a8dff"),
    (2, "black", "afro", None, "dots", None, "grin", "#ffc400"),
    (1, "blond", "pigtails", None, "dots", None, "smile", "#ff5c93"),
    (3, "black", "short", ("cap", "#3fc25a"), "dots", None, "smile", "#ffffff"),
    (0, "red", "curly", None, "round", None, "open", "#3fc25a"),
    (4, "black", "bald", None, "dots", "beard", "smile", "#ff9f1a"),
    (1, "grey", "side", None, "round", "moustache", "flat", "#8a6bd1"),
    (2, "brown", "long", ("bow", "#ff4f5e"), "dots", None, "smile", "#1fb5a8"),
    (0, "black", "spiky", None, "shades", None, "grin", "#ff4f5e"),
    (3, "black", "bun", None, "dots", None, "open", "#ffd23f"),
    (1, "brown", "short", ("beanie", "#3a8dff"), "dots", None, "flat", "#ff9f1a"),
    (4, "black", "long", None, "round", None, "smile", "#ff7fbf"),
    (2, "blond", "spiky", ("band", "#ff9f1a"), "dots", None, "open", "#3a8dff"),
    (0, "blue", "mohawk", None, "dots", None, "grin", "#2b2220"),
    (1, "black", "short", ("tophat", "#2b2220"), "dots", "moustache", "smile", "#d8453a"),
    (3, "grey", "bald", None, "round", "beard", "smile", "#4f9e35"),
    (0, "pink", "bob", None, "shades", None, "smile", "#ffffff"),
    (2, "red", "short", ("cap", "#ffc400"), "dots", "beard", "flat", "#3a8dff"),
    (4, "brown", "pigtails", ("flower", "#ffd23f"), "dots", None, "open", "#3fc25a"),
    (1, "blond", "side", ("crown", "#ffc400"), "dots", None, "grin", "#9b5cff"),
]

HX, HY, HR = 18, 19, 11.5   # the head's centre and radius, picture points
LW = 1.5


def _jpg(png, surf, rel):
    # the generator's png(surface, rel) knows where the tree goes; a JPEG goes beside it
    save_jpg(surf, png.__globals__["out"](rel))


# ---------------------------------------------------------------- background

def _leaf_blob(c, x, y, r, col):
    circle(c, x, y, r)
    c.set_source_rgb(*col)
    c.fill()


def background(png):
    surf, c = canvas(W, H)
    # the lawn where the crowd stands, mown in wide stripes
    c.rectangle(0, 0, W, H)
    c.set_source(vgrad(HEDGE_BOTTOM, H, [(0, hexc("#b9e07a")), (1, hexc("#8fcc55"))]))
    c.fill()
    for k in range(0, W, 40):
        c.rectangle(k, HEDGE_BOTTOM, 20, H - HEDGE_BOTTOM)
        c.set_source_rgba(1, 1, 1, 0.10)
        c.fill()
    # a few tufts and daisies, faint, so the faces stay the loudest thing
    rnd = random.Random(1111)
    for _ in range(40):
        x, y = rnd.uniform(6, W - 6), rnd.uniform(HEDGE_BOTTOM + 14, H - 6)
        if rnd.random() < 0.5:
            c.set_source_rgba(*shade(hexc("#8fcc55"), 0.75), 0.7)
            c.set_line_width(1.5)
            for dx in (-2.5, 0, 2.5):
                c.move_to(x, y)
                c.line_to(x + dx, y - 5)
                c.stroke()
        else:
            for a in range(5):
                ang = a * 2 * math.pi / 5
                circle(c, x + 2.2 * math.cos(ang), y + 2.2 * math.sin(ang), 1.6)
                c.set_source_rgba(1, 1, 1, 0.8)
                c.fill()
            circle(c, x, y, 1.3)
            c.set_source_rgb(*hexc("#ffc400"))
            c.fill()
    # the hedge behind the panel: dark, leafy, with a rounded top
    hedge = hexc("#2f6b1f")
    c.rectangle(0, HEDGE_TOP, W, HEDGE_BOTTOM - HEDGE_TOP)
    c.set_source(vgrad(HEDGE_TOP, HEDGE_BOTTOM, [(0, shade(hedge, 0.8)), (1, hedge)]))
    c.fill()
    for row, (y, r, f) in enumerate(((HEDGE_TOP + 14, 13, 0.9), (HEDGE_TOP + 50, 15, 1.0),
                                     (HEDGE_TOP + 86, 14, 1.08))):
        for k in range(12):
            x = k * 29 + (row % 2) * 14 + rnd.uniform(-3, 3)
            _leaf_blob(c, x, y + rnd.uniform(-4, 4), r, shade(hedge, f))
            _leaf_blob(c, x - r * 0.3, y - r * 0.35, r * 0.45, shade(hedge, f * 1.12))
    # the hedge's foot: a soft shadow on the lawn and an ink edge
    c.rectangle(0, HEDGE_BOTTOM, W, 6)
    c.set_source(vgrad(HEDGE_BOTTOM, HEDGE_BOTTOM + 6, [(0, (*INK, 0.35)), (1, (*INK, 0.0))]))
    c.fill()
    c.rectangle(0, HEDGE_BOTTOM - 1, W, 2)
    c.set_source_rgb(*shade(hedge, 0.6))
    c.fill()
    vignette(c, W, H, 0.18)
    # the band under the overlay
    overlay_band(c, W, BAND, hexc("#9fd36a"))
    _jpg(png, surf, "11WhereIsWallyGame/background.jpg")


def panel(png):
    """The plate behind "Find:" and the sample; the game shows it half transparent."""
    surf, c = canvas(PANEL_W, PANEL_H)
    rrect(c, 2, 2, PANEL_W - 4, PANEL_H - 4, 16)
    fill_stroke(c, hexc("#12300a"), hexc("#eef8dc"), 2.5)
    rrect(c, 8, 8, PANEL_W - 16, PANEL_H - 16, 11)
    c.set_source_rgba(*hexc("#9fd36a"), 0.9)
    c.set_line_width(1.5)
    c.set_dash([4, 3])
    c.stroke()
    png(surf, "11WhereIsWallyGame/back.png")


# ---------------------------------------------------------------- faces

def _hair_back(c, style, col):
    """Hair that lies behind the head."""
    if style == "long":
        rrect(c, HX - HR - 2, HY - HR + 1, 2 * HR + 4, HR + 13, 7)
        fill_stroke(c, col, INK, LW)
    elif style == "pigtails":
        for sgn in (-1, 1):
            ellipse(c, HX + sgn * (HR + 2.5), HY + 2, 3.8, 5.5, sgn * 0.4)
            fill_stroke(c, col, INK, LW)
    elif style == "afro":
        circle(c, HX, HY - 2.5, HR + 4)
        fill_stroke(c, col, INK, LW)
    elif style == "bun":
        circle(c, HX, HY - HR - 2.5, 4.5)
        fill_stroke(c, col, INK, LW)
    elif style == "curly":
        for k in range(7):
            a = math.pi * (0.95 + k * 1.1 / 6)
            circle(c, HX + (HR + 0.5) * math.cos(a), HY - 1 + (HR + 0.5) * math.sin(a), 4)
            fill_stroke(c, col, INK, LW)
    elif style == "bob":
        rrect(c, HX - HR - 2.5, HY - HR - 1, 2 * HR + 5, HR + 9, 8)
        fill_stroke(c, col, INK, LW)


def _hair_front(c, style, col):
    """Hair over the top of the head."""
    c.save()
    circle(c, HX, HY, HR)
    c.clip()
    if style in ("short", "long", "pigtails", "bun", "afro", "curly", "bob"):
        c.new_sub_path()
        c.arc(HX, HY + 1, HR + 0.5, math.pi, 2 * math.pi)
        low = HY - 1 if style != "bob" else HY + 1
        c.line_to(HX + HR, low)
        c.curve_to(HX + 4, HY - 6, HX - 4, HY - 4, HX - HR, low)
        c.close_path()
        c.set_source_rgb(*col)
        c.fill()
    elif style == "side":
        c.new_sub_path()
        c.arc(HX, HY + 1, HR + 0.5, math.pi, 2 * math.pi)
        c.line_to(HX + HR, HY - 2)
        c.curve_to(HX + 2, HY - 9, HX - 6, HY - 2, HX - HR, HY + 2)
        c.close_path()
        c.set_source_rgb(*col)
        c.fill()
    c.restore()
    if style == "spiky":
        c.new_sub_path()
        c.move_to(HX - HR, HY - 2)
        for k in range(6):
            x0 = HX - HR + k * (2 * HR / 6)
            c.line_to(x0 + HR / 6, HY - HR - 4 - (k % 2) * 1.5)
            c.line_to(x0 + 2 * HR / 6, HY - HR + 2.5 + (1 if 0 < k < 5 else 6))
        c.close_path()
        fill_stroke(c, col, INK, LW)
    elif style == "mohawk":
        c.new_sub_path()
        c.move_to(HX - 4, HY - HR + 3)
        for k in range(3):
            c.line_to(HX - 4 + k * 3 + 0.5, HY - HR - 7 + (k % 2) * 1.5)
            c.line_to(HX - 4 + k * 3 + 3, HY - HR - 1)
        c.line_to(HX + 5, HY - HR - 6)
        c.line_to(HX + 4, HY - HR + 3)
        c.close_path()
        fill_stroke(c, col, INK, 1.2)
    elif style == "bald":
        ellipse(c, HX - 4, HY - 7, 3, 1.6, -0.4)
        c.set_source_rgba(1, 1, 1, 0.45)
        c.fill()


def _headwear(c, kind, col):
    if kind == "cap":
        c.new_sub_path()
        c.arc(HX, HY - 2, HR + 0.5, math.pi, 2 * math.pi)
        c.close_path()
        fill_stroke(c, col, INK, LW)
        ellipse(c, HX + 7, HY - 2, 8, 2.2)
        fill_stroke(c, shade(col, 0.8), INK, LW)
        circle(c, HX, HY - HR - 2, 1.5)
        fill_stroke(c, shade(col, 0.8), INK, 1)
    elif kind == "beanie":
        c.new_sub_path()
        c.arc(HX, HY - 3, HR + 0.5, math.pi, 2 * math.pi)
        c.close_path()
        fill_stroke(c, col, INK, LW)
        rrect(c, HX - HR - 1.5, HY - 5, 2 * HR + 3, 4.5, 2)
        fill_stroke(c, shade(col, 0.75), INK, LW)
        circle(c, HX, HY - HR - 4.5, 3)
        fill_stroke(c, shade(col, 1.5), INK, LW)
    elif kind == "bow":
        for sgn in (-1, 1):
            c.new_sub_path()
            c.move_to(HX + 6, HY - HR + 1)
            c.line_to(HX + 6 + sgn * 5.5, HY - HR - 3)
            c.line_to(HX + 6 + sgn * 5.5, HY - HR + 5)
            c.close_path()
            fill_stroke(c, col, INK, LW)
        circle(c, HX + 6, HY - HR + 1, 1.8)
        fill_stroke(c, shade(col, 0.8), INK, 1)
    elif kind == "band":
        c.save()
        circle(c, HX, HY, HR + 1)
        c.clip()
        c.rectangle(HX - HR - 2, HY - 8, 2 * HR + 4, 3.5)
        c.set_source_rgb(*col)
        c.fill()
        c.restore()
    elif kind == "tophat":
        rrect(c, HX - 7, HY - HR - 10, 14, 12, 1.5)
        fill_stroke(c, col, INK, LW)
        c.rectangle(HX - 7, HY - HR - 1.5, 14, 2.5)
        c.set_source_rgb(*hexc("#d8453a"))
        c.fill()
        rrect(c, HX - 11, HY - HR + 1, 22, 2.5, 1.2)
        fill_stroke(c, col, INK, LW)
    elif kind == "flower":
        fx, fy = HX + 7, HY - HR + 2
        for a in range(5):
            ang = a * 2 * math.pi / 5
            circle(c, fx + 2.6 * math.cos(ang), fy + 2.6 * math.sin(ang), 2)
            fill_stroke(c, col, INK, 1)
        circle(c, fx, fy, 1.6)
        fill_stroke(c, hexc("#ff7a1a"), INK, 1)
    elif kind == "crown":
        c.new_sub_path()
        base = HY - HR + 3
        c.move_to(HX - 7, base)
        c.line_to(HX - 7, base - 7)
        c.line_to(HX - 3.5, base - 3.5)
        c.line_to(HX, base - 8.5)
        c.line_to(HX + 3.5, base - 3.5)
        c.line_to(HX + 7, base - 7)
        c.line_to(HX + 7, base)
        c.close_path()
        fill_stroke(c, col, INK, LW)
        circle(c, HX, base - 2.5, 1.2)
        c.set_source_rgb(*hexc("#ff4f5e"))
        c.fill()


def _eyes(c, kind):
    ey = HY + 1
    if kind == "shades":
        for sgn in (-1, 1):
            rrect(c, HX + sgn * 4.5 - 3.6, ey - 2.4, 7.2, 4.8, 1.8)
            fill_stroke(c, hexc("#2b2220"), INK, 1)
        c.move_to(HX - 1, ey - 1)
        c.line_to(HX + 1, ey - 1)
        c.set_source_rgb(*INK)
        c.set_line_width(1.2)
        c.stroke()
        ellipse(c, HX - 5.5, ey - 1, 1.2, 0.7, -0.4)
        c.set_source_rgba(1, 1, 1, 0.7)
        c.fill()
        return
    for sgn in (-1, 1):
        circle(c, HX + sgn * 4.2, ey, 1.5)
        c.set_source_rgb(*INK)
        c.fill()
        circle(c, HX + sgn * 4.2 + 0.5, ey - 0.5, 0.5)
        c.set_source_rgb(*WHITE)
        c.fill()
    if kind == "round":
        c.set_source_rgb(*INK)
        c.set_line_width(1.1)
        for sgn in (-1, 1):
            circle(c, HX + sgn * 4.2, ey, 3.2)
            c.stroke()
        c.move_to(HX - 1, ey)
        c.line_to(HX + 1, ey)
        c.stroke()


def _mouth(c, kind, beard, skin):
    my = HY + 6
    if beard == "beard":
        c.new_sub_path()
        c.move_to(HX - HR + 0.5, HY + 1)
        c.curve_to(HX - HR + 1, HY + HR + 4, HX + HR - 1, HY + HR + 4, HX + HR - 0.5, HY + 1)
        c.curve_to(HX + 5, HY + 5, HX - 5, HY + 5, HX - HR + 0.5, HY + 1)
        c.close_path()
        c.set_source_rgb(*beard_colour)
        c.fill()
    c.set_source_rgb(*INK)
    c.set_line_width(1.2)
    if kind == "smile":
        c.new_sub_path()
        c.arc(HX, my - 2, 3.5, 0.45, math.pi - 0.45)
        c.stroke()
    elif kind == "grin":
        c.new_sub_path()
        c.move_to(HX - 4, my - 0.5)
        c.curve_to(HX - 3, my + 3.5, HX + 3, my + 3.5, HX + 4, my - 0.5)
        c.close_path()
        fill_stroke(c, WHITE, INK, 1.1)
    elif kind == "open":
        ellipse(c, HX, my + 0.3, 2, 2.4)
        fill_stroke(c, hexc("#8c1f2a"), INK, 1.1)
    else:
        c.move_to(HX - 2.8, my)
        c.line_to(HX + 2.8, my)
        c.stroke()
    if beard == "moustache":
        for sgn in (-1, 1):
            ellipse(c, HX + sgn * 2.6, my - 2.2, 2.8, 1.3, sgn * -0.25)
            fill_stroke(c, beard_colour, INK, 0.8)


beard_colour = HAIRS["black"]


def face(png, n, spec):
    global beard_colour
    skin_i, hair_name, style, wear, eyes, beard, mouth, shirt = spec
    skin = SKINS[skin_i]
    hair = HAIRS[hair_name]
    beard_colour = shade(hair, 0.9)
    surf, c = canvas(FACE_W, FACE_H)
    # shoulders in the shirt colour; the bottom edge of the picture cuts them
    col = hexc(shirt)
    c.new_sub_path()
    c.move_to(3, FACE_H + 2)
    c.curve_to(3, 31, 8, 28.5, 18, 28.5)
    c.curve_to(28, 28.5, 33, 31, 33, FACE_H + 2)
    c.close_path()
    c.set_source(vgrad(28, FACE_H, [(0, shade(col, 1.15)), (1, shade(col, 0.9))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(LW)
    c.stroke()
    c.new_sub_path()
    c.arc(HX, 28.8, 3.2, 0, math.pi)
    c.set_source_rgb(*skin)
    c.fill()
    _hair_back(c, style, hair)
    # ears and head
    for sgn in (-1, 1):
        circle(c, HX + sgn * HR, HY + 1.5, 2.6)
        fill_stroke(c, shade(skin, 0.95), INK, LW)
    circle(c, HX, HY, HR)
    fill_stroke(c, skin, None)
    _hair_front(c, style, hair)
    circle(c, HX, HY, HR)
    c.set_source_rgb(*INK)
    c.set_line_width(LW)
    c.stroke()
    # cheeks
    for sgn in (-1, 1):
        circle(c, HX + sgn * 7, HY + 4.5, 1.8)
        c.set_source_rgba(*hexc("#ff6f6f"), 0.3)
        c.fill()
    _eyes(c, eyes)
    _mouth(c, mouth, beard, skin)
    if wear:
        _headwear(c, wear[0], hexc(wear[1]))
    png(surf, "11WhereIsWallyGame/%d.png" % n)


def draw(png):
    background(png)
    panel(png)
    for n, spec in enumerate(FACES, start=1):
        face(png, n, spec)
