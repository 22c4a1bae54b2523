"""Draws the villain of the dig site (a lanky schemer in a top hat and a
violet cape, with a curled moustache) in each pose his code asks for, each a
strip of four frames, his puff of smoke, his hypnosis heads and his tent, and
makes his sounds with sox and oggenc, into the data folder given as argument."""
import math
import os
import sys

from PIL import Image, ImageDraw

from art import CLAY, GOLD, GOLD_LIGHT, PARCHMENT, SAND_LIGHT, STONE, UMBER, UMBER_DEEP, WHITE, save
from sound_effects import synthesise

W = 48
H = 72
FRAMES = 4
SKIN = (222, 196, 160)
CAPE = (92, 46, 122)
CAPE_LINING = (176, 36, 52)
SUIT = (34, 30, 44)
HAT = (22, 20, 30)
SACK = (150, 120, 80)
SPIRAL_A = (120, 220, 120)
SPIRAL_B = (40, 20, 60)
OUTLINE = UMBER_DEEP


def c(colour, alpha=255):
    return colour + (alpha,)


def strip(frames, width=W, height=H):
    img = Image.new("RGBA", (width * len(frames), height), (0, 0, 0, 0))
    for i, frame in enumerate(frames):
        img.paste(frame, (i * width, 0))
    return img


def villain(arms="down", shake=0, lean=0, eyes="sly", prop=None, k=0):
    """One frame of him standing, feet on the bottom row."""
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    top = 14 + shake
    cx = 24 + lean
    # cape behind, lined red
    d.polygon([(cx - 12, top + 14), (cx + 12, top + 14), (cx + 16, H - 4), (cx - 16, H - 4)], fill=c(CAPE),
              outline=c(OUTLINE))
    d.polygon([(cx - 8, top + 18), (cx + 8, top + 18), (cx + 10, H - 8), (cx - 10, H - 8)], fill=c(CAPE_LINING))
    # thin legs and pointed shoes
    d.line([(cx - 4, top + 40), (cx - 5, H - 2)], fill=c(SUIT), width=4)
    d.line([(cx + 4, top + 40), (cx + 5, H - 2)], fill=c(SUIT), width=4)
    d.polygon([(cx - 9, H - 1), (cx - 3, H - 4), (cx - 3, H - 1)], fill=c(HAT))
    d.polygon([(cx + 9, H - 1), (cx + 3, H - 4), (cx + 3, H - 1)], fill=c(HAT))
    # narrow suit with a gold buttoned waistcoat
    d.rounded_rectangle((cx - 7, top + 14, cx + 7, top + 42), 3, fill=c(SUIT), outline=c(OUTLINE))
    d.polygon([(cx - 3, top + 15), (cx + 3, top + 15), (cx, top + 26)], fill=c(WHITE))
    for by in (top + 28, top + 33, top + 38):
        d.point([(cx, by)], fill=c(GOLD))
    # arms
    hand = {"down": [(cx - 14, top + 34), (cx + 14, top + 34)],
            "reach": [(cx + 20, top + 30), (cx + 20, top + 24)],
            "grab": [(cx + 18, top + 38), (cx + 12, top + 40)],
            "up": [(cx - 18, top + 6), (cx + 18, top + 6)],
            "wave": [(cx - 16, top + 18 - 4 * (k % 2)), (cx + 16, top + 18 + 4 * (k % 2))],
            "rub": [(cx - 3 + k % 2, top + 28), (cx + 3 - k % 2, top + 28)]}[arms]
    d.line([(cx - 6, top + 17), hand[0]], fill=c(SUIT), width=4)
    d.line([(cx + 6, top + 17), hand[1]], fill=c(SUIT), width=4)
    for hx, hy in hand:
        d.ellipse((hx - 3, hy - 3, hx + 3, hy + 3), fill=c(WHITE), outline=c(OUTLINE))
    # long face, pointed chin
    d.polygon([(cx - 7, top + 2), (cx + 7, top + 2), (cx + 6, top + 10), (cx, top + 15), (cx - 6, top + 10)],
              fill=c(SKIN), outline=c(OUTLINE))
    # eyes under heavy brows
    if eyes == "stars":
        d.line([(cx - 5, top + 3), (cx - 2, top + 6)], fill=c(OUTLINE), width=1)
        d.line([(cx - 5, top + 6), (cx - 2, top + 3)], fill=c(OUTLINE), width=1)
        d.line([(cx + 2, top + 3), (cx + 5, top + 6)], fill=c(OUTLINE), width=1)
        d.line([(cx + 2, top + 6), (cx + 5, top + 3)], fill=c(OUTLINE), width=1)
    elif eyes == "spiral":
        for ex in (cx - 4, cx + 4):
            d.ellipse((ex - 2, top + 3, ex + 2, top + 7), fill=c(SPIRAL_A), outline=c(SPIRAL_B))
    else:
        d.line([(cx - 6, top + 2), (cx - 2, top + 4)], fill=c(OUTLINE), width=2)
        d.line([(cx + 6, top + 2), (cx + 2, top + 4)], fill=c(OUTLINE), width=2)
        d.point([(cx - 3, top + 5), (cx + 3, top + 5)], fill=c(OUTLINE))
    # curled moustache and goatee
    d.arc((cx - 9, top + 6, cx - 1, top + 12), 200, 20, fill=c(OUTLINE), width=2)
    d.arc((cx + 1, top + 6, cx + 9, top + 12), 160, 340, fill=c(OUTLINE), width=2)
    d.polygon([(cx - 2, top + 13), (cx + 2, top + 13), (cx, top + 18)], fill=c(OUTLINE))
    # tall top hat with a red band
    d.rectangle((cx - 6, top - 12, cx + 6, top + 1), fill=c(HAT), outline=c(OUTLINE))
    d.rectangle((cx - 6, top - 3, cx + 6, top - 1), fill=c(CAPE_LINING))
    d.rectangle((cx - 10, top + 1, cx + 10, top + 3), fill=c(HAT), outline=c(OUTLINE))
    if prop:
        prop(d, cx, top, k)
    return img


def sack(d, cx, top, k):
    d.ellipse((cx + 10, top + 34, cx + 22, top + 48), fill=c(SACK), outline=c(OUTLINE))
    d.line([(cx + 13, top + 36), (cx + 19, top + 36)], fill=c(UMBER), width=2)


def loot(d, cx, top, k):
    sack(d, cx, top, k)
    d.ellipse((cx + 14, top + 22 + 4 * (k % 2), cx + 22, top + 30 + 4 * (k % 2)), fill=c(GOLD), outline=c(OUTLINE))


def pendulum(d, cx, top, k):
    swing = (-6, -2, 2, 6)[k]
    d.line([(cx, top + 14), (cx + swing, top + 30)], fill=c(GOLD_LIGHT), width=1)
    d.ellipse((cx + swing - 3, top + 28, cx + swing + 3, top + 34), fill=c(GOLD), outline=c(OUTLINE))


def stars(d, cx, top, k):
    for i in range(3):
        a = (k / FRAMES + i / 3) * 2 * math.pi
        sx = cx + 11 * math.cos(a)
        sy = top - 6 + 3 * math.sin(a)
        d.regular_polygon((sx, sy, 3), 5, fill=c(GOLD_LIGHT), outline=c(OUTLINE))


def default_strip():
    # frame 0 stands; frames 1 to 3 are his snicker, shoulders shaking
    frames = [villain(arms="rub", k=0)]
    frames += [villain(arms="rub", shake=(1, 0, 1)[i], k=i + 1) for i in range(3)]
    return strip(frames)


def steal_item_strip():
    return strip([villain(arms=("reach", "reach", "grab", "grab")[k], prop=sack, k=k) for k in range(FRAMES)])


def steal_artifact_strip():
    return strip([villain(arms=("reach", "grab", "reach", "grab")[k], lean=1, prop=loot, k=k) for k in range(FRAMES)])


def hypno_strip():
    return strip([villain(arms="wave", eyes="spiral", prop=pendulum, k=k) for k in range(FRAMES)])


def stunned_strip():
    return strip([villain(arms="down", eyes="stars", lean=(-1, 0, 1, 0)[k], prop=stars, k=k) for k in range(FRAMES)])


def poof():
    """Eleven frames of smoke: it swells to frame 7 and thins to frame 10,
    never reaching the edges of its frame."""
    size = 72
    frames = []
    for k in range(11):
        img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        grow = min(k, 7) / 7.0
        alpha = 235 if k <= 7 else int(235 * (10 - k) / 3.0)
        for i in range(7):
            a = i / 7 * 2 * math.pi + k * 0.3
            r = 6 + 20 * grow
            px = size / 2 + r * 0.7 * math.cos(a)
            py = size / 2 + r * 0.55 * math.sin(a)
            pr = 5 + 10 * grow
            shade = (208, 200, 214) if i % 2 else (176, 166, 186)
            d.ellipse((px - pr, py - pr, px + pr, py + pr), fill=c(shade, alpha))
        if alpha:
            d.ellipse((size / 2 - 10 * grow - 4, size / 2 - 10 * grow - 4, size / 2 + 10 * grow + 4,
                       size / 2 + 10 * grow + 4), fill=c((236, 232, 240), alpha))
        frames.append(img)
    return strip(frames, size, size)


def head(k, laughing):
    """His big floating head over the site in a mass hypnosis."""
    size = 64
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    bob = (0, -2, 0, 2)[k] if laughing else 0
    d.polygon([(14, 24 + bob), (50, 24 + bob), (46, 46 + bob), (32, 60 + bob), (18, 46 + bob)], fill=c(SKIN),
              outline=c(OUTLINE))
    d.rectangle((18, 2 + bob, 46, 22 + bob), fill=c(HAT), outline=c(OUTLINE))
    d.rectangle((18, 16 + bob, 46, 20 + bob), fill=c(CAPE_LINING))
    d.rectangle((10, 22 + bob, 54, 26 + bob), fill=c(HAT), outline=c(OUTLINE))
    for ex in (24, 40):
        d.ellipse((ex - 6, 28 + bob, ex + 6, 40 + bob), fill=c(SPIRAL_A), outline=c(SPIRAL_B))
        for r in (4, 2):
            d.arc((ex - r, 34 - r + bob, ex + r, 34 + r + bob), 0, 300, fill=c(SPIRAL_B), width=1)
    d.arc((14, 40 + bob, 30, 50 + bob), 200, 20, fill=c(OUTLINE), width=2)
    d.arc((34, 40 + bob, 50, 50 + bob), 160, 340, fill=c(OUTLINE), width=2)
    if laughing:
        d.chord((24, 46 + bob, 40, 56 + bob), 0, 180, fill=c(UMBER_DEEP))
    else:
        d.line([(26, 51), (38, 51)], fill=c(OUTLINE), width=2)
    return img


def tent():
    """His striped tent, flap open and dark inside."""
    w, h = 96, 80
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(4, h - 2), (w // 2, 6), (w - 4, h - 2)], fill=c(CAPE), outline=c(OUTLINE))
    for i in range(1, 5):
        x = 4 + i * (w - 8) // 5
        d.line([(w // 2, 6), (x, h - 2)], fill=c(CAPE_LINING), width=3)
    d.polygon([(w // 2 - 14, h - 2), (w // 2, 30), (w // 2 + 14, h - 2)], fill=c(SPIRAL_B), outline=c(OUTLINE))
    d.line([(w // 2, 6), (w // 2, 0)], fill=c(STONE), width=2)
    d.polygon([(w // 2, 0), (w // 2 + 12, 3), (w // 2, 6)], fill=c(CAPE_LINING))
    d.line([(0, h - 1), (w - 1, h - 1)], fill=c(UMBER), width=2)
    return img


SOUNDS = {
    "vuvivedod_steal": "synth 0.35 pinknoise band 1800 900 fade q 0.01 0.35 0.25 gain -n -6",
    "vuvivedod_hypnotize": "synth 0.9 sine 300 sine 306 tremolo 6 60 fade q 0.05 0.9 0.3 gain -n -6",
    "vuvivedod_laugh": "synth 0.08 square 420 fade q 0.005 0.08 0.04 pad 0 0.06 repeat 4 gain -n -8",
    "vuvivedod_leave": "synth 0.4 brownnoise gain -6 fade q 0.01 0.4 0.3 highpass 300 gain -n -5",
    "vuvivedod_bonk": "synth 0.18 sine 180-70 fade q 0.002 0.18 0.1 gain -n -4",
}


def make_sounds(root):
    synthesise(os.path.join(root, "sounds"), SOUNDS)


def main(root):
    folder = os.path.join(root, "images", "site")
    pictures = {
        "VUVIVEDOD_DEFAULT": default_strip(),
        "VUVIVEDOD_STEAL_ITEM": steal_item_strip(),
        "VUVIVEDOD_STEAL_ARTIFACT": steal_artifact_strip(),
        "VUVIVEDOD_HYPNO": hypno_strip(),
        "VUVIVEDOD_STUNNED": stunned_strip(),
        "VUVIVEDOD_POOF": poof(),
        "VUVIVEDOD_HYPNO_HEAD_STATIC": head(0, False),
        "VUVIVEDOD_HYPNO_HEAD_SNICKER": strip([head(k, True) for k in range(FRAMES)], 64, 64),
        "VUVIVEDOD_TENT": tent(),
    }
    for key, image in pictures.items():
        save(image, os.path.join(folder, key.lower() + ".png"))
    make_sounds(root)


if __name__ == "__main__":
    main(sys.argv[1])
