#!/usr/bin/env python3
"""Splits the asset tree into the packs the page downloads (docs/web.md).

  make_packs.py --assets DIR --out SITE/packs

Writes SITE/packs/<name>-<hash>.pack (the files of a pack, one after the
other) and SITE/packs/index.json: every pack's address, size and files
(path, offset, size, and a picture's width and height, so the game can lay
out a picture before it lands), and the order the page fetches them in.

  start        what the main menu and the overlay draw, and the fonts and
               texts: the game starts once it is here
  menu-mainMenu(-En/Es)  the main menu's pressed buttons and sign-out
               button, first behind it (a button shows its normal picture
               until its pressed one lands)
  sounds-menu  the menu's song and sounds (sound starts after the first tap anyway)
  menu-S       the pictures of menu screen S (Menus/S) that show in either
               language; menu-S-En/Es: those in one language
  thumbnails-En/Es  the shelves' thumbnails of every minigame in one language
  game-N       minigame N's own pictures and its sounds (Sounds/N_*)
  game-N-En/Es minigame N's card and its pictures in one language
  sounds       the sounds every minigame shares and the minigames' song
  extras       what the game never opens (the fonts' licences)

Only the player's language's packs are fetched, unless the game asks for
the other's. Pack names carry a hash of their bytes, so a cache never mixes
two builds.

The start pack is the first download, so its files go in smaller copies
that draw the same (slim_assets.py): its PNGs recompressed, the fonts of the
game's own texts cut to the characters those texts can hold, the default
font without the tables nothing reads.
"""
import argparse
import hashlib
import json
import os
import re
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import slim_assets  # noqa: E402

START_FILES = {"buttonPause.png", "stringsEn.xml", "stringsEs.xml", "Menus/otherMenus/coin.png"}
START_DIRS = ("Menus/mainMenu/",)
MENU_SONG = "Sounds/SONG_hustle_bustle_techno_synthesizer_track.mp3"
MENU_SOUNDS = re.compile(r"^Sounds/sfx-menu-[a-z]+\.mp3$")
GAME_DIR = re.compile(r"^(\d+)[A-Za-z]+Game/")
GAME_SOUND = re.compile(r"^Sounds/(\d+)_")
MENU_DIR = re.compile(r"^Menus/([A-Za-z]+)/")
LANGUAGES = ("En", "Es")
# The default font draws the players' names too: it keeps every glyph.
FULL_FONTS = {"Fonts/DroidSans.ttf"}


def language_of(path):
    """"En" or "Es" for a picture shown in one language only, else None: the
    label ends the name, before any button state ("resumeEs.png",
    "Signin_Pressed_En.png", "reviveEsDisabled.png")."""
    name = os.path.splitext(os.path.basename(path))[0]
    for state in ("Pressed", "Disabled"):
        if name.endswith(state):
            name = name[: -len(state)]
    name = name.rstrip("_")
    for lang in LANGUAGES:
        if name.endswith(lang):
            return lang
    m = re.search(r"_(En|Es)_", name)
    return m.group(1) if m else None


def not_in_first_frame(path):
    """A main menu picture its first frame does not draw: a button's pressed
    look ("playPressed.png", "Signin_Pressed_En.png"; a button shows its normal
    picture until its pressed one is here) and the sign-out button (the visit
    that downloads the packs is a first one, signed out; a later one has them
    kept by the service worker)."""
    name = os.path.basename(path)
    return "Pressed" in name or name.startswith("Signout")


def pack_of(path):
    if path in START_FILES or (path.startswith(START_DIRS) and not not_in_first_frame(path)) or (
            path.startswith("Fonts/") and path.endswith(".ttf")):
        return "start"
    if path == MENU_SONG or MENU_SOUNDS.match(path):
        return "sounds-menu"
    m = GAME_SOUND.match(path)
    if m:
        return "game-" + m.group(1)
    if path.startswith("Sounds/"):
        return "sounds"
    lang = language_of(path)
    m = GAME_DIR.match(path)
    if m:
        if lang and os.path.basename(path).startswith("thumbnail"):
            return "thumbnails-" + lang  # the shelves show every minigame's
        return "game-%s-%s" % (m.group(1), lang) if lang else "game-" + m.group(1)
    m = MENU_DIR.match(path)
    if m:
        # One pack a screen, so the screen the player is heading for comes
        # first; the options show both languages' buttons and swap them in place.
        if lang and m.group(1) != "optionsMenu":
            return "menu-%s-%s" % (m.group(1), lang)
        return "menu-" + m.group(1)
    return "extras"


def picture_size(data):
    """(width, height) of a PNG or JPEG, or None."""
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                return None
            marker = data[i + 1]
            if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
                i += 2
                continue
            length = struct.unpack(">H", data[i + 2:i + 4])[0]
            if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w, h
            i += 2 + length
    return None


def order(names):
    """The fetch order after the start: sound for the menu, the menu screens, then
    the minigames in number order (the game asks for the one it will need
    next first), their shared sounds after the first, the licences last.
    Language packs are in the list too; the page skips the other language's."""
    def key(name):
        m = re.match(r"^game-(\d+)(?:-(En|Es))?$", name)
        if m:
            return (3, int(m.group(1)), 0 if not m.group(2) else 1)
        if name.startswith("menu-mainMenu"):
            return (-1, 0, 0)  # the main menu's pressed looks: the first tap may want one
        if name.startswith("menu-"):
            return (1, 0, 0)
        fixed = {"sounds-menu": 0, "thumbnails-En": 2, "thumbnails-Es": 2, "sounds": 4, "extras": 9}
        return (fixed.get(name, 8), 0, 0)
    return sorted((n for n in names if n != "start"), key=lambda n: (key(n), n))


def slim_start(assets, paths):
    """{path: smaller bytes} for the start pack's pictures and fonts."""
    if not slim_assets.have_fonttools():
        sys.exit("make_packs: %s has no fontTools (python3-fonttools, which scripts/setup installs)" % sys.executable)
    read = lambda rel: open(os.path.join(assets, rel), "rb").read()  # noqa: E731
    out = slim_assets.recompress_pngs({rel: read(rel) for rel in paths if rel.endswith(".png")})
    characters = slim_assets.text_characters(slim_assets.strings_files(assets))
    for rel in paths:
        if rel.endswith(".ttf"):
            data = read(rel)
            out[rel] = slim_assets.strip_font_tables(data) if rel in FULL_FONTS else slim_assets.subset_font(data, characters)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    a = parser.parse_args()
    files = {}
    for root, dirs, names in os.walk(a.assets):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(root, name)
            rel = os.path.relpath(full, a.assets).replace(os.sep, "/")
            if rel.startswith(".") or "/." in rel:
                continue
            files.setdefault(pack_of(rel), []).append(rel)
    if "start" not in files:
        sys.exit("make_packs: no start pack: is %s the asset tree?" % a.assets)
    os.makedirs(a.out, exist_ok=True)
    slim = slim_start(a.assets, files["start"])
    packs = []
    written = set()
    for name in ["start"] + order(files):
        blob = bytearray()
        listing = []
        for rel in files[name]:
            if rel in slim:
                data = slim[rel]
            else:
                with open(os.path.join(a.assets, rel), "rb") as f:
                    data = f.read()
            entry = [rel, len(blob), len(data)]
            size = picture_size(data) if rel.endswith((".png", ".jpg")) else None
            if size:
                entry += list(size)
            listing.append(entry)
            blob += data
        digest = hashlib.sha256(blob).hexdigest()[:12]
        file_name = "%s-%s.pack" % (name, digest)
        path = os.path.join(a.out, file_name)
        if not os.path.isfile(path) or os.path.getsize(path) != len(blob):
            with open(path + ".tmp", "wb") as f:
                f.write(blob)
            os.replace(path + ".tmp", path)
        written.add(file_name)
        lang = re.search(r"-(En|Es)$", name)
        packs.append({"name": name, "url": "packs/" + file_name, "bytes": len(blob),
                      "language": lang.group(1) if lang else None, "files": listing})
    # Packs of an earlier build (another hash) are left out of the site.
    for old in os.listdir(a.out):
        base = old[:-3] if old.endswith(".gz") else old[:-3] if old.endswith(".br") else old
        if base.endswith(".pack") and base not in written:
            os.remove(os.path.join(a.out, old))
    index = json.dumps({"version": 1, "packs": packs}, separators=(",", ":"), sort_keys=True)
    path = os.path.join(a.out, "index.json")
    old = open(path).read() if os.path.isfile(path) else None
    if old != index:
        with open(path + ".tmp", "w") as f:
            f.write(index)
        os.replace(path + ".tmp", path)


if __name__ == "__main__":
    main()
