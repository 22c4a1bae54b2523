"""Makes the in-level tutorial's data into the data folder given as
argument: the note its lessons are written on, the arrows that point from
the note at what a lesson talks about, the note's font, and the sounds of
a note coming and going."""
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

from art import CLAY, CLAY_DARK, GOLD, GOLD_DARK, INK, PARCHMENT, SAND_LIGHT, UMBER_DEEP, rounded_panel, save
from sound_effects import synthesise
import make_fonts

NOTE_SIZE = (300, 132)
ARROW_SIZE = 56
# The directions the lessons' arrows take: the way each arrow points.
DIRECTIONS = {"N": (0, -1), "S": (0, 1), "E": (1, 0), "W": (-1, 0),
              "NE": (1, -1), "NW": (-1, -1), "SE": (1, 1), "SW": (-1, 1)}
# The lessons' text: dark ink, at least nine to one from the note's lightest paper.
FONT = ("DejaVuSans-Bold.ttf", 15, [(0.0, INK), (1.0, UMBER_DEEP)], None, 0, (0, 0), 0)
RATE = 44100
SOUNDS = {
    "tutorial_popup": "synth 0.18 sine 660 synth 0.18 sine mix 990 fade q 0.004 0.18 0.12 "
                      "pad 0 0.06 reverb 30 gain -n -6",
    "tutorial_close": "synth 0.16 sine 880-520 fade q 0.004 0.16 0.12 reverb 20 gain -n -8",
}


def note():
    """A sheet of parchment pinned to the site, with a soft shadow under it."""
    w, h = NOTE_SIZE
    paper = rounded_panel(w - 6, h - 6, 14, [(0.0, PARCHMENT), (1.0, SAND_LIGHT)], CLAY_DARK, 3, GOLD)
    shadow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(shadow).rounded_rectangle((5, 5, w - 1, h - 1), 14, fill=110)
    shadow = shadow.filter(ImageFilter.GaussianBlur(2))
    canvas = Image.new("RGBA", (w, h), UMBER_DEEP + (0,))
    canvas.putalpha(shadow)
    canvas.alpha_composite(paper, (0, 0))
    # The pin at the top.
    d = ImageDraw.Draw(canvas)
    cx = (w - 6) // 2
    d.ellipse((cx - 7, 2, cx + 7, 16), fill=CLAY + (255,), outline=UMBER_DEEP + (255,), width=2)
    d.ellipse((cx - 3, 5, cx + 1, 9), fill=GOLD + (255,))
    return canvas


def arrow(dx, dy):
    """A thick gold arrow with a dark outline, pointing its tip along (dx, dy)
    to the edge of its square, drawn large and scaled down for smooth edges."""
    scale = 4
    size = ARROW_SIZE * scale
    big = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    # Pointing up, then turned.
    c = size / 2
    shape = [(c, 4 * scale), (c + 24 * scale, c), (c + 9 * scale, c), (c + 9 * scale, size - 4 * scale),
             (c - 9 * scale, size - 4 * scale), (c - 9 * scale, c), (c - 24 * scale, c)]
    d.polygon(shape, fill=UMBER_DEEP + (255,))
    inner = [(c, 12 * scale), (c + 16 * scale, c - 3 * scale), (c + 5 * scale, c - 3 * scale),
             (c + 5 * scale, size - 8 * scale), (c - 5 * scale, size - 8 * scale), (c - 5 * scale, c - 3 * scale),
             (c - 16 * scale, c - 3 * scale)]
    d.polygon(inner, fill=GOLD + (255,))
    d.line([(c, 16 * scale), (c + 10 * scale, c - 6 * scale)], fill=(255, 226, 140, 255), width=2 * scale)
    d.line([(c - 3 * scale, c), (c - 3 * scale, size - 12 * scale)], fill=GOLD_DARK + (255,), width=2 * scale)
    angle = {(0, -1): 0, (-1, -1): 45, (-1, 0): 90, (-1, 1): 135, (0, 1): 180, (1, 1): 225, (1, 0): 270,
             (1, -1): 315}[(dx, dy)]
    turned = big.rotate(angle, resample=Image.BICUBIC, expand=False)
    return turned.resize((ARROW_SIZE, ARROW_SIZE), Image.LANCZOS)


def make_sounds(root):
    synthesise(os.path.join(root, "sounds"), SOUNDS, rate=RATE)


def main(root):
    save(note(), os.path.join(root, "images", "tutorial", "note.png"))
    for word, (dx, dy) in DIRECTIONS.items():
        save(arrow(dx, dy), os.path.join(root, "images", "tutorial", "arrow_%s.png" % word.lower()))
    make_fonts.write_font(root, "tutorial", FONT)
    make_sounds(root)


if __name__ == "__main__":
    main(sys.argv[1])
