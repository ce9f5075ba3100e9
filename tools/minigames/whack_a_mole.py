"""Minigame 12, whack-a-mole: a sky, a hillside cut into fourteen strips of
ground that stack between the nine holes, and the mole in its two looks.

Every strip is 320 points wide and stands with its bottom edge at a fixed
height of the screen (y up, as the game places it). A strip lying just
behind a hole carries the hole's dark opening; the strip just in front of it
carries the dirt lip whose top is 2 to 5 points above the hole's point, so a
mole whose top edge is on the point is out of sight and rises into view.
Below the lips the strips are opaque from their bottom edge up to their grass
line, and together they hide every mole under its lip, also a hit mole, which
is shown 1.86 x 1.31 larger.

The mole is 50 x 90 points; it rises 85 points, so its lower end stays under
the lip. The hit picture has the same size and is drawn squeezed by
1 / 1.86 x 1 / 1.31, so the game's stretch gives it its natural shape.
"""
import math
import random

from art import INK, WHITE, hexc, shade, canvas, circle, ellipse, fill_stroke, vgrad, star, overlay_band

W, H = 320, 480
BAND = hexc("#fff4dc")       # the overlay's mid brown reads on this cream
BAND_LINE = hexc("#d9b98a")
DIRT = hexc("#a86d3a")
DIRT_BACK = hexc("#8b5a2b")
HOLE = hexc("#2b170a")
FUR = hexc("#8b5a2b")
MUZZLE = hexc("#e6b98c")
NOSE = hexc("#ff7aa2")
MOLE_W, MOLE_H = 50, 90
HIT_SCALE = (1.86, 1.31)

HOLES = [(50, 63), (155, 44), (251, 63), (50, 176), (155, 154), (251, 184),
         (50, 298), (155, 270), (251, 304)]

# name, bottom edge, grass line knots (x, y up), grass colour, holes whose
# opening lies on it, holes whose front lip it is
STRIPS = [
    ("capa12", 304, [(0, 340), (70, 352), (160, 338), (250, 348), (320, 336)], "#b4e394", [8], []),
    ("capa11", 298, [(0, 314), (100, 308), (180, 300), (320, 300)], "#a6dd86", [6], [8]),
    ("capa10", 270, [(0, 292), (100, 292), (150, 285), (195, 300), (320, 301)], "#9dd87c", [7], [6]),
    ("capa9", 231, [(0, 272), (100, 271), (155, 266), (210, 271), (320, 272)], "#94d373", [], [7]),
    ("capa8-5", 0, [(0, 238), (80, 241), (170, 236), (250, 240), (320, 237)], "#8ccf6a", [], []),
    ("capa8", 184, [(0, 204), (160, 207), (320, 209)], "#86cb62", [5], []),
    ("capa7", 176, [(0, 192), (100, 190), (170, 180), (320, 180)], "#80c85b", [3], [5]),
    ("capa6", 154, [(0, 170), (95, 170), (150, 164), (200, 178), (320, 178)], "#79c454", [4], [3]),
    ("capa5", 107, [(0, 156), (100, 155), (155, 150), (210, 155), (320, 156)], "#72c04d", [], [4]),
    ("capa4-5", 0, [(0, 114), (90, 117), (170, 112), (250, 116), (320, 113)], "#6cbc47", [], []),
    ("capa4", 63, [(0, 86), (160, 84), (320, 86)], "#67b843", [0, 2], []),
    ("capa3", 44, [(0, 56), (100, 56), (155, 50), (210, 56), (320, 56)], "#61b33e", [1], [0, 2]),
    ("capa2", 0, [(0, 46), (98, 46), (155, 38), (212, 46), (320, 46)], "#5aac39", [], [1]),
]


def grass_line(knots, x):
    """Cosine steps between the knots: smooth, and never past a knot's height."""
    for (x0, y0), (x1, y1) in zip(knots, knots[1:]):
        if x0 <= x <= x1:
            t = (x - x0) / float(x1 - x0)
            return y0 + (y1 - y0) * (1 - math.cos(math.pi * t)) / 2
    return knots[-1][1]


def lip_top(dx):
    """Height of a hole's front lip over the hole's point, |dx| <= 30."""
    return 5 - 3 * (dx / 30.0) ** 2


def strip(png, name, bottom, knots, colour, openings, lips):
    top = max([y for _, y in knots] + [HOLES[h][1] + 22 for h in openings]
              + [HOLES[h][1] + 6 for h in lips])
    hpt = int(math.ceil(top - bottom)) + 3
    surf, c = canvas(W, hpt)

    def py(y):  # screen height -> picture y (down)
        return hpt - (y - bottom)

    green = hexc(colour)
    c.move_to(0, hpt + 2)
    for x in range(0, W + 1, 2):
        c.line_to(x, py(grass_line(knots, x)))
    c.line_to(W, hpt + 2)
    c.close_path()
    c.set_source(vgrad(py(max(y for _, y in knots)), hpt, [(0, shade(green, 1.08)), (1, shade(green, 0.8))]))
    c.fill()
    # the grass edge in ink, and a lighter blade line just under it
    for dy, col, width in ((0, INK, 2.0), (2.2, shade(green, 1.25), 1.5)):
        for x in range(0, W + 1, 2):
            (c.move_to if x == 0 else c.line_to)(x, py(grass_line(knots, x)) + dy)
        c.set_source_rgb(*col)
        c.set_line_width(width)
        c.stroke()
    # a few grass blades along the edge, seeded by the strip's name
    rnd = random.Random(name)
    for _ in range(9):
        x = rnd.uniform(8, W - 8)
        if any(abs(x - HOLES[h][0]) < 48 for h in openings + lips):
            continue
        y = py(grass_line(knots, x)) + 1
        for k in (-3, 0, 3):
            c.move_to(x + k, y)
            c.line_to(x + k * 1.6, y - 5 - abs(k) * 0.3)
        c.set_source_rgb(*shade(green, 0.7))
        c.set_line_width(1.5)
        c.stroke()
    # the dark opening of the holes behind which a mole waits
    for h in openings:
        x, y = HOLES[h]
        ellipse(c, x, py(y + 8), 40, 13)
        fill_stroke(c, DIRT_BACK, INK, 2)
        ellipse(c, x, py(y + 9), 30, 8)
        fill_stroke(c, HOLE, INK, 1.5)

    def lip_path(x, y):
        """The outline of the lip of the hole at (x, y), filled and then stroked."""
        c.move_to(x - 46, py(y - 9))
        c.curve_to(x - 42, py(y + 1), x - 36, py(y + lip_top(30)), x - 30, py(y + lip_top(30)))
        for dx in range(-30, 31, 2):
            c.line_to(x + dx, py(y + lip_top(dx)))
        c.curve_to(x + 36, py(y + lip_top(30)), x + 42, py(y + 1), x + 46, py(y - 9))
        c.curve_to(x + 40, py(y - 17), x + 20, py(y - 19), x, py(y - 19))
        c.curve_to(x - 20, py(y - 19), x - 40, py(y - 17), x - 46, py(y - 9))
        c.close_path()

    # the dirt lip in front of the holes: a mound whose top edge hides a mole on the point
    for h in lips:
        x, y = HOLES[h]
        lip_path(x, y)
        c.set_source(vgrad(py(y + 5), py(y - 20), [(0, shade(DIRT, 1.1)), (1, shade(DIRT, 0.85))]))
        c.fill_preserve()
        c.save()
        c.clip()
        # pebbles in the dirt
        for (ox, oy) in ((-24, -6), (14, -4), (30, -11), (-8, -12)):
            ellipse(c, x + ox, py(y + oy), 3, 2)
            c.set_source_rgb(*shade(DIRT, 0.7))
            c.fill()
        c.restore()
        lip_path(x, y)
        c.set_source_rgb(*INK)
        c.set_line_width(2)
        c.stroke()
    png(surf, "12WhackAMoleGame/%s.png" % name)


def front_tufts(png):
    """capa1, in front of everything: tufts and flowers along the bottom edge,
    low enough to leave every lip in sight."""
    hpt = 32
    surf, c = canvas(W, hpt)
    rnd = random.Random(12)
    for x in (6, 40, 92, 128, 186, 222, 270, 306):
        hgt = rnd.uniform(14, 24)
        base = hpt + 2
        c.move_to(x - 12, base)
        for k in range(5):
            bx = x - 10 + k * 5
            c.line_to(bx, base - hgt * (0.6 + 0.4 * math.sin(k * 1.3 + x)))
            c.line_to(bx + 2.5, base - 4)
        c.line_to(x + 14, base)
        c.close_path()
        fill_stroke(c, hexc("#5fb83f"), INK, 1.5)
    for (x, y, col) in ((24, 12, "#ffd23f"), (112, 9, "#ff7aa2"), (206, 11, "#ffffff"), (290, 13, "#ffd23f")):
        for k in range(5):
            a = k * 2 * math.pi / 5
            circle(c, x + 4 * math.cos(a), y + 4 * math.sin(a), 3.2)
            fill_stroke(c, hexc(col), INK, 1)
        circle(c, x, y, 2.4)
        fill_stroke(c, hexc("#ff9f1c"), INK, 1)
    png(surf, "12WhackAMoleGame/capa1.png")


def background(png):
    surf, c = canvas(W, H)
    c.set_source(vgrad(50, 330, [(0, hexc("#d9f2ff")), (1, hexc("#a6dcf4"))]))
    c.paint()
    # sun and clouds, kept under the band
    for r, a in ((46, 0.18), (34, 0.3)):
        circle(c, 262, 118, r)
        c.set_source_rgba(1, 0.93, 0.55, a)
        c.fill()
    circle(c, 262, 118, 24)
    fill_stroke(c, hexc("#ffd23f"), INK, 2)
    for (x, y, s) in ((70, 100, 1.0), (170, 150, 0.8), (300, 190, 0.7)):
        c.new_path()
        for (ox, oy, r) in ((-18, 4, 12), (0, -4, 16), (20, 4, 12), (6, 8, 11), (-8, 8, 11)):
            c.new_sub_path()
            c.arc(x + ox * s, y + oy * s, r * s, 0, 2 * math.pi)
        c.set_source_rgb(*WHITE)
        c.fill()
    # distant hills behind the hillside
    c.move_to(0, H)
    for x in range(0, W + 1, 4):
        c.line_to(x, H - (356 + 14 * math.sin(x / 52.0) + 6 * math.sin(x / 17.0 + 1)))
    c.line_to(W, H)
    c.close_path()
    c.set_source_rgb(*hexc("#bfe3c9"))
    c.fill()
    # the band under the overlay
    overlay_band(c, W, BAND, BAND_LINE)
    png(surf, "12WhackAMoleGame/background.png")


def mole_shape(c, cx, top, w, h, dazed):
    """A mole of width w whose head's top is at `top`; its body runs down h points."""
    r = w / 2
    c.new_path()
    c.arc(cx, top + r, r, math.pi, 2 * math.pi)
    c.line_to(cx + r, top + h)
    c.line_to(cx - r, top + h)
    c.close_path()
    c.set_source(vgrad(top, top + h, [(0, shade(FUR, 1.15)), (1, shade(FUR, 0.8))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    # belly and muzzle
    ellipse(c, cx, top + h * 0.62, r * 0.62, h * 0.3)
    c.set_source_rgb(*shade(MUZZLE, 1.05))
    c.fill()
    ellipse(c, cx, top + r * 1.15, r * 0.62, r * 0.42)
    fill_stroke(c, MUZZLE, INK, 1.5)
    ey = top + r * 0.72
    for sgn in (-1, 1):
        ex = cx + sgn * r * 0.4
        if dazed:
            for d in (-1, 1):
                c.move_to(ex - 3.5, ey - 3.5 * d)
                c.line_to(ex + 3.5, ey + 3.5 * d)
            c.set_source_rgb(*INK)
            c.set_line_width(2)
            c.stroke()
        else:
            circle(c, ex, ey, 3.6)
            c.set_source_rgb(*INK)
            c.fill()
            circle(c, ex + 1.1, ey - 1.2, 1.2)
            c.set_source_rgb(*WHITE)
            c.fill()
    ellipse(c, cx, top + r * 1.0, 5, 3.6)
    fill_stroke(c, NOSE, INK, 1.5)
    if dazed:
        ellipse(c, cx + 3, top + r * 1.5, 3.5, 4.5)
        fill_stroke(c, NOSE, INK, 1.2)
    c.rectangle(cx - 4, top + r * 1.28, 8, 5)
    fill_stroke(c, WHITE, INK, 1.2)
    c.move_to(cx, top + r * 1.28)
    c.line_to(cx, top + r * 1.28 + 5)
    c.set_source_rgb(*INK)
    c.set_line_width(1)
    c.stroke()
    # paws with claws, resting on the lip when the mole is all the way up
    for sgn in (-1, 1):
        px, pyy = cx + sgn * r * 0.62, top + h * 0.62
        ellipse(c, px, pyy, 8, 6)
        fill_stroke(c, MUZZLE, INK, 1.5)
        for k in (-1, 0, 1):
            c.move_to(px + k * 3.5, pyy + 3)
            c.line_to(px + k * 3.5, pyy + 6)
        c.set_source_rgb(*INK)
        c.set_line_width(1.2)
        c.stroke()


def moles(png):
    surf, c = canvas(MOLE_W, MOLE_H)
    mole_shape(c, MOLE_W / 2, 2, 44, MOLE_H + 4, False)
    png(surf, "12WhackAMoleGame/mole.png")
    # drawn in the stretched space the game shows it in
    surf, c = canvas(MOLE_W, MOLE_H)
    sx, sy = HIT_SCALE
    c.scale(1 / sx, 1 / sy)
    aw, ah = MOLE_W * sx, MOLE_H * sy
    mole_shape(c, aw / 2, 14, 52, ah, True)
    # a bump and stars round the head
    ellipse(c, aw / 2 - 8, 16, 7, 5)
    fill_stroke(c, shade(FUR, 1.3), INK, 1.5)
    for (x, y, r) in ((aw / 2 - 34, 20, 8), (aw / 2 + 34, 14, 8), (aw / 2 + 4, 7, 6)):
        star(c, x, y, r, r * 0.45)
        fill_stroke(c, hexc("#ffd23f"), INK, 1.5)
    png(surf, "12WhackAMoleGame/mole2.png")


def draw(png):
    background(png)
    for name, bottom, knots, colour, openings, lips in STRIPS:
        strip(png, name, bottom, knots, colour, openings, lips)
    front_tufts(png)
    moles(png)
