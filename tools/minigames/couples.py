"""Minigame 8, the memory game: a green card table, the card back and the
three pictures of the couples.

The cards lie at x = 100 and 220, y = 87, 205 and 320 of the screen; a card
is 96 x 104 points, so neighbours keep a 14-point gap and the top row stays
clear of the overlay's band. A card turns by a half turn that leaves it
mirrored, so every card face is drawn symmetric about its upright axis.
"""
import math
import random

from art import (INK, WHITE, hexc, shade, canvas, save_jpg, rrect, circle, fill_stroke, vgrad, star, heart_path,
                 overlay_band)

W, H = 320, 480
CARD_W, CARD_H = 96, 104
SLOTS = [(x, H - y) for x in (100, 220) for y in (87, 205, 320)]  # picture coordinates, y down
BAND = hexc("#e4f7dc")     # the overlay's dark green text reads on it
FELT = hexc("#3f9f4c")
FELT_DARK = hexc("#2f8a3e")


def _jpg(png, surf, rel):
    # the generator's png(surface, rel) knows where the tree goes; a JPEG goes beside it
    save_jpg(surf, png.__globals__["out"](rel))


def _suit(c, kind, x, y, s):
    """A small playing-card suit sign centred on (x, y), s points tall."""
    if kind == "heart":
        heart_path(c, x - s / 2, y - s / 2, s, s)
    elif kind == "diamond":
        c.move_to(x, y - s / 2)
        c.line_to(x + s * 0.36, y)
        c.line_to(x, y + s / 2)
        c.line_to(x - s * 0.36, y)
        c.close_path()
    elif kind == "club":
        for dx, dy in ((0, -0.2), (-0.22, 0.06), (0.22, 0.06)):
            circle(c, x + dx * s, y + dy * s, s * 0.22)
        c.move_to(x - s * 0.08, y + s * 0.05)
        c.line_to(x - s * 0.16, y + s * 0.5)
        c.line_to(x + s * 0.16, y + s * 0.5)
        c.line_to(x + s * 0.08, y + s * 0.05)
        c.close_path()
    else:  # spade
        c.save()  # a heart upside down (the path keeps the flip after restore)
        c.translate(x, y - s * 0.05)
        c.scale(1, -1)
        heart_path(c, -s / 2, -s * 0.4, s, s * 0.8)
        c.restore()
        c.move_to(x - s * 0.08, y + s * 0.1)
        c.line_to(x - s * 0.18, y + s * 0.5)
        c.line_to(x + s * 0.18, y + s * 0.5)
        c.line_to(x + s * 0.08, y + s * 0.1)
        c.close_path()


def background(png):
    surf, c = canvas(W, H)
    # green felt with a soft light in the middle of the table
    c.rectangle(0, 0, W, H)
    c.set_source(vgrad(50, H, [(0, hexc("#4fb35c")), (1, FELT_DARK)]))
    c.fill()
    c.set_source_rgba(1, 1, 1, 0.06)
    for i in range(16):
        a0 = i * 2 * math.pi / 16
        c.move_to(160, 280)
        c.line_to(160 + 600 * math.cos(a0), 280 + 600 * math.sin(a0))
        c.line_to(160 + 600 * math.cos(a0 + math.pi / 16), 280 + 600 * math.sin(a0 + math.pi / 16))
        c.close_path()
        c.fill()
    # a wooden rim round the table
    rrect(c, 6, 58, W - 12, H - 64, 22)
    c.set_source_rgba(*hexc("#1f6b2c"), 0.55)
    c.set_line_width(3)
    c.stroke()
    rrect(c, 12, 64, W - 24, H - 76, 18)
    c.set_source_rgba(*hexc("#d8f2c8"), 0.35)
    c.set_line_width(1.5)
    c.set_dash([6, 5])
    c.stroke()
    c.set_dash([])
    # where the cards lie: darker rounded places, a little larger than a card
    for (x, y) in SLOTS:
        rrect(c, x - CARD_W / 2 - 3, y - CARD_H / 2 - 1, CARD_W + 6, CARD_H + 6, 11)
        c.set_source_rgba(*hexc("#1d5c28"), 0.45)
        c.fill()
    # a few suit signs scattered on the felt beside and between the columns
    rnd = random.Random(808)
    kinds = ("heart", "diamond", "club", "spade")
    for k, (x, y) in enumerate(((28, 118), (292, 160), (30, 250), (292, 300), (160, 98),
                                (160, 218), (160, 336), (28, 392), (292, 420), (160, 452))):
        s = rnd.uniform(11, 15)
        c.save()
        c.translate(x, y)
        c.rotate(rnd.uniform(-0.4, 0.4))
        _suit(c, kinds[k % 4], 0, 0, s)
        c.set_source_rgba(*hexc("#d8f2c8"), 0.35)
        c.fill()
        c.restore()
    # the band under the overlay: pale green, the dark green text reads on it
    overlay_band(c, W, BAND, hexc("#7cc46e"), 0.25)
    _jpg(png, surf, "8CouplesGame/background.jpg")


def _card(c, face, frame):
    """The card body: white with an ink outline and a tinted inner panel."""
    rrect(c, 2, 2, CARD_W - 4, CARD_H - 4, 10)
    fill_stroke(c, WHITE, INK, 2.5)
    rrect(c, 8, 8, CARD_W - 16, CARD_H - 16, 6)
    c.set_source(vgrad(8, CARD_H - 8, [(0, shade(face, 1.25)), (1, face)]))
    c.fill_preserve()
    c.set_source_rgb(*frame)
    c.set_line_width(2)
    c.stroke()


def _corner_pips(c, draw, col):
    # one at every corner, so the mirrored card looks the same
    for (x, y) in ((17, 18), (CARD_W - 17, 18), (17, CARD_H - 18), (CARD_W - 17, CARD_H - 18)):
        draw(x, y)
        fill_stroke(c, col, INK, 1.5)


def back(png):
    surf, c = canvas(CARD_W, CARD_H)
    rrect(c, 2, 2, CARD_W - 4, CARD_H - 4, 10)
    c.set_source(vgrad(2, CARD_H - 2, [(0, hexc("#5b9bf0")), (1, hexc("#3a7bd5"))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2.5)
    c.stroke()
    # a lattice of diamonds inside a white frame
    c.save()
    rrect(c, 9, 9, CARD_W - 18, CARD_H - 18, 6)
    c.clip()
    c.set_source_rgba(1, 1, 1, 0.18)
    step = 14
    for i in range(-1, CARD_W // step + 2):
        for j in range(-1, CARD_H // step + 2):
            x, y = i * step + (j % 2) * step / 2, j * step
            c.move_to(x, y - 5)
            c.line_to(x + 4, y)
            c.line_to(x, y + 5)
            c.line_to(x - 4, y)
            c.close_path()
            c.fill()
    c.restore()
    rrect(c, 9, 9, CARD_W - 18, CARD_H - 18, 6)
    c.set_source_rgb(*WHITE)
    c.set_line_width(2)
    c.stroke()
    # the emblem: a dark blue diamond on a white disc (no picture of a couple)
    circle(c, CARD_W / 2, CARD_H / 2, 22)
    fill_stroke(c, WHITE, INK, 2)
    _suit(c, "diamond", CARD_W / 2, CARD_H / 2, 30)
    fill_stroke(c, hexc("#2a5fb8"), INK, 2)
    # gloss on the upper half
    rrect(c, 6, 5, CARD_W - 12, CARD_H * 0.4, 8)
    c.set_source_rgba(1, 1, 1, 0.14)
    c.fill()
    png(surf, "8CouplesGame/back.png")


def couple_heart(png):
    surf, c = canvas(CARD_W, CARD_H)
    _card(c, hexc("#ffe0e6"), hexc("#f29aab"))
    red = hexc("#e8506a")
    _corner_pips(c, lambda x, y: heart_path(c, x - 6, y - 5.5, 12, 11), red)
    heart_path(c, CARD_W / 2 - 30, CARD_H / 2 - 26, 60, 54)
    fill_stroke(c, red, INK, 2.5)
    c.save()
    heart_path(c, CARD_W / 2 - 30, CARD_H / 2 - 26, 60, 54)
    c.clip()
    for dx in (-13, 13):
        circle(c, CARD_W / 2 + dx, CARD_H / 2 - 13, 7)
        c.set_source_rgba(1, 1, 1, 0.35)
        c.fill()
    c.restore()
    png(surf, "8CouplesGame/couple1.png")


def couple_star(png):
    surf, c = canvas(CARD_W, CARD_H)
    _card(c, hexc("#fff3c4"), hexc("#f0c94a"))
    gold = hexc("#ffc21a")
    _corner_pips(c, lambda x, y: star(c, x, y + 0.5, 7, 3), gold)
    cx, cy = CARD_W / 2, CARD_H / 2 + 3
    star(c, cx, cy, 36, 16)
    fill_stroke(c, gold, INK, 2.5)
    # a happy face, symmetric
    for dx in (-7, 7):
        c.save()
        c.translate(cx + dx, cy - 3)
        c.scale(2.4, 3.4)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        c.set_source_rgb(*INK)
        c.fill()
    c.arc(cx, cy + 3, 7, 0.15 * math.pi, 0.85 * math.pi)
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    for dx in (-13, 13):
        circle(c, cx + dx, cy + 4, 3)
        c.set_source_rgba(*hexc("#ff7a8a"), 0.7)
        c.fill()
    png(surf, "8CouplesGame/couple2.png")


def couple_flower(png):
    surf, c = canvas(CARD_W, CARD_H)
    _card(c, hexc("#dff1ff"), hexc("#8cc4f0"))
    petal = hexc("#9b5cff")
    _corner_pips(c, lambda x, y: circle(c, x, y, 5), hexc("#3a8dff"))
    cx, cy = CARD_W / 2, CARD_H / 2 - 6
    # the stem and two leaves, mirrored left and right
    c.move_to(cx, cy + 14)
    c.line_to(cx, CARD_H - 16)
    c.set_source_rgb(*INK)
    c.set_line_width(6)
    c.stroke()
    c.move_to(cx, cy + 14)
    c.line_to(cx, CARD_H - 16)
    c.set_source_rgb(*hexc("#3fc25a"))
    c.set_line_width(3)
    c.stroke()
    for side in (-1, 1):
        c.save()
        c.translate(cx, CARD_H - 26)
        c.scale(side, 1)
        c.move_to(0, 0)
        c.curve_to(8, -10, 20, -8, 22, -4)
        c.curve_to(18, 4, 8, 6, 0, 0)
        c.close_path()
        c.restore()
        fill_stroke(c, hexc("#3fc25a"), INK, 2)
    for k in range(6):
        a = -math.pi / 2 + k * math.pi / 3
        c.save()
        c.translate(cx + 15 * math.cos(a), cy + 15 * math.sin(a))
        c.rotate(a)
        c.scale(12, 9)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        fill_stroke(c, petal, INK, 2)
    circle(c, cx, cy, 10)
    fill_stroke(c, hexc("#ffd23f"), INK, 2)
    png(surf, "8CouplesGame/couple3.png")


def draw(png):
    background(png)
    back(png)
    couple_heart(png)
    couple_star(png)
    couple_flower(png)
