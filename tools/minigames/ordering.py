"""Minigame 10, ordering: a violet play table and the number tiles 1 to 15.

The tiles are square, 64 x 64 points, so a tile turned by 90 degrees keeps the
same bounding box (the hit box), and the nearest slots, 80 points apart, leave
16 points of table between two tiles. Each tile has a darker lip along its
bottom edge and 6 and 9 are underlined, so a turned tile still reads the right
way up. The top 50 points are a calm deep purple: the overlay writes white.
"""
import math
import random

from art import (INK, WHITE, hexc, shade, canvas, save_jpg, rrect, circle, fill_stroke, vgrad, star,
                 sunburst, vignette, text, overlay_band)

W, H = 320, 480
BAND = hexc("#5a2386")
TILE = 64
LIP = 5
# one hue per number, neighbours apart, none close to the violet table
HUES = ["#ff4f5e", "#ff9f1a", "#ffc400", "#3fc25a", "#1fb5a8", "#3a8dff", "#7ad9ff", "#ff5c93"]


def _jpg(png, surf, rel):
    # the generator's png(surface, rel) knows where the tree goes; a JPEG goes beside it
    save_jpg(surf, png.__globals__["out"](rel))


def background(png):
    surf, c = canvas(W, H)
    sunburst(c, W / 2, 270, W, H, hexc("#8c4cc2"), hexc("#9656cb"), rays=20, rot=0.1)
    # a few confetti stars and dots, kept small so the tiles stay the loudest thing
    rnd = random.Random(1010)
    cols = ["#ffd23f", "#ff6fae", "#ffffff", "#7fd3ff"]
    for k in range(26):
        x, y = rnd.uniform(8, W - 8), rnd.uniform(70, H - 8)
        col = hexc(cols[k % len(cols)])
        if k % 3 == 0:
            star(c, x, y, 5, 2.2, rot=rnd.uniform(0, math.pi))
        else:
            circle(c, x, y, rnd.uniform(1.8, 3))
        c.set_source_rgba(*col, 0.75)
        c.fill()
    vignette(c, W, H, 0.18)
    # the band under the overlay
    overlay_band(c, W, vgrad(0, 50, [(0, BAND), (1, shade(BAND, 0.94))]), hexc("#ffd23f"), 0.35)
    _jpg(png, surf, "10OrderingGame/background.jpg")


def tile(png, n):
    surf, c = canvas(TILE, TILE)
    col = hexc(HUES[n % len(HUES)])
    x = y = 2
    w = h = TILE - 4
    r = 12
    # the lip marks the bottom edge
    rrect(c, x, y + LIP, w, h - LIP, r)
    fill_stroke(c, shade(col, 0.6), INK, 2.0)
    rrect(c, x, y, w, h - LIP, r)
    c.set_source(vgrad(y, y + h - LIP, [(0, shade(col, 1.22)), (1, col)]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2.0)
    c.stroke()
    rrect(c, x + 5, y + 4, w - 10, (h - LIP) * 0.4, r * 0.7)
    c.set_source_rgba(1, 1, 1, 0.3)
    c.fill()
    cx, cy = TILE / 2, y + (h - LIP) / 2
    label = str(n)
    text(c, label, cx, cy - 1, 34, color=WHITE, outline=INK, owidth=4.5, maxw=w - 12)
    if n in (6, 9):
        rrect(c, cx - 9, cy + 16, 18, 4, 2)
        fill_stroke(c, WHITE, INK, 1.5)
    png(surf, "10OrderingGame/%d.png" % n)


def draw(png):
    background(png)
    for n in range(1, 16):
        tile(png, n)
