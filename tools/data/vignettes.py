"""The story vignettes' pictures: one scene for each page, showing the
moment its text tells. Scenes are drawn at twice their size and shrunk, on a
picture of PIC_W x PIC_H; the pieces (people, landscapes, finds, the map)
are shared by the scenes, which only place them."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter

from art import (CLAY, CLAY_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, INK, PARCHMENT, SAND, SAND_LIGHT,
                 STONE, TEAL, TEAL_DEEP, UMBER, UMBER_DEEP, WHITE, mix)

PIC_W, PIC_H = 440, 250
S = 2
LINE = UMBER_DEEP

SKIN = (214, 160, 112)
SKIN_DARK = (160, 108, 70)
KHAKI = (176, 150, 96)
GREY = (150, 150, 156)
NAVY = (48, 60, 96)
BRONZE = (184, 115, 51)
SILVER = (200, 202, 210)
SEA = (40, 120, 150)
SEA_DEEP = (16, 52, 84)
LEATHER = (140, 92, 52)


class Canvas:
    """A picture drawn in picture units (PIC_W x PIC_H) at S times the size."""

    def __init__(self, seed):
        self.rng = random.Random(seed)
        self.img = Image.new("RGBA", (PIC_W * S, PIC_H * S), (0, 0, 0, 255))
        self.d = ImageDraw.Draw(self.img)

    @staticmethod
    def at(points):
        return [(x * S, y * S) for x, y in points]

    @staticmethod
    def box(b):
        return tuple(v * S for v in b)

    def poly(self, points, fill, outline=LINE, width=1.5):
        self.d.polygon(self.at(points), fill=rgba(fill))
        if outline:
            pts = self.at(points)
            self.d.line(pts + pts[:1], fill=rgba(outline), width=int(width * S), joint="curve")

    def ellipse(self, b, fill, outline=LINE, width=1.5):
        self.d.ellipse(self.box(b), fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None, width=int(width * S) if outline else 0)

    def rect(self, b, fill, outline=LINE, width=1.5, radius=0):
        self.d.rounded_rectangle(self.box(b), radius * S, fill=rgba(fill) if fill else None,
                                 outline=rgba(outline) if outline else None, width=int(width * S) if outline else 0)

    def line(self, points, fill, width=1.5):
        self.d.line(self.at(points), fill=rgba(fill), width=max(1, int(width * S)), joint="curve")

    def arc(self, b, start, end, fill, width=1.5):
        self.d.arc(self.box(b), start, end, fill=rgba(fill), width=max(1, int(width * S)))

    def pie(self, b, start, end, fill, outline=LINE, width=1.5):
        self.d.pieslice(self.box(b), start, end, fill=rgba(fill), outline=rgba(outline) if outline else None,
                        width=int(width * S) if outline else 0)

    def gradient(self, b, top, bottom):
        x0, y0, x1, y1 = (int(v * S) for v in b)
        for y in range(y0, y1):
            t = (y - y0) / max(1, y1 - y0 - 1)
            self.d.line((x0, y, x1, y), fill=rgba(mix(top, bottom, t)))

    def glow(self, x, y, r, colour, strength=160):
        mask = Image.new("L", self.img.size, 0)
        ImageDraw.Draw(mask).ellipse(self.box((x - r, y - r, x + r, y + r)), fill=strength)
        mask = mask.filter(ImageFilter.GaussianBlur(r * S / 2.5))
        self.img.paste(Image.new("RGBA", self.img.size, rgba(colour)), (0, 0), mask)

    def result(self):
        return self.img.resize((PIC_W, PIC_H), Image.LANCZOS).convert("RGB")


def rgba(colour, alpha=255):
    return colour if len(colour) == 4 else colour + (alpha,)


# ---- backdrops


def sky(c, top, bottom, horizon):
    c.gradient((0, 0, PIC_W, horizon), top, bottom)


def ground(c, horizon, top, bottom):
    c.gradient((0, horizon, PIC_W, PIC_H), top, bottom)


def sun(c, x, y, r, colour=GOLD_LIGHT):
    c.glow(x, y, r * 2.2, colour, 110)
    c.ellipse((x - r, y - r, x + r, y + r), colour, None)


def stars(c, count, bottom):
    for _ in range(count):
        x, y = c.rng.uniform(0, PIC_W), c.rng.uniform(0, bottom)
        r = c.rng.choice((0.6, 0.8, 1.1))
        c.ellipse((x - r, y - r, x + r, y + r), mix(WHITE, GOLD_LIGHT, c.rng.random() * 0.5), None)


def hills(c, base, height, colour, step=40, outline=None):
    points = [(0, PIC_H)]
    y = base
    for x in range(0, PIC_W + step, step):
        y = base - c.rng.uniform(0.2, 1.0) * height
        points.append((x, y))
    points.append((PIC_W, PIC_H))
    c.poly(points, colour, outline)


def clouds(c, spots, colour=WHITE):
    for x, y, w in spots:
        for dx, dy, r in ((-0.3, 0.1, 0.22), (0.0, -0.05, 0.3), (0.3, 0.1, 0.22)):
            c.ellipse((x + dx * w - r * w, y + dy * w - r * w * 0.7, x + dx * w + r * w, y + dy * w + r * w * 0.7),
                      colour, None)


def room(c, wall, floor, horizon=170):
    """An inside: a wall with panels and a floor of boards."""
    c.gradient((0, 0, PIC_W, horizon), mix(wall, WHITE, 0.15), wall)
    for x in range(20, PIC_W, 70):
        c.rect((x, 24, x + 50, horizon - 24), None, mix(wall, UMBER_DEEP, 0.25), 1.5, 3)
    c.gradient((0, horizon, PIC_W, PIC_H), floor, mix(floor, UMBER_DEEP, 0.35))
    for y in range(horizon + 12, PIC_H, 14):
        c.line([(0, y), (PIC_W, y)], mix(floor, UMBER_DEEP, 0.3), 1)
    c.line([(0, horizon), (PIC_W, horizon)], mix(wall, UMBER_DEEP, 0.5), 2)


def museum_hall(c, horizon=180):
    """The museum's hall: pale stone walls between columns, a red runner."""
    c.gradient((0, 0, PIC_W, horizon), (236, 226, 206), (206, 192, 168))
    for x in (30, 150, 270, 390):
        c.rect((x, 10, x + 22, horizon), (246, 238, 222), mix(STONE, SAND, 0.4), 1.5)
        c.rect((x - 4, 4, x + 26, 12), (240, 230, 210), mix(STONE, SAND, 0.4), 1.5)
    c.gradient((0, horizon, PIC_W, PIC_H), (176, 150, 120), (132, 108, 84))
    c.poly([(180, horizon), (260, horizon), (300, PIC_H), (140, PIC_H)], (150, 40, 44), None)


def sea(c, top, colour, bottom_colour, waves=True):
    c.gradient((0, top, PIC_W, PIC_H), colour, bottom_colour)
    if waves:
        for k, y in enumerate(range(int(top) + 8, PIC_H, 12)):
            for x in range(-10 + (k % 2) * 14, PIC_W, 28):
                c.arc((x, y, x + 14, y + 6), 200, 340, mix(colour, WHITE, 0.45), 1.2)


def underwater(c):
    c.gradient((0, 0, PIC_W, PIC_H), (60, 150, 170), SEA_DEEP)
    for k in range(5):
        x = 60 + k * 80
        mask = Image.new("L", c.img.size, 0)
        ImageDraw.Draw(mask).polygon(c.at([(x, 0), (x + 24, 0), (x - 30, PIC_H), (x - 60, PIC_H)]), fill=40)
        c.img.paste(Image.new("RGBA", c.img.size, rgba((200, 240, 240))), (0, 0), mask.filter(ImageFilter.GaussianBlur(8)))


def bubbles(c, x, y, count):
    for k in range(count):
        r = 2 + (k % 3)
        bx, by = x + c.rng.uniform(-8, 8), y - k * 12
        c.ellipse((bx - r, by - r, bx + r, by + r), None, (220, 245, 250), 1)


# ---- people


CREW = {
    "vuru": dict(shirt=TEAL, hat=("pith", SAND_LIGHT), hair=(70, 44, 30), ponytail=True),
    "dovidi": dict(shirt=CLAY, hat=("pith", SAND), hair=(40, 28, 22), ponytail=True),
    "professor": dict(shirt=GREY, trousers=(90, 90, 100), hat=None, hair=(235, 235, 235), beard=True,
                      glasses=True, tie=CLAY_DARK),
}
DIGGERS = ((GOLD, "cap"), ((90, 130, 190), "cap"), ((120, 160, 90), "scarf"), (CLAY_DARK, "cap"))


def sorted_box(x0, y0, x1, y1):
    return (min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1))


def person(c, x, feet, height=100, shirt=TEAL, trousers=KHAKI, skin=SKIN, hat=None, hair=(60, 40, 28),
           arms=("down", "down"), facing=0, ponytail=False, beard=False, glasses=False, tie=None, robe=None,
           mouth="smile"):
    """A figure standing with its feet at (x, feet); arms each one of down,
    up, out, forward, hold (bent before the chest) or point. Returns where
    its hands are, left then right."""
    u = height / 100.0
    head_r = 12 * u
    neck = feet - 74 * u
    hip = feet - 36 * u
    # legs
    if robe:
        c.poly([(x - 17 * u, neck + 4 * u), (x + 17 * u, neck + 4 * u), (x + 22 * u, feet), (x - 22 * u, feet)], robe)
    else:
        for side in (-1, 1):
            c.line([(x + side * 7 * u, hip), (x + side * 8 * u, feet - 3 * u)], trousers, 9 * u)
            c.ellipse((x + side * 8 * u - 6 * u, feet - 6 * u, x + side * 8 * u + 6 * u, feet), UMBER_DEEP, None)
    # body
    if not robe:
        c.rect((x - 15 * u, neck + 4 * u, x + 15 * u, hip + 4 * u), shirt, LINE, 1.5, 6 * u)
        c.rect((x - 15 * u, hip - 2 * u, x + 15 * u, hip + 4 * u), mix(trousers, UMBER_DEEP, 0.3), None)
        if tie:
            c.poly([(x, neck + 6 * u), (x + 3 * u, neck + 10 * u), (x, neck + 28 * u), (x - 3 * u, neck + 10 * u)], tie,
                   None)
    hands = []
    for side, pose in zip((-1, 1), arms):
        sx, sy = x + side * 14 * u, neck + 9 * u
        if pose == "up":
            elbow, hand = (sx + side * 8 * u, sy - 16 * u), (sx + side * 10 * u, sy - 34 * u)
        elif pose == "out":
            elbow, hand = (sx + side * 14 * u, sy + 4 * u), (sx + side * 30 * u, sy + 2 * u)
        elif pose == "forward":
            elbow, hand = (sx + side * 6 * u, sy + 16 * u), (sx + side * 18 * u, sy + 22 * u)
        elif pose == "hold":
            elbow, hand = (sx + side * 5 * u, sy + 18 * u), (x + side * 5 * u, sy + 20 * u)
        elif pose == "point":
            elbow, hand = (sx + side * 14 * u, sy - 2 * u), (sx + side * 32 * u, sy - 10 * u)
        elif pose == "raise":
            elbow, hand = (sx + side * 12 * u, sy + 2 * u), (sx + side * 14 * u, sy - 16 * u)
        else:
            elbow, hand = (sx + side * 3 * u, sy + 16 * u), (sx + side * 4 * u, sy + 32 * u)
        sleeve = robe or shirt
        c.line([(sx, sy), elbow], sleeve, 8 * u)
        c.line([elbow, hand], skin, 6 * u)
        c.ellipse((hand[0] - 4 * u, hand[1] - 4 * u, hand[0] + 4 * u, hand[1] + 4 * u), skin, None)
        hands.append(hand)
    # head
    hx, hy = x, neck - head_r + 2 * u
    if ponytail:
        # It hangs behind the head on the side the face turns from (the left
        # seen from the front), never under the chin, where it read as a beard.
        back = -facing if facing else -1
        c.ellipse(sorted_box(hx + back * 4 * u, hy - 2 * u, hx + back * 16 * u, hy + 16 * u), hair, LINE, 1)
    c.ellipse((hx - head_r, hy - head_r, hx + head_r, hy + head_r), skin)
    if hat is None or hat[0] not in ("pith", "fez", "cap", "hood"):
        if hair and not beard:
            c.pie((hx - head_r, hy - head_r, hx + head_r, hy + head_r * 0.9), 180, 360, hair, None)
    if beard:
        c.pie((hx - head_r * 0.9, hy - head_r * 0.2, hx + head_r * 0.9, hy + head_r * 1.3), 0, 180, hair, LINE, 1)
        c.ellipse((hx - head_r - 1 * u, hy - 4 * u, hx - head_r + 5 * u, hy + 4 * u), hair, None)
        c.ellipse((hx + head_r - 5 * u, hy - 4 * u, hx + head_r + 1 * u, hy + 4 * u), hair, None)
    eye_dx = facing * 3 * u
    for ex in (-4.5, 4.5):
        c.ellipse((hx + ex * u + eye_dx - 1.5 * u, hy - 3 * u, hx + ex * u + eye_dx + 1.5 * u, hy), UMBER_DEEP, None)
    if glasses:
        for ex in (-4.5, 4.5):
            c.ellipse((hx + ex * u + eye_dx - 4 * u, hy - 5 * u, hx + ex * u + eye_dx + 4 * u, hy + 2 * u), None, LINE, 1)
    if mouth == "open":
        c.ellipse((hx + eye_dx - 3 * u, hy + 3 * u, hx + eye_dx + 3 * u, hy + 8 * u), UMBER_DEEP, None)
    elif not beard:
        c.arc((hx + eye_dx - 4 * u, hy + 1 * u, hx + eye_dx + 4 * u, hy + 7 * u), 20, 160, UMBER_DEEP, 1.2)
    if hat:
        kind, colour = hat
        if kind == "pith":
            c.ellipse((hx - head_r * 1.5, hy - head_r * 0.45, hx + head_r * 1.5, hy - head_r * 0.05), colour)
            c.pie((hx - head_r * 1.05, hy - head_r * 1.35, hx + head_r * 1.05, hy + head_r * 0.35), 180, 360, colour)
        elif kind == "cap":
            c.pie((hx - head_r * 1.05, hy - head_r * 1.2, hx + head_r * 1.05, hy + head_r * 0.4), 180, 360, colour)
            c.poly([(hx + facing * head_r * 0.2, hy - head_r * 0.45), (hx + (facing or 1) * head_r * 1.6, hy - head_r * 0.3),
                    (hx + (facing or 1) * head_r * 1.5, hy - head_r * 0.1), (hx, hy - head_r * 0.2)], colour)
        elif kind == "fez":
            c.poly([(hx - head_r * 0.7, hy - head_r * 0.5), (hx + head_r * 0.7, hy - head_r * 0.5),
                    (hx + head_r * 0.55, hy - head_r * 1.6), (hx - head_r * 0.55, hy - head_r * 1.6)], colour)
            c.line([(hx, hy - head_r * 1.6), (hx + head_r * 0.6, hy - head_r * 1.2)], UMBER_DEEP, 1.2)
        elif kind == "scarf":
            c.pie((hx - head_r * 1.1, hy - head_r * 1.15, hx + head_r * 1.1, hy + head_r * 0.5), 180, 360, colour)
            c.rect((hx - head_r * 0.9, neck - 2 * u, hx + head_r * 0.9, neck + 5 * u), colour, LINE, 1, 2)
        elif kind == "flower":
            c.pie((hx - head_r, hy - head_r, hx + head_r, hy + head_r * 0.9), 180, 360, hair, None)
            for k in range(5):
                a = math.radians(72 * k)
                fx, fy = hx + head_r * 0.7 + 3 * u * math.cos(a), hy - head_r * 0.6 + 3 * u * math.sin(a)
                c.ellipse((fx - 2.5 * u, fy - 2.5 * u, fx + 2.5 * u, fy + 2.5 * u), colour, None)
        elif kind == "helmet":
            c.ellipse((hx - head_r * 1.7, hy - head_r * 1.7, hx + head_r * 1.7, hy + head_r * 1.5), colour)
            c.ellipse((hx - head_r * 0.9, hy - head_r * 0.9, hx + head_r * 0.9, hy + head_r * 0.9), (150, 210, 220), LINE,
                      1.5)
            for ex in (-4.5, 4.5):
                c.ellipse((hx + ex * u * 0.7 - 1.2 * u, hy - 2 * u, hx + ex * u * 0.7 + 1.2 * u, hy + 0.5 * u), UMBER_DEEP,
                          None)
    return hands


def crew(c, name, x, feet, height=100, **pose):
    look = dict(CREW[name])
    look.update(pose)
    return person(c, x, feet, height, **look)


def digger(c, k, x, feet, height=90, **pose):
    shirt, hat = DIGGERS[k % len(DIGGERS)]
    look = dict(shirt=shirt, hat=(hat, mix(shirt, WHITE, 0.5)), skin=SKIN if k % 2 == 0 else SKIN_DARK)
    look.update(pose)
    return person(c, x, feet, height, **look)


# ---- things


def shovel(c, x, y, length=70, angle=80):
    a = math.radians(angle)
    tip = (x + length * math.cos(a), y + length * math.sin(a))
    c.line([(x, y), tip], LEATHER, 4)
    c.line([(x - 6, y), (x + 6, y)], LEATHER, 4)
    bx, by = tip
    px, py = -math.sin(a), math.cos(a)
    c.poly([(bx + 9 * px, by + 9 * py), (bx - 9 * px, by - 9 * py),
            (bx - 7 * px + 18 * math.cos(a), by - 7 * py + 18 * math.sin(a)),
            (bx + 18 * math.cos(a) * 1.2, by + 18 * math.sin(a) * 1.2),
            (bx + 7 * px + 18 * math.cos(a), by + 7 * py + 18 * math.sin(a))], SILVER)


def sieve(c, x, y, r=18):
    c.ellipse((x - r, y - r * 0.5, x + r, y + r * 0.5), LEATHER)
    c.ellipse((x - r + 4, y - r * 0.5 + 3, x + r - 4, y + r * 0.5 - 3), (190, 180, 160))
    for k in range(-2, 3):
        c.line([(x + k * r / 3.2, y - r * 0.35), (x + k * r / 3.2, y + r * 0.35)], STONE, 0.8)


def brush(c, x, y, angle=-60, length=30):
    a = math.radians(angle)
    end = (x + length * math.cos(a), y + length * math.sin(a))
    c.line([(x, y), end], LEATHER, 4)
    c.line([end, (end[0] + 10 * math.cos(a), end[1] + 10 * math.sin(a))], SAND_LIGHT, 8)


def sandwich(c, x, y, w=26):
    c.poly([(x - w / 2, y + 6), (x + w / 2, y + 6), (x, y - 10)], SAND_LIGHT)
    c.line([(x - w / 2 + 3, y + 3), (x + w / 2 - 3, y + 3)], (110, 170, 80), 2.5)


def crate(c, x, y, w=120, h=70, lid=True, straw=False):
    c.rect((x, y, x + w, y + h), mix(LEATHER, SAND, 0.35), LINE, 2)
    for k in range(1, 3):
        c.line([(x, y + h * k / 3), (x + w, y + h * k / 3)], mix(LEATHER, UMBER_DEEP, 0.4), 1.5)
    c.line([(x + 4, y + 4), (x + w - 4, y + h - 4)], mix(LEATHER, UMBER_DEEP, 0.3), 2.5)
    if lid:
        c.rect((x - 4, y - 8, x + w + 4, y), mix(LEATHER, SAND, 0.25), LINE, 2)
    if straw:
        for k in range(14):
            sx = x + 6 + k * (w - 12) / 13
            c.line([(sx, y + 2), (sx + c.rng.uniform(-8, 8), y - c.rng.uniform(4, 12))], GOLD, 1.5)


def amphora(c, x, y, h=60, colour=CLAY, band=UMBER_DEEP):
    u = h / 60.0
    c.poly([(x - 6 * u, y), (x + 6 * u, y), (x + 5 * u, y + 8 * u), (x + 16 * u, y + 26 * u), (x + 8 * u, y + 56 * u),
            (x, y + 60 * u), (x - 8 * u, y + 56 * u), (x - 16 * u, y + 26 * u), (x - 5 * u, y + 8 * u)], colour)
    c.line([(x - 14 * u, y + 24 * u), (x + 14 * u, y + 24 * u)], band, 2)
    for side in (-1, 1):
        c.arc((x + side * 12 * u - 5 * u, y + 4 * u, x + side * 12 * u + 5 * u, y + 18 * u),
              90 if side < 0 else 270, 270 if side < 0 else 90, colour, 2.5)


def statue(c, x, y, h=70, colour=(232, 228, 218)):
    u = h / 70.0
    c.ellipse((x - 7 * u, y, x + 7 * u, y + 14 * u), colour)
    c.poly([(x - 10 * u, y + 14 * u), (x + 10 * u, y + 14 * u), (x + 13 * u, y + 58 * u), (x - 13 * u, y + 58 * u)], colour)
    c.rect((x - 16 * u, y + 58 * u, x + 16 * u, y + 70 * u), mix(colour, STONE, 0.3))


def coins(c, x, y, count=6, colour=GOLD):
    for k in range(count):
        cx = x + (k % 4) * 9 + (k // 4) * 4
        cy = y - (k // 4) * 5
        c.ellipse((cx - 6, cy - 3, cx + 6, cy + 3), colour, mix(colour, UMBER_DEEP, 0.5), 1)


def map_piece(c, x, y, w=70, h=50, turn=0, path=True, coast=False):
    """A torn piece of the old map, its edges ragged."""
    rng = random.Random(int(x * 7 + y * 13))
    points = []
    for k in range(16):
        t = k / 16
        if t < 0.25:
            px, py = -w / 2 + w * t * 4, -h / 2
        elif t < 0.5:
            px, py = w / 2, -h / 2 + h * (t - 0.25) * 4
        elif t < 0.75:
            px, py = w / 2 - w * (t - 0.5) * 4, h / 2
        else:
            px, py = -w / 2, h / 2 - h * (t - 0.75) * 4
        px += rng.uniform(-3, 3)
        py += rng.uniform(-3, 3)
        a = math.radians(turn)
        points.append((x + px * math.cos(a) - py * math.sin(a), y + px * math.sin(a) + py * math.cos(a)))
    c.poly(points, mix(PARCHMENT, GOLD, 0.3))
    if coast:
        c.line([(x - w * 0.4, y - h * 0.3), (x - w * 0.15, y - h * 0.1), (x - w * 0.25, y + h * 0.3)], TEAL_DEEP, 2)
    if path:
        for k in range(5):
            px = x - w * 0.3 + k * w * 0.14
            c.ellipse((px - 1.5, y + 3 * math.sin(k) - 1.5, px + 1.5, y + 3 * math.sin(k) + 1.5), CLAY_DARK, None)


def whole_map(c, x, y, w=240, h=150, seams=True):
    """The ancient map, whole: coasts, a dotted path over the sea to a cross."""
    c.rect((x, y, x + w, y + h), mix(PARCHMENT, GOLD, 0.3), LINE, 2, 4)
    c.line([(x + 20, y + 20), (x + 50, y + 40), (x + 40, y + 80), (x + 70, y + 120), (x + 60, y + h - 10)], TEAL_DEEP, 2.5)
    c.line([(x + w - 30, y + 14), (x + w - 50, y + 50), (x + w - 34, y + 90)], TEAL_DEEP, 2.5)
    for k in range(12):
        px = x + 70 + k * (w - 130) / 11
        py = y + h * 0.55 + 10 * math.sin(k * 0.8)
        c.ellipse((px - 2, py - 2, px + 2, py + 2), CLAY_DARK, None)
    cx, cy = x + w - 50, y + h * 0.62
    c.line([(cx - 8, cy - 8), (cx + 8, cy + 8)], CLAY, 3.5)
    c.line([(cx + 8, cy - 8), (cx - 8, cy + 8)], CLAY, 3.5)
    if seams:
        c.line([(x + w / 3, y), (x + w / 3 + 6, y + h / 2), (x + w / 3 - 4, y + h)], mix(GOLD_DARK, UMBER, 0.4), 1.2)
        c.line([(x + 2 * w / 3, y), (x + 2 * w / 3 - 5, y + h / 2), (x + 2 * w / 3 + 3, y + h)], mix(GOLD_DARK, UMBER, 0.4),
               1.2)
        c.line([(x, y + h / 2), (x + w, y + h / 2 + 4)], mix(GOLD_DARK, UMBER, 0.4), 1.2)


def letter(c, x, y, w=90, h=64, turn=-6):
    a = math.radians(turn)

    def p(px, py):
        return (x + px * math.cos(a) - py * math.sin(a), y + px * math.sin(a) + py * math.cos(a))

    c.poly([p(0, 0), p(w, 0), p(w, h), p(0, h)], PARCHMENT)
    for k in range(5):
        c.line([p(10, 12 + k * 9), p(w - 14 - (k % 2) * 14, 12 + k * 9)], INK, 1.2)
    sx, sy = p(w - 16, h - 14)
    c.ellipse((sx - 8, sy - 8, sx + 8, sy + 8), CLAY_DARK, LINE, 1)


def plane(c, x, y, s=1.0, facing=1):
    def p(px, py):
        return (x + facing * px * s, y + py * s)

    c.poly([p(-60, -4), p(50, -8), p(66, 0), p(50, 8), p(-60, 4)], (236, 232, 224))
    c.poly([p(-8, 0), p(20, 0), p(-14, 40), p(-26, 40)], (210, 206, 200))
    c.poly([p(-52, -2), p(-44, -2), p(-60, -26), p(-66, -26)], CLAY)
    for k in range(5):
        c.ellipse((p(30 - k * 14, -3)[0] - 2.5, y - 5 * s, p(30 - k * 14, -3)[0] + 2.5, y - 1 * s), TEAL_DEEP, None)


def tent(c, x, base, w=80, h=50, colour=SAND):
    c.poly([(x - w / 2, base), (x, base - h), (x + w / 2, base)], colour)
    c.poly([(x - 8, base), (x, base - h * 0.7), (x + 8, base)], mix(colour, UMBER_DEEP, 0.5))


def pyramid(c, x, base, w=140, h=90):
    c.poly([(x - w / 2, base), (x, base - h), (x + w / 2, base)], mix(GOLD, SAND, 0.4))
    c.poly([(x, base - h), (x + w / 2, base), (x + w * 0.12, base)], mix(GOLD_DARK, SAND, 0.3))


def columns(c, x, base, count=4, h=80, gap=26, buried=0.0, broken=()):
    w = gap * (count - 1) + 34
    top = base - h
    c.poly([(x - 4, top), (x + w / 2, top - 22), (x + w + 4, top)], SAND_LIGHT)
    c.rect((x - 6, top, x + w + 6, top + 8), SAND)
    for k in range(count):
        cx = x + 8 + k * gap
        if k in broken:
            c.rect((cx, top + 8 + h * 0.5, cx + 16, base), SAND_LIGHT)
        else:
            c.rect((cx, top + 8, cx + 16, base), SAND_LIGHT)
            c.line([(cx + 8, top + 12), (cx + 8, base - 4)], mix(SAND, UMBER, 0.3), 1)
    if buried:
        hills_mound(c, x - 40, base - h * buried, x + w + 40, base + 4)


def hills_mound(c, x0, y0, x1, y1, colour=(150, 160, 90)):
    c.pie((x0, y0, x1, y1 + (y1 - y0)), 180, 360, colour, LINE, 1.5)


def stupa(c, x, base, h=110, tilt=0, colour=GOLD):
    u = h / 110.0
    a = math.radians(tilt)

    def p(px, py):
        return (x + px * math.cos(a) - py * math.sin(a), base + px * math.sin(a) + py * math.cos(a))

    c.poly([p(-44 * u, 0), p(44 * u, 0), p(40 * u, -14 * u), p(-40 * u, -14 * u)], SAND_LIGHT)
    bell = [p(36 * u * math.cos(t), -14 * u - 46 * u * math.sin(t)) for t in [i * math.pi / 16 for i in range(17)]]
    c.poly(bell, colour)
    c.poly([p(-6 * u, -58 * u), p(6 * u, -58 * u), p(2 * u, -h), p(-2 * u, -h)], mix(colour, GOLD_DARK, 0.5))
    for k in range(3):
        c.line([p(-6 * u + k, -66 * u - k * 8 * u), p(6 * u - k, -66 * u - k * 8 * u)], LINE, 1)


def palm(c, x, base, h=120, lean=14):
    trunk = [(x + lean * (t / 10) ** 2, base - h * t / 10) for t in range(11)]
    c.line(trunk, mix(LEATHER, SAND, 0.2), 9)
    top = trunk[-1]
    for angle in (-170, -135, -100, -70, -35, -5):
        a = math.radians(angle)
        mid = (top[0] + 30 * math.cos(a), top[1] + 22 * math.sin(a) - 6)
        tip = (top[0] + 58 * math.cos(a), top[1] + 30 * math.sin(a) + 16)
        c.line([top, mid, tip], (46, 120, 70), 8)
    for k in range(3):
        c.ellipse((top[0] - 10 + k * 6, top[1] + 2, top[0] - 2 + k * 6, top[1] + 10), UMBER, None)


def mesa(c, x, base, w, h, colour):
    c.poly([(x, base), (x + w * 0.12, base - h), (x + w * 0.88, base - h), (x + w, base)], colour)
    c.line([(x + w * 0.1, base - h * 0.6), (x + w * 0.9, base - h * 0.6)], mix(colour, UMBER_DEEP, 0.3), 1.5)


def terraces(c, x, base, w, h, steps=6, colour=(120, 150, 90)):
    c.poly([(x, base), (x + w * 0.45, base - h - 30), (x + w * 0.6, base - h - 10), (x + w, base)], mix(STONE, TEAL_DEEP, 0.3))
    for k in range(steps):
        y = base - k * h / steps
        inset = k * w * 0.05
        c.rect((x + 20 + inset, y - h / steps, x + w - 20 - inset, y), mix(colour, SAND, 0.15 * (k % 2)), LINE, 1.2)


def llama(c, x, base, s=1.0, pack=None, facing=1):
    def p(px, py):
        return (x + facing * px * s, base + py * s)

    wool = (236, 226, 206)
    for lx in (-16, -8, 10, 18):
        c.line([p(lx, -22), p(lx, 0)], mix(wool, UMBER, 0.3), 4 * s)
    c.ellipse((min(p(-24, -40)[0], p(26, -18)[0]), p(-24, -40)[1], max(p(-24, -40)[0], p(26, -18)[0]), p(26, -18)[1]), wool)
    c.poly([p(18, -32), p(26, -34), p(30, -66), p(22, -66)], wool)
    c.ellipse((min(p(18, -76)[0], p(38, -62)[0]), p(18, -76)[1], max(p(18, -76)[0], p(38, -62)[0]), p(38, -62)[1]), wool)
    c.poly([p(22, -76), p(24, -84), p(27, -76)], wool)
    c.ellipse((p(31, -72)[0] - 1.5, p(31, -72)[1] - 1.5, p(31, -72)[0] + 1.5, p(31, -72)[1] + 1.5), UMBER_DEEP, None)
    if pack:
        c.rect((min(p(-14, -50)[0], p(14, -34)[0]), p(-14, -50)[1], max(p(-14, -50)[0], p(14, -34)[0]), p(14, -34)[1]),
               pack, LINE, 1.2, 2)


def diving_bell(c, x, y, s=1.0, chain=True):
    if chain:
        c.line([(x, 0), (x, y - 50 * s)], (60, 60, 64), 3)
    c.pie((x - 40 * s, y - 60 * s, x + 40 * s, y + 20 * s), 180, 360, BRONZE)
    c.rect((x - 44 * s, y - 22 * s, x + 44 * s, y), mix(BRONZE, UMBER_DEEP, 0.2), LINE, 2)
    for k in (-1, 0, 1):
        c.ellipse((x + k * 22 * s - 8 * s, y - 48 * s, x + k * 22 * s + 8 * s, y - 32 * s), (150, 210, 220), LINE, 1.5)


def tower(c, x, base, w, h, colour=GOLD):
    c.rect((x - w / 2, base - h, x + w / 2, base), colour, LINE, 1.5)
    c.poly([(x - w / 2 - 4, base - h), (x, base - h - w * 1.1), (x + w / 2 + 4, base - h)], mix(colour, GOLD_LIGHT, 0.4))
    for k in range(int(h // 24)):
        wy = base - h + 12 + k * 24
        c.rect((x - 4, wy, x + 4, wy + 10), mix(colour, UMBER_DEEP, 0.55), None, 0, 3)


def fish(c, x, y, s=1.0, colour=GOLD, facing=1):
    c.ellipse((x - 12 * s, y - 6 * s, x + 12 * s, y + 6 * s), colour)
    c.poly([(x - facing * 10 * s, y), (x - facing * 20 * s, y - 7 * s), (x - facing * 20 * s, y + 7 * s)], colour)
    c.ellipse((x + facing * 6 * s - 1.5, y - 2.5, x + facing * 6 * s + 1.5, y + 0.5), UMBER_DEEP, None)


def display_case(c, x, base, w=80, h=70, stand=40):
    c.rect((x, base - stand, x + w, base), mix(UMBER, SAND, 0.2), LINE, 1.5)
    glass = Image.new("RGBA", c.img.size, (0, 0, 0, 0))
    ImageDraw.Draw(glass).rectangle(c.box((x + 2, base - stand - h, x + w - 2, base - stand)), fill=(210, 235, 240, 70))
    c.img.alpha_composite(glass)
    c.rect((x + 2, base - stand - h, x + w - 2, base - stand), None, (120, 150, 160), 1.5)
    c.line([(x + 10, base - stand - h + 8), (x + 22, base - stand - h + 30)], (250, 255, 255), 1.5)


def mask_gold(c, x, y, s=1.0):
    c.pie((x - 18 * s, y - 22 * s, x + 18 * s, y + 26 * s), 180, 360, GOLD)
    c.poly([(x - 18 * s, y + 2 * s), (x + 18 * s, y + 2 * s), (x + 12 * s, y + 24 * s), (x, y + 30 * s),
            (x - 12 * s, y + 24 * s)], GOLD)
    for side in (-1, 1):
        c.ellipse((x + side * 7 * s - 4 * s, y - 4 * s, x + side * 7 * s + 4 * s, y + 1 * s), UMBER_DEEP, None)
        c.poly([(x + side * 18 * s, y - 14 * s), (x + side * 26 * s, y + 4 * s), (x + side * 18 * s, y + 18 * s)],
               (40, 80, 150))


def scarab(c, x, y, s=1.0):
    c.ellipse((x - 10 * s, y - 12 * s, x + 10 * s, y + 12 * s), (40, 120, 110))
    c.line([(x, y - 10 * s), (x, y + 11 * s)], LINE, 1)
    c.ellipse((x - 6 * s, y - 18 * s, x + 6 * s, y - 10 * s), (40, 120, 110))


def bell(c, x, base, h=80, tipped=False):
    """A temple bell; tipped, it lies on its side, its mouth towards the
    left."""
    if tipped:
        c.poly([(x - 70, base - 70), (x + 40, base - 50), (x + 60, base - 40), (x + 60, base - 10), (x + 40, base),
                (x - 70, base + 10)], BRONZE)
        c.rect((x + 56, base - 36, x + 74, base - 14), BRONZE)
        for k in (0.3, 0.6):
            c.line([(x - 70 + 110 * k, base - 70 + 20 * k), (x - 70 + 110 * k, base + 10 - 10 * k)],
                   mix(BRONZE, UMBER_DEEP, 0.4), 2)
        c.ellipse((x - 86, base - 72, x - 54, base + 12), mix(BRONZE, GOLD_LIGHT, 0.3))
        c.ellipse((x - 80, base - 64, x - 60, base + 4), (50, 34, 24), None)
        return
    c.pie((x - 30, base - h, x + 30, base - h + 50), 180, 360, BRONZE)
    c.poly([(x - 30, base - h + 25), (x + 30, base - h + 25), (x + 42, base), (x - 42, base)], BRONZE)
    c.rect((x - 6, base - h - 10, x + 6, base - h + 2), BRONZE)


def tiki(c, x, base, h=80, colour=(120, 80, 50)):
    c.rect((x - 18, base - h, x + 18, base), colour, LINE, 1.5, 6)
    for side in (-1, 1):
        c.ellipse((x + side * 8 - 6, base - h + 14, x + side * 8 + 6, base - h + 26), SAND_LIGHT)
        c.ellipse((x + side * 8 - 2, base - h + 18, x + side * 8 + 2, base - h + 22), UMBER_DEEP, None)
    c.rect((x - 10, base - h + 36, x + 10, base - h + 44), mix(colour, UMBER_DEEP, 0.5), None, 0, 2)
    c.line([(x - 18, base - h * 0.35), (x + 18, base - h * 0.35)], mix(colour, UMBER_DEEP, 0.4), 2)


def strongbox(c, x, base, w=110, h=60, open_=True):
    c.rect((x, base - h, x + w, base), (70, 76, 84), LINE, 2, 4)
    for k in (0.25, 0.75):
        c.line([(x + w * k, base - h), (x + w * k, base)], (120, 126, 134), 3)
    if open_:
        c.poly([(x - 2, base - h), (x + w + 2, base - h), (x + w - 6, base - h - 40), (x + 6, base - h - 40)],
               (90, 96, 104))


def glass_raised(c, hand, colour=(220, 120, 140)):
    x, y = hand
    c.poly([(x - 7, y - 22), (x + 7, y - 22), (x + 3, y - 6), (x - 3, y - 6)], mix(colour, WHITE, 0.4), LINE, 1)
    c.line([(x, y - 6), (x, y + 2)], LINE, 1.2)


def confetti(c, count, colours=(GOLD, CLAY, TEAL, (200, 80, 140), SAND_LIGHT)):
    for k in range(count):
        x, y = c.rng.uniform(0, PIC_W), c.rng.uniform(0, PIC_H * 0.6)
        a = c.rng.uniform(0, math.pi)
        c.line([(x, y), (x + 5 * math.cos(a), y + 5 * math.sin(a))], colours[k % len(colours)], 2.5)


def trophy_cup(c, x, base, h=80, colour=GOLD):
    u = h / 80.0
    c.rect((x - 24 * u, base - 12 * u, x + 24 * u, base), mix(UMBER, UMBER_DEEP, 0.3))
    c.rect((x - 4 * u, base - 34 * u, x + 4 * u, base - 12 * u), colour)
    c.pie((x - 26 * u, base - 86 * u, x + 26 * u, base - 30 * u), 0, 180, colour)
    c.rect((x - 26 * u, base - 66 * u, x + 26 * u, base - 58 * u), mix(colour, GOLD_LIGHT, 0.5))
    for side in (-1, 1):
        c.arc((x + side * 30 * u - 10 * u, base - 66 * u, x + side * 30 * u + 10 * u, base - 44 * u),
              90 if side < 0 else 270, 270 if side < 0 else 90, colour, 3)


def boat(c, x, base, w=150, colour=(150, 90, 50)):
    c.poly([(x - w / 2, base - 16), (x + w / 2, base - 16), (x + w / 2 - 20, base), (x - w / 2 + 16, base)], colour)
    c.line([(x - w / 2 + 8, base - 11), (x + w / 2 - 10, base - 11)], mix(colour, GOLD, 0.4), 1.5)


def birds(c, spots):
    for x, y in spots:
        c.arc((x - 8, y - 4, x, y + 4), 200, 340, UMBER_DEEP, 1.5)
        c.arc((x, y - 4, x + 8, y + 4), 200, 340, UMBER_DEEP, 1.5)


# ---- the scenes, one a page


def intro_letter(c):
    """Vuru at home reads the museum's letter."""
    room(c, (120, 150, 140), (150, 110, 80))
    c.rect((300, 40, 400, 120), (170, 210, 230), LINE, 3, 2)
    c.line([(350, 40), (350, 120)], LINE, 2)
    c.line([(300, 80), (400, 80)], LINE, 2)
    for k in range(4):
        c.rect((30, 60 + k * 24, 130, 62 + k * 24 + 2), LEATHER, None)
        for b in range(6):
            c.rect((34 + b * 15, 42 + k * 24, 44 + b * 15, 60 + k * 24), (CLAY, TEAL_DEEP, GOLD_DARK)[(b + k) % 3], LINE, 1)
    hands = crew(c, "vuru", 220, 240, 150, arms=("hold", "hold"))
    letter(c, hands[0][0] - 24, hands[0][1] - 22, 66, 50, -4)
    c.glow(400, 70, 40, GOLD_LIGHT, 60)


def intro_packing(c):
    """Dovidi packs shovels, sieves, brushes and sandwiches into crates."""
    room(c, (176, 150, 110), (140, 100, 70))
    crate(c, 40, 170, 130, 66, lid=False)
    shovel(c, 70, 120, 60, 80)
    shovel(c, 96, 116, 60, 86)
    sieve(c, 130, 168, 20)
    crate(c, 250, 180, 110, 56, lid=True)
    crate(c, 270, 130, 80, 42, lid=True)
    hands = crew(c, "dovidi", 200, 240, 130, arms=("forward", "hold"), facing=-1)
    brush(c, hands[0][0], hands[0][1], -120, 26)
    sandwich(c, hands[1][0] + 4, hands[1][1] - 2)
    crew(c, "vuru", 390, 240, 120, arms=("point", "down"), facing=-1)


def intro_crew(c):
    """The whole crew ready to go, the globe behind them."""
    sky(c, (120, 180, 220), (240, 210, 160), 170)
    c.ellipse((130, 10, 310, 190), (60, 140, 150), LINE, 2)
    for land in ([(170, 50), (210, 40), (230, 80), (200, 110), (175, 90)], [(240, 110), (280, 100), (290, 140), (250, 160)]):
        c.poly(land, (122, 160, 84), (86, 120, 60))
    for k, (px, py) in enumerate(((190, 60), (215, 85), (250, 120), (270, 130), (200, 100), (230, 60), (280, 115))):
        c.ellipse((px - 4, py - 4, px + 4, py + 4), CLAY, LINE, 1)
    ground(c, 170, SAND, mix(SAND, CLAY, 0.4))
    for k, x in enumerate((60, 110, 330, 380)):
        hands = digger(c, k, x, 236, 96, arms=("raise", "down"))
        shovel(c, hands[0][0], hands[0][1] - 30, 56, 90)
    crew(c, "vuru", 190, 244, 112, arms=("up", "down"))
    crew(c, "dovidi", 250, 244, 108, arms=("down", "up"), facing=-1)


def greece_arrival(c):
    """Columns of a temple half swallowed by the hills, the sea beyond."""
    sky(c, (110, 170, 220), (200, 226, 240), 130)
    sea(c, 110, (60, 130, 190), (40, 100, 160))
    sun(c, 380, 40, 18)
    hills(c, 170, 40, (150, 160, 90), 60)
    columns(c, 130, 200, count=5, h=100, gap=30, broken=(3,))
    hills_mound(c, 60, 160, 330, 214, (150, 160, 90))
    ground(c, 205, (190, 180, 120), (150, 140, 90))
    crew(c, "vuru", 370, 236, 70, arms=("point", "down"), facing=-1)
    crew(c, "dovidi", 400, 238, 68)


def greece_survey(c):
    """Vuru unrolls the survey map; Dovidi counts the shovels."""
    sky(c, (120, 176, 220), (210, 228, 236), 110)
    hills(c, 110, 30, (150, 160, 90), 70)
    columns(c, 30, 120, count=3, h=50, gap=18)
    ground(c, 110, (214, 196, 150), (180, 160, 110))
    for x, y in ((60, 140), (140, 130)):
        c.line([(x, y), (x, y - 24)], UMBER, 2)
        c.poly([(x, y - 24), (x + 16, y - 20), (x, y - 14)], CLAY)
    hands = crew(c, "vuru", 150, 240, 130, arms=("forward", "forward"))
    left, right, top = hands[0][0] - 30, hands[1][0] + 30, hands[0][1] - 6
    c.rect((left, top, right, top + 44), mix(PARCHMENT, GOLD, 0.2), LINE, 1.5)
    c.ellipse((left - 6, top - 2, left + 6, top + 46), mix(PARCHMENT, GOLD, 0.35), LINE, 1.5)
    c.ellipse((right - 6, top - 2, right + 6, top + 46), mix(PARCHMENT, GOLD, 0.35), LINE, 1.5)
    for k in range(1, 4):
        c.line([(left + k * (right - left) / 4, top + 4), (left + k * (right - left) / 4, top + 40)], TEAL_DEEP, 1)
    c.line([(left + 8, top + 22), (right - 8, top + 22)], TEAL_DEEP, 1)
    c.line([(left + 14, top + 34), (left + 40, top + 12), (right - 20, top + 30)], CLAY, 1.5)
    for hand in hands:
        c.ellipse((hand[0] - 5, hand[1] - 5, hand[0] + 5, hand[1] + 5), SKIN, None)
    for k in range(5):
        shovel(c, 290 + k * 16, 150, 66, 88 - k * 2)
    crew(c, "dovidi", 380, 238, 110, arms=("point", "down"), facing=-1)


def egypt_landing(c):
    """The plane lands beside the Nile; the pyramids watch the camp go up."""
    sky(c, (150, 200, 230), (240, 220, 170), 120)
    sun(c, 60, 36, 18)
    pyramid(c, 300, 130, 150, 90)
    pyramid(c, 400, 130, 90, 56)
    ground(c, 120, (226, 190, 120), (200, 160, 100))
    c.poly([(0, 140), (PIC_W, 126), (PIC_W, 146), (0, 162)], (60, 140, 170), None)
    plane(c, 150, 196, 1.1)
    tent(c, 330, 214, 80, 52, SAND_LIGHT)
    c.poly([(380, 214), (410, 170), (440, 214)], mix(SAND, UMBER, 0.2))
    digger(c, 1, 410, 236, 60, arms=("up", "down"))


def egypt_merchant(c):
    """A merchant whispers of a tomb nobody has opened."""
    sky(c, (150, 196, 226), (236, 214, 170), 130)
    c.poly([(220, 130), (300, 30), (440, 30), (440, 130)], (200, 160, 100))
    c.rect((320, 70, 370, 130), (40, 28, 22), LINE, 2)
    c.poly([(312, 70), (378, 70), (372, 60), (318, 60)], (220, 180, 110))
    ground(c, 130, (226, 190, 120), (196, 156, 96))
    person(c, 120, 240, 140, shirt=(240, 236, 226), robe=(236, 230, 216), hat=("fez", (180, 40, 40)), skin=SKIN_DARK,
           beard=True, hair=(50, 40, 34), arms=("raise", "down"), facing=1)
    crew(c, "vuru", 230, 240, 130, arms=("down", "hold"), facing=-1, mouth="open")
    crew(c, "dovidi", 300, 240, 118, arms=("up", "down"), facing=-1)


def siam_river(c):
    """River boats under golden temples, rain forest and birds."""
    sky(c, (140, 196, 200), (220, 236, 220), 110)
    stupa(c, 320, 110, 90)
    stupa(c, 380, 112, 60)
    for x in range(-20, PIC_W, 46):
        c.ellipse((x, 70, x + 70, 130), (60, 120, 70), LINE, 1)
    for x in range(10, PIC_W, 60):
        c.ellipse((x, 90, x + 60, 140), (80, 140, 80), LINE, 1)
    sea(c, 140, (90, 140, 120), (60, 110, 100))
    boat(c, 170, 200, 190)
    for k, name in enumerate(("vuru", "dovidi")):
        crew(c, name, 130 + k * 40, 186, 64, arms=("up", "down") if k == 0 else ("down", "down"))
    digger(c, 2, 220, 186, 58)
    c.line([(250, 150), (270, 204)], LEATHER, 3)
    birds(c, ((80, 40), (110, 30), (140, 46)))
    c.glow(220, 100, 60, WHITE, 60)


def siam_monks(c):
    """Monks show the way to an old stupa sunk in the mud."""
    sky(c, (150, 200, 200), (226, 236, 220), 120)
    for x in range(-30, PIC_W, 50):
        c.ellipse((x, 80, x + 80, 140), (70, 130, 80), LINE, 1)
    ground(c, 130, (120, 110, 80), (90, 76, 50))
    stupa(c, 300, 176, 120, tilt=-12)
    c.poly([(180, 170), (430, 160), (440, 200), (170, 206)], (100, 84, 56), None)
    for k, x in enumerate((70, 130)):
        person(c, x, 240, 120, robe=(230, 120, 30), shirt=(230, 120, 30), hat=None, hair=None, skin=SKIN_DARK,
               arms=("down", "point") if k == 1 else ("hold", "hold"), facing=1)
    crew(c, "vuru", 210, 244, 110, facing=1)


def tahiti_lagoon(c):
    """Palm trees, white sand and a jewel-blue lagoon."""
    sky(c, (90, 190, 230), (200, 236, 246), 110)
    sun(c, 380, 34, 16)
    sea(c, 96, (40, 190, 200), (30, 150, 190))
    c.poly([(0, 150), (180, 130), (PIC_W, 150), (PIC_W, PIC_H), (0, PIC_H)], (246, 236, 210), None)
    palm(c, 60, 200, 150, 18)
    palm(c, 380, 190, 130, -20)
    crew(c, "vuru", 190, 230, 90, arms=("up", "up"))
    crew(c, "dovidi", 240, 232, 86, arms=("out", "down"))


def tahiti_carvings(c):
    """Islanders speak of carvings under the dunes; the tide comes."""
    sky(c, (110, 190, 226), (220, 236, 240), 110)
    sea(c, 100, (40, 170, 196), (30, 140, 180))
    c.poly([(0, 170), (120, 120), (260, 140), (PIC_W, 116), (PIC_W, PIC_H), (0, PIC_H)], (240, 226, 190), None)
    tiki(c, 330, 152, 70)
    c.poly([(260, 150), (340, 128), (420, 150)], (240, 226, 190), None)
    for k in range(3):
        c.arc((330 + k * 30, 100 + k * 4, 380 + k * 30, 130 + k * 4), 200, 340, WHITE, 3)
    person(c, 100, 240, 130, shirt=(200, 60, 70), trousers=(240, 200, 120), skin=SKIN_DARK, hat=("flower", WHITE),
           hair=(30, 24, 20), arms=("down", "point"), facing=1)
    crew(c, "vuru", 200, 240, 120, arms=("hold", "down"), facing=1)


def usa_canyon(c):
    """Red canyons at sunrise and the old trading post."""
    sky(c, (250, 170, 110), (250, 220, 160), 130)
    sun(c, 90, 110, 26, (255, 230, 160))
    mesa(c, 170, 140, 120, 70, (190, 90, 60))
    mesa(c, 300, 140, 150, 50, (170, 80, 56))
    ground(c, 140, (200, 130, 80), (160, 100, 60))
    c.rect((40, 150, 170, 214), (150, 100, 60), LINE, 2)
    c.poly([(30, 150), (180, 150), (160, 130), (50, 130)], (120, 76, 44))
    c.rect((80, 176, 110, 214), (70, 44, 28), LINE, 1.5)
    c.rect((60, 120, 150, 134), (220, 190, 140), LINE, 1.5)
    tent(c, 290, 220, 80, 50, (236, 226, 200))
    tent(c, 370, 220, 70, 44, (220, 210, 180))
    crew(c, "dovidi", 220, 236, 70, arms=("forward", "down"))


def usa_prairie(c):
    """Arrowheads, coins and a wagon wheel under the prairie, the wind
    blowing sand over them."""
    sky(c, (140, 180, 220), (230, 220, 190), 90)
    ground(c, 90, (200, 170, 100), (170, 130, 80))
    c.gradient((0, 120, PIC_W, PIC_H), (150, 106, 70), (110, 76, 50))
    for _ in range(40):
        x, y, r = c.rng.uniform(0, PIC_W), c.rng.uniform(128, PIC_H), c.rng.uniform(1, 3)
        c.ellipse((x - r, y - r * 0.7, x + r, y + r * 0.7), (126, 88, 58), None)
    c.line([(0, 120), (PIC_W, 120)], LINE, 2)
    for x in range(6, PIC_W, 22):
        for dx in (-3, 0, 3):
            c.line([(x, 120), (x + dx * 1.6, 110 - abs(dx))], (130, 150, 70), 1.5)
    c.ellipse((60, 150, 130, 220), None, LINE, 7)
    c.ellipse((60, 150, 130, 220), None, LEATHER, 4)
    for k in range(8):
        a = math.radians(k * 45)
        c.line([(95, 185), (95 + 34 * math.cos(a), 185 + 34 * math.sin(a))], LEATHER, 3)
    for x, y, a in ((200, 170, 20), (250, 200, -30), (330, 160, 60)):
        r = math.radians(a)
        pts = [(0, -14), (8, 6), (0, 2), (-8, 6)]
        c.poly([(x + px * math.cos(r) - py * math.sin(r), y + px * math.sin(r) + py * math.cos(r)) for px, py in pts],
               (100, 100, 110))
    coins(c, 360, 210, 5)
    for y in (40, 60, 80):
        c.line([(40, y), (200, y - 6), (260, y + 4)], WHITE, 2)
    c.ellipse((300, 70, 340, 100), None, mix(LEATHER, SAND, 0.3), 3)
    crew(c, "vuru", 380, 118, 60, arms=("point", "down"), facing=-1)


def peru_terraces(c):
    """Terraces climb the mountain like steps for giants; thin cold air."""
    sky(c, (140, 180, 214), (220, 230, 240), 140)
    c.poly([(120, 160), (260, 20), (400, 160)], (130, 130, 140))
    c.poly([(230, 50), (260, 20), (290, 50), (270, 56), (250, 48)], WHITE)
    ground(c, 140, (110, 130, 90), (80, 100, 70))
    terraces(c, 40, 220, 360, 110, 7)
    clouds(c, ((80, 120, 90), (360, 100, 80)))
    crew(c, "vuru", 70, 244, 70)
    crew(c, "dovidi", 100, 246, 66)


def peru_llamas(c):
    """Llamas carry the tools up the last path to the ruins."""
    sky(c, (150, 186, 216), (226, 232, 236), 110)
    c.poly([(0, 110), (160, 30), (300, 110)], (140, 140, 150))
    c.poly([(200, 120), (340, 40), (PIC_W, 120)], (120, 124, 136))
    ground(c, 110, (120, 150, 90), (90, 110, 70))
    for x, y in ((320, 60), (350, 54), (380, 62)):
        c.rect((x, y, x + 26, y + 34), (170, 164, 150), LINE, 1.5)
    c.line([(20, 240), (140, 200), (240, 170), (330, 110)], (190, 170, 120), 14)
    llama(c, 110, 214, 1.0, pack=CLAY)
    llama(c, 200, 184, 0.85, pack=TEAL)
    crew(c, "dovidi", 50, 244, 84, arms=("forward", "down"))


def atlantis_descent(c):
    """The diving bell settles on the streets of the sunken city."""
    underwater(c)
    for x, w, h in ((40, 60, 80), (330, 80, 110), (120, 50, 60)):
        c.rect((x, 210 - h, x + w, 210), (90, 130, 140), LINE, 1.5)
        c.rect((x + 10, 210 - h + 12, x + 22, 210 - h + 30), (50, 80, 96), None)
    c.gradient((0, 200, PIC_W, PIC_H), (120, 140, 130), (80, 100, 100))
    for x in range(0, PIC_W, 30):
        c.rect((x, 214, x + 28, 222), (140, 156, 146), LINE, 1)
    diving_bell(c, 230, 196, 1.0)
    bubbles(c, 270, 130, 6)
    fish(c, 90, 70, 1.0, GOLD)
    fish(c, 360, 50, 0.8, CLAY, -1)


def atlantis_towers(c):
    """Golden towers rise out of the sand; the last dig begins."""
    underwater(c)
    for x, w, h in ((140, 40, 140), (200, 50, 180), (270, 40, 130), (330, 30, 100)):
        tower(c, x, 200, w, h)
    c.gradient((0, 196, PIC_W, PIC_H), (200, 190, 150), (150, 140, 110))
    for k, x in enumerate((60, 110)):
        hands = person(c, x, 240, 90, shirt=(90, 110, 120), hat=("helmet", BRONZE), trousers=(90, 110, 120),
                       arms=("raise", "down"))
        if k == 0:
            shovel(c, hands[0][0], hands[0][1] - 24, 50, 88)
    bubbles(c, 66, 140, 5)
    fish(c, 400, 120, 0.9, GOLD, -1)


def greece_crates(c):
    """Professor Lefèvre cannot believe the crates of Greek treasure."""
    museum_hall(c)
    for x, y, w, h in ((230, 176, 110, 64), (330, 186, 100, 54), (260, 130, 90, 46)):
        crate(c, x, y, w, h, lid=False, straw=True)
    amphora(c, 260, 116, 44, CLAY)
    amphora(c, 300, 120, 40, (60, 60, 60))
    statue(c, 370, 120, 66)
    amphora(c, 400, 150, 36, TEAL)
    crew(c, "professor", 120, 240, 150, arms=("up", "up"), mouth="open", facing=1)


def greece_corner(c):
    """At the bottom of the last crate, a torn corner of the map."""
    room(c, (170, 140, 100), (130, 96, 66), 150)
    crate(c, 60, 140, 200, 90, lid=False, straw=True)
    hands = crew(c, "vuru", 340, 244, 150, arms=("out", "down"), facing=-1)
    map_piece(c, hands[0][0] - 20, hands[0][1] - 16, 70, 50, -10)
    c.glow(hands[0][0] - 20, hands[0][1] - 16, 50, GOLD_LIGHT, 80)


def egypt_hall(c):
    """The museum's new hall fills with gold, scarabs and painted jars."""
    museum_hall(c)
    for x in (70, 190, 310):
        display_case(c, x, 200, 70, 64, 40)
    mask_gold(c, 105, 114, 0.9)
    scarab(c, 225, 130, 1.2)
    for k, colour in enumerate(((60, 120, 170), CLAY)):
        amphora(c, 330 + k * 30, 100, 40, colour, GOLD)
    person(c, 410, 244, 100, shirt=(120, 80, 140), hat=None, hair=(90, 60, 40), facing=-1, arms=("point", "down"))


def egypt_mummy(c):
    """A map piece tucked into a mummy's wrapping."""
    room(c, (150, 120, 80), (110, 86, 60), 140)
    for x in range(20, PIC_W, 60):
        c.rect((x, 30, x + 40, 60), mix(GOLD, SAND, 0.5), LINE, 1)
    c.rect((60, 120, 340, 210), mix(GOLD, UMBER, 0.3), LINE, 2, 20)
    c.rect((80, 130, 320, 196), (220, 210, 180), LINE, 1.5, 18)
    for x in range(100, 310, 14):
        c.line([(x, 132), (x + 8, 194)], (190, 180, 150), 1.5)
    c.ellipse((270, 134, 318, 192), (220, 210, 180))
    map_piece(c, 180, 150, 60, 40, 12)
    crew(c, "vuru", 400, 246, 130, arms=("point", "down"), facing=-1, mouth="open")


def siam_blessing(c):
    """The temple's treasures in their cases; the monks bless the crew."""
    museum_hall(c)
    display_case(c, 170, 200, 100, 80, 36)
    c.ellipse((200, 120, 240, 160), GOLD)
    c.ellipse((190, 150, 250, 168), GOLD)
    c.ellipse((210, 98, 230, 122), GOLD)
    for k, x in enumerate((60, 110)):
        person(c, x, 244, 110, robe=(230, 120, 30), shirt=(230, 120, 30), hat=None, hair=None, skin=SKIN_DARK,
               arms=("hold", "hold"), facing=1)
    crew(c, "vuru", 330, 244, 110, arms=("hold", "hold"), facing=-1)
    crew(c, "dovidi", 390, 244, 104, arms=("hold", "hold"), facing=-1)


def siam_bell(c):
    """Inside a bronze bell, the third piece of the map."""
    room(c, (180, 150, 100), (120, 96, 66), 150)
    bell(c, 200, 200, tipped=True)
    map_piece(c, 110, 196, 64, 44, 6, coast=True)
    c.glow(110, 196, 40, GOLD_LIGHT, 70)
    crew(c, "dovidi", 340, 244, 140, arms=("out", "down"), facing=-1, mouth="open")


def tahiti_museum(c):
    """Carvings, shell jewels and a canoe prow in the museum."""
    museum_hall(c)
    tiki(c, 90, 200, 100)
    display_case(c, 170, 200, 90, 60, 40)
    for k in range(9):
        a = math.radians(200 + k * 17)
        x, y = 215 + 28 * math.cos(a) * -1, 120 + 20 * math.sin(a) * -1
        c.ellipse((x - 4, y - 3, x + 4, y + 3), (250, 240, 230), LINE, 0.8)
    c.poly([(300, 200), (430, 200), (430, 150), (380, 120), (340, 150)], (140, 90, 50))
    c.line([(340, 170), (420, 170)], GOLD, 2)
    person(c, 260, 244, 90, shirt=(90, 130, 190), hat=None, hair=(200, 160, 80), facing=1, arms=("point", "down"))


def tahiti_fisherman(c):
    """A fisherman hands over the leather scrap from his net."""
    sky(c, (110, 190, 226), (230, 240, 240), 110)
    sea(c, 100, (40, 170, 196), (30, 140, 180))
    c.poly([(0, 170), (PIC_W, 150), (PIC_W, PIC_H), (0, PIC_H)], (240, 226, 190), None)
    boat(c, 90, 150, 140, (170, 110, 60))
    for k in range(6):
        c.line([(10 + k * 12, 180), (50 + k * 10, 230)], (120, 110, 90), 1)
        c.line([(10, 190 + k * 8), (90, 185 + k * 8)], (120, 110, 90), 1)
    hands = person(c, 170, 244, 140, shirt=(230, 230, 220), trousers=(60, 90, 140), skin=SKIN_DARK,
                   hat=("cap", (220, 200, 150)), arms=("down", "out"), facing=1)
    c.poly([(hands[1][0] - 6, hands[1][1] - 14), (hands[1][0] + 22, hands[1][1] - 18), (hands[1][0] + 26, hands[1][1] + 6),
            (hands[1][0] - 2, hands[1][1] + 10)], LEATHER)
    c.line([(hands[1][0], hands[1][1] - 4), (hands[1][0] + 18, hands[1][1] - 6)], CLAY_DARK, 1.5)
    crew(c, "vuru", 310, 244, 140, arms=("out", "down"), facing=-1)


def usa_wing(c):
    """A whole new wing of the museum for the western finds."""
    sky(c, (150, 190, 226), (220, 230, 236), 190)
    c.rect((80, 50, 360, 190), (236, 228, 210), LINE, 2)
    c.poly([(70, 50), (220, 6), (370, 50)], (226, 216, 196))
    for x in range(100, 350, 50):
        c.rect((x, 60, x + 18, 190), (246, 240, 226), mix(STONE, SAND, 0.4), 1.5)
    c.rect((200, 120, 240, 190), (90, 60, 40), LINE, 1.5)
    c.ellipse((110, 96, 170, 156), None, LEATHER, 4)
    ground(c, 190, (170, 160, 140), (140, 130, 110))
    c.line([(140, 210), (300, 210)], (200, 40, 50), 4)
    crew(c, "professor", 220, 240, 80, arms=("forward", "down"))
    crew(c, "vuru", 330, 244, 84, arms=("up", "down"))
    crew(c, "dovidi", 370, 244, 80, arms=("down", "up"))


def usa_strongbox(c):
    """The fifth piece under the coins of an old strongbox."""
    room(c, (150, 110, 80), (110, 80, 56), 150)
    strongbox(c, 110, 220, 150, 80)
    coins(c, 130, 150, 8)
    coins(c, 180, 146, 6)
    map_piece(c, 230, 130, 60, 40, -14)
    c.glow(230, 130, 40, GOLD_LIGHT, 70)
    crew(c, "dovidi", 360, 244, 140, arms=("point", "down"), facing=-1, mouth="open")


def peru_crowds(c):
    """The mountain city's gold shines; the crowds line up."""
    sky(c, (150, 190, 226), (226, 232, 236), 170)
    c.rect((170, 40, 420, 170), (236, 228, 210), LINE, 2)
    c.poly([(160, 40), (295, 4), (430, 40)], (226, 216, 196))
    c.rect((260, 80, 330, 150), (90, 60, 40), LINE, 1.5)
    c.glow(295, 110, 30, GOLD_LIGHT, 120)
    c.ellipse((280, 96, 310, 126), GOLD)
    ground(c, 170, (170, 160, 140), (140, 130, 110))
    shirts = ((200, 60, 70), (60, 120, 180), (230, 180, 60), (90, 150, 90), (150, 90, 150), (220, 120, 60))
    for k in range(9):
        person(c, 30 + k * 28, 232 - k * 6, 70 - k * 2, shirt=shirts[k % len(shirts)], hat=None,
               hair=((60, 40, 28), (200, 160, 80), (30, 24, 20))[k % 3], skin=(SKIN, SKIN_DARK)[k % 2], facing=1)


def peru_terrace_piece(c):
    """Behind a stone of the highest terrace, the last piece: the map whole."""
    sky(c, (150, 186, 216), (226, 232, 236), 70)
    for k in range(5):
        c.rect((0, 70 + k * 36, PIC_W, 70 + (k + 1) * 36), (150, 146, 134), None)
        for x in range(-20 + (k % 2) * 30, PIC_W, 60):
            c.rect((x, 70 + k * 36, x + 60, 70 + (k + 1) * 36), (160, 156, 144), LINE, 1.2, 3)
    c.rect((80, 142, 140, 178), (50, 40, 34), LINE, 1.5)
    c.rect((150, 176, 210, 210), (160, 156, 144), LINE, 1.5, 3)
    whole_map(c, 230, 90, 190, 120)
    crew(c, "vuru", 120, 246, 100, arms=("point", "up"), facing=1)


def atlantis_found(c):
    """Atlantis is found: the crew holds up its gold on the ship."""
    sky(c, (90, 150, 200), (210, 226, 236), 130)
    sea(c, 130, SEA, (20, 80, 120))
    c.poly([(20, 170), (420, 170), (400, 210), (40, 210)], (150, 96, 56))
    c.line([(60, 170), (60, 40)], LEATHER, 4)
    diving_bell(c, 360, 166, 0.6, chain=False)
    hands = crew(c, "vuru", 150, 200, 110, arms=("up", "up"))
    c.poly([(hands[0][0], hands[0][1] - 4), (hands[1][0], hands[1][1] - 4), (hands[1][0] - 4, hands[1][1] - 26),
            (150, hands[1][1] - 40), (hands[0][0] + 4, hands[0][1] - 26)], GOLD)
    crew(c, "dovidi", 230, 200, 104, arms=("up", "down"))
    digger(c, 0, 290, 200, 94, arms=("up", "up"))
    confetti(c, 30)


def atlantis_exhibition(c):
    """Professor Lefèvre opens the grandest exhibition."""
    museum_hall(c)
    for x, w, h in ((170, 24, 90), (200, 30, 120), (236, 24, 80)):
        tower(c, x, 180, w, h)
    c.line([(40, 190), (420, 190)], (200, 40, 50), 3)
    hands = crew(c, "professor", 100, 240, 110, arms=("forward", "down"))
    c.line([(hands[0][0], hands[0][1]), (hands[0][0] + 12, hands[0][1] - 8)], SILVER, 2.5)
    crew(c, "vuru", 300, 244, 104, arms=("up", "down"), facing=-1)
    crew(c, "dovidi", 350, 244, 100, arms=("down", "up"), facing=-1)
    for k in range(6):
        person(c, 20 + k * 75, 262, 60, shirt=((200, 60, 70), (60, 120, 180), (230, 180, 60))[k % 3], hat=None,
               hair=(60, 40, 28), arms=("up", "down") if k % 2 else ("down", "up"))


def map_whole(c):
    """Six pieces laid side by side: a path over the sea to a cross."""
    room(c, (130, 100, 70), (100, 70, 50), 120)
    c.rect((40, 120, 400, 240), (120, 80, 50), LINE, 2)
    whole_map(c, 90, 60, 260, 160)
    c.glow(330, 160, 30, GOLD_LIGHT, 60)


def bell_aboard(c):
    """The crew packs a diving bell aboard its ship, at night."""
    sky(c, (20, 30, 60), (50, 70, 100), 140)
    stars(c, 40, 120)
    c.ellipse((370, 20, 400, 50), (240, 236, 210), None)
    sea(c, 140, (30, 60, 90), (16, 34, 56))
    c.poly([(20, 160), (420, 160), (390, 220), (50, 220)], (110, 70, 44))
    c.line([(300, 160), (300, 30), (220, 60)], (80, 80, 84), 4)
    c.line([(220, 60), (220, 90)], (60, 60, 64), 2)
    diving_bell(c, 220, 140, 0.6, chain=False)
    crate(c, 60, 130, 70, 30, lid=True)
    crew(c, "vuru", 130, 200, 90, arms=("point", "down"))
    crew(c, "dovidi", 330, 200, 86, arms=("up", "up"), facing=-1)


def finale_museum(c):
    """A whole museum full of wonders from the seven countries."""
    museum_hall(c, 170)
    columns(c, 20, 150, count=2, h=60, gap=20)
    pyramid(c, 110, 150, 60, 40)
    stupa(c, 170, 150, 50)
    tiki(c, 220, 150, 50)
    c.ellipse((250, 110, 290, 150), None, LEATHER, 3)
    terraces(c, 300, 150, 70, 30, 4)
    tower(c, 400, 150, 20, 60)
    crew(c, "vuru", 170, 244, 90, arms=("up", "up"))
    crew(c, "dovidi", 230, 244, 86, arms=("up", "up"))
    crew(c, "professor", 300, 244, 90, arms=("out", "down"), facing=-1)
    confetti(c, 40)


def finale_toast(c):
    """Vuru and Dovidi raise a glass to every digger; the trophies wait."""
    room(c, (130, 90, 70), (100, 70, 50), 160)
    c.glow(220, 60, 80, GOLD_LIGHT, 80)
    trophy_cup(c, 220, 120, 80)
    c.rect((160, 120, 280, 134), (120, 80, 50), LINE, 1.5)
    hands = crew(c, "vuru", 180, 244, 120, arms=("down", "raise"))
    glass_raised(c, hands[1])
    hands = crew(c, "dovidi", 260, 244, 116, arms=("raise", "down"), facing=-1)
    glass_raised(c, hands[0])
    for k, x in enumerate((50, 100, 340, 390)):
        hands = digger(c, k, x, 240, 90, arms=("raise", "down") if x < 200 else ("down", "raise"))
        hand = hands[0] if x < 200 else hands[1]
        shovel(c, hand[0], hand[1] - 30, 52, 90)
    confetti(c, 30)


SCENES = {
    "STORY_INTRO": (intro_letter, intro_packing, intro_crew),
    "STORY1_1": (greece_arrival, greece_survey),
    "STORY2_1": (egypt_landing, egypt_merchant),
    "STORY3_1": (siam_river, siam_monks),
    "STORY4_1": (tahiti_lagoon, tahiti_carvings),
    "STORY5_1": (usa_canyon, usa_prairie),
    "STORY6_1": (peru_terraces, peru_llamas),
    "STORY7_1": (atlantis_descent, atlantis_towers),
    "STORY1_10": (greece_crates, greece_corner),
    "STORY2_10": (egypt_hall, egypt_mummy),
    "STORY3_10": (siam_blessing, siam_bell),
    "STORY4_10": (tahiti_museum, tahiti_fisherman),
    "STORY5_10": (usa_wing, usa_strongbox),
    "STORY6_10": (peru_crowds, peru_terrace_piece),
    "STORY7_10": (atlantis_found, atlantis_exhibition),
    "STORY7_1A": (map_whole, bell_aboard),
    "STORY_FINISH": (finale_museum, finale_toast),
}


def picture(story, page, seed):
    """A page's picture in its frame, as the vignette shows it."""
    c = Canvas(seed)
    SCENES[story][page - 1](c)
    framed = Image.new("RGB", (PIC_W + 12, PIC_H + 12), UMBER)
    framed.paste(c.result(), (6, 6))
    return framed
