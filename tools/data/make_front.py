"""Draws the front-end scenes outside a level into the data folder given as
argument: the globe map (its 43 globe frames, spots, plane, book, photos,
day buttons, stars and circle), the story vignettes (their backdrop, pages
and god rays), the ancient map in six pieces and the trophy room; makes
their sounds with sox; and writes their scenes, resource sections, texts and
tuning into data/properties/front_*.xml. Everything is deterministic."""
import math
import os
import random
import sys
from xml.sax.saxutils import quoteattr

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from art import (CLAY, CLAY_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, INK, NIGHT, PARCHMENT, SAND, SAND_LIGHT,
                 STONE, TEAL, TEAL_DEEP, UMBER, UMBER_DEEP, WHITE, font, mix, radial_vignette, rounded_panel, save,
                 strip, text_mask, vgradient)
from sound_effects import synthesise
from make_images import button
from front_story import COUNTRIES, LANDS, SITES, STORIES, TEXTS, motif
import vignettes

W, H = 800, 600

# ---- the globe: an equirectangular world turned under an orthographic view

GLOBE = 320
RADIUS = 150
GLOBE_FRAMES = (0, 1, 5, 17, 29, 35, 39, 42)
FRAME_COUNT = 43
TEX_W, TEX_H = 720, 360


def world_texture():
    """Sea and lands in longitude and latitude, half a degree a pixel."""
    tex = Image.new("RGB", (TEX_W, TEX_H), TEAL)
    d = ImageDraw.Draw(tex)
    for y in range(TEX_H):
        lat = 90 - y / 2
        d.line((0, y, TEX_W, y), fill=mix(TEAL, TEAL_DEEP, min(1.0, abs(lat) / 90 * 0.9)))

    def xy(lon, lat):
        return ((lon + 180) * 2, (90 - lat) * 2)

    for land in LANDS:
        points = [xy(lon, lat) for lon, lat in land]
        d.polygon(points, fill=(122, 160, 84), outline=(86, 120, 60))
        inner = [((x - sum(p[0] for p in points) / len(points)) * 0.6 + sum(p[0] for p in points) / len(points),
                  (y - sum(p[1] for p in points) / len(points)) * 0.6 + sum(p[1] for p in points) / len(points))
                 for x, y in points]
        d.polygon(inner, fill=(196, 170, 108))
    # The southern ice: a ragged coast near the polar circle, its peninsula
    # reaching north below South America, so that from the southern sites
    # it hugs the globe's lower rim.
    coast = []
    for lon in range(-180, 181, 4):
        lat = -63 + 2.5 * math.sin(math.radians(lon * 3)) + 1.5 * math.sin(math.radians(lon * 7 + 40))
        lat += 7 * math.exp(-((lon + 62) / 9.0) ** 2)
        coast.append(xy(lon, lat))
    d.polygon(coast + [(TEX_W, TEX_H), (0, TEX_H)], fill=(232, 242, 248), outline=(150, 184, 200))
    for lon, lat, _ in SITES:
        x, y = xy(lon, lat)
        d.ellipse((x - 5, y - 4, x + 5, y + 4), fill=(196, 170, 108), outline=(86, 120, 60))
    return tex


def frame_view(frame):
    """The longitude and latitude a globe frame faces: each country's own
    frame faces its site; frames between turn evenly from one to the next."""
    for k in range(len(GLOBE_FRAMES) - 1):
        a, b = GLOBE_FRAMES[k], GLOBE_FRAMES[k + 1]
        if a <= frame <= b:
            t = (frame - a) / (b - a)
            lon_a, lat_a = (0.0, 30.0) if k == 0 else SITES[k - 1][:2]
            lon_b, lat_b = SITES[k][:2]
            if lon_b < lon_a:
                lon_b += 360
            return lon_a + (lon_b - lon_a) * t, lat_a + (lat_b - lat_a) * t
    raise ValueError(frame)


def globe_frame(tex, frame):
    lon0, lat0 = frame_view(frame)
    phi0 = math.radians(lat0)
    img = Image.new("RGBA", (GLOBE, GLOBE), (0, 0, 0, 0))
    px = img.load()
    src = tex.load()
    c = GLOBE / 2
    light = (-0.45, -0.55, 0.70)
    for j in range(GLOBE):
        y = (c - j - 0.5) / RADIUS
        for i in range(GLOBE):
            x = (i + 0.5 - c) / RADIUS
            rho2 = x * x + y * y
            if rho2 > 1.0:
                continue
            z = math.sqrt(1.0 - rho2)
            lat = math.asin(y * math.cos(phi0) + z * math.sin(phi0))
            lon = lon0 + math.degrees(math.atan2(x, z * math.cos(phi0) - y * math.sin(phi0)))
            tx = int(((lon + 180) % 360) * 2) % TEX_W
            ty = min(TEX_H - 1, int((90 - math.degrees(lat)) * 2))
            r, g, b = src[tx, ty]
            # Half-lit shading: the side away from the light darkens gradually
            # instead of going flat, so the polar ice keeps the globe's curve.
            shade = 0.42 + 0.7 * (0.5 + 0.5 * (x * light[0] + y * -light[1] + z * light[2]))
            edge = 1.0 if rho2 < 0.97 else max(0.0, (1.0 - rho2) / 0.03)
            px[i, j] = (min(255, int(r * shade)), min(255, int(g * shade)), min(255, int(b * shade)),
                        int(255 * min(1.0, 0.35 + edge)))
    d = ImageDraw.Draw(img)
    d.ellipse((c - RADIUS, c - RADIUS, c + RADIUS, c + RADIUS), outline=UMBER + (255,), width=3)
    shine = Image.new("L", img.size, 0)
    ImageDraw.Draw(shine).ellipse((70, 50, 170, 120), fill=70)
    img.paste(Image.new("RGBA", img.size, WHITE + (255,)), (0, 0),
              Image.composite(shine.filter(ImageFilter.GaussianBlur(14)), Image.new("L", img.size, 0), img.getchannel("A")))
    return img


def spot(colour):
    """A pin whose tip marks the site; its head takes the country's colour."""
    img = Image.new("RGBA", (28, 40), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.polygon([(8, 18), (14, 39), (20, 18)], fill=UMBER_DEEP + (255,))
    d.ellipse((2, 2, 26, 26), fill=colour + (255,), outline=UMBER_DEEP + (255,), width=2)
    d.ellipse((8, 7, 14, 13), fill=WHITE + (220,))
    return img


def plane():
    img = Image.new("RGBA", (96, 64), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((18, 26, 86, 42), fill=CLAY + (255,), outline=UMBER_DEEP + (255,), width=2)
    d.polygon([(40, 30), (58, 4), (66, 4), (60, 32)], fill=SAND_LIGHT + (255,), outline=UMBER_DEEP + (255,))
    d.polygon([(40, 38), (58, 60), (66, 60), (60, 36)], fill=SAND + (255,), outline=UMBER_DEEP + (255,))
    d.polygon([(18, 32), (6, 18), (14, 18), (26, 30)], fill=SAND_LIGHT + (255,), outline=UMBER_DEEP + (255,))
    d.ellipse((74, 29, 82, 37), fill=TEAL_DEEP + (255,))
    d.line((88, 22, 88, 46), fill=STONE + (255,), width=3)
    return img


# ---- the map's backdrop, book and buttons

def map_background(rng):
    img = vgradient(W, H, [(0.0, (30, 70, 76)), (1.0, NIGHT)])
    d = ImageDraw.Draw(img)
    for k in range(0, W, 40):
        d.line((k, 0, k, H), fill=mix((30, 70, 76), WHITE, 0.06))
    for k in range(0, H, 40):
        d.line((0, k, W, k), fill=mix((30, 70, 76), WHITE, 0.06))
    cx, cy = 200, 230
    for r in (190, 196):
        d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=mix(GOLD_DARK, NIGHT, 0.3), width=2)
    for k in range(16):
        a = math.radians(k * 22.5)
        r = 205 if k % 2 == 0 else 198
        d.line((cx + 186 * math.cos(a), cy + 186 * math.sin(a), cx + r * math.cos(a), cy + r * math.sin(a)),
               fill=GOLD_DARK, width=3)
    for _ in range(60):
        x, y = rng.randrange(W), rng.randrange(H)
        d.point((x, y), fill=mix(NIGHT, GOLD_LIGHT, 0.4))
    img.paste(UMBER_DEEP, (0, 0), radial_vignette(W, H, 150))
    return img


BOOK_X, BOOK_Y, BOOK_W, BOOK_H = 390, 24, 386, 490


def book_page():
    page = rounded_panel(BOOK_W, BOOK_H, 18, [(0.0, PARCHMENT), (1.0, mix(PARCHMENT, SAND, 0.45))], UMBER, 6,
                         inner=GOLD_DARK)
    d = ImageDraw.Draw(page)
    d.line((40, 236, BOOK_W - 40, 236), fill=GOLD_DARK, width=2)
    d.line((40, 340, BOOK_W - 40, 340), fill=GOLD_DARK, width=2)
    return page


def photo(country):
    """The country's photograph, pinned into the book."""
    w, h = 250, 150
    sky, ground = COUNTRIES[country - 1][2], COUNTRIES[country - 1][3]
    pic = vgradient(w - 12, h - 12, [(0.0, mix(sky, WHITE, 0.35)), (0.62, sky), (0.63, ground),
                                     (1.0, mix(ground, UMBER, 0.35))], "RGBA")
    emblem = motif(country)
    pic.alpha_composite(emblem, ((pic.width - emblem.width) // 2, pic.height - emblem.height - 6))
    frame = Image.new("RGBA", (w, h), WHITE + (255,))
    frame.paste(pic, (6, 6))
    ImageDraw.Draw(frame).rectangle((0, 0, w - 1, h - 1), outline=STONE + (255,))
    return frame


DAY = 54


def day_button(day):
    """Four frames: normal, over, pressed, shut (a day not yet opened)."""
    looks = [(PARCHMENT, UMBER, INK), (GOLD_LIGHT, CLAY_DARK, INK), (SAND, UMBER_DEEP, INK),
             (mix(STONE, PARCHMENT, 0.55), STONE, (92, 86, 78))]
    cells = []
    typeface = font("DejaVuSerif-Bold.ttf", 24)
    for k, (fill, rim, ink) in enumerate(looks):
        tag = Image.new("RGBA", (DAY, DAY), (0, 0, 0, 0))
        d = ImageDraw.Draw(tag)
        shift = 1 if k == 2 else 0
        d.rounded_rectangle((3 + shift, 3 + shift, DAY - 4 + shift, DAY - 4 + shift), 10, fill=fill + (255,),
                            outline=rim + (255,), width=3)
        glyphs, _ = text_mask(str(day), typeface)
        tag.paste(Image.new("RGBA", glyphs.size, ink + (255,)),
                  ((DAY - glyphs.width) // 2 + shift, (DAY - glyphs.height) // 2 + shift), glyphs)
        cells.append(tag)
    return strip(cells)


def arrow(forward):
    size = 56
    looks = [(GOLD, UMBER_DEEP), (GOLD_LIGHT, CLAY_DARK), (GOLD_DARK, UMBER_DEEP), ((150, 140, 128), (96, 90, 82))]
    cells = []
    for fill, rim in looks:
        face = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        d = ImageDraw.Draw(face)
        d.ellipse((2, 2, size - 3, size - 3), fill=mix(fill, WHITE, 0.15) + (255,), outline=rim + (255,), width=3)
        tip = [(38, 28), (22, 14), (22, 42)] if forward else [(18, 28), (34, 14), (34, 42)]
        d.polygon(tip, fill=rim + (255,))
        cells.append(face)
    return strip(cells)


def expert_star(frames=4):
    size = 30
    cells = []
    for k in range(frames):
        img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        outer = 13 + (k % 2)
        points = []
        for n in range(10):
            r = outer if n % 2 == 0 else 6
            a = math.radians(-90 + 36 * n + k * 4)
            points.append((15 + r * math.cos(a), 15 + r * math.sin(a)))
        d.polygon(points, fill=mix(GOLD, GOLD_LIGHT, k / frames) + (255,), outline=UMBER_DEEP + (255,))
        cells.append(img)
    return strip(cells)


def day_circle():
    size = 70
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    points = []
    for k in range(0, 400, 8):
        a = math.radians(k - 100)
        r = 31 + 2.5 * math.sin(math.radians(k * 2.3))
        points.append((35 + r * math.cos(a), 35 + r * 0.96 * math.sin(a)))
    d.line(points, fill=(178, 34, 34, 255), width=4, joint="curve")
    return img


# ---- the vignettes

def story_background(rng):
    img = vgradient(W, H, [(0.0, (58, 40, 30)), (1.0, UMBER_DEEP)])
    d = ImageDraw.Draw(img)
    for y in range(0, H, 6):
        d.line((0, y + rng.randrange(3), W, y), fill=mix(UMBER_DEEP, UMBER, rng.uniform(0.1, 0.5)))
    card = rounded_panel(700, 500, 26, [(0.0, PARCHMENT), (1.0, mix(PARCHMENT, SAND, 0.4))], UMBER, 5, inner=GOLD_DARK)
    img.paste(card, (50, 20), card)
    return img


def god_ray(shift):
    img = Image.new("RGBA", (W, 330), (0, 0, 0, 0))
    mask = Image.new("L", img.size, 0)
    d = ImageDraw.Draw(mask)
    cx, cy = 400, 160
    for k in range(14):
        a = math.radians(k * 360 / 14 + shift)
        b = math.radians(k * 360 / 14 + shift + 9)
        d.polygon([(cx, cy), (cx + 600 * math.cos(a), cy + 600 * math.sin(a)), (cx + 600 * math.cos(b), cy + 600 * math.sin(b))],
                  fill=200)
    fade = Image.new("L", img.size, 0)
    fd = ImageDraw.Draw(fade)
    for y in range(img.height):
        fd.line((0, y, W, y), fill=int(255 * max(0.0, 1.0 - y / img.height) ** 0.7))
    mask = ImageChops.multiply(mask.filter(ImageFilter.GaussianBlur(10)), fade)
    rays = Image.new("RGBA", img.size, (255, 236, 170, 255))
    rays.putalpha(mask)
    return rays


# ---- the ancient map

MAP_X, MAP_Y, MAP_W, MAP_H = 160, 50, 480, 300
PIECES = [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (2, 1)]


def ancient_background(rng):
    img = vgradient(W, H, [(0.0, (66, 44, 30)), (1.0, UMBER_DEEP)])
    d = ImageDraw.Draw(img)
    for y in range(0, H, 5):
        d.line((0, y, W, y + rng.randrange(-2, 3)), fill=mix(UMBER_DEEP, (86, 58, 38), rng.uniform(0.2, 0.8)))
    d.rectangle((MAP_X - 6, MAP_Y - 6, MAP_X + MAP_W + 5, MAP_Y + MAP_H + 5), outline=mix(UMBER, GOLD_DARK, 0.4), width=2)
    strip = rounded_panel(600, 92, 14, [(0.0, PARCHMENT), (1.0, mix(PARCHMENT, SAND, 0.5))], UMBER, 3)
    img.paste(strip, (100, 384), strip)
    return img


def whole_map():
    img = Image.new("RGBA", (MAP_W, MAP_H), mix(SAND_LIGHT, GOLD, 0.22) + (255,))
    d = ImageDraw.Draw(img)
    rng = random.Random(23)
    for _ in range(900):
        x, y = rng.randrange(MAP_W), rng.randrange(MAP_H)
        d.point((x, y), fill=mix(SAND_LIGHT, UMBER, rng.uniform(0.05, 0.2)) + (255,))
    d.polygon([(0, 40), (70, 60), (110, 120), (80, 190), (120, 260), (60, 300), (0, 300)], fill=mix(SAND, UMBER, 0.15) + (255,),
              outline=TEAL_DEEP + (255,))
    d.polygon([(480, 0), (400, 30), (380, 90), (430, 150), (480, 170)], fill=mix(SAND, UMBER, 0.15) + (255,),
              outline=TEAL_DEEP + (255,))
    d.ellipse((300, 200, 360, 240), fill=mix(GOLD, SAND, 0.3) + (255,), outline=TEAL_DEEP + (255,), width=2)
    path = [(90, 80), (150, 110), (200, 90), (260, 150), (330, 170), (330, 215)]
    for (x0, y0), (x1, y1) in zip(path, path[1:]):
        for t in range(0, 10, 2):
            x = x0 + (x1 - x0) * t / 10
            y = y0 + (y1 - y0) * t / 10
            d.ellipse((x - 3, y - 3, x + 3, y + 3), fill=CLAY_DARK + (255,))
    d.line((320, 208, 342, 230), fill=CLAY + (255,), width=5)
    d.line((342, 208, 320, 230), fill=CLAY + (255,), width=5)
    for k in range(6):
        x, y = 40 + 70 * k, 270 - 10 * (k % 2)
        d.arc((x, y, x + 30, y + 16), 200, 340, fill=TEAL_DEEP + (255,), width=2)
    cx, cy = 420, 240
    d.ellipse((cx - 30, cy - 30, cx + 30, cy + 30), outline=UMBER + (255,), width=2)
    d.polygon([(cx, cy - 40), (cx + 6, cy), (cx, cy + 40), (cx - 6, cy)], fill=UMBER + (255,))
    d.polygon([(cx - 40, cy), (cx, cy - 6), (cx + 40, cy), (cx, cy + 6)], fill=CLAY_DARK + (255,))
    return img


def map_pieces():
    """The whole map cut into six pieces along wavy seams, each a little
    larger than its cell so that neighbours close without a gap."""
    whole = whole_map()
    pw, ph = MAP_W // 3, MAP_H // 2
    pieces = []
    for col, row in PIECES:
        x0, y0 = col * pw, row * ph
        mask = Image.new("L", (MAP_W, MAP_H), 0)
        d = ImageDraw.Draw(mask)
        points = []
        for t in range(0, 21):
            points.append((x0 + pw * t / 20, y0 + (0 if row == 0 else 4 * math.sin(t * 1.3 + col))))
        for t in range(0, 21):
            points.append((x0 + pw + (0 if col == 2 else 4 * math.sin(t * 1.1 + row)), y0 + ph * t / 20))
        for t in range(20, -1, -1):
            points.append((x0 + pw * t / 20, y0 + ph + (0 if row == 1 else 4 * math.sin(t * 1.3 + col))))
        for t in range(20, -1, -1):
            points.append((x0 + (0 if col == 0 else 4 * math.sin(t * 1.1 + row)), y0 + ph * t / 20))
        d.polygon(points, fill=255)
        piece = Image.new("RGBA", (MAP_W, MAP_H), (0, 0, 0, 0))
        piece.paste(whole, (0, 0), mask)
        ImageDraw.Draw(piece).line(points + points[:1], fill=UMBER + (255,), width=2)
        box = (max(0, x0 - 6), max(0, y0 - 6), min(MAP_W, x0 + pw + 6), min(MAP_H, y0 + ph + 6))
        pieces.append((piece.crop(box), box[0], box[1]))
    return pieces


# ---- the trophy room

TROPHY_W, TROPHY_H = 96, 120
TROPHY_COLUMNS = (127, 277, 427, 577)
TROPHY_ROWS = (46, 182, 318)
SHELVES = tuple(y + TROPHY_H for y in TROPHY_ROWS)


NICHE_TOP, NICHE_BOTTOM = (58, 110, 108), (30, 68, 70)
SHADOW, SHADOW_LIT = (58, 36, 26), (176, 130, 92)


def trophy_room_background(rng):
    """Dark panelled walls with three shelves; each trophy stands in a lit
    niche, so that the dark plinth of an earned trophy shows as clearly as
    the shadow of one still to earn: a velvet niche of the museum's teal."""
    img = vgradient(W, H, [(0.0, (70, 36, 24)), (1.0, (40, 20, 14))])
    d = ImageDraw.Draw(img)
    for x in range(0, W, 44):
        d.line((x, 0, x, H), fill=(30, 14, 10), width=2)
        for _ in range(8):
            y = rng.randrange(H)
            d.line((x + 6, y, x + 38, y + rng.randrange(-3, 4)), fill=(84, 46, 30))
    niches = Image.new("L", (W, H), 0)
    for top in TROPHY_ROWS:
        for left in TROPHY_COLUMNS:
            ImageDraw.Draw(niches).rounded_rectangle((left - 14, top - 10, left + TROPHY_W + 14, top + TROPHY_H + 4),
                                                     18, fill=220)
    img.paste(vgradient(W, H, [(0.0, NICHE_TOP), (1.0, NICHE_BOTTOM)]), (0, 0), niches.filter(ImageFilter.GaussianBlur(2)))
    for y in SHELVES:
        d.rectangle((80, y, 720, y + 14), fill=mix(UMBER, GOLD_DARK, 0.35), outline=UMBER_DEEP)
        d.rectangle((84, y + 14, 716, y + 20), fill=UMBER_DEEP)
    panel = rounded_panel(640, 40, 12, [(0.0, UMBER_DEEP), (1.0, (30, 16, 10))], GOLD_DARK, 2)
    img.paste(panel, (80, 476), panel)
    typeface = font("DejaVuSerif-Bold.ttf", 26)
    glyphs, _ = text_mask("Trophy Room", typeface)
    x = (W - glyphs.width) // 2
    img.paste(UMBER_DEEP, (x + 2, 12), glyphs)
    img.paste(GOLD_LIGHT, (x, 10), glyphs)
    return img


def trophy_frames(source):
    """Four frames from a trophy picture: its dark shadow, the shadow lit,
    the trophy, the trophy lit; the shadow has the trophy's own shape."""
    art = Image.open(source).convert("RGBA").resize((TROPHY_W - 8, TROPHY_H - 8), Image.LANCZOS)
    alpha = art.getchannel("A")
    cells = []
    for k in range(4):
        cell = Image.new("RGBA", (TROPHY_W, TROPHY_H), (0, 0, 0, 0))
        if k in (1, 3):
            glow = Image.new("L", (TROPHY_W, TROPHY_H), 0)
            glow.paste(alpha, (4, 4))
            glow = glow.filter(ImageFilter.GaussianBlur(4)).point(lambda v: min(255, v * 2))
            halo = Image.new("RGBA", cell.size, GOLD_LIGHT + (255,))
            halo.putalpha(glow)
            cell.alpha_composite(halo)
        if k < 2:
            shape = Image.new("RGBA", art.size, (SHADOW_LIT if k == 1 else SHADOW) + (255,))
            shape.putalpha(alpha)
            cell.alpha_composite(shape, (4, 4))
        else:
            cell.alpha_composite(art, (4, 4))
        cells.append(cell)
    return strip(cells)


# ---- sounds

SOUNDS = {
    "map_stinger": "synth 1.4 pluck C4 pluck E4 pluck G4 pluck C5 delay 0 0.12 0.24 0.36 remix - fade q 0.01 1.4 0.6 gain -n -3",
    "map_globe_rotate": "synth 0.9 brownnoise synth 0.9 sine mix 200-600 fade q 0.05 0.9 0.3 gain -n -8",
    "map_globe_stop": "synth 0.25 pluck G3 fade q 0.005 0.25 0.15 gain -n -4",
    "trophy_appears": "synth 1.2 pluck G5 pluck C6 pluck E6 delay 0 0.08 0.16 remix - fade q 0.01 1.2 0.6 gain -n -4",
    "trophy_rollover_earned": "synth 0.18 sine 1320 fade q 0.005 0.18 0.1 gain -n -10",
    "trophy_rollover_not_earned": "synth 0.18 sine 440 fade q 0.005 0.18 0.1 gain -n -12",
    "ancient_map_piece": "synth 1.0 pluck D5 pluck A5 pluck D6 delay 0 0.15 0.3 remix - reverb 40 fade q 0.01 1.0 0.4 gain -n -4",
}
# The vignette's swell plays as a music stream, at the music's loudness.
STREAMS = {
    "vignette_give_artifacts": "synth 8.0 sine C4 sine E4 sine G4 sine C5 remix - tremolo 0.4 30 fade q 1.0 8.0 1.5 gain -n -9",
}


def make_sounds(root):
    synthesise(os.path.join(root, "sounds"), SOUNDS, rate=22050)
    synthesise(os.path.join(root, "sounds"), STREAMS, rate=22050, music=True)


# ---- property files

def attrs(**values):
    return " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in values.items())


def button_node(name, image, x, y, section="default"):
    return ('<Button %s soundsection="default" clicksound="SOUND_UI_BUTTON_CLICK" oversound="SOUND_UI_BUTTON_OVER"/>'
            % attrs(name=name, image=image, section=section, x=x, y=y))


def map_scene():
    rows = ['<SceneMap id="SCENE_MAP" width="800" height="600" scenebackground="MAP_BACKGROUND" section="scenemap">',
            '  <Vector id="scenecomponents">',
            '    <Sprite %s/>' % attrs(name="GLOBE_SPIN", image="GLOBE_SPIN_01", section="scenemap", x=40, y=60),
            '    ' + button_node("GLOBE_ARROW_BACK", "GLOBE_ARROW_BACK", 96, 408, "scenemap"),
            '    ' + button_node("GLOBE_ARROW_FWD", "GLOBE_ARROW_FWD", 248, 408, "scenemap"),
            '    <Sprite %s/>' % attrs(name="BOOK", image="BOOK_PAGE", section="scenemap", x=BOOK_X, y=BOOK_Y),
            '    <Sprite %s/>' % attrs(name="BOOK_IMAGE", image="BOOK_IMAGE_GREECE", section="scenemap", x=458, y=52),
            '    <Label %s/>' % attrs(name="LABEL_COUNTRY", font="FONT_HEADING", section="default", x=583, y=208,
                                      width=340, height=46, anchorpoint="top", alignh="center", wrapstyle="truncate"),
            '    <Label %s/>' % attrs(name="LABEL_DESCRIPTION", font="FONT_TEXT", section="default", x=583, y=262,
                                      width=330, height=76, anchorpoint="top", alignh="center", wrapstyle="wordwrap")]
    for day in range(1, 11):
        col, row = (day - 1) % 5, (day - 1) // 5
        rows.append('    ' + button_node("BUTTON_DAY_%02d" % day, "DAY_BUTTON_%02d" % day, 424 + 64 * col,
                                         368 + 66 * row, "scenemap"))
    rows += ['    <Sprite %s/>' % attrs(name="DAY_CIRCLE", image="DAY_CIRCLE", section="scenemap", visible="false"),
             '    ' + button_node("BUTTON_BACK", "BUTTON_BACK", 40, 532),
             '    ' + button_node("BUTTON_PLAY", "BUTTON_PLAY", 600, 532)]
    for k in range(1, 4):
        rows.append('    <Sprite %s/>' % attrs(name="START_SPARKLE%02d" % k, image="START_SPARKLE", section="default",
                                                 anchorpoint="center", visible="false"))
    rows += ['  </Vector>', '</SceneMap>']
    return rows


def story_scene(story):
    name, section, next_scene, rays = story["id"], story["section"], story["next"], story["rays"]
    rows = ['<SceneStory %s>' % attrs(id=name, width=800, height=600, scenebackground="STORY_BACKGROUND", section="story",
                                      next_scene=next_scene),
            '  <Vector id="scenecomponents">']
    if rays:
        for k in (1, 2):
            rows.append('    <Sprite %s/>' % attrs(name="GOD_RAYS%d" % k, image="STORY_GOD_RAYS%d" % k, section="story",
                                                     x=0, y=20))
    for page in range(1, len(story["texts"]) + 1):
        rows += ['    <StoryPage %s>' % attrs(name="SCENE_PAGE_%d" % page, x=0, y=0, visible="false"),
                 '      <Vector id="children">',
                 '        <Sprite %s/>' % attrs(name="PICTURE", image="STORY_PICTURE_%s_%d" % (name, page), section=section,
                                                 x=174, y=48),
                 '        <StoryText %s/>' % attrs(name="TEXT", textid="TEXT_%s_%d" % (name, page), font="FONT_TEXT",
                                                    section="default", x=400, y=330, width=600, height=150,
                                                    anchorpoint="top", alignh="center", wrapstyle="wordwrap",
                                                    displaytype="typing"),
                 '      </Vector>', '    </StoryPage>']
    rows += ['    ' + button_node("BUTTON_SKIP", "BUTTON_SKIP", 70, 532, "story"),
             '    ' + button_node("BUTTON_NEXT", "BUTTON_NEXT", 570, 532),
             '  </Vector>', '</SceneStory>']
    return rows


def ancient_scene(pieces):
    rows = ['<SceneAncientMap id="SCENE_ANCIENT_MAP" width="800" height="600" scenebackground="ANCIENT_MAP_BACKGROUND" '
            'section="sceneancientmap">', '  <Vector id="scenecomponents">']
    for k, (_, x, y) in enumerate(pieces, 1):
        rows.append('    <Sprite %s/>' % attrs(name="MAP_PIECE_%d" % k, image="MAP_PIECE_%d" % k, section="sceneancientmap",
                                                 x=MAP_X + x, y=MAP_Y + y, visible="false"))
    rows += ['    <Label %s/>' % attrs(name="LABEL_TEXT", font="FONT_TEXT", section="default", x=400, y=408, width=560,
                                      height=56, anchorpoint="top", alignh="center", wrapstyle="wordwrap", visible="false"),
             '    ' + button_node("BUTTON_CONTINUE", "BUTTON_CONTINUE", 320, 520),
             '  </Vector>', '</SceneAncientMap>']
    return rows


def trophy_scene():
    rows = ['<SceneTrophy id="SCENE_TROPHY" width="800" height="600" scenebackground="TROPHY_ROOM_BACKGROUND" '
            'section="trophy_room">', '  <Vector id="scenecomponents">']
    for n in range(1, 13):
        col, row = (n - 1) % 4, (n - 1) // 4
        rows.append('    <DelvorTrophy %s/>' % attrs(name="TROPHY_%d" % n, image="TROPHY_%d" % n, section="trophy_room",
                                                       x=TROPHY_COLUMNS[col], y=TROPHY_ROWS[row], hitmaskthreshold=32))
    rows += ['    <!-- The count of a finished game, in the corner clear of the shelves and of the trophies. -->',
             '    <Label %s/>' % attrs(name="TROPHY12_TEXT", font="FONT_SMALL", section="default", x=784, y=12,
                                      width=230, height=22, anchorpoint="topright", alignh="right",
                                      wrapstyle="truncate"),
             '    <Label %s/>' % attrs(name="ROLLOVER_TEXT", font="FONT_SMALL", section="default", x=400, y=485, width=620,
                                      height=24, anchorpoint="top", alignh="center", wrapstyle="truncate"),
             '    ' + button_node("BUTTON_OK", "BUTTON_OK", 320, 532),
             '  </Vector>', '</SceneTrophy>']
    return rows


def write(path, heading, rows):
    with open(path, "w", encoding="utf-8") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n<!-- Made by tools/data/make_front.py: %s -->\n<root>\n' % heading)
        out.write("".join("  " + row + "\n" for row in rows))
        out.write("</root>\n")


def main(root):
    for folder in ("images/map", "images/story", "images/ancient", "images/trophyroom", "sounds", "properties"):
        os.makedirs(f"{root}/{folder}", exist_ok=True)
    rng = random.Random(37)
    res = {}

    def image(section, name, path, columns=None):
        res.setdefault(section, []).append('<Image %s%s/>' % (attrs(id=name, file=path),
                                                               ' columncount="%d"' % columns if columns else ""))

    # the map
    save(map_background(rng), f"{root}/images/map/background.jpg", 86)
    image("scenemap", "MAP_BACKGROUND", "images/map/background.jpg")
    tex = world_texture()
    for frame in range(FRAME_COUNT):
        save(globe_frame(tex, frame), f"{root}/images/map/globe_{frame:02d}.png")
        image("scenemap", "GLOBE_SPIN_%02d" % frame, "images/map/globe_%02d.png" % frame)
    for name, _, _, _, colour in COUNTRIES:
        key = name.upper()
        save(spot(colour), f"{root}/images/map/spot_{name.lower()}.png")
        image("scenemap", "GLOBE_SPOT_" + key, "images/map/spot_%s.png" % name.lower())
    for country, (name, *_rest) in enumerate(COUNTRIES, 1):
        save(photo(country), f"{root}/images/map/photo_{name.lower()}.png")
        image("scenemap", "BOOK_IMAGE_" + name.upper(), "images/map/photo_%s.png" % name.lower())
    save(plane(), f"{root}/images/map/plane.png")
    image("scenemap", "GLOBE_PLANE", "images/map/plane.png")
    save(book_page(), f"{root}/images/map/book.png")
    image("scenemap", "BOOK_PAGE", "images/map/book.png")
    for day in range(1, 11):
        save(day_button(day), f"{root}/images/map/day_{day:02d}.png")
        image("scenemap", "DAY_BUTTON_%02d" % day, "images/map/day_%02d.png" % day, 4)
    save(arrow(True), f"{root}/images/map/arrow_fwd.png")
    image("scenemap", "GLOBE_ARROW_FWD", "images/map/arrow_fwd.png", 4)
    save(arrow(False), f"{root}/images/map/arrow_back.png")
    image("scenemap", "GLOBE_ARROW_BACK", "images/map/arrow_back.png", 4)
    save(expert_star(), f"{root}/images/map/expert_star.png")
    image("scenemap", "EXPERT_STAR", "images/map/expert_star.png", 4)
    save(day_circle(), f"{root}/images/map/day_circle.png")
    image("scenemap", "DAY_CIRCLE", "images/map/day_circle.png")

    # the vignettes
    save(story_background(rng), f"{root}/images/story/background.jpg", 86)
    image("story", "STORY_BACKGROUND", "images/story/background.jpg")
    save(button("Skip"), f"{root}/images/story/button_skip.png")
    image("story", "BUTTON_SKIP", "images/story/button_skip.png", 4)
    for k, shift in ((1, 0), (2, 13)):
        save(god_ray(shift), f"{root}/images/story/god_rays{k}.png")
        image("story", "STORY_GOD_RAYS%d" % k, "images/story/god_rays%d.png" % k)
    # A page that shows another story's picture shows it exactly, drawn from
    # the same seed.
    seeds = {(story["id"], page): index * 10 + page
             for index, story in enumerate(STORIES) for page in range(1, len(story["texts"]) + 1)}
    for story in STORIES:
        for page, shown in enumerate(story["pictures"], 1):
            file = "images/story/%s_%d.jpg" % (story["id"].lower(), page)
            save(vignettes.picture(shown[0], shown[1], seeds[shown]), f"{root}/{file}", 85)
            image(story["section"], "STORY_PICTURE_%s_%d" % (story["id"], page), file)

    # the ancient map
    save(ancient_background(rng), f"{root}/images/ancient/background.jpg", 86)
    image("sceneancientmap", "ANCIENT_MAP_BACKGROUND", "images/ancient/background.jpg")
    pieces = map_pieces()
    for k, (piece, _, _) in enumerate(pieces, 1):
        save(piece, f"{root}/images/ancient/piece_{k}.png")
        image("sceneancientmap", "MAP_PIECE_%d" % k, "images/ancient/piece_%d.png" % k)

    # the trophy room
    save(trophy_room_background(rng), f"{root}/images/trophyroom/background.jpg", 86)
    image("trophy_room", "TROPHY_ROOM_BACKGROUND", "images/trophyroom/background.jpg")
    for n in range(1, 13):
        save(trophy_frames(f"{root}/images/trophies/trophy_game_{n:02d}.png"), f"{root}/images/trophyroom/trophy_{n:02d}.png")
        image("trophy_room", "TROPHY_%d" % n, "images/trophyroom/trophy_%02d.png" % n, 4)

    make_sounds(root)
    sounds = {
        "scenemap": [("SOUND_MAP_STINGER", "map_stinger"), ("SOUND_MAP_GLOBE_ROTATE", "map_globe_rotate"),
                     ("SOUND_MAP_GLOBE_STOP", "map_globe_stop")],
        "trophy_room": [("SOUND_TROPHY_APPEARS", "trophy_appears"),
                        ("SOUND_TROPHY_ROLLOVER_EARNED", "trophy_rollover_earned"),
                        ("SOUND_TROPHY_ROLLOVER_NOT_EARNED", "trophy_rollover_not_earned")],
    }
    for section, entries in sounds.items():
        for name, file in entries:
            res[section].append('<Sound %s/>' % attrs(id=name, file="sounds/%s.ogg" % file))

    order = ["scenemap", "story", "story_intro"] + ["story_%d" % c for c in range(1, 8)] + ["sceneancientmap", "trophy_room"]
    rows = ['<Vector id="Sections">']
    for section in order:
        rows.append('  <Section name="%s">' % section)
        rows += ["    " + entry for entry in res.get(section, [])]
        rows.append("  </Section>")
    rows.append("</Vector>")
    write(f"{root}/properties/front_resources.xml", "the pictures and sounds of the front-end scenes", rows)

    rows = map_scene()
    for story in STORIES:
        rows += story_scene(story)
    rows += ancient_scene(pieces) + trophy_scene()
    rows = ['<Node id="scenes">'] + ["  " + row for row in rows] + ["</Node>"]
    write(f"{root}/properties/front_scenes.xml", "the globe map, the vignettes, the ancient map, the trophy room", rows)

    write(f"{root}/properties/front_texts.xml", "the texts and tuning of the front-end scenes",
          ['<%s %s/>' % (kind, attrs(id=key, value=value)) for kind, key, value in TEXTS])


if __name__ == "__main__":
    main(sys.argv[1])
