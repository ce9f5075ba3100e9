#!/usr/bin/python3
"""One PNG showing every picture of the asset tree, for looking at the art as
a whole. Usage: /usr/bin/python3 tools/contact_sheet.py [ASSETS] [OUT.png] [FILTER]
Each picture is scaled to fit its cell on a checkerboard (to show
transparency) and labelled with its path; FILTER keeps paths containing it.
"""
import os
import subprocess
import sys
import tempfile

import cairo

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
assets = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets"))
dest = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "build-assets", "contact_sheet.png")
filt = sys.argv[3] if len(sys.argv) > 3 else ""

paths = []
for d, _, files in os.walk(assets):
    for f in files:
        if f.endswith((".png", ".jpg")):
            rel = os.path.relpath(os.path.join(d, f), assets)
            if filt in rel:
                paths.append(rel)
paths.sort()

CELL, LABEL, COLS = 150, 22, 10
rows = (len(paths) + COLS - 1) // COLS
sheet = cairo.ImageSurface(cairo.FORMAT_RGB24, COLS * CELL, rows * (CELL + LABEL))
c = cairo.Context(sheet)
c.set_source_rgb(0.2, 0.2, 0.22)
c.paint()

with tempfile.TemporaryDirectory() as tmp:
    for n, rel in enumerate(paths):
        x, y = (n % COLS) * CELL, (n // COLS) * (CELL + LABEL)
        src = os.path.join(assets, rel)
        if rel.endswith(".jpg"):
            conv = os.path.join(tmp, "%d.png" % n)
            subprocess.run(["convert", src, conv], check=True)
            src = conv
        img = cairo.ImageSurface.create_from_png(src)
        c.save()
        c.rectangle(x + 2, y + 2, CELL - 4, CELL - 4)
        c.clip()
        for i in range(0, CELL, 10):
            for j in range(0, CELL, 10):
                c.set_source_rgb(*((0.75,) * 3 if (i + j) // 10 % 2 else (0.9,) * 3))
                c.rectangle(x + i, y + j, 10, 10)
                c.fill()
        s = min((CELL - 8) / img.get_width(), (CELL - 8) / img.get_height(), 1.0)
        c.translate(x + (CELL - img.get_width() * s) / 2, y + (CELL - img.get_height() * s) / 2)
        c.scale(s, s)
        c.set_source_surface(img, 0, 0)
        c.get_source().set_filter(cairo.FILTER_GOOD)
        c.paint()
        c.restore()
        c.set_source_rgb(1, 1, 1)
        c.select_font_face("DejaVu Sans")
        c.set_font_size(9)
        label = rel if len(rel) < 34 else "…" + rel[-33:]
        c.move_to(x + 3, y + CELL + 14)
        c.show_text(label)

os.makedirs(os.path.dirname(os.path.abspath(dest)), exist_ok=True)
sheet.write_to_png(dest)
print("%d pictures -> %s" % (len(paths), dest))
