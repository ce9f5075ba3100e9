"""Minigame 2, catch the animal: a warm savanna evening, a branch reaching
over the middle of the screen with the rope and the cage hanging from it, and
the lion pacing the ground below.

Places follow the game's layout (design y up, picture y down). The rope
(centre (160, 273)) is 106 points tall, from the branch at y = 326 down to
y = 220, where the cage's top ring is: the cage (centre (160, 187)) is 80
points tall, so hanging it spans y = 147..227 and landed (centre y = 60) it
spans 20..100 and covers the lion (centre (160, 58), 60 x 52). The big cage
is 130 points wide and the little one 110, so a lion inside the catch window
(35 or 25 points either side of the middle) stands inside the bars. The lion
faces left; the game mirrors it. The flash is 97 points wide, along x.
The top 50 points are a calm dark brown: the overlay writes pale yellow, and
the sky stays deep enough in the middle for its end title.
"""
import math
import random

from art import INK, WHITE, hexc, shade, canvas, rrect, circle, ellipse, fill_stroke, vgrad, overlay_band

W, H = 320, 480
BAND = hexc("#5b3416")
BAND_LINE = hexc("#3d220d")
ROPE = hexc("#c89b5a")
BARS = hexc("#5b6b7a")
RIM = hexc("#7f8fa0")
MANE = hexc("#b5651d")
FUR = hexc("#ffc46b")
ROPE_W, ROPE_H = 16, 106
LION_W, LION_H = 60, 52
CAGE_H = 80
GROUND_Y = H - 34          # picture y of the ground line the lion stands on


def background(png):
    surf, c = canvas(W, H)
    c.rectangle(0, 0, W, H)
    # a dusky sky, deep enough in the middle for the pale yellow end title
    c.set_source(vgrad(50, GROUND_Y - 60, [(0, hexc("#7e3a22")), (0.55, hexc("#a94c2a")), (1, hexc("#e58a43"))]))
    c.fill()
    # a low sun and far hills
    circle(c, 80, 330, 30)
    fill_stroke(c, hexc("#ffc46b"), None)
    rnd = random.Random(2)
    for (base, col) in ((H - 95, "#c9703a"), (H - 70, "#b25e30")):
        c.move_to(0, H)
        x = 0
        c.line_to(0, base)
        while x <= W:
            c.line_to(x, base - 14 * math.sin(x / 53.0 + base) - rnd.uniform(0, 3))
            x += 8
        c.line_to(W, H)
        c.close_path()
        c.set_source_rgb(*hexc(col))
        c.fill()
    # the ground
    c.rectangle(0, GROUND_Y - 6, W, H - GROUND_Y + 6)
    c.set_source(vgrad(GROUND_Y - 6, H, [(0, hexc("#c9a15a")), (1, hexc("#a97f3d"))]))
    c.fill()
    c.set_source_rgb(*shade(hexc("#c9a15a"), 0.8))
    c.set_line_width(1.6)
    for k in range(22):
        x = rnd.uniform(6, W - 6)
        y = rnd.uniform(GROUND_Y, H - 4)
        c.move_to(x - 3, y)
        c.line_to(x, y - 5)
        c.line_to(x + 3, y)
        c.stroke()
    # an acacia at the right, its branch running out over the middle to y = 326
    branch_y = H - 326
    c.move_to(300, GROUND_Y)
    c.curve_to(296, 320, 280, 230, 262, branch_y - 2)
    c.line_to(280, branch_y - 6)
    c.curve_to(298, 240, 314, 320, 318, GROUND_Y)
    c.close_path()
    fill_stroke(c, hexc("#7a4a1e"), INK, 2.5)
    c.move_to(276, branch_y - 10)
    c.curve_to(230, branch_y - 14, 180, branch_y - 6, 140, branch_y - 4)
    c.line_to(138, branch_y + 4)
    c.curve_to(180, branch_y + 6, 230, branch_y + 4, 276, branch_y + 4)
    c.close_path()
    fill_stroke(c, hexc("#7a4a1e"), INK, 2.5)
    for (x, y, rx, ry) in ((250, branch_y - 26, 58, 16), (300, branch_y - 30, 40, 14), (180, branch_y - 18, 44, 11)):
        ellipse(c, x, y, rx, ry)
        fill_stroke(c, hexc("#4f8a2b"), INK, 2.5)
    # the band under the overlay
    overlay_band(c, W, BAND, BAND_LINE)
    png(surf, "2CatchAnimalGame/background.png")


def _rope(c, top, bottom):
    c.rectangle(ROPE_W / 2 - 3, top, 6, bottom - top)
    fill_stroke(c, ROPE, INK, 1.6)
    c.set_source_rgb(*shade(ROPE, 0.7))
    c.set_line_width(1.2)
    y = top + 3
    while y < bottom - 3:
        c.move_to(ROPE_W / 2 - 3, y)
        c.line_to(ROPE_W / 2 + 3, y + 3)
        c.stroke()
        y += 6


def rope(png):
    surf, c = canvas(ROPE_W, ROPE_H)
    _rope(c, 0, ROPE_H - 2)
    circle(c, ROPE_W / 2, 3, 5)       # the knot round the branch
    fill_stroke(c, ROPE, INK, 1.6)
    png(surf, "2CatchAnimalGame/ropeEntire.png")
    # the upper half stays on the branch, frayed where it was cut
    surf, c = canvas(ROPE_W, ROPE_H)
    end = ROPE_H * 0.45
    _rope(c, 0, end)
    circle(c, ROPE_W / 2, 3, 5)
    fill_stroke(c, ROPE, INK, 1.6)
    c.set_source_rgb(*ROPE)
    c.set_line_width(1.4)
    for dx in (-3, -1, 1, 3):
        c.move_to(ROPE_W / 2 + dx * 0.8, end)
        c.line_to(ROPE_W / 2 + dx * 1.6, end + 6)
        c.stroke()
    png(surf, "2CatchAnimalGame/ropeHalf.png")


def cage(png, width, rel):
    surf, c = canvas(width, CAGE_H)
    # the hanging ring on top, then the dome, the bars and the base
    circle(c, width / 2, 7, 5)
    c.set_source_rgb(*INK)
    c.set_line_width(4.5)
    c.stroke_preserve()
    c.set_source_rgb(*RIM)
    c.set_line_width(2.5)
    c.stroke()
    top, base = 16, CAGE_H - 8
    rrect(c, 4, top, width - 8, base - top, 6)
    c.set_source_rgba(0.35, 0.4, 0.48, 0.18)
    c.fill()
    bars = int(width / 14)
    for i in range(bars + 1):
        x = 7 + i * (width - 14) / bars
        c.move_to(x, top + 4)
        c.line_to(x, base)
        c.set_source_rgb(*INK)
        c.set_line_width(5)
        c.stroke_preserve()
        c.set_source_rgb(*BARS)
        c.set_line_width(3)
        c.stroke()
    rrect(c, 1, top - 2, width - 2, 9, 4)
    fill_stroke(c, RIM, INK, 2)
    rrect(c, 1, base - 2, width - 2, 9, 4)
    fill_stroke(c, RIM, INK, 2)
    png(surf, rel)


def lion(png, frame):
    surf, c = canvas(LION_W, LION_H)
    feet = LION_H - 2
    # tail, curling up behind (the lion faces left)
    c.move_to(48, 30)
    c.curve_to(58, 28, 58, 14, 55, 10)
    c.set_source_rgb(*INK)
    c.set_line_width(4)
    c.stroke_preserve()
    c.set_source_rgb(*FUR)
    c.set_line_width(2.2)
    c.stroke()
    circle(c, 55, 10, 3.5)
    fill_stroke(c, MANE, INK, 1.5)
    # legs, the pairs swapping between the two frames
    swing = 4 if frame == 0 else -4
    for (x, d) in ((20, swing), (28, -swing), (40, -swing), (47, swing)):
        c.move_to(x, 34)
        c.line_to(x + d, feet)
        c.set_source_rgb(*INK)
        c.set_line_width(7)
        c.stroke_preserve()
        c.set_source_rgb(*shade(FUR, 0.92))
        c.set_line_width(4.6)
        c.stroke()
    # body
    ellipse(c, 34, 30, 17, 10)
    fill_stroke(c, FUR, INK, 2)
    # head with the mane, at the left
    n = 12
    for i in range(n):
        a = i * 2 * math.pi / n
        circle(c, 16 + 11 * math.cos(a), 19 + 11 * math.sin(a), 5)
        c.set_source_rgb(*MANE)
        c.fill()
    circle(c, 16, 19, 12)
    fill_stroke(c, MANE, INK, 2)
    circle(c, 15, 20, 8.5)
    fill_stroke(c, FUR, INK, 1.8)
    circle(c, 12, 18, 1.3)
    c.set_source_rgb(*INK)
    c.fill()
    circle(c, 18, 18, 1.3)
    c.fill()
    ellipse(c, 14, 22.5, 2.2, 1.5)
    c.set_source_rgb(*hexc("#7a3a1a"))
    c.fill()
    c.set_source_rgb(*INK)
    c.set_line_width(1.1)
    c.move_to(11.5, 25.5)
    c.curve_to(13, 26.5, 14, 25.5, 14, 24)
    c.curve_to(14, 25.5, 15, 26.5, 16.5, 25.5)
    c.stroke()
    png(surf, "2CatchAnimalGame/lion%d.png" % (frame + 1))


def flash(png):
    # a white slash along x, thickest in the middle
    surf, c = canvas(97, 10)
    c.move_to(1, 5)
    c.curve_to(30, 1.2, 67, 1.2, 96, 5)
    c.curve_to(67, 8.8, 30, 8.8, 1, 5)
    c.close_path()
    c.set_source_rgba(1, 1, 1, 0.95)
    c.fill_preserve()
    c.set_source_rgba(1, 0.95, 0.7, 0.8)
    c.set_line_width(1)
    c.stroke()
    png(surf, "2CatchAnimalGame/cutWhite.png")


def draw(png):
    background(png)
    rope(png)
    cage(png, 130, "2CatchAnimalGame/cageBig.png")
    cage(png, 110, "2CatchAnimalGame/cageLittle.png")
    for frame in range(2):
        lion(png, frame)
    flash(png)
