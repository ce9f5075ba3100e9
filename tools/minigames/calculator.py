"""Minigame 6, the calculator: the calculator's face as the background (the
display with its answer slot, a solar strip) and the twelve keys, each with a
pressed picture.

The keys sit 90 points apart across and 77 down (centres x = 78, 168, 257 and
y = 285, 208, 131, 54 of the screen), so a key is 82 x 70 points and leaves
8 points of casing between two. The display spans the width at screen
y = 352 to 422, centred on the labels' line, y = 387: the sum is written in
brown (145, 113, 89) left of the printed "=", the answer in the slot around
x = 252. The top 50 points are a light cream band: the overlay writes the
same brown there in play mode.
"""
import math
import random

from art import (INK, WHITE, PLAIN, hexc, shade, canvas, save_jpg, rrect, circle, fill_stroke, vgrad,
                 vignette, text, button_body, overlay_band)

W, H = 320, 480
BAND = hexc("#fbf4e6")
BROWN = (145 / 255, 113 / 255, 89 / 255)
DESK = hexc("#6fa8dc")
BODY = hexc("#34465f")
KEY_W, KEY_H = 82, 70
DIGIT = hexc("#eef2f7")
ERASE = hexc("#ff6b5b")
EQUALS = hexc("#ffb000")
# the display, in picture coordinates (y down): screen y 422 .. 352
DISPLAY = (18, 58, 284, 70)
SLOT_X = 252


def _jpg(png, surf, rel):
    # the generator's png(surface, rel) knows where the tree goes; a JPEG goes beside it
    save_jpg(surf, png.__globals__["out"](rel))


def background(png):
    surf, c = canvas(W, H)
    # the desk the calculator lies on shows at the rounded corners
    c.rectangle(0, 0, W, H)
    c.set_source(vgrad(0, H, [(0, shade(DESK, 1.08)), (1, shade(DESK, 0.9))]))
    c.fill()
    # the casing, with a darker rim
    rrect(c, 4, 54, W - 8, H - 58, 22)
    fill_stroke(c, shade(BODY, 0.8), INK, 2.5)
    rrect(c, 10, 58, W - 20, H - 68, 18)
    c.set_source(vgrad(58, H - 10, [(0, shade(BODY, 1.12)), (1, BODY)]))
    c.fill()
    # a faint brushed texture, seeded so the picture is the same every time
    rnd = random.Random(606)
    for _ in range(70):
        y = rnd.uniform(150, H - 16)
        x = rnd.uniform(14, W - 60)
        c.rectangle(x, y, rnd.uniform(20, 46), 0.6)
        c.set_source_rgba(1, 1, 1, 0.035)
        c.fill()
    # the display's bezel, then the screen itself
    x, y, w, h = DISPLAY
    rrect(c, x - 6, y - 4, w + 12, h + 10, 12)
    fill_stroke(c, hexc("#1f2a39"), INK, 2.0)
    rrect(c, x, y, w, h, 8)
    c.set_source(vgrad(y, y + h, [(0, hexc("#fffaf0")), (1, hexc("#f1e6cf"))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(1.5)
    c.stroke()
    # a soft inner shadow along the top edge
    rrect(c, x + 2, y + 2, w - 4, 6, 4)
    c.set_source_rgba(*BROWN, 0.12)
    c.fill()
    # the answer's slot and the printed equals sign before it
    sy = y + h / 2
    rrect(c, SLOT_X - 42, sy - 20, 84, 40, 8)
    c.set_source_rgba(*BROWN, 0.14)
    c.fill_preserve()
    c.set_source_rgba(*BROWN, 0.45)
    c.set_line_width(1.2)
    c.stroke()
    for dy in (-4.5, 4.5):
        rrect(c, 180, sy + dy - 1.6, 18, 3.2, 1.6)
        c.set_source_rgba(*BROWN, 0.8)
        c.fill()
    # the name plate and the solar strip between display and keys
    text(c, "ZQ-6", 34, 146, 11, font=PLAIN, color=hexc("#c9d6e8"), outline=None, align="left")
    rrect(c, 196, 138, 100, 16, 4)
    fill_stroke(c, hexc("#3b2a22"), INK, 1.5)
    for k in range(1, 4):
        c.rectangle(196 + k * 25, 139, 0.8, 14)
        c.set_source_rgba(1, 1, 1, 0.18)
        c.fill()
    rrect(c, 199, 140, 94, 4, 2)
    c.set_source_rgba(1, 1, 1, 0.16)
    c.fill()
    vignette(c, W, H, 0.12)
    # the band under the overlay
    overlay_band(c, W, vgrad(0, 50, [(0, BAND), (1, shade(BAND, 0.985))]), EQUALS, 0.35)
    _jpg(png, surf, "6CalculatorGame/background.jpg")


def _key(col, state):
    surf, c = canvas(KEY_W, KEY_H)
    face = button_body(c, 2, 2, KEY_W - 4, KEY_H - 4, col, state, r=14)
    fx, fy, fw, fh = face
    return surf, c, (fx + fw / 2, fy + fh / 2)


def digit_key(png, n, state):
    surf, c, (cx, cy) = _key(DIGIT, state)
    text(c, str(n), cx, cy, 32, color=hexc("#2b3a4e"), outline=None)
    png(surf, "6CalculatorGame/%d%s.png" % (n, "pressed" if state == "pressed" else ""))


def _erase_arrow(c, cx, cy):
    # a backspace key: an arrow-shaped tag pointing left with a cross in it
    w, h = 40, 26
    x0, y0 = cx - w / 2 + 4, cy - h / 2
    c.move_to(x0 - 10, cy)
    c.line_to(x0 + 4, y0)
    c.line_to(x0 + w, y0)
    c.line_to(x0 + w, y0 + h)
    c.line_to(x0 + 4, y0 + h)
    c.close_path()
    fill_stroke(c, WHITE, INK, 2.5)
    mx = x0 + w / 2 + 3
    for a in (math.pi / 4, -math.pi / 4):
        dx, dy = 6.5 * math.cos(a), 6.5 * math.sin(a)
        c.move_to(mx - dx, cy - dy)
        c.line_to(mx + dx, cy + dy)
    c.set_source_rgb(*ERASE)
    c.set_line_width(3.2)
    c.stroke()


def erase_key(png, state):
    surf, c, (cx, cy) = _key(ERASE, state)
    _erase_arrow(c, cx, cy)
    png(surf, "6CalculatorGame/erase%s.png" % ("Pressed" if state == "pressed" else ""))


def equals_key(png, state):
    surf, c, (cx, cy) = _key(EQUALS, state)
    for dy in (-6, 6):
        rrect(c, cx - 14, cy + dy - 3, 28, 6, 3)
        fill_stroke(c, WHITE, INK, 2.0)
    png(surf, "6CalculatorGame/equals%s.png" % ("Pressed" if state == "pressed" else ""))


def draw(png):
    background(png)
    for state in ("normal", "pressed"):
        for n in range(10):
            digit_key(png, n, state)
        erase_key(png, state)
        equals_key(png, state)
