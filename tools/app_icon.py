#!/usr/bin/python3
"""The game's application icon for the desktop's menu: a stopwatch with a
pink lightning "Z" on a sky-blue sunburst tile, the main menu's logo boiled
down to what still reads at 16 pixels.

Usage: app_icon.py ICON_DIR
writes ICON_DIR/hicolor/<N>x<N>/apps/<id>.png for the usual hicolor sizes and
ICON_DIR/hicolor/scalable/apps/<id>.svg (cairo's SVG surface, shapes only,
so the SVG needs no font).

The drawing is laid out on a 64-unit square. Small sizes drop the rays and
thicken the outline so that it stays at least a pixel wide.
"""
import math
import os
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from art import INK, WHITE, hexc, rrect, circle, fill_stroke, vgrad, sunburst  # noqa: E402

APP_ID = "com.trelvangames.Zipquarry"
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
SVG_SIZE = 128
UNITS = 64

SKY, SKY_LIGHT = hexc("#5ec8ff"), hexc("#7fd6ff")
FACE = hexc("#ffe37a")
PINK = hexc("#ff5c93")
RED = hexc("#ff5d5d")

# The "Z" as a lightning bolt across the stopwatch's face.
BOLT = [(21, 24), (43, 24), (43, 29.5), (31.5, 40.5), (43.5, 40.5), (43.5, 46.5),
        (20.5, 46.5), (20.5, 41), (32, 30), (21, 30)]


def draw(c, px):
    """Draws the icon on the 64-unit square for an output of px pixels."""
    per_unit = px / UNITS
    line = max(2.2, 1.0 / per_unit)       # the ink outline, never under a pixel
    detail = px >= 32
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)

    # the tile
    rrect(c, 2.5, 2.5, 59, 59, 13)
    c.save()
    c.clip_preserve()
    if detail:
        sunburst(c, 32, 36, UNITS, UNITS, SKY, SKY_LIGHT, rays=14, rot=0.1)
    else:
        c.set_source_rgb(*SKY)
        c.paint()
    c.restore()
    c.set_source_rgb(*INK)
    c.set_line_width(line)
    c.stroke()

    c.save()
    c.translate(32, 36)
    c.rotate(-0.06)
    c.translate(-32, -36)
    # the crown and, on bigger icons, the side button
    rrect(c, 27, 6.5, 10, 7, 2)
    fill_stroke(c, RED, INK, line)
    if detail:
        c.save()
        c.translate(32, 36)
        c.rotate(math.radians(45))
        rrect(c, -3, -27.5, 6, 5, 1.5)
        fill_stroke(c, RED, INK, line)
        c.restore()
    # the watch: white rim, yellow face with a soft top light
    circle(c, 32, 36, 23)
    fill_stroke(c, WHITE, INK, line)
    circle(c, 32, 36, 19)
    c.set_source(vgrad(17, 55, [(0, hexc("#fff0a8")), (1, FACE)]))
    c.fill()
    if detail:
        for k in range(12):
            a = k * math.pi / 6
            c.move_to(32 + 16.5 * math.sin(a), 36 - 16.5 * math.cos(a))
            c.line_to(32 + 18.5 * math.sin(a), 36 - 18.5 * math.cos(a))
        c.set_source_rgba(*INK, 0.45)
        c.set_line_width(1.2)
        c.stroke()
    # the bolt
    c.move_to(*BOLT[0])
    for p in BOLT[1:]:
        c.line_to(*p)
    c.close_path()
    fill_stroke(c, PINK, INK, line)
    if detail:
        # a gloss on the upper bar
        c.move_to(23.5, 26.2)
        c.line_to(40, 26.2)
        c.set_source_rgba(1, 1, 1, 0.55)
        c.set_line_width(1.6)
        c.stroke()
    c.restore()


def write_png(path, px):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, px, px)
    c = cairo.Context(surf)
    c.scale(px / UNITS, px / UNITS)
    draw(c, px)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surf.write_to_png(path)


def write_svg(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surf = cairo.SVGSurface(path, SVG_SIZE, SVG_SIZE)
    surf.set_document_unit(cairo.SVG_UNIT_PX)
    c = cairo.Context(surf)
    c.scale(SVG_SIZE / UNITS, SVG_SIZE / UNITS)
    draw(c, SVG_SIZE)
    surf.finish()


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: app_icon.py ICON_DIR")
    base = os.path.join(os.path.abspath(sys.argv[1]), "hicolor")
    for px in SIZES:
        write_png(os.path.join(base, "%dx%d" % (px, px), "apps", APP_ID + ".png"), px)
    write_svg(os.path.join(base, "scalable", "apps", APP_ID + ".svg"))


if __name__ == "__main__":
    main()
