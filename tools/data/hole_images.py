"""Draws the pictures of the dig site's holes into the data folder given as
argument: the pit at each depth, the survey flag, the finishing ropes, the
tool dust clouds, the dirt over a find and the crud's colours, and for Greece the ground
patches, tiles and the finds themselves."""
import math
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

from art import CLAY, CLAY_DARK, GOLD, SAND, SAND_LIGHT, STONE, TEAL, UMBER, UMBER_DEEP, WHITE, mix, save

PIT_W, PIT_H = 130, 70
PIT_FRAMES = 10


def pit(frames=PIT_FRAMES):
    """Frame 0 is marked ground; each later frame a wider, deeper pit."""
    sheet = Image.new("RGBA", (PIT_W * frames, PIT_H), (0, 0, 0, 0))
    for k in range(frames):
        frame = Image.new("RGBA", (PIT_W, PIT_H), (0, 0, 0, 0))
        d = ImageDraw.Draw(frame)
        if k == 0:
            for x, y in ((20, 14), (110, 14), (20, 58), (110, 58)):
                d.line([(x, y - 8), (x, y + 2)], fill=UMBER + (255,), width=3)
            d.rectangle((20, 14, 110, 58), outline=SAND_LIGHT + (200,))
        else:
            t = min(k / (frames - 1), 1.0)
            rx, ry = 30 + 30 * t, 14 + 16 * t
            d.ellipse((65 - rx, 36 - ry, 65 + rx, 36 + ry), fill=mix(CLAY_DARK, UMBER_DEEP, t) + (255,),
                      outline=UMBER + (255,), width=2)
            d.ellipse((65 - rx * 0.6, 40 - ry * 0.5, 65 + rx * 0.6, 40 + ry * 0.5),
                      fill=mix(UMBER, UMBER_DEEP, t) + (255,))
        sheet.paste(frame, (k * PIT_W, 0))
    return sheet


def survey_flag(frames=4):
    sheet = Image.new("RGBA", (PIT_W * frames, PIT_H), (0, 0, 0, 0))
    for k in range(frames):
        frame = Image.new("RGBA", (PIT_W, PIT_H), (0, 0, 0, 0))
        d = ImageDraw.Draw(frame)
        d.rectangle((20, 24, 110, 62), outline=SAND_LIGHT + (220,), width=2)
        d.line([(64, 6), (64, 50)], fill=UMBER + (255,), width=3)
        wave = [(64 + x, 8 + 4 * math.sin(x / 6.0 + k * math.pi / 2)) for x in range(0, 30, 3)]
        cloth = wave + [(x, y + 14) for x, y in reversed(wave)]
        d.polygon(cloth, fill=CLAY + (255,), outline=CLAY_DARK + (255,))
        sheet.paste(frame, (k * PIT_W, 0))
    return sheet


def ropes():
    w, h = 146, 86
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    posts = [(6, 12), (w - 7, 12), (6, h - 4), (w - 7, h - 4)]
    d.line([posts[0], posts[1], posts[3], posts[2], posts[0]], fill=SAND + (255,), width=2)
    for x, y in posts:
        d.line([(x, y - 12), (x, y)], fill=UMBER + (255,), width=4)
    return img


DUST_W, DUST_H = 96, 76


def dust(colour, frames=4, seed=1):
    """A puff of dust that swells, rises and thins over its frames: round
    billows, each soft at its rim and lit on its upper side. Every billow,
    its blur included, stays clear of the frame's edges."""
    rng = random.Random(seed)
    billows = [(rng.uniform(-16, 16), rng.uniform(-7, 7), rng.uniform(6, 9)) for _ in range(9)]
    light = mix(colour, WHITE, 0.45)
    sheet = Image.new("RGBA", (DUST_W * frames, DUST_H), (0, 0, 0, 0))
    for k in range(frames):
        body = Image.new("L", (DUST_W, DUST_H), 0)
        lit = Image.new("L", (DUST_W, DUST_H), 0)
        for dx, dy, r in billows:
            x = DUST_W / 2 + dx * (1 + 0.15 * k)
            y = 42 + dy * (1 + 0.15 * k) - 2 * k
            r *= 1 + 0.18 * k
            one = Image.new("L", (DUST_W, DUST_H), 0)
            ImageDraw.Draw(one).ellipse((x - r, y - r, x + r, y + r), fill=150)
            body = ImageChops.screen(body, one.filter(ImageFilter.GaussianBlur(r / 3)))
            ImageDraw.Draw(lit).ellipse((x - r * 0.6, y - r * 0.8, x + r * 0.2, y - r * 0.1), fill=255)
        fade = 1.0 - 0.2 * k
        alpha = body.point(lambda v, f=fade: int(min(255, v * 1.1) * f))
        frame = Image.new("RGBA", (DUST_W, DUST_H), colour + (255,))
        frame.paste(Image.new("RGBA", (DUST_W, DUST_H), light + (255,)), (0, 0), lit.filter(ImageFilter.GaussianBlur(2.5)))
        frame.putalpha(alpha)
        sheet.paste(frame, (k * DUST_W, 0))
    return sheet


# The dirt over a find lies in the find's own frame (the game draws it at
# the find's place and scale): clumps of earth on part of the find, so that
# its shape and colour still show around them.
FIND_W, FIND_H = 64, 96
DIRT_CLUMPS = (
    ((31, 76, 15), (48, 46, 8), (16, 30, 4), (44, 20, 3)),
    ((19, 54, 11), (41, 78, 12), (38, 16, 5), (48, 60, 3)),
    ((33, 58, 14), (20, 24, 8), (46, 82, 5), (46, 36, 3)),
)
# The crust of dust each dirt shape lays over part of the find, as an
# ellipse (left, top, right, bottom).
DIRT_CRUSTS = ((12, 50, 52, 84), (10, 34, 40, 80), (20, 30, 52, 76))


def artifact_dirt(seed):
    """Where the earth still sticks to a find: a few crisp clumps, each a
    knot of round lumps, on a thin crust of dust through which the find
    shows."""
    rng = random.Random(seed)
    scale = 4
    shape = (seed - 1) % len(DIRT_CLUMPS)
    mask = Image.new("L", (FIND_W * scale, FIND_H * scale), 0)
    d = ImageDraw.Draw(mask)
    for cx, cy, size in DIRT_CLUMPS[shape]:
        for _ in range(max(2, size // 3)):
            r = rng.uniform(0.45, 0.7) * size
            x = cx + rng.uniform(-0.55, 0.55) * size
            y = cy + rng.uniform(-0.35, 0.35) * size
            d.ellipse(((x - r) * scale, (y - r) * scale, (x + r) * scale, (y + r) * scale), fill=255)
    clumps = mask.resize((FIND_W, FIND_H), Image.LANCZOS)
    crust = Image.new("L", (FIND_W, FIND_H), 0)
    ImageDraw.Draw(crust).ellipse(DIRT_CRUSTS[shape], fill=110)
    crust = ImageChops.lighter(crust.filter(ImageFilter.GaussianBlur(3)),
                               clumps.filter(ImageFilter.MaxFilter(5)).filter(ImageFilter.GaussianBlur(1.2))
                               .point(lambda v: v * 110 // 255))
    return Image.merge("RGBA", [clumps] * 3 + [ImageChops.lighter(clumps, crust)])


def crud(seed=7):
    """The crud's colours: earth the size of a find, grainy with light and
    dark crumbs; the game cuts it to the shape of the dirt over the find."""
    rng = random.Random(seed)
    img = Image.new("RGBA", (FIND_W, FIND_H), mix(CLAY_DARK, UMBER, 0.45) + (255,))
    d = ImageDraw.Draw(img)
    for _ in range(420):
        x, y = rng.randrange(FIND_W), rng.randrange(FIND_H)
        tone = rng.random()
        colour = mix(UMBER_DEEP, UMBER, tone * 2) if tone < 0.6 else mix(CLAY_DARK, SAND, (tone - 0.6) * 1.2)
        d.point((x, y), fill=colour + (255,))
    for _ in range(24):
        x, y, r = rng.randrange(FIND_W), rng.randrange(FIND_H), rng.choice((1, 1, 2))
        d.ellipse((x - r, y - r, x + r, y + r), fill=mix(CLAY, SAND, rng.random() * 0.5) + (255,))
    return img


def ground(seed):
    rng = random.Random(seed)
    img = Image.new("RGBA", (140, 70), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((0, 4, 139, 69), fill=mix(SAND, CLAY, 0.35) + (255,))
    for _ in range(30):
        x, y = rng.randint(12, 128), rng.randint(12, 60)
        d.point((x, y), fill=STONE + (255,))
    return img


# The row of layer stones along a hole's edge ends this far from the hole's
# left: the meter stands at 132, and its arrow, pulsing to twice its size,
# reaches 10 pixels out of it.
TILE_ROW_WIDTH = 118


def tile_row(rng):
    """Each stone's left edge and width: whole stones, the last one taking
    up what is left of the row."""
    x = 0
    while x < TILE_ROW_WIDTH:
        w = rng.randint(14, 24)
        if TILE_ROW_WIDTH - (x + w) < 14:
            w = TILE_ROW_WIDTH - x
        yield x, w
        x += w


def tile(seed):
    rng = random.Random(seed)
    img = Image.new("RGBA", (TILE_ROW_WIDTH, 16), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for x, w in tile_row(rng):
        d.rectangle((x, 2, x + w - 2, 14), fill=mix(STONE, SAND, rng.random() * 0.5) + (255,), outline=UMBER + (255,))
    return img


FIND_COLOURS = (CLAY, TEAL, GOLD, STONE, SAND_LIGHT, CLAY_DARK)


def find(number):
    """A Greek find: pots, coins and figurines in turn, each its own colour."""
    colour = FIND_COLOURS[number % len(FIND_COLOURS)]
    img = Image.new("RGBA", (64, 96), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    dark = mix(colour, UMBER_DEEP, 0.5) + (255,)
    kind = number % 3
    if kind == 0:
        d.polygon([(22, 6), (42, 6), (38, 20), (54, 48), (40, 90), (24, 90), (10, 48), (26, 20)],
                  fill=colour + (255,), outline=dark)
    elif kind == 1:
        d.ellipse((8, 24, 56, 72), fill=colour + (255,), outline=dark, width=3)
        d.ellipse((22, 38, 42, 58), outline=WHITE + (160,), width=2)
    else:
        d.ellipse((24, 6, 40, 22), fill=colour + (255,), outline=dark)
        d.polygon([(32, 22), (50, 88), (14, 88)], fill=colour + (255,), outline=dark)
    return img


def main(root):
    save(pit(), f"{root}/images/holes/hole.png")
    save(survey_flag(), f"{root}/images/holes/survey.png")
    save(ropes(), f"{root}/images/holes/ropes.png")
    for seed, (name, colour) in enumerate((("sift", SAND), ("brush", SAND_LIGHT), ("bottle", WHITE)), 1):
        save(dust(colour, seed=seed), f"{root}/images/holes/dust_{name}.png")
    save(crud(), f"{root}/images/holes/artifact_dirty_test.png")
    for n in range(1, 4):
        save(artifact_dirt(n), f"{root}/images/holes/artifact_dirty{n}.png")
        save(ground(10 + n), f"{root}/images/holes/greece_back{n}.png")
        save(tile(20 + n), f"{root}/images/holes/greece_tile{n}.png")
    for n in range(1, 27):
        save(find(n), f"{root}/images/artifacts/greece{n}.png")


if __name__ == "__main__":
    main(sys.argv[1])
