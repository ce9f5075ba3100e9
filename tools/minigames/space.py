"""Minigame 5, space: the starfield that scrolls down behind the rocket, the
rocket in its two flame frames, and the meteor.

The starfield is 320 x 480 points and is stacked on a copy of itself while it
scrolls, so it tiles top to bottom: everything drawn near an edge is drawn
again one picture height away. It scrolls under the overlay too, so there is
no fixed band: the whole field stays a calm deep blue with small stars, on
which the overlay's white reads everywhere. It is the one opaque picture of
the minigame and is written as a JPEG.

The rocket (40 x 64) points up. The game's hit triangle has its apex at the
top middle and its base corners 8 points above the bottom corners: the nose
and the two fins reach those three points, and the flame lives in the bottom
8 points under the base. The meteor (28 x 28) is a rock of radius 13 about
the picture's centre, the disc the game tests.
"""
import math
import random

from art import INK, WHITE, hexc, shade, canvas, circle, ellipse, fill_stroke, vgrad, star, save_jpg

W, H = 320, 480
SPACE = hexc("#161d48")
SPACE_DEEP = hexc("#10163a")
NEBULA = hexc("#4a2a7a")
STAR = hexc("#fff6d8")
BODY = hexc("#f4f6ff")
RED = hexc("#ff5d5d")
ACCENT = hexc("#ff8a3d")
WINDOW = hexc("#5cc8ff")
FLAME = hexc("#ffd23f")
ROCK = hexc("#9a6b4a")
CRATER = hexc("#7a4f33")
RW, RH = 40, 64
BASE_LIFT = 8
METEOR = 28


def save_jpeg(png, surf, rel):
    """The generator hands out png(); a JPEG goes to the same tree through its out()."""
    save_jpg(surf, png.__globals__["out"](rel))


def wrapped(draw, y, reach):
    """Draws at y, and again one picture height away when it crosses an edge."""
    draw(y)
    if y - reach < 0:
        draw(y + H)
    if y + reach > H:
        draw(y - H)


def background(png):
    surf, c = canvas(W, H)
    c.set_source_rgb(*SPACE)
    c.paint()
    rnd = random.Random(5)
    # soft nebula clouds, faint so the overlay's white stays the loudest thing
    for (x, y, rx, ry, col, a) in ((70, 150, 120, 70, NEBULA, 0.35), (260, 350, 110, 80, NEBULA, 0.28),
                                   (200, 40, 90, 50, SPACE_DEEP, 0.6), (40, 420, 80, 60, SPACE_DEEP, 0.5)):
        def cloud(yy, x=x, rx=rx, ry=ry, col=col, a=a):
            for k in range(6):
                f = 1 - k / 6.0
                ellipse(c, x, yy, rx * f, ry * f)
                c.set_source_rgba(*col, a / 6.0)
                c.fill()
        wrapped(cloud, y, ry)
    # a small ringed planet and a far moon, away from the middle where the rocket flies
    planet_x, planet_y = 268, 190
    ellipse(c, planet_x, planet_y, 34, 8, angle=-0.35)
    c.set_source_rgba(*hexc("#ffb27a"), 0.55)
    c.set_line_width(3)
    c.stroke()
    circle(c, planet_x, planet_y, 18)
    c.set_source(vgrad(planet_y - 18, planet_y + 18, [(0, hexc("#ff9f6e")), (1, hexc("#c2566e"))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    c.save()  # the ring's front half, over the planet
    c.rectangle(planet_x - 40, planet_y, 80, 20)
    c.clip()
    ellipse(c, planet_x, planet_y, 34, 8, angle=-0.35)
    c.set_source_rgb(*hexc("#ffcf9e"))
    c.set_line_width(3)
    c.stroke()
    c.restore()
    circle(c, 48, 330, 10)
    fill_stroke(c, hexc("#c9d3ff"), INK, 2)
    circle(c, 45, 327, 3)
    c.set_source_rgb(*hexc("#a6b2e8"))
    c.fill()
    # stars: many pin points, a few twinkles
    for _ in range(140):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H)
        r = rnd.choice((0.6, 0.8, 0.8, 1.0, 1.3))
        a = rnd.uniform(0.45, 0.95)

        def dot(yy, x=x, r=r, a=a):
            circle(c, x, yy, r)
            c.set_source_rgba(*STAR, a)
            c.fill()
        wrapped(dot, y, 2)
    for _ in range(12):
        x, y = rnd.uniform(10, W - 10), rnd.uniform(0, H)

        def twinkle(yy, x=x):
            star(c, x, yy, 4.5, 1.2, points=4, rot=0)
            c.set_source_rgba(*STAR, 0.9)
            c.fill()
        wrapped(twinkle, y, 5)
    save_jpeg(png, surf, "5SpaceGame/background.jpg")


def rocket(png, frame):
    surf, c = canvas(RW, RH)
    base = RH - BASE_LIFT  # the triangle's base, in picture y (down)
    # flame under the base: two lengths for the two frames
    reach = RH - 0.5 if frame == 0 else RH - 3
    c.move_to(RW / 2 - 7, base - 6)
    c.curve_to(RW / 2 - 7, base + 2, RW / 2 - 3, reach - 3, RW / 2, reach)
    c.curve_to(RW / 2 + 3, reach - 3, RW / 2 + 7, base + 2, RW / 2 + 7, base - 6)
    c.close_path()
    fill_stroke(c, ACCENT, None)
    inner = base + (5 if frame == 0 else 3)
    c.move_to(RW / 2 - 4, base - 5)
    c.curve_to(RW / 2 - 4, base, RW / 2 - 2, inner - 2, RW / 2, inner)
    c.curve_to(RW / 2 + 2, inner - 2, RW / 2 + 4, base, RW / 2 + 4, base - 5)
    c.close_path()
    fill_stroke(c, FLAME, None)
    # fins out to the triangle's base corners
    for side in (-1, 1):
        cx = RW / 2
        c.move_to(cx + side * 7, base - 24)
        c.curve_to(cx + side * 14, base - 16, cx + side * 19, base - 8, cx + side * 19, base - 1)
        c.line_to(cx + side * 7, base - 5)
        c.close_path()
        fill_stroke(c, RED, INK, 2)
    # the body: a pointed arch from the apex
    c.move_to(RW / 2, 1.2)
    c.curve_to(RW / 2 + 8, 12, RW / 2 + 9.5, 24, RW / 2 + 9.5, 34)
    c.line_to(RW / 2 + 8, base - 3)
    c.line_to(RW / 2 - 8, base - 3)
    c.line_to(RW / 2 - 9.5, 34)
    c.curve_to(RW / 2 - 9.5, 24, RW / 2 - 8, 12, RW / 2, 1.2)
    c.close_path()
    c.set_source(vgrad(0, base, [(0, BODY), (1, hexc("#c9cfee"))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    # red nose cap and a middle fin
    c.move_to(RW / 2, 1.2)
    c.curve_to(RW / 2 + 5, 7, RW / 2 + 6.5, 11, RW / 2 + 7, 14)
    c.curve_to(RW / 2 + 2, 15.5, RW / 2 - 2, 15.5, RW / 2 - 7, 14)
    c.curve_to(RW / 2 - 6.5, 11, RW / 2 - 5, 7, RW / 2, 1.2)
    c.close_path()
    fill_stroke(c, RED, INK, 2)
    c.rectangle(RW / 2 - 1.5, base - 16, 3, 14)
    fill_stroke(c, RED, INK, 1.5)
    # porthole
    circle(c, RW / 2, 26, 5)
    fill_stroke(c, WINDOW, INK, 2)
    circle(c, RW / 2 - 1.6, 24.4, 1.6)
    c.set_source_rgba(*WHITE, 0.85)
    c.fill()
    png(surf, "5SpaceGame/rocket%s.png" % ("" if frame == 0 else "2"))


def meteor(png):
    surf, c = canvas(METEOR, METEOR)
    m = METEOR / 2.0
    # a warm glow just inside the disc, then the rock: 12 points plus half the outline
    circle(c, m, m, 12)
    c.set_source(vgrad(m - 12, m + 12, [(0, shade(ROCK, 1.25)), (1, shade(ROCK, 0.8))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    for (dx, dy, r) in ((-4, -3, 3.5), (4.5, 3, 2.6), (-2, 6, 1.8), (5, -5, 1.5)):
        circle(c, m + dx, m + dy, r)
        c.set_source_rgb(*CRATER)
        c.fill()
    c.arc(m, m, 9.5, math.pi * 1.05, math.pi * 1.55)
    c.set_source_rgba(*ACCENT, 0.8)
    c.set_line_width(1.6)
    c.stroke()
    png(surf, "5SpaceGame/shot.png")


def draw(png):
    background(png)
    rocket(png, 0)
    rocket(png, 1)
    meteor(png)
