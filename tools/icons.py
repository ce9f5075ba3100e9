"""Small vector drawings used on buttons and cards: coin, trophy, cart, gear,
house, play triangle, podium, controller, speaker, and the twelve minigame
illustrations. Each draws centred on (cx, cy) within about s points.
"""
import math
import random

import cairo

from art import (INK, WHITE, hexc, shade, grey, circle, ellipse, rrect, star,
                 heart_path, fill_stroke, text, TITLE)

GOLD = hexc("#ffc928")
RED = hexc("#ff4f5e")


def _c(col, state):
    return grey(col) if state == "disabled" else col


def coin(c, cx, cy, s, state="normal", ink=INK):
    r = s / 2
    circle(c, cx, cy, r - 1)
    fill_stroke(c, _c(hexc("#f2a600"), state), ink, max(1.2, s * 0.07))
    circle(c, cx, cy - s * 0.04, r * 0.78)
    c.set_source_rgb(*_c(GOLD, state))
    c.fill()
    circle(c, cx, cy - s * 0.04, r * 0.55)
    c.set_source_rgb(*_c(hexc("#ffe27a"), state))
    c.set_line_width(max(0.8, s * 0.06))
    c.stroke()
    star(c, cx, cy - s * 0.04, r * 0.38, r * 0.17)
    c.set_source_rgb(*_c(hexc("#f2a600"), state))
    c.fill()
    ellipse(c, cx - r * 0.35, cy - r * 0.45, r * 0.22, r * 0.12, -0.6)
    c.set_source_rgba(1, 1, 1, 0.8)
    c.fill()


def play_icon(c, cx, cy, s, state="normal"):
    h = s * 0.62
    c.move_to(cx - h * 0.36, cy - h / 2)
    c.line_to(cx + h * 0.52, cy)
    c.line_to(cx - h * 0.36, cy + h / 2)
    c.close_path()
    fill_stroke(c, WHITE, INK, 2.5)


def trophy(c, cx, cy, s, state="normal", ink=INK):
    col = _c(GOLD, state)
    w = s * 0.62
    top = cy - s * 0.42
    # handles
    c.set_line_width(s * 0.09)
    c.set_source_rgb(*ink)
    for sgn in (-1, 1):
        c.new_sub_path()
        c.arc(cx + sgn * w * 0.5, top + s * 0.2, s * 0.14, 0, 2 * math.pi)
        c.stroke()
    c.set_line_width(s * 0.05)
    c.set_source_rgb(*shade(col, 0.8))
    for sgn in (-1, 1):
        c.new_sub_path()
        c.arc(cx + sgn * w * 0.5, top + s * 0.2, s * 0.14, 0, 2 * math.pi)
        c.stroke()
    # cup
    c.move_to(cx - w / 2, top)
    c.line_to(cx + w / 2, top)
    c.curve_to(cx + w / 2, top + s * 0.42, cx + w * 0.2, top + s * 0.5, cx + w * 0.08, top + s * 0.52)
    c.line_to(cx + w * 0.08, top + s * 0.64)
    c.line_to(cx - w * 0.08, top + s * 0.64)
    c.line_to(cx - w * 0.08, top + s * 0.52)
    c.curve_to(cx - w * 0.2, top + s * 0.5, cx - w / 2, top + s * 0.42, cx - w / 2, top)
    c.close_path()
    fill_stroke(c, col, ink, max(1.2, s * 0.05))
    rrect(c, cx - w * 0.36, top + s * 0.64, w * 0.72, s * 0.18, s * 0.04)
    fill_stroke(c, shade(col, 0.8), ink, max(1.2, s * 0.05))
    star(c, cx, top + s * 0.22, s * 0.13, s * 0.06)
    c.set_source_rgb(*WHITE)
    c.fill()
    ellipse(c, cx - w * 0.25, top + s * 0.14, s * 0.04, s * 0.1, 0.2)
    c.set_source_rgba(1, 1, 1, 0.7)
    c.fill()


def cart(c, cx, cy, s, state="normal"):
    c.set_line_width(s * 0.09)
    c.set_source_rgb(*INK)
    c.move_to(cx - s * 0.45, cy - s * 0.32)
    c.line_to(cx - s * 0.3, cy - s * 0.32)
    c.line_to(cx - s * 0.18, cy + s * 0.16)
    c.line_to(cx + s * 0.32, cy + s * 0.16)
    c.stroke()
    c.move_to(cx - s * 0.27, cy - s * 0.2)
    c.line_to(cx + s * 0.44, cy - s * 0.2)
    c.line_to(cx + s * 0.34, cy + s * 0.06)
    c.line_to(cx - s * 0.2, cy + s * 0.06)
    c.close_path()
    fill_stroke(c, WHITE, INK, s * 0.07)
    for dx in (-0.12, 0.26):
        circle(c, cx + s * dx, cy + s * 0.3, s * 0.08)
        fill_stroke(c, WHITE, INK, s * 0.06)


def gear(c, cx, cy, s, state="normal"):
    teeth = 8
    ro, ri = s * 0.42, s * 0.31
    c.new_sub_path()
    for i in range(teeth * 4):
        a = i * 2 * math.pi / (teeth * 4)
        r = ro if (i % 4) in (0, 1) else ri
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            c.move_to(x, y)
        else:
            c.line_to(x, y)
    c.close_path()
    c.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    circle(c, cx, cy, s * 0.13)
    fill_stroke(c, WHITE, INK, s * 0.07)
    c.set_fill_rule(cairo.FILL_RULE_WINDING)


def house(c, cx, cy, s, state="normal"):
    c.move_to(cx - s * 0.44, cy - s * 0.02)
    c.line_to(cx, cy - s * 0.42)
    c.line_to(cx + s * 0.44, cy - s * 0.02)
    c.line_to(cx + s * 0.32, cy - s * 0.02)
    c.line_to(cx + s * 0.32, cy + s * 0.36)
    c.line_to(cx - s * 0.32, cy + s * 0.36)
    c.line_to(cx - s * 0.32, cy - s * 0.02)
    c.close_path()
    fill_stroke(c, WHITE, INK, s * 0.07)
    rrect(c, cx - s * 0.09, cy + s * 0.1, s * 0.18, s * 0.26, s * 0.04)
    fill_stroke(c, hexc("#ff9f43"), INK, s * 0.05)


def podium(c, cx, cy, s, state="normal"):
    cols = [hexc("#c9d3e0"), GOLD, hexc("#e89a5c")]
    hs = [0.42, 0.62, 0.3]
    w = s * 0.28
    base = cy + s * 0.38
    for i, (dx, h) in enumerate(zip((-1, 0, 1), hs)):
        x = cx + dx * w - w / 2
        rrect(c, x, base - s * h, w, s * h, s * 0.03)
        fill_stroke(c, _c(cols[i], state), INK, s * 0.05)
    text(c, "1", cx, base - s * 0.36, s * 0.3, color=WHITE, owidth=s * 0.06, shadow=False)
    star(c, cx, base - s * 0.76, s * 0.13, s * 0.06)
    fill_stroke(c, _c(GOLD, state), INK, s * 0.04)


def medal(c, cx, cy, s, state="normal"):
    c.move_to(cx - s * 0.28, cy - s * 0.46)
    c.line_to(cx - s * 0.08, cy - s * 0.46)
    c.line_to(cx + s * 0.06, cy - s * 0.05)
    c.line_to(cx - s * 0.1, cy - s * 0.02)
    c.close_path()
    fill_stroke(c, _c(hexc("#4aa3ff"), state), INK, s * 0.05)
    c.move_to(cx + s * 0.28, cy - s * 0.46)
    c.line_to(cx + s * 0.08, cy - s * 0.46)
    c.line_to(cx - s * 0.06, cy - s * 0.05)
    c.line_to(cx + s * 0.1, cy - s * 0.02)
    c.close_path()
    fill_stroke(c, _c(RED, state), INK, s * 0.05)
    circle(c, cx, cy + s * 0.16, s * 0.26)
    fill_stroke(c, _c(GOLD, state), INK, s * 0.06)
    star(c, cx, cy + s * 0.17, s * 0.15, s * 0.07)
    c.set_source_rgb(*WHITE)
    c.fill()


def controller(c, cx, cy, s, state="normal"):
    w, h = s * 0.9, s * 0.5
    c.new_sub_path()
    c.move_to(cx - w * 0.3, cy - h / 2)
    c.line_to(cx + w * 0.3, cy - h / 2)
    c.curve_to(cx + w * 0.55, cy - h / 2, cx + w * 0.62, cy + h * 0.9, cx + w * 0.4, cy + h * 0.75)
    c.curve_to(cx + w * 0.25, cy + h * 0.6, cx + w * 0.2, cy + h * 0.3, cx, cy + h * 0.3)
    c.curve_to(cx - w * 0.2, cy + h * 0.3, cx - w * 0.25, cy + h * 0.6, cx - w * 0.4, cy + h * 0.75)
    c.curve_to(cx - w * 0.62, cy + h * 0.9, cx - w * 0.55, cy - h / 2, cx - w * 0.3, cy - h / 2)
    c.close_path()
    fill_stroke(c, WHITE, INK, s * 0.06)
    c.set_source_rgb(*INK)
    c.rectangle(cx - w * 0.34, cy - h * 0.08, w * 0.2, h * 0.16)
    c.rectangle(cx - w * 0.29, cy - h * 0.24, w * 0.1, h * 0.48)
    c.fill()
    for dx, dy, col in ((0.22, -0.1, RED), (0.32, 0.06, hexc("#3fb950"))):
        circle(c, cx + w * dx, cy + h * dy, s * 0.05)
        c.set_source_rgb(*_c(col, state))
        c.fill()


def speaker(c, cx, cy, s, on, kind="music"):
    if kind == "music":
        # a beamed pair of notes
        c.set_source_rgb(*INK)
        for dx in (-0.2, 0.16):
            ellipse(c, cx + s * dx, cy + s * 0.22, s * 0.13, s * 0.1, -0.4)
            c.fill()
        c.set_line_width(s * 0.07)
        c.move_to(cx - s * 0.09, cy + s * 0.2)
        c.line_to(cx - s * 0.09, cy - s * 0.32)
        c.line_to(cx + s * 0.27, cy - s * 0.4)
        c.line_to(cx + s * 0.27, cy + s * 0.18)
        c.stroke()
        c.set_line_width(s * 0.12)
        c.move_to(cx - s * 0.09, cy - s * 0.27)
        c.line_to(cx + s * 0.27, cy - s * 0.35)
        c.stroke()
    else:
        c.move_to(cx - s * 0.36, cy - s * 0.12)
        c.line_to(cx - s * 0.18, cy - s * 0.12)
        c.line_to(cx + s * 0.04, cy - s * 0.32)
        c.line_to(cx + s * 0.04, cy + s * 0.32)
        c.line_to(cx - s * 0.18, cy + s * 0.12)
        c.line_to(cx - s * 0.36, cy + s * 0.12)
        c.close_path()
        fill_stroke(c, WHITE, INK, s * 0.06)
        if on:
            c.set_source_rgb(*INK)
            c.set_line_width(s * 0.06)
            for r in (0.16, 0.3):
                c.new_sub_path()
                c.arc(cx + s * 0.06, cy, s * r, -0.8, 0.8)
                c.stroke()
    if not on:
        c.set_line_width(s * 0.1)
        c.set_source_rgb(*hexc("#e8283b"))
        c.move_to(cx - s * 0.4, cy - s * 0.4)
        c.line_to(cx + s * 0.4, cy + s * 0.4)
        c.stroke()


def globe(c, cx, cy, s, state="normal"):
    circle(c, cx, cy, s * 0.4)
    fill_stroke(c, hexc("#4aa3ff"), INK, s * 0.06)
    c.set_source_rgb(*hexc("#3fb950"))
    ellipse(c, cx - s * 0.12, cy - s * 0.1, s * 0.14, s * 0.18, 0.5)
    c.fill()
    ellipse(c, cx + s * 0.17, cy + s * 0.14, s * 0.1, s * 0.12, -0.3)
    c.fill()
    c.set_source_rgba(*INK, 0.6)
    c.set_line_width(s * 0.03)
    ellipse(c, cx, cy, s * 0.18, s * 0.4)
    c.stroke()
    c.move_to(cx - s * 0.4, cy)
    c.line_to(cx + s * 0.4, cy)
    c.stroke()


def scroll_icon(c, cx, cy, s, state="normal"):
    rrect(c, cx - s * 0.3, cy - s * 0.38, s * 0.6, s * 0.76, s * 0.08)
    fill_stroke(c, hexc("#fff4d6"), INK, s * 0.06)
    c.set_source_rgb(*INK)
    c.set_line_width(s * 0.05)
    for i in range(4):
        y = cy - s * 0.2 + i * s * 0.14
        c.move_to(cx - s * 0.17, y)
        c.line_to(cx + s * (0.17 if i < 3 else 0.02), y)
        c.stroke()
    star(c, cx + s * 0.2, cy + s * 0.28, s * 0.15, s * 0.07)
    fill_stroke(c, GOLD, INK, s * 0.04)


def coin_pile(c, cx, cy, s, n):
    rnd = random.Random(n)
    pos = [(-0.3, 0.2), (0.0, 0.25), (0.3, 0.2), (-0.15, -0.05), (0.15, -0.02), (0.0, -0.3)]
    for i, (dx, dy) in enumerate(pos[:n]):
        coin(c, cx + dx * s + rnd.uniform(-1, 1), cy + dy * s, s * 0.42)


# ---------------------------------------------------------------- creatures

def fly(c, cx, cy, length, frame=0):
    """A house fly seen from above, head up, about `length` points long."""
    L = length
    wing_spread = [0.5, 0.75, 0.95][frame]   # wing angle from the body axis
    wing_alpha = [0.75, 0.6, 0.5][frame]
    for sgn in (-1, 1):
        c.save()
        c.translate(cx + sgn * L * 0.08, cy - L * 0.05)
        c.rotate(sgn * (math.pi - wing_spread))
        ellipse(c, 0, -L * 0.17, L * 0.085, L * 0.17)
        c.set_source_rgba(0.85, 0.93, 1.0, wing_alpha)
        c.fill_preserve()
        c.set_source_rgba(0.2, 0.25, 0.35, 0.9)
        c.set_line_width(L * 0.03)
        c.stroke()
        c.move_to(0, -L * 0.02)
        c.line_to(0, -L * 0.3)
        c.set_line_width(L * 0.015)
        c.stroke()
        c.restore()
    # legs
    c.set_source_rgb(0.12, 0.1, 0.12)
    c.set_line_width(L * 0.035)
    for sgn in (-1, 1):
        for dy, ang in ((-0.12, -0.8), (0.0, 0.2), (0.1, 0.8)):
            x0, y0 = cx + sgn * L * 0.08, cy + L * dy
            c.move_to(x0, y0)
            c.line_to(x0 + sgn * L * 0.19 * math.cos(ang), y0 + L * 0.19 * math.sin(ang))
            c.stroke()
    # abdomen, thorax, head
    ellipse(c, cx, cy + L * 0.18, L * 0.15, L * 0.24)
    fill_stroke(c, (0.2, 0.22, 0.26), (0.06, 0.05, 0.08), L * 0.035)
    c.set_source_rgba(0.55, 0.6, 0.5, 0.8)
    c.set_line_width(L * 0.03)
    for dy in (0.1, 0.2, 0.3):
        c.move_to(cx - L * 0.11, cy + L * dy)
        c.line_to(cx + L * 0.11, cy + L * dy)
        c.stroke()
    ellipse(c, cx, cy - L * 0.08, L * 0.14, L * 0.13)
    fill_stroke(c, (0.28, 0.3, 0.34), (0.06, 0.05, 0.08), L * 0.035)
    ellipse(c, cx, cy - L * 0.27, L * 0.11, L * 0.09)
    fill_stroke(c, (0.2, 0.2, 0.24), (0.06, 0.05, 0.08), L * 0.03)
    for sgn in (-1, 1):
        circle(c, cx + sgn * L * 0.08, cy - L * 0.3, L * 0.075)
        fill_stroke(c, hexc("#d8343f"), (0.06, 0.05, 0.08), L * 0.025)
        circle(c, cx + sgn * L * 0.065, cy - L * 0.32, L * 0.025)
        c.set_source_rgba(1, 1, 1, 0.85)
        c.fill()


def splat(c, cx, cy, r, seed=7):
    rnd = random.Random(seed)
    col = hexc("#8c1f2a")
    c.set_source_rgba(*col, 0.92)
    n = 14
    c.new_sub_path()
    for i in range(n + 1):
        a = i * 2 * math.pi / n
        rr = r * (0.62 + 0.25 * rnd.random())
        x, y = cx + rr * math.cos(a), cy + rr * math.sin(a)
        if i == 0:
            c.move_to(x, y)
        else:
            am = a - math.pi / n
            rm = r * (0.95 if i % 3 else 0.7)
            c.curve_to(cx + rm * math.cos(am - 0.1), cy + rm * math.sin(am - 0.1),
                       cx + rm * math.cos(am + 0.1), cy + rm * math.sin(am + 0.1), x, y)
    c.close_path()
    c.fill()
    for i in range(6):
        a = rnd.uniform(0, 2 * math.pi)
        d = r * rnd.uniform(0.95, 1.2)
        circle(c, cx + d * math.cos(a), cy + d * math.sin(a), r * rnd.uniform(0.06, 0.13))
        c.fill()
    circle(c, cx - r * 0.1, cy - r * 0.1, r * 0.35)
    c.set_source_rgba(0.35, 0.06, 0.1, 0.7)
    c.fill()
    # squashed remains: a bent wing and a leg
    c.set_source_rgba(0.85, 0.93, 1.0, 0.7)
    ellipse(c, cx + r * 0.35, cy - r * 0.2, r * 0.28, r * 0.13, 0.5)
    c.fill()
    c.set_source_rgba(0.1, 0.08, 0.1, 0.9)
    c.set_line_width(r * 0.07)
    c.move_to(cx - r * 0.3, cy + r * 0.2)
    c.line_to(cx - r * 0.55, cy + r * 0.45)
    c.stroke()
    ellipse(c, cx - r * 0.05, cy, r * 0.2, r * 0.15, 0.3)
    c.set_source_rgba(0.12, 0.1, 0.12, 0.95)
    c.fill()
