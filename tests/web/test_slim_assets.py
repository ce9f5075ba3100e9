"""The start pack's smaller copies (web/slim_assets.py): a recompressed PNG
keeps its pixels or is left as it was, the pixel check itself reads every
PNG filter right, and the fonts cut down for the game's texts still hold
every character those texts can draw. Plain Python (Debian's, with
python3-fonttools and zopfli), no browser.
"""
import os
import re
import shutil
import struct
import sys
import unittest
import zlib

SOURCE = os.environ.get("ZQ_SOURCE_DIR") or os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "web"))
import slim_assets  # noqa: E402

ASSETS = os.path.join(SOURCE, "assets")
# The fonts that draw only the game's own texts, and the code that names them.
TEXT_FONTS = ("Fonts/komika_title.ttf", "Fonts/ghoulish_fright_aoe.ttf")
CODE_DIRS = ("screens", "frame", "game", "minigames", "session", "host")


def png(width, height, colour, rows, filters, depth=8, plte=None, trns=None):
    """A PNG of the given raw rows, each row stored under the given filter."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bpp = max(1, channels * depth // 8)
    out, prev = bytearray(), bytes(len(rows[0]))
    for row, f in zip(rows, filters):
        enc = bytearray()
        for x, v in enumerate(row):
            a = row[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            p = a + b - c
            paeth = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c
            enc.append((v - [0, a, b, (a + b) >> 1, paeth][f]) & 255)
        out += bytes([f]) + enc
        prev = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0))
    if plte:
        data += chunk(b"PLTE", plte)
    if trns:
        data += chunk(b"tRNS", trns)
    return data + chunk(b"IDAT", zlib.compress(bytes(out), 1)) + chunk(b"IEND", b"")


def gradient(width, height, channels, seed=7):
    rows, v = [], seed
    for y in range(height):
        row = bytearray()
        for x in range(width * channels):
            v = (v * 1103515245 + 12345) & 0x7FFFFFFF
            row.append((x * 3 + y * 5 + (v >> 16) % 7) & 255)  # smooth, with a little noise
        rows.append(bytes(row))
    return rows


class Pictures(unittest.TestCase):
    def test_every_filter_reads_back_the_rows_it_was_made_from(self):
        # (colour type, channels): grey, RGB, RGBA, grey with alpha; every filter on every row, in turn.
        for colour, channels in ((0, 1), (2, 3), (6, 4), (4, 2)):
            with self.subTest(colour=colour):
                rows = gradient(9, 10, channels)
                data = png(9, 10, colour, rows, [y % 5 for y in range(10)])
                self.assertEqual(slim_assets.png_pixels(data)[3], b"".join(rows))

    def test_a_broken_picture_is_said_not_compared(self):
        good = png(4, 4, 6, gradient(4, 4, 4), [0] * 4)
        idat = good.index(b"IDAT") - 4
        def with_rows(raw):  # the good picture's header around other image data
            body = zlib.compress(raw)
            return (good[:idat] + struct.pack(">I", len(body)) + b"IDAT" + body
                    + struct.pack(">I", zlib.crc32(b"IDAT" + body) & 0xFFFFFFFF) + good[-12:])
        for name, data in (("not a PNG", b"GIF89a" + good[6:]),
                           ("a filter PNG has not", with_rows((b"\x07" + bytes(16)) * 4)),
                           ("rows too short", with_rows((b"\x00" + bytes(15)) * 4))):
            with self.subTest(name), self.assertRaises(slim_assets.SlimError):
                slim_assets.png_pixels(data)

    @unittest.skipUnless(shutil.which("zopflipng"), "zopflipng is not installed")
    def test_recompressed_pictures_keep_their_pixels_or_stay_as_they_were(self):
        # RGBA with see-through pixels, RGB, and a palette with transparency.
        cases = {
            "rgba": png(40, 30, 6, gradient(40, 30, 4), [0] * 30),
            "rgb": png(40, 30, 2, gradient(40, 30, 3), [1] * 30),
            "palette": png(16, 16, 3, [bytes((x + y) % 4 for x in range(16)) for y in range(16)], [0] * 16,
                           plte=bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9]), trns=bytes([255, 0])),
        }
        # Every pixel opaque: zopflipng would store it as RGB, another picture to a decoder.
        opaque = [bytes(v if i % 4 != 3 else 255 for i, v in enumerate(r)) for r in gradient(40, 30, 4)]
        cases["opaque rgba"] = png(40, 30, 6, opaque, [0] * 30)
        out = slim_assets.recompress_pngs(cases, log=lambda _: None)
        for name, data in cases.items():
            with self.subTest(name):
                self.assertLessEqual(len(out[name]), len(data))
                self.assertEqual(slim_assets.png_pixels(out[name]), slim_assets.png_pixels(data))
        self.assertLess(len(out["rgba"]), len(cases["rgba"]))
        self.assertEqual(out["opaque rgba"][:33], cases["opaque rgba"][:33], "its header, so its colour type, kept")


class Fonts(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.characters = slim_assets.text_characters(slim_assets.strings_files(ASSETS))

    def code_characters(self):
        """Every character beyond ASCII in the string literals of the game's code."""
        found = set()
        for top in CODE_DIRS:
            for root, _, names in os.walk(os.path.join(SOURCE, top)):
                for name in names:
                    if name.endswith((".cpp", ".h")):
                        with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                            for literal in re.findall(r'"((?:[^"\\\n]|\\.)*)"', f.read()):
                                found |= {ord(c) for c in literal if ord(c) > 0x7E}
        return found

    def test_the_cut_fonts_hold_every_character_the_texts_and_the_code_can_draw(self):
        wanted = self.characters | self.code_characters()
        self.assertIn(ord("€"), wanted)  # the shop's prices
        for rel in TEXT_FONTS:
            with self.subTest(rel):
                with open(os.path.join(ASSETS, rel), "rb") as f:
                    data = f.read()
                cut = slim_assets.subset_font(data, self.characters)
                had = slim_assets.font_characters(data)
                missing = (had & wanted) - slim_assets.font_characters(cut)
                self.assertEqual(missing, set(), "characters the game can draw, gone from the cut font: %s"
                                 % "".join(map(chr, sorted(missing))))
                self.assertLess(len(cut), len(data))
                # Kerning (SDL_ttf reads the 'kern' table) and hinting kept.
                from fontTools.ttLib import TTFont
                import io
                before, after = TTFont(io.BytesIO(data)), TTFont(io.BytesIO(cut))
                self.assertEqual("kern" in after, "kern" in before)
                self.assertEqual(after["maxp"].maxSizeOfInstructions, before["maxp"].maxSizeOfInstructions)
                self.assertEqual(after.get("prep") and after["prep"].program.getBytecode(),
                                 before.get("prep") and before["prep"].program.getBytecode())

    def test_only_the_kerning_pairs_freetype_never_reads_go(self):
        def kern(pairs, length=None, tables=1):
            body = b"".join(struct.pack(">HHh", i // 300, i % 300, -i % 50) for i in range(pairs))
            sub = struct.pack(">HHHHHHH", 0, (14 + len(body)) if length is None else length, 1, pairs, 0, 0, 0) + body
            return struct.pack(">HH", 0, tables) + sub * tables
        # (name, table, pairs FreeType reads and so kept): a 16-bit length that
        # overflowed reads only the pairs that fit in it.
        overflowed = kern(12000, length=(14 + 6 * 12000) % 65536)
        for name, table, kept in (("fits", kern(100), 100),
                                  ("overflowed", overflowed, ((14 + 6 * 12000) % 65536 - 14) // 6),
                                  ("two subtables", kern(10, tables=2), None)):
            with self.subTest(name):
                out = slim_assets.kern_as_read(table)
                if kept is None or kept == 100:
                    self.assertEqual(out, table)
                    continue
                version, length, coverage, pairs = struct.unpack(">HHHH", out[4:12])
                self.assertEqual((pairs, length, len(out)), (kept, 14 + 6 * kept, 4 + 14 + 6 * kept))
                self.assertEqual(out[18:], table[18:18 + 6 * kept])

    def test_the_default_font_keeps_every_glyph_and_every_table_it_is_drawn_from(self):
        with open(os.path.join(ASSETS, "Fonts/DroidSans.ttf"), "rb") as f:
            data = f.read()
        slim = slim_assets.strip_font_tables(data)  # checks the kept tables' bytes itself
        self.assertLess(len(slim), len(data))
        self.assertEqual(slim_assets.font_characters(slim), slim_assets.font_characters(data))
        from fontTools.ttLib import TTFont
        import io
        kept = set(TTFont(io.BytesIO(slim), lazy=True).reader.keys())
        self.assertEqual(kept & set(slim_assets.UNREAD_FONT_TABLES), set())
        self.assertTrue({"glyf", "loca", "cmap", "hmtx", "kern", "fpgm", "prep", "cvt ", "gasp"} <= kept, kept)


if __name__ == "__main__":
    unittest.main(verbosity=2)
