"""Minigame 9, the penalty: a pitch with the goal at the top, the goalkeeper,
the ball, the aiming arrow and the shoot button (its caption is a label).

Sizes follow the game's rules: the goal line is y = 320 of the screen (80
points from the picture's top once the 50-point band is counted), the posts
stand at x = 48 and 272, the ball starts on the spot at (160, 40). The ball is
26 points wide, so a post is 11 points either side of its centre for the
ball; the arrow turns about a point 12 % up from its foot, the ball's centre.
"""
import math
import random

from art import (INK, WHITE, hexc, shade, canvas, save_jpg, rrect, circle, ellipse, fill_stroke,
                 vgrad, button_body, overlay_band)
from cards import football

W, H = 320, 480
GOAL_LINE = H - 320      # picture y of the goal line
CROSSBAR = GOAL_LINE - 72
POSTS = (48, 272)
SPOT = (160, H - 40)
BAND = hexc("#1f5a26")   # white overlay text reads on it
BALL = 26
ARROW_W, ARROW_H = 28, 100
KEEPER_W, KEEPER_H = 44, 58
BUTTON_W, BUTTON_H = 104, 48


def _jpg(png, surf, rel):
    # the generator's png(surface, rel) knows where the tree goes; a JPEG goes beside it
    save_jpg(surf, png.__globals__["out"](rel))


def _crowd(c, top, bottom):
    rnd = random.Random(909)
    c.save()
    c.rectangle(0, top, W, bottom - top)
    c.clip()
    c.rectangle(0, top, W, bottom - top)
    c.set_source(vgrad(top, bottom, [(0, hexc("#3a4a8c")), (1, hexc("#55649f"))]))
    c.fill()
    shirts = ["#ff5c5c", "#ffd23f", "#ffffff", "#3a8dff", "#ff9f1a", "#9b5cff"]
    skins = ["#f0c19a", "#c98f62", "#8d5a3b", "#ffd9b8"]
    row = 0
    y = top + 9
    while y < bottom + 4:
        x = -6 + (row % 2) * 8
        while x < W + 8:
            col = hexc(rnd.choice(shirts))
            ellipse(c, x, y + 6, 6.5, 5)
            c.set_source_rgb(*shade(col, 0.9))
            c.fill()
            circle(c, x, y, 3.6)
            c.set_source_rgb(*hexc(rnd.choice(skins)))
            c.fill()
            x += 15 + rnd.uniform(-1.5, 1.5)
        y += 11
        row += 1
    c.restore()
    # the barrier in front of the stand
    c.rectangle(0, bottom - 6, W, 6)
    fill_stroke(c, hexc("#e8ecf5"), INK, 1.5)


def _pitch(c):
    stripe = 30
    for k in range(0, 16):
        y = GOAL_LINE - 120 + k * stripe
        c.rectangle(0, y, W, stripe)
        c.set_source_rgb(*(hexc("#3b9d44") if k % 2 else hexc("#45a94d")))
        c.fill()
    c.set_source_rgba(1, 1, 1, 0.92)
    c.set_line_width(3)
    # goal line across the pitch, the six-yard box and the penalty box
    c.move_to(0, GOAL_LINE)
    c.line_to(W, GOAL_LINE)
    c.stroke()
    c.rectangle(POSTS[0] - 22, GOAL_LINE, POSTS[1] - POSTS[0] + 44, 52)
    c.stroke()
    c.rectangle(6, GOAL_LINE, W - 12, 200)
    c.stroke()
    c.new_sub_path()
    c.arc_negative(160, GOAL_LINE + 200, 46, 0, math.pi)
    c.stroke()
    circle(c, SPOT[0], SPOT[1], 4)
    c.fill()


def _goal(c):
    left, right = POSTS
    # net: a shaded back and a grid of cords
    c.rectangle(left, CROSSBAR, right - left, GOAL_LINE - CROSSBAR)
    c.set_source_rgba(1, 1, 1, 0.18)
    c.fill()
    c.set_source_rgba(1, 1, 1, 0.55)
    c.set_line_width(1.5)
    for i in range(1, 16):
        x = left + i * (right - left) / 16
        c.move_to(x, CROSSBAR)
        c.line_to(x, GOAL_LINE)
    for i in range(1, 6):
        y = CROSSBAR + i * (GOAL_LINE - CROSSBAR) / 6
        c.move_to(left, y)
        c.line_to(right, y)
    c.stroke()
    # the frame: white posts and bar with the ink outline
    for width, col in ((9, INK), (5, WHITE)):
        c.set_line_width(width)
        c.set_source_rgb(*col)
        c.move_to(left, GOAL_LINE + 1)
        c.line_to(left, CROSSBAR)
        c.line_to(right, CROSSBAR)
        c.line_to(right, GOAL_LINE + 1)
        c.stroke()


def background(png):
    surf, c = canvas(W, H)
    _pitch(c)
    _crowd(c, 50, CROSSBAR - 12)
    _goal(c)
    # the calm band under the overlay
    overlay_band(c, W, BAND, INK)
    _jpg(png, surf, "9FootballGame/background.jpg")


def ball(png):
    surf, c = canvas(BALL, BALL)
    football(c, BALL / 2, BALL / 2, BALL / 2 - 1.5)
    ellipse(c, BALL * 0.36, BALL * 0.3, 3, 1.8, -0.6)
    c.set_source_rgba(1, 1, 1, 0.85)
    c.fill()
    png(surf, "9FootballGame/ball.png")


def arrow(png):
    surf, c = canvas(ARROW_W, ARROW_H)
    pivot = ARROW_H * (1 - 0.12)          # picture y of the turning point
    foot = pivot - BALL / 2 - 5          # clear of the ball
    tip, head = 3, 30
    cx = ARROW_W / 2
    c.move_to(cx - 6, foot)
    c.line_to(cx - 6, head)
    c.line_to(cx - 12.5, head)
    c.line_to(cx, tip)
    c.line_to(cx + 12.5, head)
    c.line_to(cx + 6, head)
    c.line_to(cx + 6, foot)
    c.close_path()
    c.set_source(vgrad(tip, foot, [(0, hexc("#ffe14d")), (1, hexc("#ff9f1a"))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2.5)
    c.stroke()
    c.set_source_rgba(1, 1, 1, 0.5)
    c.set_line_width(2)
    c.move_to(cx - 2.5, head + 2)
    c.line_to(cx - 2.5, foot - 4)
    c.stroke()
    png(surf, "9FootballGame/arrow.png")


def goalkeeper(png):
    surf, c = canvas(KEEPER_W, KEEPER_H)
    cx = KEEPER_W / 2
    shirt = hexc("#ffd23f")
    # legs and boots
    for sgn in (-1, 1):
        rrect(c, cx + sgn * 6 - 3.5, 40, 7, 13, 3)
        fill_stroke(c, hexc("#2f3b66"), INK, 1.8)
        ellipse(c, cx + sgn * 7.5, 54, 5, 2.8)
        fill_stroke(c, INK, INK, 1)
    # shorts
    rrect(c, cx - 11, 35, 22, 10, 3)
    fill_stroke(c, hexc("#2f3b66"), INK, 2)
    # arms up and out, with big gloves
    for sgn in (-1, 1):
        c.set_source_rgb(*INK)
        c.set_line_width(7.5)
        c.move_to(cx + sgn * 9, 22)
        c.line_to(cx + sgn * 16, 12)
        c.stroke()
        c.set_source_rgb(*shirt)
        c.set_line_width(4.5)
        c.move_to(cx + sgn * 9, 22)
        c.line_to(cx + sgn * 16, 12)
        c.stroke()
        circle(c, cx + sgn * 17, 8.5, 4.6)
        fill_stroke(c, WHITE, INK, 1.8)
    # body
    rrect(c, cx - 11, 18, 22, 20, 6)
    c.set_source(vgrad(18, 38, [(0, shade(shirt, 1.15)), (1, shirt)]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    c.rectangle(cx - 11, 27, 22, 3)
    c.set_source_rgb(*hexc("#ff5c5c"))
    c.fill()
    # head
    circle(c, cx, 11, 7)
    fill_stroke(c, hexc("#f0c19a"), INK, 2)
    c.new_sub_path()
    c.arc(cx, 10, 7, math.pi, 2 * math.pi)
    c.close_path()
    c.set_source_rgb(*hexc("#5b3416"))
    c.fill()
    for sgn in (-1, 1):
        circle(c, cx + sgn * 2.6, 12.5, 1.1)
        c.set_source_rgb(*INK)
        c.fill()
    png(surf, "9FootballGame/goalkeeper.png")


def shoot_button(png):
    for state, suffix in (("normal", ""), ("pressed", "Pressed")):
        surf, c = canvas(BUTTON_W, BUTTON_H)
        # a light face so the black caption the game writes on it reads well; the
        # caption sits at the picture's centre, so the face is centred there too
        button_body(c, 2, 5, BUTTON_W - 4, BUTTON_H - 8, hexc("#ffd23f"), state)
        png(surf, "9FootballGame/shootButton%s.png" % suffix)


def draw(png):
    background(png)
    ball(png)
    arrow(png)
    goalkeeper(png)
    shoot_button(png)
