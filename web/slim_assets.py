"""Smaller copies of asset files for the web's packs, drawn exactly as the
originals (make_packs.py uses them for the start pack, the first download).

- A PNG is recompressed with zopflipng, kept only when its header, palette
  and unfiltered pixel rows are the original's (so every decoder, the
  game's and the picture worker's, gives the same pixels; only chunks no
  decoder of the game reads, such as gAMA or text, go).
- A font that draws only the game's own texts (titles, counters, prices) is
  cut down to the characters those texts can hold (the strings files, the
  characters the code formats with, ASCII and Latin-1) keeping its
  hinting, its kerning ('kern', which SDL_ttf reads) and every metric.
- A font that must keep every glyph (the default font, which draws the
  players' names) loses only what nothing of the game reads: digital
  signatures, OpenType layout (SDL_ttf without HarfBuzz never uses it),
  glyph names, and kerning pairs past a 'kern' subtable's overflowed
  length, which FreeType never reaches; every other table is copied byte
  for byte.
"""
import os
import re
import shutil
import struct
import subprocess
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

# Tables no part of the game's text drawing (FreeType through SDL_ttf,
# without HarfBuzz) reads.
UNREAD_FONT_TABLES = ("DSIG", "GSUB", "GPOS", "GDEF", "FFTM")
# Characters the code puts into texts beyond the strings files: "…" and the
# euro sign of the shop's prices, and the typographic marks a translated
# text may gain.
CODE_CHARACTERS = "…€–—‘’“”•"


class SlimError(Exception):
    pass


# --- PNG --------------------------------------------------------------------

def _chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SlimError("not a PNG")
    i = 8
    while i + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[i:i + 8])
        yield kind, data[i + 8:i + 8 + length]
        i += 12 + length


def png_pixels(data):
    """(header, palette, transparency, unfiltered rows) of a PNG: what a
    decoder's pixels are made of. Interlaced pictures are not taken apart
    (None)."""
    ihdr = plte = trns = None
    idat = bytearray()
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            ihdr = body
        elif kind == b"PLTE":
            plte = body
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    if not ihdr:
        raise SlimError("no IHDR")
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", ihdr)
    if interlace:
        return None
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    raw = zlib.decompress(bytes(idat))
    if len(raw) != (stride + 1) * height:
        raise SlimError("IDAT of the wrong size")
    out = bytearray(stride * height)
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if f == 1:
            for x in range(bpp, stride):
                line[x] = (line[x] + line[x - bpp]) & 255
        elif f == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif f == 3:
            for x in range(stride):
                left = line[x - bpp] if x >= bpp else 0
                line[x] = (line[x] + ((left + prev[x]) >> 1)) & 255
        elif f == 4:
            for x in range(stride):
                a = line[x - bpp] if x >= bpp else 0
                b = prev[x]
                c = prev[x - bpp] if x >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif f != 0:
            raise SlimError("unknown filter %d" % f)
        out[y * stride:(y + 1) * stride] = line
        prev = line
    return ihdr, plte, trns, bytes(out)


def recompress_png(data, zopflipng):
    """A smaller PNG of the same pixels, or the original."""
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.png"), os.path.join(tmp, "out.png")
        with open(src, "wb") as f:
            f.write(data)
        done = subprocess.run([zopflipng, "-y", src, dst], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if done.returncode != 0 or not os.path.isfile(dst):
            raise SlimError("zopflipng failed: %s" % done.stderr.decode(errors="replace").strip())
        with open(dst, "rb") as f:
            smaller = f.read()
    if len(smaller) >= len(data):
        return data
    before = png_pixels(data)
    if before is None or png_pixels(smaller) != before:
        return data  # another colour type or palette: kept as it was
    return smaller


def recompress_pngs(items, log=print):
    """{name: data} -> {name: data}, the PNGs recompressed side by side;
    without zopflipng the originals, said once."""
    zopflipng = shutil.which("zopflipng")
    if not zopflipng:
        log("slim_assets: zopflipng is not installed (scripts/setup installs it): the start pack's pictures stay as they are")
        return dict(items)
    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
        futures = {name: pool.submit(recompress_png, data, zopflipng) for name, data in items.items()}
    return {name: f.result() for name, f in futures.items()}


# --- fonts ------------------------------------------------------------------

def text_characters(strings_files, extra=CODE_CHARACTERS):
    """Every character the game's texts can draw with a font of its own
    texts: those of the strings files (the XML's values, entities read),
    what the code formats with, ASCII and Latin-1."""
    import xml.etree.ElementTree as ET
    chars = set(range(0x20, 0x7F)) | set(range(0xA0, 0x100)) | {ord(c) for c in extra}
    for path in strings_files:
        for node in ET.parse(path).iter():
            for text in (node.text, node.tail):
                if text:
                    chars |= {ord(c) for c in text if ord(c) >= 0x20}
    return chars


def subset_font(data, characters):
    """The font cut down to `characters` (those it has), hinting and kerning kept."""
    import io
    from fontTools import subset
    from fontTools.ttLib import TTFont
    options = subset.Options()
    options.hinting = True
    options.legacy_kern = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.notdef_glyph = True
    options.notdef_outline = True
    options.recommended_glyphs = True
    options.glyph_names = False
    options.drop_tables = list(options.drop_tables) + list(UNREAD_FONT_TABLES)
    font = TTFont(io.BytesIO(data), recalcBBoxes=False, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=characters)
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def strip_font_tables(data):
    """The font without the tables nothing reads, its glyph names (post
    format 3) gone; every other table's bytes as they were."""
    import io
    from fontTools.ttLib import TTFont
    font = TTFont(io.BytesIO(data), recalcBBoxes=False, recalcTimestamp=False)
    for tag in UNREAD_FONT_TABLES:
        if tag in font:
            del font[tag]
    if "post" in font:
        font["post"].formatType = 3.0
    if "kern" in font.reader:
        from fontTools.ttLib.tables.DefaultTable import DefaultTable
        kern = DefaultTable("kern")  # written as its bytes, never parsed
        kern.data = kern_as_read(font.reader["kern"])
        font["kern"] = kern
    out = io.BytesIO()
    font.save(out)
    slim = out.getvalue()
    # Nothing but those may differ: the rest is what FreeType reads.
    before, after = TTFont(io.BytesIO(data), lazy=True), TTFont(io.BytesIO(slim), lazy=True)
    for tag in after.reader.keys():
        if tag == "kern":
            if after.reader[tag] != kern_as_read(before.reader[tag]):
                raise SlimError("kern changed beyond the pairs FreeType never reads")
        elif tag not in ("post", "head") and after.reader[tag] != before.reader[tag]:
            raise SlimError("table %s changed while others were dropped" % tag)
    if after.reader["head"][12:] != before.reader["head"][12:]:
        raise SlimError("head changed beyond its checksum")
    return slim


def kern_as_read(kern):
    """The 'kern' table with only the pairs FreeType reads of it. A format 0
    subtable's 16-bit length can overflow (DroidSans's 18694 pairs need 112 kB);
    FreeType then takes only the pairs that fit in the length given (7771
    there), and the rest are bytes no one reads."""
    if len(kern) < 4 or struct.unpack(">H", kern[:2])[0] != 0:
        return kern  # the Apple layout: left as it is
    count = struct.unpack(">H", kern[2:4])[0]
    out, p = bytearray(kern[:4]), 4
    for _ in range(count):
        if p + 14 > len(kern):
            return kern
        version, length, coverage, pairs = struct.unpack(">HHHH", kern[p:p + 8])
        end = min(p + length, len(kern))
        if coverage >> 8 != 0 or length <= 14 or p + 14 + 6 * pairs <= end:
            return kern  # nothing to cut (or a table of another shape)
        read = (end - p - 14) // 6
        if count != 1:
            return kern  # the next subtable would start at the overflowed length: left alone
        body = kern[p + 14:p + 14 + 6 * read]
        # searchRange, entrySelector and rangeShift for the pairs kept (FreeType skips them).
        power = 1
        while power * 2 <= read:
            power *= 2
        selector = power.bit_length() - 1
        out += struct.pack(">HHHHHHH", version, 14 + 6 * read, coverage, read, power * 6, selector, (read - power) * 6)
        out += body
        p += 14 + 6 * pairs
    return bytes(out)


def font_characters(data):
    import io
    from fontTools.ttLib import TTFont
    return set(TTFont(io.BytesIO(data), lazy=True).getBestCmap())


def have_fonttools():
    try:
        import fontTools.subset  # noqa: F401
        return True
    except ImportError:
        return False


def strings_files(assets):
    return sorted(os.path.join(assets, n) for n in os.listdir(assets) if re.match(r"^strings[A-Z][a-z]\.xml$", n))
