"""Draws each country's dig site into the data folder given as argument:
its backdrop, its three tables, and for the countries after Greece the
ground under each hole, the row of layer tiles and the finds. Greece's
holes and finds come from hole_images.py. Each country has a palette of its
own and a skyline that says where the dig is."""
import math
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

from art import PARCHMENT, UMBER, UMBER_DEEP, WHITE, mix, rounded_panel, save, vgradient
from hole_images import TILE_ROW_WIDTH, tile_row
from campaign import COUNTRIES, status_boards

W, H = 800, 600
HORIZON = 140
# The waiting area's band along the bottom, where the workers line up.
PATH_TOP, PATH_BOTTOM = 522, 596
FIND_W, FIND_H = 64, 96


# Each country's palette: sky top and bottom, far and near land, ground,
# ground speckles, path, table top, table legs, tiles, find colours.
PALETTES = {
    "GREECE": dict(sky=((120, 176, 214), (206, 226, 232)), far=(128, 140, 96), near=(150, 156, 100),
                   ground=(232, 201, 143), speck=(246, 226, 184), path=(214, 180, 124),
                   top=(200, 100, 59), legs=(74, 46, 28), tile=(200, 196, 184),
                   finds=((200, 100, 59), (47, 127, 122), (242, 179, 61))),
    "EGYPT": dict(sky=((236, 176, 96), (250, 226, 170)), far=(214, 164, 88), near=(226, 182, 104),
                  ground=(236, 204, 130), speck=(250, 228, 170), path=(210, 170, 96),
                  top=(184, 150, 100), legs=(92, 66, 36), tile=(216, 186, 120),
                  finds=((38, 118, 150), (230, 180, 40), (196, 84, 40))),
    "SIAM": dict(sky=((150, 196, 170), (222, 236, 206)), far=(60, 116, 70), near=(84, 140, 76),
                 ground=(196, 142, 96), speck=(214, 170, 124), path=(170, 116, 74),
                 top=(170, 40, 36), legs=(70, 24, 18), tile=(150, 100, 70),
                 finds=((60, 150, 110), (236, 184, 52), (168, 52, 40))),
    "TAHITI": dict(sky=((60, 170, 210), (190, 232, 236)), far=(40, 150, 170), near=(46, 120, 80),
                   ground=(214, 204, 176), speck=(238, 230, 208), path=(186, 172, 140),
                   top=(206, 176, 104), legs=(120, 90, 40), tile=(110, 104, 100),
                   finds=((238, 236, 226), (40, 40, 48), (232, 120, 90))),
    "USA": dict(sky=((110, 160, 214), (236, 210, 170)), far=(180, 80, 48), near=(200, 110, 60),
                ground=(222, 160, 104), speck=(238, 190, 140), path=(196, 132, 84),
                top=(140, 92, 56), legs=(66, 40, 22), tile=(176, 96, 60),
                finds=((64, 150, 160), (220, 190, 60), (150, 150, 156))),
    "PERU": dict(sky=((120, 160, 200), (210, 224, 232)), far=(110, 120, 130), near=(90, 134, 70),
                 ground=(180, 146, 106), speck=(204, 176, 136), path=(156, 122, 86),
                 top=(176, 60, 80), legs=(72, 44, 30), tile=(150, 140, 126),
                 finds=((236, 180, 40), (176, 60, 80), (190, 190, 200))),
    "ATLANTIS": dict(sky=((26, 84, 120), (90, 170, 190)), far=(48, 120, 150), near=(70, 150, 160),
                     ground=(220, 216, 200), speck=(240, 236, 226), path=(186, 196, 196),
                     top=(120, 176, 190), legs=(40, 80, 100), tile=(230, 160, 150),
                     finds=((120, 220, 230), (242, 190, 70), (200, 140, 220))),
}


def canvas(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def hills(d, rng, colour, base, height, step=80):
    points = [(0, base)]
    for x in range(0, W + step, step):
        points.append((x, base - rng.randint(height // 3, height)))
    points += [(W, HORIZON + 10), (0, HORIZON + 10)]
    d.polygon(points, fill=colour)


def columns(d, rng, pal):
    """Greece: a temple's broken columns on the hill."""
    hills(d, rng, pal["far"], 120, 40)
    marble = (236, 232, 222)
    for k, x in enumerate(range(470, 600, 26)):
        top = 70 + (k % 3) * 14
        d.rectangle((x, top, x + 12, HORIZON - 4), fill=marble, outline=(190, 184, 170))
    d.rectangle((462, 62, 560, 70), fill=marble, outline=(190, 184, 170))


def pyramids(d, rng, pal):
    hills(d, rng, pal["far"], 130, 16, 120)
    for x, w, h in ((120, 160, 90), (280, 110, 60), (520, 190, 104)):
        d.polygon([(x, HORIZON), (x + w // 2, HORIZON - h), (x + w, HORIZON)], fill=(214, 172, 100))
        d.polygon([(x + w // 2, HORIZON - h), (x + w, HORIZON), (x + w // 2, HORIZON)], fill=(188, 146, 80))


def temple(d, rng, pal):
    hills(d, rng, pal["far"], 118, 50, 60)
    gold = (226, 176, 60)
    for x, h in ((200, 90), (400, 120), (600, 84)):
        d.polygon([(x - 30, HORIZON), (x, HORIZON - h), (x + 30, HORIZON)], fill=gold, outline=(170, 120, 30))
        d.ellipse((x - 18, HORIZON - h // 2, x + 18, HORIZON - h // 2 + 30), fill=gold)
    for x in range(0, W, 34):
        d.ellipse((x - 20, 112, x + 24, 150), fill=pal["near"])


def sea_and_palms(d, rng, pal):
    d.rectangle((0, 96, W, HORIZON + 8), fill=pal["far"])
    for y in range(100, HORIZON, 8):
        d.line([(0, y), (W, y)], fill=mix(pal["far"], WHITE, 0.15))
    d.polygon([(560, HORIZON), (640, 40), (720, HORIZON)], fill=(46, 96, 70))
    for x in (80, 300, 470):
        d.line([(x, HORIZON + 6), (x + 14, 50)], fill=(120, 90, 50), width=7)
        for a in range(0, 360, 60):
            ex = x + 14 + 40 * math.cos(math.radians(a))
            ey = 50 + 18 * math.sin(math.radians(a)) + 8
            d.line([(x + 14, 50), (ex, ey)], fill=pal["near"], width=8)


def mesas(d, rng, pal):
    for x, w, h in ((40, 180, 70), (330, 120, 50), (520, 240, 86)):
        d.rectangle((x, HORIZON - h, x + w, HORIZON), fill=pal["far"])
        d.polygon([(x - 20, HORIZON), (x, HORIZON - h), (x, HORIZON)], fill=pal["near"])
        for y in range(HORIZON - h + 10, HORIZON, 14):
            d.line([(x, y), (x + w, y)], fill=mix(pal["far"], UMBER, 0.2), width=2)
    for x in (260, 470):
        d.rectangle((x, 96, x + 6, HORIZON), fill=(60, 110, 60))
        d.rectangle((x - 10, 106, x - 4, 120), fill=(60, 110, 60))
        d.rectangle((x + 10, 100, x + 16, 116), fill=(60, 110, 60))


def terraces(d, rng, pal):
    d.polygon([(0, HORIZON), (150, 30), (330, HORIZON)], fill=pal["far"])
    d.polygon([(260, HORIZON), (480, 20), (720, HORIZON)], fill=mix(pal["far"], WHITE, 0.1))
    d.polygon([(450, 40), (480, 20), (510, 40)], fill=WHITE)
    for y in range(70, HORIZON, 14):
        d.line([(300 + (HORIZON - y), y), (660 - (HORIZON - y), y)], fill=pal["near"], width=6)


def ruins(d, rng, pal):
    for k in range(12):
        x = rng.randrange(W)
        d.line([(x, 0), (x + rng.randint(-40, 40), HORIZON)], fill=mix(pal["sky"][0], WHITE, 0.12), width=3)
    coral = (230, 140, 130)
    for x in range(40, W, 120):
        h = rng.randint(40, 90)
        d.rectangle((x, HORIZON - h, x + 16, HORIZON), fill=(200, 220, 224), outline=(120, 160, 170))
        d.ellipse((x - 8, HORIZON - 20, x + 24, HORIZON + 6), fill=coral)
    d.arc((300, 40, 500, 240), 180, 360, fill=(200, 220, 224), width=12)


SKYLINES = {"GREECE": columns, "EGYPT": pyramids, "SIAM": temple, "TAHITI": sea_and_palms, "USA": mesas,
            "PERU": terraces, "ATLANTIS": ruins}


# The boards behind the day's labels (funds and goal, the day), dark enough
# for their light lettering whatever the sky.
def hud_boards(d, pal):
    wood = mix(pal["legs"], UMBER_DEEP, 0.6)
    for box in status_boards():
        d.rounded_rectangle(box, 8, fill=wood, outline=mix(pal["top"], UMBER_DEEP, 0.3), width=3)


def background(upper, seed):
    rng = random.Random(seed)
    pal = PALETTES[upper]
    img = vgradient(W, H, [(0.0, pal["sky"][0]), (HORIZON / float(H), pal["sky"][1]), (1.0, pal["sky"][1])])
    d = ImageDraw.Draw(img)
    SKYLINES[upper](d, rng, pal)
    d.rectangle((0, HORIZON, W, H), fill=pal["ground"])
    for _ in range(1400):
        x, y = rng.randrange(W), rng.randrange(HORIZON + 4, H)
        d.point((x, y), fill=mix(pal["ground"], rng.choice([pal["speck"], UMBER, pal["path"]]),
                                 rng.uniform(0.15, 0.45)))
    hud_boards(d, pal)
    d.rectangle((0, PATH_TOP, W, PATH_BOTTOM), fill=pal["path"])
    for x in range(0, W, 40):
        d.line([(x, PATH_TOP + 6), (x + 18, PATH_TOP + 6)], fill=mix(pal["path"], UMBER, 0.25), width=2)
    return img.filter(ImageFilter.GaussianBlur(0.6))


def table(w, h, pal, upper):
    """A trestle table seen from the front in the country's wood and cloth."""
    img = canvas(w, h)
    d = ImageDraw.Draw(img)
    legs = pal["legs"] + (255,)
    d.rectangle((6, 14, 12, h - 1), fill=legs)
    d.rectangle((w - 13, 14, w - 7, h - 1), fill=legs)
    top = pal["top"]
    d.rounded_rectangle((0, 0, w - 1, 18), 4, fill=top + (255,), outline=pal["legs"] + (255,), width=2)
    d.line([(4, 6), (w - 5, 6)], fill=mix(top, WHITE, 0.3) + (255,), width=1)
    # The country's mark on the apron: a band of its pattern.
    accent = mix(top, WHITE, 0.45) + (255,)
    if upper in ("EGYPT", "PERU"):
        for x in range(8, w - 8, 12):
            d.polygon([(x, 12), (x + 6, 16), (x + 12, 12)], fill=accent)
    elif upper in ("SIAM", "ATLANTIS"):
        for x in range(10, w - 10, 16):
            d.ellipse((x, 10, x + 6, 16), fill=accent)
    elif upper == "TAHITI":
        for x in range(6, w - 6, 10):
            d.line([(x, 2), (x, 16)], fill=mix(top, UMBER, 0.3) + (255,), width=1)
    return img


def ground(pal, seed):
    rng = random.Random(seed)
    img = canvas(130, 70)
    d = ImageDraw.Draw(img)
    d.ellipse((0, 4, 129, 69), fill=mix(pal["ground"], pal["legs"], 0.25) + (255,))
    for _ in range(30):
        x, y = rng.randint(12, 118), rng.randint(12, 60)
        d.point((x, y), fill=mix(pal["ground"], UMBER, 0.5) + (255,))
    return img


def tile(pal, seed):
    """The row of layer boxes along the hole's edge, in the country's stone."""
    rng = random.Random(seed)
    img = canvas(TILE_ROW_WIDTH, 16)
    d = ImageDraw.Draw(img)
    for x, w in tile_row(rng):
        d.rectangle((x, 2, x + w - 2, 14), fill=mix(pal["tile"], WHITE, rng.random() * 0.3) + (255,),
                    outline=UMBER + (255,))
    return img


def find(pal, number, seed):
    """One find: a vessel, a coin or disc, a figure, a mask or a blade in
    the country's colours, each number its own."""
    rng = random.Random(seed * 100 + number)
    colour = pal["finds"][number % len(pal["finds"])]
    fill = colour + (255,)
    dark = mix(colour, UMBER_DEEP, 0.5) + (255,)
    light = mix(colour, WHITE, 0.5) + (255,)
    img = canvas(FIND_W, FIND_H)
    d = ImageDraw.Draw(img)
    kind = number % 5
    if kind == 0:
        neck = rng.randint(8, 14)
        d.polygon([(32 - neck, 6), (32 + neck, 6), (32 + neck - 4, 22), (54, 50), (42, 90), (22, 90), (10, 50),
                   (32 - neck + 4, 22)], fill=fill, outline=dark)
        d.line([(14, 50), (50, 50)], fill=light, width=3)
    elif kind == 1:
        d.ellipse((8, 24, 56, 72), fill=fill, outline=dark, width=3)
        d.ellipse((20, 36, 44, 60), outline=light, width=2)
    elif kind == 2:
        d.ellipse((22, 6, 42, 26), fill=fill, outline=dark)
        d.polygon([(32, 24), (52, 88), (12, 88)], fill=fill, outline=dark)
        d.line([(18, 46), (46, 46)], fill=light, width=3)
    elif kind == 3:
        d.rounded_rectangle((10, 14, 54, 82), 16, fill=fill, outline=dark, width=3)
        d.ellipse((18, 34, 28, 42), fill=dark)
        d.ellipse((36, 34, 46, 42), fill=dark)
        d.arc((22, 50, 42, 66), 20, 160, fill=dark, width=3)
    else:
        d.polygon([(32, 4), (42, 60), (32, 70), (22, 60)], fill=fill, outline=dark)
        d.rectangle((18, 70, 46, 76), fill=dark)
        d.rectangle((28, 76, 36, 92), fill=dark)
    return img


def nameplate(width=320, height=36):
    """The plate Vuru's find's name stands on: light parchment for the dark
    lettering of its font, with a dark rim that sets it off any ground."""
    return rounded_panel(width, height, 10, [(0.0, PARCHMENT), (1.0, mix(PARCHMENT, WHITE, 0.4))], UMBER_DEEP, 3)


FIND_COUNTS = {"EGYPT": 18}


def find_count(upper):
    return FIND_COUNTS.get(upper, 20)


def main(root):
    save(nameplate(), f"{root}/images/site/artifact_name_plate.png")
    for seed, (upper, lower, _) in enumerate(COUNTRIES, 1):
        pal = PALETTES[upper]
        folder = f"{root}/images/sites/{lower}"
        save(background(upper, 100 + seed), f"{folder}/background.jpg", 86)
        save(table(150, 60, pal, upper), f"{folder}/table_vuru.png")
        save(table(164, 60, pal, upper), f"{folder}/table_dovidi.png")
        save(table(144, 60, pal, upper), f"{folder}/table_cookie.png")
        if upper == "GREECE":
            continue
        for n in range(1, 4):
            save(ground(pal, 10 * seed + n), f"{root}/images/holes/{lower}_back{n}.png")
            save(tile(pal, 20 * seed + n), f"{root}/images/holes/{lower}_tile{n}.png")
        for n in range(1, find_count(upper) + 1):
            save(find(pal, n, seed), f"{root}/images/artifacts/{lower}{n}.png")


if __name__ == "__main__":
    main(sys.argv[1])
