"""Minigame 3, don't move: a calm sea seen from the side, the octopus floating
just under the surface with its glass of juice afloat beside it, swaying
seaweed, the sandy bottom and the stillness gauge.

Places follow the game's layout (design y up, picture y down): the surface is
at y = 345 of the screen, so the glass (centre y = 335) floats with its rim
above water and the octopus (centre y = 273) pokes the top of its head out.
The glass sinks 200 points while lying over onto its left side and comes to
rest on the sand, whose top runs about y = 110. The gauge (centre (100, 50))
has its pivot at its bottom edge, where the needle (centre (100, 15)) turns:
the needle points left at rest and turns clockwise, half a turn at the limit.
The top 50 points are a calm deep blue: the overlay writes white.
"""
import math
import random

from art import INK, WHITE, hexc, shade, canvas, save_jpg, rrect, circle, ellipse, fill_stroke, vgrad, overlay_band

W, H = 320, 480
BAND = hexc("#17497e")
SURFACE = H - 345          # picture y of the sea surface
PINK = hexc("#ff7aa2")
OCT_W, OCT_H = 150, 160    # the octopus picture, centred at (160, 273)
JUICE_W, JUICE_H = 40, 64
WAVES_W, WAVES_H = 320, 80
SAND_W, SAND_H = 320, 140  # centred at y = 69: from the bottom edge up to y = 139
BAR_W, BAR_H = 124, 72     # centred at (100, 50): the pivot (100, 15) is 1 point above its bottom
DIAL_R = 54
NEEDLE = 104               # the needle picture is a square centred on the pivot


def _jpg(png, surf, rel):
    # the generator's png(surface, rel) knows where the tree goes; a JPEG goes beside it
    save_jpg(surf, png.__globals__["out"](rel))


def _wave_line(c, y, amp, length, phase, x0=0, x1=W):
    c.move_to(x0, y)
    x = x0
    while x < x1:
        c.line_to(x, y + amp * math.sin((x / length) * 2 * math.pi + phase))
        x += 2
    c.line_to(x1, y + amp * math.sin((x1 / length) * 2 * math.pi + phase))


def background(png):
    surf, c = canvas(W, H)
    # sky
    c.rectangle(0, 0, W, SURFACE + 4)
    c.set_source(vgrad(50, SURFACE, [(0, hexc("#7fd3ff")), (1, hexc("#c9f1ff"))]))
    c.fill()
    circle(c, 262, 92, 22)
    fill_stroke(c, hexc("#ffe066"), shade(hexc("#ffb000"), 0.95), 2)
    for (x, y, s) in ((70, 84, 1.0), (190, 106, 0.75)):
        for dx, dy, r in ((-16, 4, 11), (0, -3, 15), (17, 4, 11)):
            circle(c, x + dx * s, y + dy * s, r * s)
        c.set_source_rgba(1, 1, 1, 0.95)
        c.fill()
    # the sea, lighter near the surface
    _wave_line(c, SURFACE, 1.6, 64, 0.0)
    c.line_to(W, H)
    c.line_to(0, H)
    c.close_path()
    c.set_source(vgrad(SURFACE, H, [(0, hexc("#46c8ec")), (0.55, hexc("#2a9fd6")), (1, hexc("#1d78b5"))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    # soft light rays and a few calm ripples under the surface
    c.save()
    for k, x in enumerate((30, 110, 200, 280)):
        c.move_to(x - 10, SURFACE + 2)
        c.line_to(x + 14, SURFACE + 2)
        c.line_to(x + 48 + 6 * k, H - 120)
        c.line_to(x + 8 + 6 * k, H - 120)
        c.close_path()
    c.set_source(vgrad(SURFACE, H - 120, [(0, (1, 1, 1, 0.16)), (1, (1, 1, 1, 0.0))]))
    c.fill()
    c.restore()
    c.set_line_width(1.6)
    c.set_source_rgba(1, 1, 1, 0.35)
    for (y, x0, x1) in ((SURFACE + 14, 150, 230), (SURFACE + 26, 250, 300), (SURFACE + 20, 16, 50)):
        _wave_line(c, y, 1.5, 30, 0.0, x0, x1)
        c.stroke()
    # bubbles rising, kept to the sides
    rnd = random.Random(303)
    for _ in range(16):
        x = rnd.choice((rnd.uniform(8, 60), rnd.uniform(262, 312)))
        y = rnd.uniform(SURFACE + 40, H - 130)
        circle(c, x, y, rnd.uniform(2, 4.5))
        c.set_source_rgba(1, 1, 1, 0.28)
        c.fill_preserve()
        c.set_source_rgba(1, 1, 1, 0.7)
        c.set_line_width(1.5)
        c.stroke()
    # the band under the overlay
    overlay_band(c, W, vgrad(0, 50, [(0, BAND), (1, shade(BAND, 0.94))]), hexc("#ffd23f"), 0.35)
    _jpg(png, surf, "3DontMoveGame/background.jpg")


def _tentacles(c, frame):
    """Six arms hanging from under the head; frame 1 sways them a little."""
    cx = OCT_W / 2
    sway = (0, 5, 0)[frame] if frame < 3 else 0
    for i in range(6):
        t = (i - 2.5) / 2.5
        x0 = cx + t * 34
        y0 = 92
        side = -1 if t < 0 else 1
        bend = (8 + 4 * abs(t)) * (1 if i % 2 else -1) + sway * (1 if i % 2 else -1)
        xe = cx + t * 58 + side * 4
        ye = 146 - abs(t) * 14
        c.move_to(x0, y0)
        c.curve_to(x0 + bend, y0 + 22, xe - bend, ye - 26, xe, ye)
        c.set_source_rgb(*INK)
        c.set_line_width(15)
        c.stroke_preserve()
        c.set_source_rgb(*PINK)
        c.set_line_width(11)
        c.stroke_preserve()
        c.set_source_rgba(1, 1, 1, 0.0)
        c.new_path()
        # suckers on the tips
        circle(c, xe, ye, 2.2)
        c.set_source_rgb(*shade(PINK, 1.2))
        c.fill()


def _arms_up(c):
    cx = OCT_W / 2
    for i in range(6):
        t = (i - 2.5) / 2.5
        x0 = cx + t * 34
        y0 = 90
        xe = cx + t * 70
        ye = 40 + abs(t) * 40 if abs(t) > 0.5 else 150
        ctrl = 18 if abs(t) > 0.5 else 8
        c.move_to(x0, y0)
        c.curve_to(x0 + t * 30, y0 + ctrl, xe - t * 10, ye + 20, xe, ye)
        c.set_source_rgb(*INK)
        c.set_line_width(15)
        c.stroke_preserve()
        c.set_source_rgb(*PINK)
        c.set_line_width(11)
        c.stroke()


def _head(c):
    cx = OCT_W / 2
    ellipse(c, cx, 56, 47, 44)
    c.set_source(vgrad(12, 100, [(0, shade(PINK, 1.15)), (1, shade(PINK, 0.92))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2.5)
    c.stroke()
    ellipse(c, cx - 20, 30, 12, 6, -0.5)
    c.set_source_rgba(1, 1, 1, 0.55)
    c.fill()
    for sgn in (-1, 1):
        ellipse(c, cx + sgn * 28, 74, 7, 4.5)
        c.set_source_rgba(*hexc("#ff4f7a"), 0.55)
        c.fill()


def octopus(png, frame):
    """frame 0 calm, 1 arms swayed, 2 eyes shut, 3 the fright of a loss."""
    surf, c = canvas(OCT_W, OCT_H)
    cx = OCT_W / 2
    if frame == 3:
        _arms_up(c)
    else:
        _tentacles(c, frame)
    _head(c)
    if frame == 2:
        for sgn in (-1, 1):
            c.move_to(cx + sgn * 17 - 8, 60)
            c.curve_to(cx + sgn * 17 - 4, 65, cx + sgn * 17 + 4, 65, cx + sgn * 17 + 8, 60)
            c.set_source_rgb(*INK)
            c.set_line_width(2.5)
            c.stroke()
    else:
        big = frame == 3
        for sgn in (-1, 1):
            ellipse(c, cx + sgn * 17, 58, 10 if big else 9, 12 if big else 10)
            fill_stroke(c, WHITE, INK, 2)
            circle(c, cx + sgn * 17 + (0 if big else 1.5), 59 if big else 60, 2.6 if big else 4.5)
            c.set_source_rgb(*INK)
            c.fill()
            if not big:
                circle(c, cx + sgn * 17 + 3, 57, 1.4)
                c.set_source_rgb(*WHITE)
                c.fill()
    if frame == 3:
        ellipse(c, cx, 82, 7, 8)
        fill_stroke(c, shade(PINK, 0.45), INK, 2)
        for (x, y) in ((cx + 44, 30), (cx - 46, 38)):
            c.move_to(x, y - 7)
            c.curve_to(x + 5, y, x + 4, y + 5, x, y + 5)
            c.curve_to(x - 4, y + 5, x - 5, y, x, y - 7)
            fill_stroke(c, hexc("#bfefff"), INK, 1.5)
    else:
        c.move_to(cx - 8, 78)
        c.curve_to(cx - 4, 84, cx + 4, 84, cx + 8, 78)
        c.set_source_rgb(*INK)
        c.set_line_width(2.5)
        c.stroke()
    png(surf, "3DontMoveGame/octopus%d.png" % (frame + 1))


def juice(png):
    surf, c = canvas(JUICE_W, JUICE_H)
    # straw and lemon behind the rim
    c.move_to(24, 22)
    c.line_to(30, 3)
    c.line_to(37, 3)
    c.set_source_rgb(*INK)
    c.set_line_width(5)
    c.stroke_preserve()
    c.set_source_rgb(*hexc("#ff4f5e"))
    c.set_line_width(2.6)
    c.stroke()
    circle(c, 9, 14, 8)
    fill_stroke(c, hexc("#ffe066"), INK, 2)
    circle(c, 9, 14, 5)
    c.set_source_rgb(*hexc("#fff6b0"))
    c.fill()
    # the glass: wider at the rim
    def glass():
        c.move_to(4, 12)
        c.line_to(36, 12)
        c.line_to(32, 60)
        c.line_to(8, 60)
        c.close_path()
    glass()
    c.set_source_rgba(*hexc("#e8fbff"), 0.9)
    c.fill()
    c.move_to(5.5, 20)
    c.line_to(34.5, 20)
    c.line_to(32, 58)
    c.line_to(8, 58)
    c.close_path()
    c.set_source(vgrad(20, 58, [(0, hexc("#ffc233")), (1, hexc("#ff8a1a"))]))
    c.fill()
    glass()
    c.set_source_rgb(*INK)
    c.set_line_width(2.2)
    c.stroke()
    c.move_to(11, 24)
    c.line_to(12.5, 52)
    c.set_source_rgba(1, 1, 1, 0.6)
    c.set_line_width(2.4)
    c.stroke()
    png(surf, "3DontMoveGame/juice.png")


def waves(png, frame):
    """Seaweed swaying in the swell over the bottom; the sand covers its feet."""
    surf, c = canvas(WAVES_W, WAVES_H)
    lean = (-1, 1)[frame]
    rnd = random.Random(33)
    greens = [hexc("#3fc25a"), hexc("#2fa84f"), hexc("#6fd36b")]
    for k in range(9):
        x = 150 + k * 20 + rnd.uniform(-5, 5) if k > 1 else 4 + k * 14
        x = min(x, 314)
        h = rnd.uniform(58, 78)
        col = greens[k % 3]
        c.move_to(x, WAVES_H)
        c.curve_to(x + 8 * lean, WAVES_H - h * 0.35, x - 8 * lean, WAVES_H - h * 0.7, x + 6 * lean, WAVES_H - h)
        c.set_source_rgb(*INK)
        c.set_line_width(8)
        c.stroke_preserve()
        c.set_source_rgb(*col)
        c.set_line_width(5)
        c.stroke()
    # a gentle swell line over the weeds
    c.set_line_width(1.6)
    c.set_source_rgba(1, 1, 1, 0.3)
    _wave_line(c, 12, 2, 54, 0.0 if frame == 0 else math.pi, 0, WAVES_W)
    c.stroke()
    png(surf, "3DontMoveGame/waves%d.png" % (frame + 1))


def sand(png):
    surf, c = canvas(SAND_W, SAND_H)
    top = SAND_H - 110 + 1   # the sand's top at about y = 110 of the screen
    c.move_to(0, top + 6)
    x = 0
    while x <= SAND_W:
        c.line_to(x, top + 6 * math.sin(x / 53.0) + 3 * math.sin(x / 17.0))
        x += 2
    c.line_to(SAND_W, SAND_H + 2)
    c.line_to(0, SAND_H + 2)
    c.close_path()
    c.set_source(vgrad(top - 8, SAND_H, [(0, hexc("#f9e3a6")), (1, hexc("#e8bf72"))]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    rnd = random.Random(69)
    for _ in range(30):
        circle(c, rnd.uniform(6, SAND_W - 6), rnd.uniform(top + 14, SAND_H - 4), rnd.uniform(0.8, 1.8))
        c.set_source_rgba(*hexc("#c9954a"), 0.6)
        c.fill()
    # a starfish and a shell on the right, away from the gauge
    c.save()
    c.translate(262, top + 48)
    c.rotate(0.25)
    c.new_path()
    for i in range(10):
        r = 17 if i % 2 == 0 else 7
        a = -math.pi / 2 + i * math.pi / 5
        c.line_to(r * math.cos(a), r * math.sin(a))
    c.close_path()
    fill_stroke(c, hexc("#ff8a5c"), INK, 2)
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        circle(c, 9 * math.cos(a), 9 * math.sin(a), 1.5)
        c.set_source_rgb(*hexc("#ffd0b0"))
        c.fill()
    c.restore()
    c.save()
    c.translate(204, top + 70)
    c.move_to(-12, 6)
    c.curve_to(-14, -12, 14, -12, 12, 6)
    c.close_path()
    fill_stroke(c, hexc("#ffc1d6"), INK, 2)
    c.set_line_width(1.5)
    for dx in (-6, 0, 6):
        c.move_to(0, 5)
        c.line_to(dx * 1.4, -6)
        c.stroke()
    c.restore()
    png(surf, "3DontMoveGame/sand.png")


def bar(png):
    surf, c = canvas(BAR_W, BAR_H)
    px, py = BAR_W / 2, BAR_H - 1   # the pivot
    # plate
    c.new_path()
    c.arc(px, py, DIAL_R + 4, math.pi, 2 * math.pi)
    c.close_path()
    fill_stroke(c, WHITE, INK, 2.5)
    # coloured scale from calm (left) to the limit (right)
    cols = ["#3fc25a", "#8ed14a", "#ffd23f", "#ff9f1a", "#ff4f5e"]
    n = len(cols)
    for i, col in enumerate(cols):
        a0 = math.pi + i * math.pi / n
        a1 = math.pi + (i + 1) * math.pi / n
        c.new_path()
        c.arc(px, py, DIAL_R, a0, a1)
        c.arc_negative(px, py, DIAL_R - 16, a1, a0)
        c.close_path()
        c.set_source_rgb(*hexc(col))
        c.fill()
    c.new_path()
    c.arc(px, py, DIAL_R, math.pi, 2 * math.pi)
    c.arc_negative(px, py, DIAL_R - 16, 2 * math.pi, math.pi)
    c.close_path()
    c.set_source_rgb(*INK)
    c.set_line_width(2)
    c.stroke()
    # ticks
    c.set_line_width(1.6)
    for i in range(11):
        a = math.pi + i * math.pi / 10
        r0 = DIAL_R - 16 - (6 if i % 5 == 0 else 3)
        c.move_to(px + r0 * math.cos(a), py + r0 * math.sin(a))
        c.line_to(px + (DIAL_R - 17) * math.cos(a), py + (DIAL_R - 17) * math.sin(a))
        c.stroke()
    png(surf, "3DontMoveGame/bar.png")


def needle(png):
    surf, c = canvas(NEEDLE, NEEDLE)
    px = py = NEEDLE / 2
    length = DIAL_R - 6
    c.move_to(px, py - 4)
    c.line_to(px - length, py)
    c.line_to(px, py + 4)
    c.close_path()
    fill_stroke(c, hexc("#e0567a"), INK, 2)
    circle(c, px, py, 6)
    fill_stroke(c, hexc("#ffd23f"), INK, 2)
    png(surf, "3DontMoveGame/barLevel.png")


def draw(png):
    background(png)
    for frame in range(4):
        octopus(png, frame)
    juice(png)
    for frame in range(2):
        waves(png, frame)
    sand(png)
    bar(png)
    needle(png)
