"""The twelve minigames: their names, one-line instructions, palettes and the
big illustration of each presentation card.

Palette rule: `band` is the calm strip under the overlay (top 50 points of the
card); it is chosen against the overlay's colour for that minigame so the
coins, level, score, hearts and clock stay legible. `pres` and `play` are the
overlay colours the game uses in presentation and play mode.
"""
import math
import random

from art import (INK, WHITE, hexc, shade, circle, ellipse, rrect, star, heart_path,
                 fill_stroke, text, TITLE)
import icons

GAMES = [
    dict(id=1, dir="1FliesGame", en="Flies", es="Moscas",
         ien="Squash them all!", ies="¡Aplástalas todas!",
         band="#f4ecfa", top="#fff6d8", bottom="#ffd88a", accent="#8a3d96",
         heart="#ff4f5e", pres=(130, 54, 140), play=(130, 54, 140)),
    dict(id=2, dir="2CatchAnimalGame", en="Catch the lion", es="Atrapa al león",
         ien="Cut the rope!", ies="¡Corta la cuerda!",
         band="#5b3416", top="#ffb347", bottom="#e07b2e", accent="#7a4a1e",
         heart="#ff5d5d", pres=(243, 224, 156), play=(243, 224, 156)),
    dict(id=3, dir="3DontMoveGame", en="Don't move", es="No te muevas",
         ien="Keep it still!", ies="¡Quieto del todo!",
         band="#17497e", top="#4fc3f7", bottom="#f6d68b", accent="#e0567a",
         heart="#ff5d7a", pres=(255, 255, 255), play=(255, 255, 255)),
    dict(id=4, dir="4CutFruitGame", en="Cut the fruit", es="Corta la fruta",
         ien="Slice them all!", ies="¡Córtalas todas!",
         band="#fff1d2", top="#ffe0a6", bottom="#e9a95e", accent="#d8453a",
         heart="#ff4f5e", pres=(0, 0, 0), play=(126, 79, 37)),
    dict(id=5, dir="5SpaceGame", en="Space", es="Espacio",
         ien="Dodge the meteors!", ies="¡Esquiva los meteoritos!",
         band="#0f1433", top="#1b2356", bottom="#4a2a7a", accent="#ff8a3d",
         heart="#ff5d7a", pres=(255, 255, 255), play=(255, 255, 255)),
    dict(id=6, dir="6CalculatorGame", en="Calculator", es="Calculadora",
         ien="Solve the sum!", ies="¡Resuelve la suma!",
         band="#2b3a4e", top="#6fa8dc", bottom="#3d6fa8", accent="#ffb000",
         heart="#ff5d5d", pres=(255, 255, 255), play=(145, 113, 89)),
    dict(id=7, dir="7AccelerometerBallGame", en="Roll the ball", es="Rueda la bola",
         ien="Tilt it into the goal!", ies="¡Inclina hasta la meta!",
         band="#1d4f5c", top="#3fb7a8", bottom="#1e7f86", accent="#ffd23f",
         heart="#ff5d5d", pres=(255, 255, 255), play=(255, 255, 255)),
    dict(id=8, dir="8CouplesGame", en="Couples", es="Parejas",
         ien="Find the pairs!", ies="¡Encuentra las parejas!",
         band="#e4f7dc", top="#c9eeb8", bottom="#8fd07a", accent="#e8506a",
         heart="#ff4f5e", pres=(0, 40, 3), play=(0, 40, 3)),
    dict(id=9, dir="9FootballGame", en="Penalty", es="Penalti",
         ien="Score a goal!", ies="¡Marca un gol!",
         band="#1f5a26", top="#5cc05f", bottom="#2f8f3a", accent="#ffffff",
         heart="#ff5d5d", pres=(255, 255, 255), play=(255, 255, 255)),
    dict(id=10, dir="10OrderingGame", en="In order", es="En orden",
         ien="Tap from small to big!", ies="¡De menor a mayor!",
         band="#5a2386", top="#b05ee0", bottom="#ff6fae", accent="#ffd23f",
         heart="#ff5d7a", pres=(255, 255, 255), play=(255, 255, 255)),
    dict(id=11, dir="11WhereIsWallyGame", en="Find the face", es="Busca la cara",
         ien="Spot it in the crowd!", ies="¡Encuéntrala entre la gente!",
         band="#eef8dc", top="#d6f0a8", bottom="#9fd36a", accent="#3a7bd5",
         heart="#ff4f5e", pres=(31, 78, 8), play=(31, 78, 8)),
    dict(id=12, dir="12WhackAMoleGame", en="Whack-a-mole", es="Aplasta topos",
         ien="Whack the moles!", ies="¡Golpea a los topos!",
         band="#4a2c12", top="#7fd35b", bottom="#4f9e35", accent="#8b5a2b",
         heart="#ff5d5d", pres=(255, 255, 255), play=(125, 72, 23)),
]


def rgb255(t):
    return tuple(v / 255.0 for v in t)


# ---------------------------------------------------------------- illustrations
# Each draws around (cx, cy) in a box of about s x s points.

def ill_flies(c, cx, cy, s):
    ellipse(c, cx, cy + s * 0.12, s * 0.46, s * 0.2)
    fill_stroke(c, WHITE, INK, 2.5)
    ellipse(c, cx, cy + s * 0.1, s * 0.3, s * 0.12)
    c.set_source_rgb(*hexc("#f3e6ff"))
    c.fill()
    # a cake slice on the plate
    c.move_to(cx - s * 0.2, cy + s * 0.12)
    c.line_to(cx + s * 0.22, cy + s * 0.05)
    c.line_to(cx + s * 0.2, cy - s * 0.08)
    c.line_to(cx - s * 0.2, cy - s * 0.02)
    c.close_path()
    fill_stroke(c, hexc("#ffd1e8"), INK, 2.5)
    c.move_to(cx - s * 0.2, cy - s * 0.02)
    c.line_to(cx + s * 0.2, cy - s * 0.08)
    c.line_to(cx + s * 0.05, cy - s * 0.14)
    c.close_path()
    fill_stroke(c, hexc("#ff80b5"), INK, 2.5)
    circle(c, cx + s * 0.04, cy - s * 0.16, s * 0.04)
    fill_stroke(c, hexc("#e8283b"), INK, 2)
    for (dx, dy, rot, L) in ((-0.28, -0.32, -0.5, 0.3), (0.3, -0.3, 0.7, 0.26), (0.02, 0.4, 2.6, 0.24)):
        c.save()
        c.translate(cx + dx * s, cy + dy * s)
        c.rotate(rot)
        icons.fly(c, 0, 0, s * L, frame=1)
        c.restore()
    # a swatter
    c.save()
    c.translate(cx + s * 0.36, cy + s * 0.3)
    c.rotate(-0.6)
    rrect(c, -s * 0.02, -s * 0.02, s * 0.04, s * 0.3, s * 0.02)
    fill_stroke(c, hexc("#ffb000"), INK, 2)
    rrect(c, -s * 0.12, -s * 0.22, s * 0.24, s * 0.2, s * 0.04)
    fill_stroke(c, hexc("#3fb950"), INK, 2.5)
    c.restore()


def lion_face(c, cx, cy, s):
    n = 14
    c.new_sub_path()
    for i in range(n):
        a = i * 2 * math.pi / n
        c.arc(cx + s * 0.36 * math.cos(a), cy + s * 0.36 * math.sin(a), s * 0.14, 0, 2 * math.pi)
        c.new_sub_path()
    c.set_source_rgb(*hexc("#b5651d"))
    c.fill()
    circle(c, cx, cy, s * 0.4)
    fill_stroke(c, hexc("#b5651d"), INK, 2.5)
    circle(c, cx, cy + s * 0.02, s * 0.28)
    fill_stroke(c, hexc("#ffc46b"), INK, 2.5)
    for sgn in (-1, 1):
        circle(c, cx + sgn * s * 0.22, cy - s * 0.22, s * 0.08)
        fill_stroke(c, hexc("#ffc46b"), INK, 2)
        circle(c, cx + sgn * s * 0.1, cy - s * 0.04, s * 0.04)
        c.set_source_rgb(*INK)
        c.fill()
    ellipse(c, cx, cy + s * 0.08, s * 0.08, s * 0.05)
    c.set_source_rgb(*hexc("#7a3a1a"))
    c.fill()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.move_to(cx - s * 0.08, cy + s * 0.17)
    c.curve_to(cx - s * 0.03, cy + s * 0.2, cx, cy + s * 0.16, cx, cy + s * 0.13)
    c.curve_to(cx, cy + s * 0.16, cx + s * 0.03, cy + s * 0.2, cx + s * 0.08, cy + s * 0.17)
    c.stroke()


def ill_lion(c, cx, cy, s):
    # rope and cage above, lion below
    c.set_source_rgb(*hexc("#c89b5a"))
    c.set_line_width(5)
    c.move_to(cx, cy - s * 0.6)
    c.line_to(cx, cy - s * 0.42)
    c.stroke()
    c.set_source_rgb(*INK)
    c.set_line_width(1.5)
    for i in range(4):
        y = cy - s * 0.58 + i * s * 0.045
        c.move_to(cx - 2.5, y)
        c.line_to(cx + 2.5, y + s * 0.02)
        c.stroke()
    rrect(c, cx - s * 0.3, cy - s * 0.42, s * 0.6, s * 0.34, 4)
    c.set_source_rgba(0.4, 0.45, 0.52, 0.25)
    c.fill()
    c.set_source_rgb(*hexc("#5b6b7a"))
    c.set_line_width(4)
    for i in range(7):
        x = cx - s * 0.3 + i * s * 0.1
        c.move_to(x, cy - s * 0.42)
        c.line_to(x, cy - s * 0.08)
        c.stroke()
    rrect(c, cx - s * 0.33, cy - s * 0.45, s * 0.66, s * 0.06, 3)
    fill_stroke(c, hexc("#7f8fa0"), INK, 2)
    rrect(c, cx - s * 0.33, cy - s * 0.11, s * 0.66, s * 0.05, 3)
    fill_stroke(c, hexc("#7f8fa0"), INK, 2)
    # scissors mark on the rope
    c.set_source_rgb(*WHITE)
    c.set_line_width(3)
    c.move_to(cx - s * 0.1, cy - s * 0.54)
    c.line_to(cx + s * 0.1, cy - s * 0.5)
    c.stroke()
    lion_face(c, cx, cy + s * 0.28, s * 0.6)


def ill_octopus(c, cx, cy, s):
    ellipse(c, cx, cy + s * 0.38, s * 0.5, s * 0.12)
    c.set_source_rgb(*hexc("#f6d68b"))
    c.fill()
    col = hexc("#ff7aa2")
    c.set_line_width(s * 0.09)
    for i in range(6):
        a = math.pi * (0.15 + 0.14 * i)
        x0 = cx + s * 0.2 * math.cos(a) * 1.2
        c.move_to(cx + (i - 2.5) * s * 0.07, cy + s * 0.08)
        c.curve_to(x0, cy + s * 0.3, cx + (i - 2.5) * s * 0.16, cy + s * 0.25,
                   cx + (i - 2.5) * s * 0.17, cy + s * 0.38)
        c.set_source_rgb(*INK)
        c.set_line_width(s * 0.1)
        c.stroke_preserve()
        c.set_source_rgb(*col)
        c.set_line_width(s * 0.07)
        c.stroke()
    ellipse(c, cx, cy - s * 0.06, s * 0.28, s * 0.26)
    fill_stroke(c, col, INK, 2.5)
    for sgn in (-1, 1):
        ellipse(c, cx + sgn * s * 0.1, cy - s * 0.06, s * 0.07, s * 0.08)
        fill_stroke(c, WHITE, INK, 2)
        circle(c, cx + sgn * s * 0.1, cy - s * 0.05, s * 0.03)
        c.set_source_rgb(*INK)
        c.fill()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.move_to(cx - s * 0.05, cy + s * 0.06)
    c.line_to(cx + s * 0.05, cy + s * 0.06)
    c.stroke()
    ellipse(c, cx - s * 0.12, cy - s * 0.22, s * 0.06, s * 0.03, -0.4)
    c.set_source_rgba(1, 1, 1, 0.6)
    c.fill()
    # "still" marks
    c.set_source_rgb(*WHITE)
    c.set_line_width(3)
    for sgn in (-1, 1):
        c.move_to(cx + sgn * s * 0.36, cy - s * 0.2)
        c.line_to(cx + sgn * s * 0.46, cy - s * 0.2)
        c.move_to(cx + sgn * s * 0.36, cy - s * 0.1)
        c.line_to(cx + sgn * s * 0.46, cy - s * 0.1)
        c.stroke()


def ill_fruit(c, cx, cy, s):
    # watermelon halves split by a slash
    for sgn, rot in ((-1, -0.35), (1, 0.35)):
        c.save()
        c.translate(cx + sgn * s * 0.14, cy + abs(sgn) * s * 0.02)
        c.rotate(rot)
        c.new_sub_path()
        c.arc(0, 0, s * 0.3, 0, math.pi) if sgn < 0 else c.arc(0, 0, s * 0.3, 0, math.pi)
        c.close_path()
        fill_stroke(c, hexc("#3fa34d"), INK, 2.5)
        c.new_sub_path()
        c.arc(0, 0, s * 0.25, 0, math.pi)
        c.close_path()
        c.set_source_rgb(*hexc("#f7f3d0"))
        c.fill()
        c.new_sub_path()
        c.arc(0, 0, s * 0.22, 0, math.pi)
        c.close_path()
        c.set_source_rgb(*hexc("#ff4f5e"))
        c.fill()
        c.set_source_rgb(*INK)
        for i in range(5):
            a = 0.4 + i * 0.55
            ellipse(c, s * 0.13 * math.cos(a), s * 0.13 * math.sin(a) + 2, 1.6, 2.6, a)
            c.fill()
        c.restore()
    # orange
    circle(c, cx + s * 0.28, cy - s * 0.3, s * 0.14)
    fill_stroke(c, hexc("#ff9f1a"), INK, 2.5)
    ellipse(c, cx + s * 0.32, cy - s * 0.44, s * 0.06, s * 0.03, -0.5)
    fill_stroke(c, hexc("#3fb950"), INK, 1.5)
    # slash
    c.set_source_rgba(1, 1, 1, 0.95)
    c.move_to(cx - s * 0.5, cy - s * 0.38)
    c.curve_to(cx - s * 0.1, cy - s * 0.14, cx + s * 0.1, cy + s * 0.08, cx + s * 0.48, cy + s * 0.36)
    c.curve_to(cx + s * 0.08, cy + s * 0.14, cx - s * 0.1, cy - s * 0.08, cx - s * 0.5, cy - s * 0.38)
    c.set_line_width(4)
    c.stroke()


def ill_space(c, cx, cy, s):
    for (dx, dy, r) in ((-0.3, -0.35, 0.1), (0.28, -0.15, 0.13), (-0.22, 0.05, 0.07)):
        x, y = cx + dx * s, cy + dy * s
        c.set_source_rgba(1, 0.7, 0.3, 0.5)
        c.move_to(x - r * s * 0.7, y - r * s * 0.7)
        c.line_to(x - r * s * 2.6, y - r * s * 2.6)
        c.line_to(x + r * s * 0.7, y - r * s * 0.9)
        c.close_path()
        c.fill()
        circle(c, x, y, r * s)
        fill_stroke(c, hexc("#9a6b4a"), INK, 2.5)
        circle(c, x + r * s * 0.3, y - r * s * 0.2, r * s * 0.3)
        c.set_source_rgb(*hexc("#7a4f33"))
        c.fill()
    # rocket
    x, y = cx, cy + s * 0.22
    c.move_to(x - s * 0.06, y + s * 0.2)
    c.line_to(x, y + s * 0.36)
    c.line_to(x + s * 0.06, y + s * 0.2)
    c.close_path()
    fill_stroke(c, hexc("#ffb000"), hexc("#ff5d2d"), 2)
    for sgn in (-1, 1):
        c.move_to(x + sgn * s * 0.08, y + s * 0.02)
        c.line_to(x + sgn * s * 0.17, y + s * 0.2)
        c.line_to(x + sgn * s * 0.06, y + s * 0.16)
        c.close_path()
        fill_stroke(c, hexc("#ff4f5e"), INK, 2.5)
    c.move_to(x, y - s * 0.26)
    c.curve_to(x + s * 0.12, y - s * 0.14, x + s * 0.1, y + s * 0.1, x + s * 0.07, y + s * 0.2)
    c.line_to(x - s * 0.07, y + s * 0.2)
    c.curve_to(x - s * 0.1, y + s * 0.1, x - s * 0.12, y - s * 0.14, x, y - s * 0.26)
    c.close_path()
    fill_stroke(c, hexc("#eef2ff"), INK, 2.5)
    circle(c, x, y - s * 0.04, s * 0.045)
    fill_stroke(c, hexc("#4fc3f7"), INK, 2)


def ill_calc(c, cx, cy, s):
    w, h = s * 0.62, s * 0.86
    rrect(c, cx - w / 2, cy - h / 2, w, h, 10)
    fill_stroke(c, hexc("#394b63"), INK, 3)
    rrect(c, cx - w / 2 + 8, cy - h / 2 + 8, w - 16, h * 0.22, 5)
    fill_stroke(c, hexc("#c8f7c5"), INK, 2)
    text(c, "2+3=?", cx, cy - h / 2 + 8 + h * 0.11, h * 0.12, color=hexc("#21402a"), outline=None)
    cols = ["#eef2f7"] * 3
    for r in range(3):
        for k in range(3):
            bx = cx - w / 2 + 10 + k * (w - 20) / 3
            by = cy - h / 2 + h * 0.34 + r * h * 0.2
            rrect(c, bx + 2, by, (w - 20) / 3 - 4, h * 0.16, 5)
            fill_stroke(c, hexc(cols[k]) if not (r == 2 and k == 2) else hexc("#ffb000"), INK, 2)
            text(c, str(1 + r * 3 + k) if not (r == 2 and k == 2) else "=", bx + (w - 20) / 6,
                 by + h * 0.08, h * 0.09, color=INK, outline=None)


def ill_ball(c, cx, cy, s):
    rrect(c, cx - s * 0.45, cy - s * 0.42, s * 0.9, s * 0.84, 12)
    fill_stroke(c, hexc("#d9a066"), INK, 3)
    rrect(c, cx - s * 0.4, cy - s * 0.37, s * 0.8, s * 0.74, 8)
    c.set_source_rgb(*hexc("#f1d2a4"))
    c.fill()
    for (x, y, w, h) in ((-0.4, -0.1, 0.5, 0.07), (-0.05, 0.15, 0.45, 0.07), (0.1, -0.37, 0.07, 0.3)):
        rrect(c, cx + x * s, cy + y * s, w * s, h * s, 3)
        fill_stroke(c, hexc("#8b5a2b"), INK, 2)
    circle(c, cx + s * 0.25, cy + s * 0.28, s * 0.08)
    fill_stroke(c, hexc("#2b1d0e"), INK, 2)
    star(c, cx + s * 0.25, cy + s * 0.28, s * 0.05, s * 0.025)
    c.set_source_rgb(*hexc("#ffd23f"))
    c.fill()
    circle(c, cx - s * 0.25, cy - s * 0.24, s * 0.08)
    fill_stroke(c, hexc("#e8eef5"), INK, 2.5)
    circle(c, cx - s * 0.27, cy - s * 0.26, s * 0.03)
    c.set_source_rgb(*WHITE)
    c.fill()
    c.set_source_rgb(*WHITE)
    c.set_line_width(3)
    c.set_dash([4, 5])
    c.move_to(cx - s * 0.25, cy - s * 0.15)
    c.curve_to(cx - s * 0.3, cy + s * 0.05, cx - s * 0.2, cy + s * 0.3, cx + s * 0.14, cy + s * 0.3)
    c.stroke()
    c.set_dash([])


def card_back(c, x, y, w, h):
    rrect(c, x, y, w, h, 8)
    fill_stroke(c, hexc("#3a7bd5"), INK, 2.5)
    rrect(c, x + 5, y + 5, w - 10, h - 10, 5)
    c.set_source_rgb(*hexc("#5b9bf0"))
    c.fill()
    text(c, "?", x + w / 2, y + h / 2, h * 0.4, color=WHITE, outline=INK)


def ill_couples(c, cx, cy, s):
    w, h = s * 0.3, s * 0.42
    card_back(c, cx - s * 0.48, cy - s * 0.1, w, h)
    c.save()
    c.translate(cx + s * 0.02, cy - s * 0.12)
    c.rotate(-0.12)
    rrect(c, -w / 2, -h / 2, w, h, 8)
    fill_stroke(c, WHITE, INK, 2.5)
    heart_path(c, -w * 0.3, -h * 0.2, w * 0.6, h * 0.4)
    fill_stroke(c, hexc("#e8506a"), INK, 2)
    c.restore()
    c.save()
    c.translate(cx + s * 0.33, cy + s * 0.06)
    c.rotate(0.12)
    rrect(c, -w / 2, -h / 2, w, h, 8)
    fill_stroke(c, WHITE, INK, 2.5)
    heart_path(c, -w * 0.3, -h * 0.2, w * 0.6, h * 0.4)
    fill_stroke(c, hexc("#e8506a"), INK, 2)
    c.restore()


def football(c, cx, cy, r):
    circle(c, cx, cy, r)
    fill_stroke(c, WHITE, INK, 2.5)
    c.set_source_rgb(*INK)
    star(c, cx, cy, r * 0.38, r * 0.3, 5)
    c.fill()
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        c.move_to(cx + r * 0.36 * math.cos(a), cy + r * 0.36 * math.sin(a))
        c.line_to(cx + r * 0.95 * math.cos(a), cy + r * 0.95 * math.sin(a))
        c.set_line_width(2)
        c.stroke()


def ill_football(c, cx, cy, s):
    gw, gh = s * 0.9, s * 0.42
    gx, gy = cx - gw / 2, cy - s * 0.42
    c.set_source_rgba(1, 1, 1, 0.45)
    c.set_line_width(1.2)
    for i in range(1, 12):
        c.move_to(gx + i * gw / 12, gy)
        c.line_to(gx + i * gw / 12, gy + gh)
    for i in range(1, 6):
        c.move_to(gx, gy + i * gh / 6)
        c.line_to(gx + gw, gy + i * gh / 6)
    c.stroke()
    c.set_line_width(7)
    c.set_source_rgb(*INK)
    c.move_to(gx, gy + gh)
    c.line_to(gx, gy)
    c.line_to(gx + gw, gy)
    c.line_to(gx + gw, gy + gh)
    c.stroke()
    c.set_line_width(4)
    c.set_source_rgb(*WHITE)
    c.stroke_preserve() if False else None
    c.move_to(gx, gy + gh)
    c.line_to(gx, gy)
    c.line_to(gx + gw, gy)
    c.line_to(gx + gw, gy + gh)
    c.stroke()
    # keeper
    kx, ky = cx - s * 0.12, gy + gh * 0.55
    rrect(c, kx - s * 0.07, ky - s * 0.08, s * 0.14, s * 0.2, 5)
    fill_stroke(c, hexc("#ffd23f"), INK, 2)
    circle(c, kx, ky - s * 0.14, s * 0.06)
    fill_stroke(c, hexc("#f0c19a"), INK, 2)
    for sgn in (-1, 1):
        c.set_source_rgb(*INK)
        c.set_line_width(4)
        c.move_to(kx + sgn * s * 0.07, ky - s * 0.04)
        c.line_to(kx + sgn * s * 0.18, ky - s * 0.14)
        c.stroke()
    football(c, cx + s * 0.1, cy + s * 0.3, s * 0.14)
    c.set_source_rgba(1, 1, 1, 0.9)
    c.set_line_width(3)
    c.set_dash([5, 5])
    c.move_to(cx + s * 0.12, cy + s * 0.12)
    c.curve_to(cx + s * 0.2, cy - s * 0.05, cx + s * 0.3, cy - s * 0.2, cx + s * 0.3, cy - s * 0.3)
    c.stroke()
    c.set_dash([])


def ill_order(c, cx, cy, s):
    cols = ["#ff4f5e", "#ffb000", "#3fb950", "#3a7bd5"]
    pos = [(-0.28, 0.22), (0.22, 0.28), (-0.12, -0.22), (0.28, -0.2)]
    for i, ((dx, dy), col) in enumerate(zip(pos, cols)):
        circle(c, cx + dx * s, cy + dy * s, s * 0.16)
        fill_stroke(c, hexc(col), INK, 3)
        text(c, str(i + 1), cx + dx * s, cy + dy * s, s * 0.16, color=WHITE, outline=INK)
    # a finger tapping "1"
    x, y = cx - s * 0.16, cy + s * 0.36
    c.save()
    c.translate(x, y)
    c.rotate(-0.5)
    rrect(c, -s * 0.05, 0, s * 0.1, s * 0.24, s * 0.05)
    fill_stroke(c, hexc("#ffd9b8"), INK, 2)
    c.restore()


def face(c, cx, cy, r, skin, hair, hat=None, glasses=False, smile=True):
    circle(c, cx, cy, r)
    fill_stroke(c, skin, INK, max(1.5, r * 0.12))
    c.new_sub_path()
    c.arc(cx, cy - r * 0.1, r * 1.02, math.pi * 1.05, math.pi * 1.95)
    c.close_path()
    c.set_source_rgb(*hair)
    c.fill()
    for sgn in (-1, 1):
        circle(c, cx + sgn * r * 0.35, cy + r * 0.1, r * 0.11)
        c.set_source_rgb(*INK)
        c.fill()
    if glasses:
        c.set_line_width(max(1, r * 0.1))
        for sgn in (-1, 1):
            circle(c, cx + sgn * r * 0.35, cy + r * 0.1, r * 0.25)
            c.stroke()
    if smile:
        c.set_line_width(max(1, r * 0.1))
        c.new_sub_path()
        c.arc(cx, cy + r * 0.3, r * 0.3, 0.3, math.pi - 0.3)
        c.stroke()
    if hat:
        rrect(c, cx - r * 0.8, cy - r * 1.15, r * 1.6, r * 0.45, r * 0.2)
        fill_stroke(c, hat, INK, max(1.5, r * 0.1))
        for i in range(3):
            c.set_source_rgb(*WHITE)
            c.rectangle(cx - r * 0.8 + i * r * 0.55, cy - r * 1.15, r * 0.25, r * 0.45)
            c.fill()


def ill_wally(c, cx, cy, s):
    rnd = random.Random(11)
    skins = [hexc(h) for h in ("#ffd9b8", "#e9b48a", "#c68a5e", "#8d5a3b")]
    hairs = [hexc(h) for h in ("#3b2a1a", "#f2c94c", "#a0522d", "#222222")]
    for row in range(3):
        for col in range(5):
            x = cx - s * 0.44 + col * s * 0.22 + (row % 2) * s * 0.05
            y = cy - s * 0.3 + row * s * 0.26
            if (row, col) == (1, 2):
                continue
            face(c, x, y, s * 0.085, rnd.choice(skins), rnd.choice(hairs), smile=rnd.random() < 0.7)
    face(c, cx + s * 0.02, cy - s * 0.04, s * 0.1, skins[0], hairs[0], hat=hexc("#e8283b"), glasses=True)
    # magnifier
    c.set_source_rgb(*INK)
    c.set_line_width(9)
    c.move_to(cx + s * 0.12, cy + s * 0.08)
    c.line_to(cx + s * 0.32, cy + s * 0.3)
    c.stroke()
    c.set_source_rgb(*hexc("#8b5a2b"))
    c.set_line_width(5)
    c.move_to(cx + s * 0.15, cy + s * 0.11)
    c.line_to(cx + s * 0.31, cy + s * 0.29)
    c.stroke()
    circle(c, cx + s * 0.02, cy - s * 0.04, s * 0.16)
    c.set_source_rgba(0.8, 0.95, 1, 0.3)
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(5)
    c.stroke()


def mole(c, cx, cy, s):
    ellipse(c, cx, cy + s * 0.3, s * 0.42, s * 0.13)
    fill_stroke(c, hexc("#3b2412"), INK, 2.5)
    c.save()
    ellipse(c, cx, cy + s * 0.3, s * 0.42, s * 0.13)
    c.rectangle(cx - s * 0.5, cy - s * 0.6, s, s * 0.9)
    c.set_fill_rule(1)
    c.clip()
    c.restore()
    c.move_to(cx - s * 0.28, cy + s * 0.3)
    c.curve_to(cx - s * 0.3, cy - s * 0.3, cx + s * 0.3, cy - s * 0.3, cx + s * 0.28, cy + s * 0.3)
    c.close_path()
    fill_stroke(c, hexc("#8b5a2b"), INK, 2.5)
    ellipse(c, cx, cy + s * 0.06, s * 0.17, s * 0.13)
    c.set_source_rgb(*hexc("#d9a77a"))
    c.fill()
    for sgn in (-1, 1):
        circle(c, cx + sgn * s * 0.09, cy - s * 0.06, s * 0.035)
        c.set_source_rgb(*INK)
        c.fill()
    ellipse(c, cx, cy + s * 0.02, s * 0.06, s * 0.045)
    fill_stroke(c, hexc("#ff7aa2"), INK, 2)
    rrect(c, cx - s * 0.04, cy + s * 0.08, s * 0.08, s * 0.06, 2)
    fill_stroke(c, WHITE, INK, 1.5)


def ill_mole(c, cx, cy, s):
    mole(c, cx - s * 0.08, cy + s * 0.06, s * 0.8)
    # mallet
    c.save()
    c.translate(cx + s * 0.26, cy - s * 0.22)
    c.rotate(0.6)
    rrect(c, -s * 0.03, -s * 0.02, s * 0.06, s * 0.42, s * 0.03)
    fill_stroke(c, hexc("#ffd23f"), INK, 2.5)
    rrect(c, -s * 0.17, -s * 0.16, s * 0.34, s * 0.16, s * 0.05)
    fill_stroke(c, hexc("#e8283b"), INK, 2.5)
    c.restore()
    star(c, cx + s * 0.08, cy - s * 0.24, s * 0.07, s * 0.03)
    fill_stroke(c, hexc("#ffd23f"), INK, 1.5)


ILLUSTRATIONS = {1: ill_flies, 2: ill_lion, 3: ill_octopus, 4: ill_fruit, 5: ill_space,
                 6: ill_calc, 7: ill_ball, 8: ill_couples, 9: ill_football, 10: ill_order,
                 11: ill_wally, 12: ill_mole}
