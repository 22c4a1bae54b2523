"""Draws the pictures of the stand-ins for the story vignettes and the globe
map into the data folder given as argument: the vignettes' backdrop, one
card for each country's closing vignette, the piece of the ancient map the
closing vignettes show, and the globe of the map."""
import math
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from art import (CLAY, CLAY_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, PARCHMENT, SAND, SAND_LIGHT, STONE, TEAL,
                 TEAL_DEEP, UMBER, UMBER_DEEP, WHITE, font, mix, rounded_panel, save, text_mask, vgradient)
from make_images import dig_site

COUNTRIES = ("Greece", "Egypt", "Siam", "Tahiti", "USA", "Peru", "Atlantis")
CARD_W, CARD_H = 480, 340
MOTIF_W, MOTIF_H = 150, 120


def story_background():
    """The dig at dusk with the sun low: the vignettes are told at day's end."""
    return dig_site(random.Random(31), night=False, finds=("amphora", "coin"))


# ---- one small emblem a country, drawn on a transparent ground

def columns(d):
    d.polygon([(10, 34), (75, 6), (140, 34)], fill=SAND_LIGHT, outline=UMBER)
    d.rectangle((12, 34, 138, 42), fill=SAND, outline=UMBER)
    for x in (22, 52, 82, 112):
        d.rectangle((x, 42, x + 16, 104), fill=SAND_LIGHT, outline=UMBER)
        for k in (5, 10):
            d.line((x + k, 46, x + k, 100), fill=mix(SAND, UMBER, 0.35))
    d.rectangle((6, 104, 144, 114), fill=SAND, outline=UMBER)


def pyramid(d):
    d.polygon([(8, 112), (75, 14), (142, 112)], fill=GOLD, outline=UMBER)
    d.polygon([(75, 14), (142, 112), (92, 112)], fill=GOLD_DARK, outline=UMBER)
    for y in range(34, 112, 16):
        half = (y - 14) * 67 // 98
        d.line((75 - half, y, 75 + half, y), fill=mix(GOLD_DARK, UMBER, 0.4))
    d.ellipse((112, 8, 136, 32), fill=GOLD_LIGHT)


def stupa(d):
    d.rectangle((20, 98, 130, 112), fill=SAND, outline=UMBER)
    d.rectangle((34, 86, 116, 98), fill=SAND_LIGHT, outline=UMBER)
    d.pieslice((36, 40, 114, 130), 180, 360, fill=GOLD, outline=UMBER)
    d.polygon([(66, 46), (75, 4), (84, 46)], fill=GOLD_DARK, outline=UMBER)
    for y in (20, 30, 38):
        d.line((69, y, 81, y), fill=UMBER)


def palm(d):
    d.ellipse((4, 96, 146, 118), fill=SAND, outline=UMBER)
    trunk = [(70 + 14 * math.sin(t / 10.0), 104 - t) for t in range(0, 72, 4)]
    d.line(trunk, fill=UMBER, width=8)
    top = trunk[-1]
    for angle in (-160, -125, -90, -55, -20):
        a = math.radians(angle)
        tip = (top[0] + 52 * math.cos(a), top[1] + 34 * math.sin(a) + 22)
        mid = (top[0] + 26 * math.cos(a), top[1] + 22 * math.sin(a))
        d.line([top, mid, tip], fill=TEAL_DEEP, width=7)
    d.ellipse((top[0] - 8, top[1] - 2, top[0] + 4, top[1] + 10), fill=UMBER)


def star(d):
    cx, cy, outer, inner = 75, 62, 52, 21
    points = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = math.radians(-90 + 36 * k)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d.polygon(points, fill=CLAY, outline=UMBER)
    d.ellipse((cx - 8, cy - 6, cx + 8, cy + 10), fill=GOLD_LIGHT)


def terraces(d):
    d.polygon([(0, 112), (38, 30), (60, 58), (96, 6), (150, 112)], fill=mix(TEAL_DEEP, STONE, 0.5), outline=UMBER)
    for k, y in enumerate(range(60, 112, 13)):
        d.rectangle((22 + 6 * k, y, 128 - 6 * k, y + 9), fill=mix(SAND, STONE, 0.3), outline=UMBER)


def trident(d):
    for k in range(3):
        y = 84 + 10 * k
        d.line([(x, y + 5 * math.sin(x / 9.0 + k)) for x in range(4, 148, 4)], fill=TEAL, width=4)
    d.line((75, 110, 75, 22), fill=GOLD_DARK, width=6)
    d.line((47, 40, 103, 40), fill=GOLD_DARK, width=6)
    for x in (47, 75, 103):
        d.polygon([(x - 7, 24 if x != 75 else 22), (x, 6), (x + 7, 24 if x != 75 else 22)], fill=GOLD, outline=UMBER)
        d.line((x, 24, x, 40), fill=GOLD_DARK, width=6)


MOTIFS = (columns, pyramid, stupa, palm, star, terraces, trident)


def motif(country):
    img = Image.new("RGBA", (MOTIF_W, MOTIF_H), (0, 0, 0, 0))
    MOTIFS[country - 1](ImageDraw.Draw(img))
    return img


def closing_card(country):
    """The parchment card of a country's closing vignette: the country's
    name over its emblem, room on the right for the map piece and below for
    the vignette's text, which the scene sets in dark ink."""
    card = rounded_panel(CARD_W, CARD_H, 22, [(0.0, PARCHMENT), (1.0, mix(PARCHMENT, SAND, 0.5))], UMBER, 4,
                         inner=GOLD_DARK)
    shadow = Image.new("RGBA", (CARD_W + 16, CARD_H + 16), (0, 0, 0, 0))
    mask = Image.new("L", shadow.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((8, 10, CARD_W + 7, CARD_H + 9), 22, fill=150)
    shadow.paste(Image.new("RGBA", shadow.size, UMBER_DEEP + (255,)), (0, 0), mask.filter(ImageFilter.GaussianBlur(5)))
    shadow.alpha_composite(card, (4, 2))
    name = COUNTRIES[country - 1]
    typeface = font("DejaVuSerif-Bold.ttf", 38)
    glyphs, _ = text_mask(name, typeface)
    x = (shadow.width - glyphs.width) // 2
    shadow.paste(Image.new("RGBA", glyphs.size, GOLD_LIGHT + (255,)), (x + 2, 24), glyphs)
    shadow.paste(vgradient(glyphs.width, glyphs.height, [(0.0, CLAY), (1.0, CLAY_DARK)], "RGBA"), (x, 22), glyphs)
    d = ImageDraw.Draw(shadow)
    d.line((60, 82, CARD_W - 44, 82), fill=GOLD_DARK, width=2)
    shadow.alpha_composite(motif(country), (70, 96))
    return shadow


def ancient_map_piece():
    """A torn corner of an old map: coast, a dotted path and its cross."""
    w, h = 150, 130
    rng = random.Random(17)
    edge = []
    for k in range(24):
        a = 2 * math.pi * k / 24
        r = 1.0 - rng.uniform(0.0, 0.12)
        edge.append((w / 2 + r * (w / 2 - 4) * math.cos(a), h / 2 + r * (h / 2 - 4) * math.sin(a)))
    piece = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(piece)
    d.polygon(edge, fill=mix(SAND_LIGHT, GOLD, 0.25) + (255,), outline=UMBER + (255,))
    coast = [(18, 30), (40, 44), (52, 70), (46, 96), (64, 112)]
    d.line(coast, fill=TEAL_DEEP + (255,), width=3)
    path = [(60, 40), (80, 52), (96, 50), (110, 66), (104, 86)]
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        for t in range(0, 10, 3):
            x = x0 + (x1 - x0) * t / 10
            y = y0 + (y1 - y0) * t / 10
            d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=CLAY_DARK + (255,))
    d.line((96, 80, 112, 96), fill=CLAY + (255,), width=4)
    d.line((112, 80, 96, 96), fill=CLAY + (255,), width=4)
    return piece


def globe():
    """The globe of the map: sea, sand-coloured lands, meridians and a shine."""
    size = 180
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    sea = Image.new("L", (size, size), 0)
    ImageDraw.Draw(sea).ellipse((4, 4, size - 5, size - 5), fill=255)
    img.paste(vgradient(size, size, [(0.0, TEAL), (1.0, TEAL_DEEP)], "RGBA"), (0, 0), sea)
    lands = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(lands)
    rng = random.Random(5)
    for cx, cy, r in ((60, 62, 30), (118, 92, 26), (78, 128, 20), (128, 44, 14)):
        blob = [(cx + r * (1 + rng.uniform(-0.3, 0.2)) * math.cos(a), cy + r * (1 + rng.uniform(-0.3, 0.2)) * math.sin(a))
                for a in (2 * math.pi * k / 14 for k in range(14))]
        d.polygon(blob, fill=SAND + (255,), outline=mix(SAND, UMBER, 0.5) + (255,))
    img.paste(lands, (0, 0), inside(lands, sea))
    d = ImageDraw.Draw(img)
    for k in range(1, 4):
        inset = k * size // 8
        d.ellipse((inset, 4, size - 1 - inset, size - 5), outline=mix(TEAL_DEEP, WHITE, 0.35) + (255,))
    for y in (size // 3, size // 2, 2 * size // 3):
        half = math.sqrt(max(0.0, (size / 2 - 4) ** 2 - (y - size / 2) ** 2))
        d.line((size / 2 - half, y, size / 2 + half, y), fill=mix(TEAL_DEEP, WHITE, 0.35) + (255,))
    d.ellipse((4, 4, size - 5, size - 5), outline=UMBER + (255,), width=3)
    shine = Image.new("L", (size, size), 0)
    ImageDraw.Draw(shine).ellipse((34, 24, 82, 60), fill=90)
    img.paste(Image.new("RGBA", (size, size), WHITE + (255,)), (0, 0), shine.filter(ImageFilter.GaussianBlur(8)))
    return img


def inside(layer, mask):
    """The layer's own alpha kept only inside the mask."""
    return ImageChops.multiply(layer.getchannel("A"), mask)


def main(root):
    save(story_background(), f"{root}/images/story/background.jpg", 86)
    for country in range(1, len(COUNTRIES) + 1):
        save(closing_card(country), f"{root}/images/story/closing_card{country}.png")
    save(ancient_map_piece(), f"{root}/images/story/ancient_map_piece.png")
    save(globe(), f"{root}/images/map/globe.png")


if __name__ == "__main__":
    main(sys.argv[1])
