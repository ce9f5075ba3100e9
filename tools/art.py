"""Drawing kit shared by the picture generator: canvases at 2x pixel density,
colours, rounded shapes, outlined text in the game's own fonts, and the one
button style (normal / pressed / disabled) that every screen uses.

All coordinates are in points of the picture, y pointing down (cairo's way);
a canvas of W x H points is 2W x 2H pixels.
"""
import math
import os
import subprocess
import tempfile

import cairo

SCALE = 2  # pixels per point

# Fonts: family names of the files copied under assets/Fonts.
TITLE = ("Averia Sans GWF", cairo.FONT_WEIGHT_BOLD)   # Fonts/komika_title.ttf
FUN = ("Leckerli One", cairo.FONT_WEIGHT_NORMAL)       # Fonts/ghoulish_fright_aoe.ttf
PLAIN = ("Open Sans", cairo.FONT_WEIGHT_NORMAL)         # Fonts/DroidSans.ttf

INK = (0.16, 0.12, 0.24)      # the one outline colour of the whole game
WHITE = (1, 1, 1)


def hexc(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def shade(col, f):
    """f < 1 darkens, f > 1 lightens towards white."""
    if f <= 1:
        return tuple(c * f for c in col)
    t = f - 1
    return tuple(c + (1 - c) * t for c in col)


def grey(col):
    g = 0.3 * col[0] + 0.59 * col[1] + 0.11 * col[2]
    g = 0.55 + 0.35 * g
    return (g, g, g * 1.02)


def canvas(wpt, hpt):
    assert float(wpt).is_integer() and float(hpt).is_integer(), "sizes in whole points"
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(wpt) * SCALE, int(hpt) * SCALE)
    c = cairo.Context(surf)
    c.scale(SCALE, SCALE)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    c.set_font_options(fo)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    return surf, c


def save_png(surf, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surf.write_to_png(path)


def save_jpg(surf, path, quality=88):
    """Flattens on black (cards are opaque anyway) and writes a stripped JPEG."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "card.png")
        surf.write_to_png(png)
        subprocess.run(["convert", png, "-strip", "-background", "black", "-flatten",
                        "-sampling-factor", "2x2", "-quality", str(quality),
                        "-interlace", "none", path], check=True)


# ---------------------------------------------------------------- shapes

def rrect(c, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c.new_sub_path()
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def circle(c, x, y, r):
    c.new_sub_path()
    c.arc(x, y, r, 0, 2 * math.pi)
    c.close_path()


def ellipse(c, x, y, rx, ry, angle=0.0):
    c.save()
    c.translate(x, y)
    c.rotate(angle)
    c.scale(rx, ry)
    c.new_sub_path()
    c.arc(0, 0, 1, 0, 2 * math.pi)
    c.close_path()
    c.restore()


def fill_stroke(c, fill, stroke=INK, width=2.0, alpha=1.0):
    c.set_source_rgba(*fill, alpha)
    if stroke is None:
        c.fill()
        return
    c.fill_preserve()
    c.set_source_rgb(*stroke)
    c.set_line_width(width)
    c.stroke()


def vgrad(y0, y1, stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    for off, col in stops:
        if len(col) == 4:
            g.add_color_stop_rgba(off, *col)
        else:
            g.add_color_stop_rgb(off, *col)
    return g


def overlay_band(c, w, fill, line, shadow=None):
    """The band a minigame's overlay stands on (y 0 to 50) and the 3-point line
    under it. `fill` is a colour or a gradient; `shadow`, when given, is the ink
    alpha of a 2-point shade below the line."""
    c.rectangle(0, 0, w, 50)
    if isinstance(fill, cairo.Pattern):
        c.set_source(fill)
    else:
        c.set_source_rgb(*fill)
    c.fill()
    c.rectangle(0, 50, w, 3)
    c.set_source_rgb(*line)
    c.fill()
    if shadow is not None:
        c.rectangle(0, 53, w, 2)
        c.set_source_rgba(*INK, shadow)
        c.fill()


def star(c, x, y, r_out, r_in, points=5, rot=-math.pi / 2):
    c.new_sub_path()
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        if i == 0:
            c.move_to(x + r * math.cos(a), y + r * math.sin(a))
        else:
            c.line_to(x + r * math.cos(a), y + r * math.sin(a))
    c.close_path()


def heart_path(c, x, y, w, h):
    """Heart filling the box (x, y, w, h)."""
    c.new_sub_path()
    c.move_to(x + w / 2, y + h)
    c.curve_to(x + w * 0.1, y + h * 0.66, x - w * 0.02, y + h * 0.3, x + w * 0.22, y + h * 0.08)
    c.curve_to(x + w * 0.36, y - h * 0.03, x + w * 0.48, y + h * 0.08, x + w / 2, y + h * 0.22)
    c.curve_to(x + w * 0.52, y + h * 0.08, x + w * 0.64, y - h * 0.03, x + w * 0.78, y + h * 0.08)
    c.curve_to(x + w * 1.02, y + h * 0.3, x + w * 0.9, y + h * 0.66, x + w / 2, y + h)
    c.close_path()


def sunburst(c, cx, cy, w, h, col_a, col_b, rays=18, rot=0.0):
    c.set_source_rgb(*col_a)
    c.rectangle(0, 0, w, h)
    c.fill()
    c.set_source_rgb(*col_b)
    big = math.hypot(w, h) * 1.2
    step = 2 * math.pi / rays
    for i in range(rays):
        a0 = rot + i * step
        c.move_to(cx, cy)
        c.line_to(cx + big * math.cos(a0), cy + big * math.sin(a0))
        c.line_to(cx + big * math.cos(a0 + step / 2), cy + big * math.sin(a0 + step / 2))
        c.close_path()
        c.fill()


def vignette(c, w, h, strength=0.25):
    g = cairo.RadialGradient(w / 2, h / 2, min(w, h) * 0.3, w / 2, h / 2, math.hypot(w, h) * 0.6)
    g.add_color_stop_rgba(0, 0, 0, 0, 0)
    g.add_color_stop_rgba(1, INK[0], INK[1], INK[2], strength)
    c.set_source(g)
    c.rectangle(0, 0, w, h)
    c.fill()


# ---------------------------------------------------------------- text

def set_font(c, font, size):
    c.select_font_face(font[0], cairo.FONT_SLANT_NORMAL, font[1])
    c.set_font_size(size)


def fit_size(c, text, font, size, maxw):
    set_font(c, font, size)
    w = c.text_extents(text).x_advance
    if maxw and w > maxw:
        size = size * maxw / w
        set_font(c, font, size)
    return size


def text(c, s, x, y, size, font=TITLE, color=WHITE, outline=INK, owidth=None,
         align="center", maxw=None, shadow=True):
    """Draws s with its cap height centred on y; align is left/center/right at x."""
    size = fit_size(c, s, font, size, maxw)
    ext = c.text_extents(s)
    cap = -c.text_extents("H").y_bearing
    if align == "center":
        x0 = x - ext.x_advance / 2
    elif align == "right":
        x0 = x - ext.x_advance
    else:
        x0 = x
    y0 = y + cap / 2
    ow = owidth if owidth is not None else max(1.5, size * 0.16)
    if shadow and outline is not None:
        c.move_to(x0, y0 + size * 0.08)
        c.text_path(s)
        c.set_source_rgba(*outline, 0.5)
        c.set_line_width(ow)
        c.stroke_preserve()
        c.fill()
    c.move_to(x0, y0)
    c.text_path(s)
    if outline is not None:
        c.set_source_rgb(*outline)
        c.set_line_width(ow)
        c.stroke_preserve()
    c.set_source_rgb(*color)
    c.fill()
    return size


def text_lines(c, lines, x, y, size, gap=1.15, **kw):
    """Several centred lines around y."""
    n = len(lines)
    for i, s in enumerate(lines):
        text(c, s, x, y + (i - (n - 1) / 2) * size * gap, size, **kw)


# ---------------------------------------------------------------- buttons

LIP = 4.0  # depth of the button's lower lip, in points


def button_body(c, x, y, w, h, col, state, r=None):
    """Draws the button shell into the box; returns the face rectangle (x, y, w, h)."""
    r = h * 0.32 if r is None else r
    if state == "disabled":
        col = grey(col)
    face_h = h - LIP
    dy = LIP - 1 if state == "pressed" else 0.0
    top = col if state != "pressed" else shade(col, 0.86)
    # lip
    rrect(c, x, y + LIP, w, face_h, r)
    fill_stroke(c, shade(col, 0.62), INK, 2.0)
    # face
    rrect(c, x, y + dy, w, face_h, r)
    c.set_source(vgrad(y + dy, y + dy + face_h, [(0, shade(top, 1.18)), (1, top)]))
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2.0)
    c.stroke()
    # gloss
    rrect(c, x + 4, y + dy + 3, w - 8, face_h * 0.42, r * 0.7)
    c.set_source_rgba(1, 1, 1, 0.28 if state != "disabled" else 0.15)
    c.fill()
    return (x, y + dy, w, face_h)


def label_colour(state):
    return (0.93, 0.93, 0.93) if state == "disabled" else WHITE


def label_ink(state):
    return (0.45, 0.45, 0.5) if state == "disabled" else INK


def button(wpt, hpt, col, label, state, size=None, icon=None, label_dy=0.0, font=TITLE):
    """A rectangular button picture with a centred label and an optional icon
    drawn by icon(c, cx, cy, s, state) left of the label."""
    surf, c = canvas(wpt, hpt)
    fx, fy, fw, fh = button_body(c, 2, 2, wpt - 4, hpt - 4, col, state)
    size = size or fh * 0.46
    cx = fx + fw / 2
    cy = fy + fh / 2 + label_dy
    if icon:
        isz = fh * 0.62
        icon(c, fx + 10 + isz / 2, fy + fh / 2, isz, state)
        lx = fx + 16 + isz
        text(c, label, lx + (fx + fw - 10 - lx) / 2, cy, size, font=font,
             color=label_colour(state), outline=label_ink(state), maxw=fx + fw - 12 - lx)
    elif label:
        text(c, label, cx, cy, size, font=font, color=label_colour(state),
             outline=label_ink(state), maxw=fw - 20)
    return surf, c


def round_button(dpt, col, state, icon):
    surf, c = canvas(dpt, dpt)
    if state == "disabled":
        col = grey(col)
    r = (dpt - 4) / 2
    cx = dpt / 2
    face_cy = 2 + r - LIP / 2
    dy = LIP - 1 if state == "pressed" else 0.0
    top = col if state != "pressed" else shade(col, 0.86)
    ellipse(c, cx, face_cy + LIP, r, r - LIP / 2)
    fill_stroke(c, shade(col, 0.62))
    ellipse(c, cx, face_cy + dy, r, r - LIP / 2)
    g = cairo.RadialGradient(cx - r * 0.3, face_cy + dy - r * 0.4, r * 0.1, cx, face_cy + dy, r * 1.1)
    g.add_color_stop_rgb(0, *shade(top, 1.3))
    g.add_color_stop_rgb(1, *top)
    c.set_source(g)
    c.fill_preserve()
    c.set_source_rgb(*INK)
    c.set_line_width(2.0)
    c.stroke()
    ellipse(c, cx, face_cy + dy - r * 0.45, r * 0.62, r * 0.3)
    c.set_source_rgba(1, 1, 1, 0.3)
    c.fill()
    icon(c, cx, face_cy + dy + 1, r * 1.1, state)
    return surf, c
