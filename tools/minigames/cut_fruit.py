"""Minigame 4, cut the fruit: a kitchen counter of warm wooden planks under the
cream band, three fruits (kiwi, nectarine, pineapple) whole and in two halves,
and the soft white dot the swipe trail is drawn with.

Sizes follow the game's rules: a fruit is sliced where a finger's move lands
inside its picture's box, so the whole fruits are generous (44 to 52 points
wide, the pineapple taller with its crown); a fruit thrown from a side starts
half its width outside the edge. The halves are drawn about 40 points either
side of the whole fruit's centre, so each half is a little over half the
whole's width, its cut face turned towards the middle.
"""
import math
import random

from art import INK, hexc, shade, canvas, save_jpg, circle, ellipse, fill_stroke, vgrad, overlay_band

W, H = 320, 480
BAND = hexc("#fff1d2")   # the overlay's brown (126, 79, 37) reads on it
TOP = 290                # the counter's top edge: the end title (480 - 240) stands on the tiles

# kind: (width, height, skin, flesh, centre y of the round body)
FRUITS = {
    "kiwi": (46, 46, hexc("#8a5a2b"), hexc("#8fd14f"), 23),
    "nectarine": (50, 50, hexc("#f0503c"), hexc("#ffc44d"), 26),
    "pineapple": (50, 76, hexc("#f2b51d"), hexc("#fff07a"), 48),
}


def _jpg(png, surf, rel):
    # the generator's png(surface, rel) knows where the tree goes; a JPEG goes beside it
    save_jpg(surf, png.__globals__["out"](rel))


def background(png):
    surf, c = canvas(W, H)
    # the wall behind the counter: peach tiles
    c.rectangle(0, 50, W, TOP - 50)
    c.set_source(vgrad(50, TOP, [(0, hexc("#ffe6b5")), (1, hexc("#ffd49a"))]))
    c.fill()
    c.set_source_rgba(1, 1, 1, 0.45)
    c.set_line_width(1.5)
    for k in range(1, 9):
        y = 50 + k * 30
        c.move_to(0, y)
        c.line_to(W, y)
    for row in range(8):
        for k in range(9):
            x = k * 40 + (20 if row % 2 else 0)
            c.move_to(x, 50 + row * 30)
            c.line_to(x, 80 + row * 30)
    c.stroke()
    # the counter: wooden planks, lengthways
    rnd = random.Random(404)
    top = TOP
    plank = 38
    woods = ["#f0b872", "#e8ab63", "#eeb46b", "#e4a45c"]
    for k in range(6):
        y = top + k * plank
        col = hexc(woods[k % len(woods)])
        c.rectangle(0, y, W, plank)
        c.set_source_rgb(*col)
        c.fill()
        c.set_source_rgba(*shade(col, 0.82), 0.8)
        c.set_line_width(1.2)
        for _ in range(4):
            gy = y + rnd.uniform(6, plank - 6)
            x0 = rnd.uniform(-40, 200)
            c.move_to(x0, gy)
            c.curve_to(x0 + 60, gy - 3, x0 + 120, gy + 3, x0 + rnd.uniform(160, 260), gy)
            c.stroke()
        # a knot now and then
        if k % 3 == 1:
            ellipse(c, rnd.uniform(40, 280), y + plank / 2, 6, 3.2)
            c.set_source_rgba(*shade(col, 0.7), 0.9)
            c.fill()
        c.rectangle(0, y + plank - 1.5, W, 1.5)
        c.set_source_rgba(*shade(col, 0.6), 1)
        c.fill()
    # the counter's front edge under the wall
    c.rectangle(0, top - 8, W, 8)
    fill_stroke(c, hexc("#b8753a"), INK, 2)
    # the calm band under the overlay and its line
    overlay_band(c, W, BAND, INK)
    _jpg(png, surf, "4CutFruitGame/background.jpg")


def _crown(c, cx, top, body_top):
    for dx, lean, length in ((-9, -0.5, 20), (9, 0.5, 20), (-4, -0.2, 26), (4, 0.2, 26), (0, 0, 30)):
        bx, by = cx + dx * 0.6, body_top + 3
        tx, ty = cx + dx + math.sin(lean) * length, body_top + 3 - math.cos(lean) * length
        ty = max(ty, top + 1)
        c.move_to(bx - 4, by)
        c.curve_to(bx - 3, by - 8, tx - 1, ty + 6, tx, ty)
        c.curve_to(tx + 1, ty + 6, bx + 3, by - 8, bx + 4, by)
        c.close_path()
        fill_stroke(c, hexc("#3fa34d"), INK, 1.6)


def _body(c, kind, cx, cy, w):
    skin = FRUITS[kind][2]
    if kind == "pineapple":
        ellipse(c, cx, cy, w / 2 - 2, 26)
        fill_stroke(c, skin, INK, 2.2)
        c.save()
        ellipse(c, cx, cy, w / 2 - 3, 25)
        c.clip()
        c.set_source_rgba(*shade(skin, 0.7), 0.9)
        c.set_line_width(1.4)
        for k in range(-5, 6):
            c.move_to(cx + k * 9 - 30, cy - 30)
            c.line_to(cx + k * 9 + 30, cy + 30)
            c.move_to(cx + k * 9 + 30, cy - 30)
            c.line_to(cx + k * 9 - 30, cy + 30)
        c.stroke()
        c.restore()
    else:
        r = w / 2 - 2
        if kind == "kiwi":
            ellipse(c, cx, cy, r, r - 2)
        else:
            circle(c, cx, cy, r)
        fill_stroke(c, skin, INK, 2.2)
        if kind == "nectarine":
            # the crease and a blush
            c.move_to(cx + 2, cy - r + 2)
            c.curve_to(cx - 6, cy - 6, cx - 5, cy + 8, cx + 1, cy + r - 3)
            c.set_source_rgba(*shade(skin, 0.7), 0.9)
            c.set_line_width(1.6)
            c.stroke()
            ellipse(c, cx + 9, cy + 4, 9, 12, 0.3)
            c.set_source_rgba(*hexc("#ffb35c"), 0.55)
            c.fill()
        else:
            c.set_source_rgba(*shade(skin, 0.75), 0.8)
            rnd = random.Random(11)
            for _ in range(26):
                a, d = rnd.uniform(0, 2 * math.pi), rnd.uniform(0, r - 4)
                circle(c, cx + d * math.cos(a), cy + d * math.sin(a), 0.7)
                c.fill()
    # the shine
    ellipse(c, cx - w * 0.18, cy - w * 0.18, 5, 3, -0.7)
    c.set_source_rgba(1, 1, 1, 0.6)
    c.fill()
    if kind == "nectarine":
        ellipse(c, cx + 4, cy - w / 2 + 2, 6, 3, -0.4)
        fill_stroke(c, hexc("#3fb950"), INK, 1.4)


def _whole(c, kind):
    w, h, _, _, body_y = FRUITS[kind]
    if kind == "pineapple":
        _crown(c, w / 2, 0, body_y - 26)
    _body(c, kind, w / 2, body_y, w)


def _cut_face(c, kind, cx, cy, w, side):
    """The flesh showing where the knife went, an upright oval on the cut side."""
    _, _, skin, flesh, _ = FRUITS[kind]
    ry = 24 if kind == "pineapple" else w / 2 - 4
    rx = 9
    ellipse(c, cx, cy, rx, ry)
    fill_stroke(c, flesh, INK, 1.8)
    if kind == "kiwi":
        ellipse(c, cx, cy, 2.5, ry * 0.35)
        c.set_source_rgb(*hexc("#f4f7d0"))
        c.fill()
        c.set_source_rgb(*INK)
        for k in range(8):
            a = k * math.pi / 4
            ellipse(c, cx + 5 * math.cos(a), cy + ry * 0.55 * math.sin(a), 0.9, 1.6)
            c.fill()
    elif kind == "nectarine":
        ellipse(c, cx, cy, 4, 8)
        fill_stroke(c, hexc("#a8492c"), INK, 1.2)
    else:
        ellipse(c, cx, cy, 2.5, ry * 0.7)
        c.set_source_rgba(*hexc("#f2c94c"), 0.9)
        c.fill()


def _half(kind, side):
    """side -1: the left half (number 2), +1: the right half (number 3)."""
    w, h, _, _, body_y = FRUITS[kind]
    hw = w // 2 + 6
    surf, c = canvas(hw, h)
    # the whole fruit, clipped to its own half, the cut edge at the picture's inner side
    cut_x = hw - 6 if side < 0 else 6
    c.save()
    c.translate(cut_x - w / 2, 0)
    c.rectangle(0, 0, w / 2, h) if side < 0 else c.rectangle(w / 2, 0, w / 2, h)
    c.clip()
    _whole(c, kind)
    c.restore()
    _cut_face(c, kind, cut_x, body_y, w, side)
    return surf


def streak(png):
    # a round dot; the trail is this picture stretched along the swipe, tinted white
    surf, c = canvas(16, 16)
    # a faint lilac rim keeps the trail readable over the light tiles
    circle(c, 8, 8, 7.5)
    c.set_source_rgba(0.62, 0.55, 0.72, 0.45)
    c.fill()
    for r, a in ((6.5, 0.7), (5, 0.9), (3.5, 1.0)):
        circle(c, 8, 8, r)
        c.set_source_rgba(1, 1, 1, a)
        c.fill()
    png(surf, "4CutFruitGame/streak.png")


def draw(png):
    background(png)
    streak(png)
    for kind in ("kiwi", "nectarine", "pineapple"):
        w, h = FRUITS[kind][0], FRUITS[kind][1]
        surf, c = canvas(w, h)
        _whole(c, kind)
        png(surf, "4CutFruitGame/%s1.png" % kind)
        png(_half(kind, -1), "4CutFruitGame/%s2.png" % kind)
        png(_half(kind, +1), "4CutFruitGame/%s3.png" % kind)
