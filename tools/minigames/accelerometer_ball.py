"""Minigame 7, accelerometer ball: a teal tilting board in a wooden rim, a
goal hole with a yellow ring near the bottom left corner, a red marble and
wooden blocks for it to roll around.

Places follow the game's layout (design y up, picture y down): the ball's
centre is kept 25 points plus half its width from the left and right edges
and 35 points plus half its height from the top and bottom, so the rim is
drawn in those bands; the goal is the 10 x 10 square around (53, 67), which
the ball (26 points) can reach with room to spare. The blocks are sized so
that every layout leaves a gap of more than a ball's width to roll through.
The top 50 points are a calm deep teal: the overlay writes white.
"""
import math

import cairo

from art import INK, hexc, shade, canvas, save_jpg, rrect, circle, fill_stroke, vgrad

W, H = 320, 480
BAND = hexc("#1d4f5c")
TOP = hexc("#3fb7a8")
BOTTOM = hexc("#1e7f86")
ACCENT = hexc("#ffd23f")
WOOD = hexc("#c98a4b")
WOOD_DARK = hexc("#8a5a2b")
RED = hexc("#ff5d5d")
GOAL = (53, H - 67)       # picture coordinates of the hole's centre
BALL = 26
BLOCKS = {                # picture name: size in points
    "obstacle2": (150, 24),
    "obstacle3": (70, 24),
    "obstacle4": (110, 24),
    "obstacle5": (44, 44),
}


def _jpg(png, surf, rel):
    # the generator's png(surface, rel) knows where the tree goes; a JPEG goes beside it
    save_jpg(surf, png.__globals__["out"](rel))


def background(png):
    surf, c = canvas(W, H)
    # the wooden rim all round, the calm band on top of it
    c.rectangle(0, 0, W, H)
    c.set_source_rgb(*WOOD)
    c.fill()
    c.set_line_width(1.2)
    c.set_source_rgba(*WOOD_DARK, 0.45)
    for y in range(58, H, 11):
        c.move_to(0, y)
        c.curve_to(W * 0.3, y + 3, W * 0.6, y - 3, W, y + 1)
        c.stroke()
    c.rectangle(0, 0, W, 50)
    c.set_source_rgb(*BAND)
    c.fill()
    c.move_to(0, 50)
    c.line_to(W, 50)
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    # the board's felt, where the ball rolls (its edge is the rim the ball stops against)
    x0, y0, x1, y1 = 25, 50 + 6, W - 25, H - 35
    rrect(c, x0, y0, x1 - x0, y1 - y0, 10)
    c.set_source(vgrad(y0, y1, [(0, TOP), (1, BOTTOM)]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2.5)
    c.stroke()
    # a faint grid on the felt, to read the tilt by
    c.save()
    rrect(c, x0, y0, x1 - x0, y1 - y0, 10)
    c.clip()
    c.set_source_rgba(1, 1, 1, 0.08)
    c.set_line_width(1)
    for x in range(x0 + 20, x1, 30):
        c.move_to(x, y0)
        c.line_to(x, y1)
    for y in range(y0 + 20, y1, 30):
        c.move_to(x0, y)
        c.line_to(x1, y)
    c.stroke()
    c.restore()
    # the goal: a dark hole in a yellow ring, and a little flag beside it
    gx, gy = GOAL
    circle(c, gx, gy, 21)
    fill_stroke(c, ACCENT, INK, 2)
    circle(c, gx, gy, 15)
    fill_stroke(c, shade(BOTTOM, 0.35), INK, 2)
    circle(c, gx + 2, gy + 2, 10)
    c.set_source_rgba(0, 0, 0, 0.35)
    c.fill()
    c.move_to(gx + 20, gy - 6)
    c.line_to(gx + 20, gy - 44)
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    c.move_to(gx + 21, gy - 44)
    c.line_to(gx + 42, gy - 37)
    c.line_to(gx + 21, gy - 30)
    c.close_path()
    fill_stroke(c, RED, INK, 1.6)
    # where the ball sets off: a faint ring under its start
    circle(c, 160, H - 410, 17)
    c.set_source_rgba(1, 1, 1, 0.22)
    c.set_line_width(2)
    c.stroke()
    _jpg(png, surf, "7AccelerometerBallGame/background.jpg")


def ball(png):
    surf, c = canvas(BALL, BALL)
    r = BALL / 2
    circle(c, r, r, r - 1.2)
    g = cairo.RadialGradient(r * 0.7, r * 0.65, 1, r, r, r)
    g.add_color_stop_rgb(0, *shade(RED, 1.35))
    g.add_color_stop_rgb(0.6, *RED)
    g.add_color_stop_rgb(1, *shade(RED, 0.7))
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    circle(c, r * 0.68, r * 0.62, r * 0.22)
    c.set_source_rgba(1, 1, 1, 0.85)
    c.fill()
    png(surf, "7AccelerometerBallGame/ball.png")


def block(png, name, w, h):
    surf, c = canvas(w, h)
    rrect(c, 1.2, 1.2, w - 2.4, h - 2.4, 6)
    c.set_source(vgrad(0, h, [(0, shade(WOOD, 1.15)), (1, shade(WOOD, 0.85))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    # wood grain and a light top edge
    c.save()
    rrect(c, 1.2, 1.2, w - 2.4, h - 2.4, 6)
    c.clip()
    c.set_source_rgba(*WOOD_DARK, 0.55)
    c.set_line_width(1)
    for k in range(1, int(h // 7) + 1):
        y = k * h / (int(h // 7) + 1)
        c.move_to(4, y)
        c.curve_to(w * 0.35, y + 2, w * 0.65, y - 2, w - 4, y + 0.5)
        c.stroke()
    c.set_source_rgba(1, 1, 1, 0.35)
    c.set_line_width(2)
    c.move_to(6, 4)
    c.line_to(w - 6, 4)
    c.stroke()
    c.restore()
    # a nail at each end
    for x in (7, w - 7) if w > 30 else (w / 2,):
        circle(c, x, h / 2, 2)
        c.set_source_rgb(*shade(WOOD_DARK, 0.8))
        c.fill()
    png(surf, "7AccelerometerBallGame/%s.png" % name)


def draw(png):
    background(png)
    ball(png)
    for name, (w, h) in BLOCKS.items():
        block(png, name, w, h)
