"""Comparing the browser's screenshots with each other and with the desktop's
golden shots, through Debian's python3-cairo.

Pictures are compared after shrinking both to the same small size (which
evens out the last pixel of difference between two renderers' smoothing)
as the mean absolute difference of the colour channels, 0 to 255.
"""
import cairo


def load(path):
    return cairo.ImageSurface.create_from_png(path)


def _shrunk(surface, box, size):
    """The part box = (x, y, w, h) of surface, in fractions of its size,
    drawn over black into a size = (w, h) picture; its BGRA bytes."""
    x, y, w, h = box
    out = cairo.ImageSurface(cairo.FORMAT_RGB24, size[0], size[1])
    c = cairo.Context(out)
    c.set_source_rgb(0, 0, 0)
    c.paint()
    sw, sh = surface.get_width(), surface.get_height()
    c.scale(size[0] / (w * sw), size[1] / (h * sh))
    c.translate(-x * sw, -y * sh)
    pattern = cairo.SurfacePattern(surface)
    pattern.set_filter(cairo.FILTER_GOOD)
    c.set_source(pattern)
    c.paint()
    out.flush()
    stride = out.get_stride()
    data = bytes(out.get_data())
    rows = []
    for row in range(size[1]):
        rows.append(data[row * stride: row * stride + 4 * size[0]])
    return b"".join(rows)


def difference(a, b, box=(0, 0, 1, 1), size=(80, 120), box_b=None):
    """Mean absolute difference of the colour channels of two pictures (the
    same part of each, or box of a against box_b of b, in fractions of their
    sizes), 0 to 255."""
    pa, pb = _shrunk(a, box, size), _shrunk(b, box if box_b is None else box_b, size)
    total = 0
    count = 0
    for i in range(0, len(pa), 4):
        total += abs(pa[i] - pb[i]) + abs(pa[i + 1] - pb[i + 1]) + abs(pa[i + 2] - pb[i + 2])
        count += 3
    return total / count


def blank():
    """A black picture."""
    return cairo.ImageSurface(cairo.FORMAT_RGB24, 4, 4)


def design_box(x, y, w, h):
    """A box of the 320 x 480 design (origin bottom left, y up) as fractions
    of a picture of the whole design (origin top left)."""
    return (x / 320.0, (480.0 - y - h) / 480.0, w / 320.0, h / 480.0)
