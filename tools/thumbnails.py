"""The shelf's thumbnails: each minigame's card and the question mark drawn
again at the size the shelf shows them, so the collection, the leaderboards
and the player's scores never decode a whole 640 x 960 card for a picture of
about 100 x 150 pixels.

A thumbnail is 52 x 78 points (104 x 156 pixels), the card's own 2:3; the
shelf shows it at 51.2 x 76.8 points, inside the frame's window.
"""
from art import canvas, save_jpg, save_png

CARD_W, CARD_H = 320, 480
THUMB_W, THUMB_H = 52, 78


def thumbnail_canvas():
    """A thumbnail canvas whose context takes the card's 320 x 480 points."""
    surf, c = canvas(THUMB_W, THUMB_H)
    c.scale(THUMB_W / CARD_W, THUMB_H / CARD_H)
    return surf, c


def draw(out, games, langs, draw_card, draw_question_mark):
    """`out(rel)` gives a file's path in the tree; `draw_card(c, g, lang)` and
    `draw_question_mark(c)` draw on a context of 320 x 480 points."""
    for g in games:
        for lang in langs:
            surf, c = thumbnail_canvas()
            draw_card(c, g, lang)
            save_jpg(surf, out("%s/thumbnail%s.jpg" % (g["dir"], lang)))
    surf, c = thumbnail_canvas()
    draw_question_mark(c)
    save_png(surf, out("Menus/collectionMenu/questionMark.png"))
