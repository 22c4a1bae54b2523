"""Draws the level's effects and end-of-day pictures into the data folder
given as argument: the time-up whistle with its steam and speech cloud, the
all-holes banner and its shimmer, the goal, win and loss banners, the
flying hourglass, the trophies with the glow behind them, and renders the
fonts of the floating money labels, the trophy captions and the
highlighted funds label.

Shapes are drawn four times larger and scaled down, so their edges are
smooth. Every text picture is checked for a contrast of at least 4.5:1
against what lies right behind it; the script stops when one falls short.
"""
import math
import os
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import make_fonts
from art import (CLAY, CLAY_DARK, GOLD, GOLD_DARK, GOLD_LIGHT, INK, NIGHT, PARCHMENT, SAND_LIGHT, TEAL,
                 TEAL_DEEP, UMBER, UMBER_DEEP, WHITE, contrast, font, save, vgradient)

S = 4  # supersampling of the shape layers
RED_DEEP = (150, 62, 34)
RED_NIGHT = (104, 38, 20)
BRONZE = ((236, 172, 112), (190, 116, 60), (116, 64, 30))
SILVER = ((252, 252, 255), (192, 198, 210), (104, 110, 126))
GOLDEN = (GOLD_LIGHT, GOLD, GOLD_DARK)
STEAM = (250, 252, 255)
STEAM_EDGE = (150, 170, 186)
MIN_CONTRAST = 4.5


# ---- colour checks


def require_contrast(what, fronts, backs):
    """Stops the run when any text colour reads worse than 4.5:1 on any
    colour behind it."""
    for f in fronts:
        for b in backs:
            if contrast(f, b) < MIN_CONTRAST:
                sys.exit("%s: contrast %.2f of %s on %s is below %.1f" % (what, contrast(f, b), f, b, MIN_CONTRAST))


def colours_of(stops):
    return [c for _, c in stops] if isinstance(stops, list) else [stops]


# ---- layers


def blank(w, h):
    return Image.new("RGBA", (w, h), (0, 0, 0, 0))


def with_alpha(image, factor):
    """The picture with its opacity scaled by factor."""
    out = image.copy()
    out.putalpha(image.getchannel("A").point(lambda v: int(v * factor + 0.5)))
    return out


def hgradient(width, height, stops):
    return vgradient(height, width, stops).transpose(Image.Transpose.ROTATE_90)


def paint(mask, fill):
    """The mask's shape in a colour, or in a gradient ("v" or "h", stops)
    spanning the shape's own box."""
    w, h = mask.size
    if isinstance(fill, tuple) and len(fill) == 2 and isinstance(fill[1], list):
        direction, stops = fill
        box = mask.getbbox() or (0, 0, w, h)
        bw, bh = max(1, box[2] - box[0]), max(1, box[3] - box[1])
        ramp = vgradient(bw, bh, stops) if direction == "v" else hgradient(bw, bh, stops)
        img = Image.new("RGB", (w, h), stops[-1][1])
        img.paste(ramp, box[:2])
        img = img.convert("RGBA")
    else:
        img = Image.new("RGBA", (w, h), fill[:3] + (255,))
    img.putalpha(mask)
    return img


def metal(colours, direction="h"):
    light, mid, dark = colours
    return direction, [(0.0, dark), (0.22, mid), (0.38, light), (0.6, mid), (1.0, dark)]


class Canvas:
    """A picture drawn at S times its size; coordinates are given at its
    final size, from an origin inside it."""

    def __init__(self, w, h, origin=(0, 0)):
        self.w, self.h = w, h
        self.ox, self.oy = origin
        self.image = blank(w * S, h * S)

    def at(self, x, y):
        return (x + self.ox) * S, (y + self.oy) * S

    def box(self, box):
        return [*self.at(box[0], box[1]), *self.at(box[2], box[3])]

    def mask(self):
        return Image.new("L", (self.w * S, self.h * S), 0)

    def polygon(self, points):
        m = self.mask()
        ImageDraw.Draw(m).polygon([self.at(x, y) for x, y in points], fill=255)
        return m

    def ellipse(self, box):
        m = self.mask()
        ImageDraw.Draw(m).ellipse(self.box(box), fill=255)
        return m

    def rect(self, box, radius=0):
        m = self.mask()
        ImageDraw.Draw(m).rounded_rectangle(self.box(box), radius * S, fill=255)
        return m

    def ring(self, box, width):
        m = self.mask()
        ImageDraw.Draw(m).ellipse(self.box(box), outline=255, width=int(width * S))
        return m

    def line(self, points, width):
        m = self.mask()
        ImageDraw.Draw(m).line([self.at(x, y) for x, y in points], fill=255, width=int(width * S), joint="curve")
        return m

    def part(self, mask, fill, outline=UMBER_DEEP, width=2.0):
        """Lays the shape on the picture, ringed by a dark outline."""
        if outline:
            grown = mask.filter(ImageFilter.MaxFilter(2 * int(width * S) + 1))
            self.image.alpha_composite(paint(grown, outline))
        self.image.alpha_composite(paint(mask, fill))

    def glaze(self, mask, colour, alpha):
        """A translucent colour over the shape (highlights and shades)."""
        self.image.alpha_composite(paint(mask.point(lambda v: v * alpha // 255), colour))

    def result(self):
        return self.image.resize((self.w, self.h), Image.LANCZOS)


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def strip(frames):
    """Frames side by side, as the resource list's column count reads them."""
    w, h = frames[0].size
    sheet = blank(w * len(frames), h)
    for k, frame in enumerate(frames):
        sheet.paste(frame, (k * w, 0))
    return sheet


def rotated(image, angle, centre):
    return image.rotate(angle, resample=Image.BICUBIC, center=centre)


# ---- text


def text_picture(text, typeface, stops, outline=UMBER_DEEP, stroke=2, shadow=True):
    """The text in a vertical gradient, ringed by a dark outline over a soft
    drop shadow, with room around it for both."""
    left, top, right, bottom = typeface.getbbox(text, stroke_width=stroke, anchor="la")
    pad = stroke + 6
    w, h = right - left + 2 * pad, bottom - top + 2 * pad
    origin = (pad - left, pad - top)
    fill_mask = Image.new("L", (w, h), 0)
    ImageDraw.Draw(fill_mask).text(origin, text, font=typeface, fill=255, anchor="la")
    out = blank(w, h)
    if outline:
        ring = Image.new("L", (w, h), 0)
        ImageDraw.Draw(ring).text(origin, text, font=typeface, fill=255, anchor="la", stroke_width=stroke,
                                  stroke_fill=255)
        if shadow:
            soft = ring.filter(ImageFilter.GaussianBlur(2.5)).point(lambda v: v * 150 // 255)
            out.alpha_composite(paint(ImageChops.offset(soft, 2, 3), UMBER_DEEP))
        out.alpha_composite(paint(ring, outline))
        require_contrast("text \"%s\" on its outline" % text, colours_of(stops), [outline])
    ink = vgradient(w, h, stops) if isinstance(stops, list) else Image.new("RGB", (w, h), stops)
    ink = ink.convert("RGBA")
    ink.putalpha(fill_mask)
    out.alpha_composite(ink)
    return out


def place_centred(canvas, picture, cx, cy):
    canvas.alpha_composite(picture, (int(round(cx - picture.width / 2)), int(round(cy - picture.height / 2))))


# ---- sparkles and glows


def sparkle(radius, colour=WHITE):
    """A four-pointed twinkle with a soft halo."""
    size = int(radius * 4 + 8)
    c = size / 2
    big = blank(size * S, size * S)
    halo = Image.new("L", big.size, 0)
    ImageDraw.Draw(halo).ellipse([(c - radius * 0.9) * S, (c - radius * 0.9) * S, (c + radius * 0.9) * S,
                                  (c + radius * 0.9) * S], fill=150)
    halo = halo.filter(ImageFilter.GaussianBlur(radius * S * 0.5))
    big.alpha_composite(paint(halo, GOLD_LIGHT))
    star = Image.new("L", big.size, 0)
    d = ImageDraw.Draw(star)
    r, t = radius * 2 * S, max(1.0, radius * 0.28) * S
    cs = c * S
    d.polygon([(cs, cs - r), (cs + t, cs - t), (cs + r, cs), (cs + t, cs + t), (cs, cs + r), (cs - t, cs + t),
               (cs - r, cs), (cs - t, cs - t)], fill=255)
    big.alpha_composite(paint(star, colour))
    return big.resize((size, size), Image.LANCZOS)


def twinkle(canvas, x, y, radius, alpha=1.0):
    if radius < 0.8 or alpha <= 0.0:
        return
    place_centred(canvas, with_alpha(sparkle(radius), min(1.0, alpha)), x, y)


def pulse(k, phase, period):
    """0 to 1 and back over period frames, starting at phase."""
    t = ((k - phase) % period) / float(period)
    return math.sin(math.pi * t) ** 2


# ---- time-up whistle, steam and speech cloud

# The whistle and its steam stand at fixed places at the top left of the
# scene; each is drawn low enough in its frame to leave the funds board
# above them clear.
WHISTLE_FRAME = (88, 108)    # each frame; the sprite stands at (4, 30)
WHISTLE_BOX = (88, 64)       # the whistle drawn level, with room to turn it
WHISTLE_TOP = 34             # where the whistle's box sits in its frame at rest
WHISTLE_MOUTH = (39, 21)     # the opening on top, in the whistle's box
STEAM_AT = (24, 0)           # the steam's position in the scene
STEAM_END = (84, 94)         # where its puffs fade, in its frame: up and to the right of the whistle
# The cloud's picture stands at (36, 0) as well, but it stays up as long as
# the day waits for the tools Vuru asks for, so the cloud is drawn where no
# site ever shows anything the player needs: in the sky between the day's
# board and the menu button, above the balloons of the right-hand holes.
# Beside the whistle it would hide the balloons of the top left hole, hers
# among them, and a corner of the next hole's.
BUBBLE_AT = (36, 0)
CLOUD_IN_SCENE = (605, 35, 83, 27)  # the cloud's body: centre x, centre y, half width, half height
CLOUD_MARGIN = 10                   # room in the picture for the cloud's swelling bumps and its shadow
CLOUD_FRAMES = 4
CLOUD = (CLOUD_IN_SCENE[0] - BUBBLE_AT[0], CLOUD_IN_SCENE[1] - BUBBLE_AT[1]) + CLOUD_IN_SCENE[2:]
BUBBLE_SIZE = (CLOUD[0] + CLOUD[2] + CLOUD_MARGIN, CLOUD[1] + CLOUD[3] + CLOUD_MARGIN)


def whistle_level():
    """A brass referee whistle, mouthpiece to the left, ring and cord to the
    right."""
    c = Canvas(*WHISTLE_BOX, origin=(4, 8))
    cord = c.line([(66, 35), (70, 41), (76, 46)], 3)
    c.part(cord, CLAY, width=1)
    c.part(c.ring((60, 28, 72, 40), 2.5), GOLD_DARK, width=1)
    body = union(c.rect((4, 14, 42, 28), 4), c.ellipse((29, 7, 63, 41)))
    c.part(body, ("v", [(0.0, GOLD_LIGHT), (0.45, GOLD), (1.0, GOLD_DARK)]), width=2)
    c.part(c.polygon([(30, 14), (40, 14), (40, 19), (33, 19)]), UMBER_DEEP, outline=None)
    c.glaze(c.ellipse((36, 11, 50, 20)), WHITE, 170)
    c.glaze(c.rect((7, 16, 28, 18), 1), WHITE, 150)
    c.glaze(c.ellipse((33, 30, 60, 40)), GOLD_DARK, 90)
    return c.result()


def whistle_frames():
    """Frames 0 to 4 lift the whistle to the lips; 5 to 10 blow it, with
    the sound coming off its opening."""
    level = whistle_level()
    poses = [(0, 8, -22), (0, 6, -14), (0, 3, -7), (0, 1, -1), (0, 0, 4)]
    poses += [(1, 0, 5), (-1, 1, 3), (1, -1, 6), (-1, 0, 3), (1, 1, 5), (0, 0, 4)]
    frames = []
    for k, (dx, dy, angle) in enumerate(poses):
        frame = blank(*WHISTLE_FRAME)
        turned = rotated(level, angle, (WHISTLE_BOX[0] / 2, WHISTLE_BOX[1] / 2))
        frame.alpha_composite(turned, (dx, WHISTLE_TOP + dy))
        if k >= 5:
            mouth = (WHISTLE_MOUTH[0] + dx, WHISTLE_TOP + WHISTLE_MOUTH[1] + dy)
            sound_lines(frame, mouth, k)
        frames.append(frame)
    return strip(frames)


def sound_lines(frame, mouth, k):
    """Three short strokes fanning up from the whistle, longer and shorter
    by turns."""
    c = Canvas(*WHISTLE_FRAME)
    near, far = (6, 12) if k % 2 else (8, 16)
    strokes = []
    for angle in (-125, -90, -55):
        a = math.radians(angle)
        strokes.append(c.line([(mouth[0] + near * math.cos(a), mouth[1] + near * math.sin(a)),
                               (mouth[0] + far * math.cos(a), mouth[1] + far * math.sin(a))], 2.5))
    c.part(union(*strokes), INK, outline=WHITE, width=1)
    frame.alpha_composite(c.result())


def mouth_in_scene():
    return (4 + WHISTLE_MOUTH[0], 30 + WHISTLE_TOP + WHISTLE_MOUTH[1])


def puff(c, x, y, r):
    return c.ellipse((x - r, y - r, x + r, y + r))


def steam_frames(count=6):
    """Puffs of steam leaving the whistle and drifting up to the right, where
    they fade as the cloud forms."""
    mx, my = mouth_in_scene()
    start = (mx - STEAM_AT[0], my - STEAM_AT[1] - 4)
    end = STEAM_END
    size = (end[0] + 30, 120)
    frames = []
    for k in range(count):
        c = Canvas(*size)
        for i in range(4):
            t = (k - i * 1.1) / (count - 1)
            if t < 0.0 or t > 1.0:
                continue
            x = start[0] + (end[0] - start[0]) * t
            y = start[1] + (end[1] - start[1]) * t - 8 * math.sin(math.pi * t)
            r = 4 + 9 * t
            shape = union(puff(c, x, y, r), puff(c, x + r * 0.7, y + r * 0.2, r * 0.7),
                          puff(c, x - r * 0.6, y + r * 0.3, r * 0.6))
            layer = Canvas(*size)
            layer.part(shape, ("v", [(0.0, STEAM), (1.0, (222, 232, 240))]), outline=STEAM_EDGE, width=1.5)
            c.image.alpha_composite(with_alpha(layer.image, 1.0 - 0.35 * t))
        frames.append(c.result())
    return strip(frames)


def cloud_mask(c, wobble):
    """The cloud: a rounded body with bumps round its edge. wobble (0 to 1)
    swells the bumps in turn."""
    cx, cy, hw, hh = CLOUD
    shapes = [c.rect((cx - hw + 10, cy - hh + 7, cx + hw - 10, cy + hh - 5), 16)]
    tops = 5
    for i in range(tops):
        x = cx - hw + 32 + i * (2 * hw - 64) / (tops - 1)
        swell = 1.2 * math.sin(2 * math.pi * (wobble + i / 3.0))
        r = 13 + (i % 2) * 2 + swell
        shapes.append(puff(c, x, cy - hh + 14, r))
    for i in range(4):
        x = cx - hw + 40 + i * (2 * hw - 80) / 3
        swell = 1.2 * math.sin(2 * math.pi * (wobble + i / 2.5 + 0.5))
        shapes.append(puff(c, x, cy + hh - 12, 11 + swell))
    for side in (-1, 1):
        swell = 1.2 * math.sin(2 * math.pi * (wobble + (0.25 if side < 0 else 0.75)))
        shapes.append(puff(c, cx + side * (hw - 22), cy + 1, 22 + swell))
    return union(*shapes)


def cloud_paper(wobble):
    """Where the cloud is paper all through, at its final size."""
    shape = cloud_mask(Canvas(*BUBBLE_SIZE), wobble).resize(BUBBLE_SIZE, Image.BOX)
    return shape.point(lambda v: 255 if v == 255 else 0)


def bubble_frames():
    frames = []
    for k in range(CLOUD_FRAMES):
        c = Canvas(*BUBBLE_SIZE)
        shape = cloud_mask(c, k / float(CLOUD_FRAMES))
        shade = ImageChops.offset(shape, 2 * S, 3 * S).filter(ImageFilter.GaussianBlur(2 * S))
        c.glaze(shade, UMBER_DEEP, 70)
        c.part(shape, ("v", [(0.0, WHITE), (1.0, PARCHMENT)]), outline=UMBER, width=2)
        frames.append(c.result())
    return strip(frames)


def cloud_text(first, second):
    """The time-up words, placed inside the cloud's body; the run stops
    when either line's box reaches past the paper of any of its frames."""
    cx, cy, _, _ = CLOUD
    out = blank(*BUBBLE_SIZE)
    paper = [WHITE, PARCHMENT]
    require_contrast(first, [CLAY_DARK], paper)
    require_contrast(second, [UMBER_DEEP], paper)
    lines = [(first, font("DejaVuSans-Bold.ttf", 18), CLAY_DARK, cy - 10),
             (second, font("DejaVuSansCondensed-Bold.ttf", 15), UMBER_DEEP, cy + 11)]
    papers = [cloud_paper(k / float(CLOUD_FRAMES)) for k in range(CLOUD_FRAMES)]
    for text, typeface, ink, y in lines:
        line = blank(*BUBBLE_SIZE)
        place_centred(line, text_picture(text, typeface, ink, outline=None), cx, y)
        box = line.getchannel("A").getbbox()
        if any(min(sheet.crop(box).getdata()) < 255 for sheet in papers):
            sys.exit("\"%s\" reaches past the time-up cloud's paper" % text)
        out.alpha_composite(line)
    return out


# ---- banners


def ribbon(w, h, band, tail, trim=GOLD):
    """A ribbon banner: a band with its ends folded back into notched tails.
    Returns the picture and the band's box."""
    c = Canvas(w, h)
    drop = h * 0.22
    tw = h * 0.5
    bx0, bx1, bh = tw * 0.7, w - tw * 0.7, h - drop
    for side in (-1, 1):
        def x(v):
            return v if side < 0 else w - v
        fold = bx0 + tw * 0.7
        end = [(x(0), drop), (x(fold), drop), (x(fold), h), (x(0), h), (x(tw * 0.45), (drop + h) / 2)]
        c.part(c.polygon(end), ("v", tail), width=2)
        c.part(c.polygon([(x(bx0 + 1), bh - 1), (x(fold), bh - 1), (x(fold), h)]), UMBER_DEEP, outline=None)
    c.part(c.rect((bx0, 0, bx1, bh), 7), ("v", band), width=2)
    inset = c.mask()
    ImageDraw.Draw(inset).rounded_rectangle([(bx0 + 5) * S, 5 * S, (bx1 - 5) * S, (bh - 5) * S], 4 * S,
                                            outline=255, width=int(1.5 * S))
    c.part(inset, trim, outline=None)
    return c.result(), (bx0, 0, bx1, bh)


def banner(text, size, w, h, band, tail, ink, margin=0, serif=True, stars=0):
    """A ribbon banner with its words, and room around it for sparkles.
    Returns the picture, the band's box in it and the words' picture."""
    require_contrast(text, colours_of(ink), colours_of(band))
    face = "DejaVuSerif-Bold.ttf" if serif else "DejaVuSans-Bold.ttf"
    words = text_picture(text, font(face, size), ink)
    picture, box = ribbon(w, h, band, tail)
    out = blank(w + 2 * margin, h + 2 * margin)
    out.alpha_composite(picture, (margin, margin))
    box = (box[0] + margin, box[1] + margin, box[2] + margin, box[3] + margin)
    cx, cy = (box[0] + box[2]) / 2, (box[1] + box[3]) / 2
    if stars:
        # Gold stars on the band's upper rim, over the words.
        for i in range(stars):
            sx = cx + (i - (stars - 1) / 2.0) * 34
            middle = i == stars // 2
            place_centred(out, star_picture(14 if middle else 10), sx, box[1] - (4 if middle else 0))
        cy += 5
    return out, box, words, (cx, cy)


def star_picture(r):
    c = Canvas(int(2 * r + 6), int(2 * r + 6))
    o = r + 3
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        points.append((o + rr * math.cos(a), o + rr * math.sin(a)))
    c.part(c.polygon(points), ("v", [(0.0, GOLD_LIGHT), (1.0, GOLD)]), width=1.2)
    return c.result()


def shine(picture, box, k, count, width=34):
    """A band of light crossing the ribbon's band, left to right over the
    frames."""
    w, h = picture.size
    travel = (box[2] - box[0]) + 2 * width + 40
    x = box[0] - width - 20 + travel * k / float(count - 1)
    band = Image.new("L", (w, h), 0)
    ImageDraw.Draw(band).rounded_rectangle([int(box[0]), int(box[1]), int(box[2]), int(box[3])], 7, fill=255)
    stripe = Image.new("L", (w, h), 0)
    ImageDraw.Draw(stripe).polygon([(x, box[1]), (x + width, box[1]), (x + width - 24, box[3]), (x - 24, box[3])],
                                   fill=120)
    stripe = stripe.filter(ImageFilter.GaussianBlur(3))
    return paint(ImageChops.multiply(band, stripe), WHITE)


def sparkle_spots(box, margin):
    x0, y0, x1, y1 = box
    return [(x0 + 6, y0 + 4, 0), (x1 - 10, y0 + 2, 2), ((x0 + x1) / 2 - 60, y0 - margin / 3, 4),
            ((x0 + x1) / 2 + 70, y1 + margin / 3 - 2, 1), (x0 + 30, y1 - 2, 3), (x1 - 28, y1 - 6, 5),
            ((x0 + x1) / 2 + 10, y0 - 2, 6)]


def banner_frames(text, size, w, h, band, tail, ink, count, stars=0, margin=26):
    """A banner whose band is crossed by a shine while sparkles twinkle
    round its edge; the first and the last frame are quiet."""
    base, box, words, centre = banner(text, size, w, h, band, tail, ink, margin, stars=stars)
    frames = []
    for k in range(count):
        frame = base.copy()
        if 0 < k < count - 1:
            frame.alpha_composite(shine(frame, box, k, count))
        place_centred(frame, words, *centre)
        for x, y, phase in sparkle_spots(box, margin):
            strength = pulse(k, phase, 7) if 0 < k < count - 1 else 0.0
            twinkle(frame, x, y, 3 + 5 * strength, strength)
        frames.append(frame)
    return strip(frames)


RED_BAND = [(0.0, RED_DEEP), (1.0, RED_NIGHT)]
RED_TAIL = [(0.0, (128, 52, 28)), (1.0, (84, 30, 16))]
TEAL_BAND = [(0.0, (36, 98, 96)), (1.0, TEAL_DEEP)]
TEAL_TAIL = [(0.0, (30, 78, 78)), (1.0, (20, 48, 52))]
NIGHT_BAND = [(0.0, TEAL_DEEP), (1.0, NIGHT)]
STONE_BAND = [(0.0, (96, 86, 76)), (1.0, (66, 56, 48))]
STONE_TAIL = [(0.0, (80, 70, 62)), (1.0, (52, 44, 38))]
LIGHT_INK = [(0.0, WHITE), (1.0, GOLD_LIGHT)]
GOLD_INK = [(0.0, GOLD_LIGHT), (1.0, GOLD)]
PAPER_INK = [(0.0, WHITE), (1.0, PARCHMENT)]

HOLES_BANNER = (380, 100)
HOLES_SHIMMER = (440, 140)   # placed 30 left of and 20 above the banner


def holes_banner():
    picture, _, words, centre = banner("All holes dug!", 34, *HOLES_BANNER, TEAL_BAND, TEAL_TAIL, PAPER_INK)
    place_centred(picture, words, *centre)
    return picture


def holes_shimmer(frame):
    """Frame 1 to 6 of the glitter round the all-holes banner: a soft gold
    glow just outside its edge and twinkles running round it. The banner's
    own face is left clear."""
    w, h = HOLES_SHIMMER
    bx0, by0 = 30, 20
    bx1, by1 = bx0 + HOLES_BANNER[0], by0 + HOLES_BANNER[1]
    out = blank(w, h)
    glow = Image.new("L", (w, h), 0)
    ImageDraw.Draw(glow).rounded_rectangle((bx0 - 4, by0 - 4, bx1 + 4, by1 - 12), 16, fill=110 + 12 * (frame % 3))
    glow = glow.filter(ImageFilter.GaussianBlur(9))
    out.alpha_composite(paint(glow, GOLD_LIGHT))
    # Twelve spots round the banner's edge; each frame lights a moving few.
    spots = []
    for i in range(6):
        spots.append((bx0 + 20 + i * (bx1 - bx0 - 40) / 5.0, by0 - 6 - (i % 2) * 5))
    for i in range(6):
        spots.append((bx1 - 20 - i * (bx1 - bx0 - 40) / 5.0, by1 - 10 + (i % 2) * 6))
    for i, (x, y) in enumerate(spots):
        strength = pulse(frame - 1, (i * 5) % 6, 6)
        twinkle(out, x, y, 2 + 6 * strength, 0.25 + 0.75 * strength)
    return out


GOAL_BANNER = (240, 54)


def scaled_about_centre(image, scale):
    """The picture scaled about its centre, on a canvas of its own size."""
    w, h = image.size
    sw, sh = max(1, int(w * scale)), max(1, int(h * scale))
    out = blank(w, h)
    out.paste(image.resize((sw, sh), Image.LANCZOS), ((w - sw) // 2, (h - sh) // 2))
    return out


def goal_frames(count=16):
    """The in-day goal banner: it pops up, glints, and fades away."""
    base, box, words, centre = banner("Goal reached!", 20, 212, 46, RED_BAND, RED_TAIL, LIGHT_INK, 0, serif=False)
    ox, oy = (GOAL_BANNER[0] - base.width) // 2, (GOAL_BANNER[1] - base.height) // 2
    box = (box[0] + ox, box[1] + oy, box[2] + ox, box[3] + oy)
    centre = (centre[0] + ox, centre[1] + oy)
    glints = [(box[0] + 8, box[1] + 5, 0), (box[2] - 10, box[1] + 6, 2), (box[2] - 30, box[3] - 4, 4)]
    pop = [0.35, 0.7, 1.08]
    frames = []
    for k in range(count):
        look = blank(*GOAL_BANNER)
        look.alpha_composite(base, (ox, oy))
        glinting = 4 <= k <= 11
        if glinting:
            look.alpha_composite(shine(look, box, k - 3, 10, 22))
        place_centred(look, words, *centre)
        if glinting:
            for x, y, phase in glints:
                strength = pulse(k - 4, phase, 6)
                twinkle(look, x, y, 2 + 4 * strength, strength)
        if k < len(pop):
            look = scaled_about_centre(look, pop[k])
        if k >= count - 3:
            look = with_alpha(look, (count - k) / 4.0)
        frames.append(look)
    return strip(frames)


def lost_banner():
    picture, _, words, centre = banner("Goal missed", 40, 440, 120, STONE_BAND, STONE_TAIL, PAPER_INK, 26)
    place_centred(picture, words, *centre)
    return picture


# ---- hourglass


def hourglass_frames(count=8):
    """An hourglass whose sand runs down over the frames, in a pale blue
    glow like the clock's hourglass flash."""
    w, h = 48, 64
    frames = []
    for k in range(count):
        c = Canvas(w, h)
        glow = c.ellipse((2, 4, w - 2, h - 4)).filter(ImageFilter.GaussianBlur(5 * S))
        c.glaze(glow, (150, 200, 255), 150)
        glass = union(c.polygon([(13, 10), (35, 10), (35, 14), (26, 30), (26, 34), (35, 50), (35, 54), (13, 54),
                                 (13, 50), (22, 34), (22, 30), (13, 14)]))
        c.part(glass, ("v", [(0.0, (226, 242, 250)), (1.0, (198, 224, 240))]), outline=UMBER_DEEP, width=1.5)
        left = 1.0 - k / float(count - 1)
        if left > 0.02:
            top_sand = 30 - 14 * left
            spread = (top_sand - 14) / 16.0
            c.part(c.polygon([(24 - 9 * (1 - spread) - 1, top_sand), (24 + 9 * (1 - spread) + 1, top_sand), (24, 31)]),
                   GOLD, outline=None)
        if 0.02 < left < 0.98:
            c.part(c.rect((23.4, 30, 24.6, 50)), GOLD, outline=None)
        pile = 1.0 - left
        if pile > 0.02:
            c.part(c.polygon([(15, 53), (33, 53), (33, 53 - 4 * pile), (24, 53 - 12 * pile), (15, 53 - 4 * pile)]),
                   GOLD, outline=None)
        c.glaze(c.rect((15, 14, 17, 26)), WHITE, 170)
        for y in (4, 54):
            c.part(c.rect((9, y, 39, y + 6), 2), ("v", [(0.0, CLAY), (1.0, CLAY_DARK)]), width=1.5)
        for x in (10, 36):
            c.part(c.rect((x, 9, x + 2, 55)), UMBER, width=1)
        frames.append(c.result())
    return strip(frames)


# ---- trophies

TROPHY_SIZE = (160, 200)
PLINTH = 40   # the dark base at the bottom, where the artifact count is written


def plinth(c, w, h, height, top_width, width):
    cx = w / 2
    c.part(c.rect((cx - width / 2, h - height + 8, cx + width / 2, h - 2), 3),
           ("v", [(0.0, (70, 44, 28)), (1.0, UMBER_DEEP)]), width=2)
    c.part(c.rect((cx - top_width / 2, h - height, cx + top_width / 2, h - height + 10), 2),
           ("v", [(0.0, (112, 74, 46)), (1.0, (74, 46, 28))]), width=2)
    c.glaze(c.rect((cx - width / 2 + 5, h - 6, cx + width / 2 - 5, h - 5)), GOLD, 200)


def medal(c, colours, ribbon_colours):
    cx = c.w / 2
    c.part(c.rect((cx - 3, 96, cx + 3, c.h - PLINTH)), UMBER, width=1.5)
    c.part(c.polygon([(cx - 30, c.h - PLINTH), (cx + 30, c.h - PLINTH), (cx + 22, c.h - PLINTH - 8),
                      (cx - 22, c.h - PLINTH - 8)]), ("v", [(0.0, (112, 74, 46)), (1.0, UMBER)]), width=1.5)
    a, b = ribbon_colours
    c.part(c.polygon([(cx - 34, 8), (cx - 12, 8), (cx + 8, 64), (cx - 10, 66)]), a, width=2)
    c.part(c.polygon([(cx + 34, 8), (cx + 12, 8), (cx - 8, 64), (cx + 10, 66)]), b, width=2)
    c.glaze(c.polygon([(cx - 27, 8), (cx - 20, 8), (cx - 2, 60), (cx - 7, 61)]), WHITE, 90)
    c.part(c.ellipse((cx - 8, 56, cx + 8, 68)), metal(colours), width=1.5)
    c.part(c.ellipse((cx - 34, 62, cx + 34, 130)), metal(colours, "v"), width=2)
    c.part(c.ellipse((cx - 25, 71, cx + 25, 121)), metal((colours[1], colours[2], colours[2]), "v"), outline=None)
    c.part(c.ellipse((cx - 22, 74, cx + 22, 118)), metal(colours), outline=colours[2], width=1)
    points = []
    for i in range(10):
        a_ = -math.pi / 2 + i * math.pi / 5
        r = 16 if i % 2 == 0 else 7
        points.append((cx + r * math.cos(a_), 97 + r * math.sin(a_)))
    c.part(c.polygon(points), ("v", [(0.0, colours[0]), (1.0, colours[1])]), outline=colours[2], width=1.2)
    c.glaze(c.ellipse((cx - 26, 68, cx - 6, 84)), WHITE, 110)


def cup_shape(c, cx, top, rim, depth, foot_y, base_w, knot_y):
    bowl = []
    for i in range(21):
        t = i / 20.0
        bowl.append((cx + rim * math.cos(math.pi * t) * (1 - 0.35 * math.sin(math.pi * t) ** 8),
                     top + depth * math.sin(math.pi * t) ** 0.9))
    bowl = [(cx - rim, top)] + bowl[::-1] + [(cx + rim, top)]
    stem = c.polygon([(cx - 6, top + depth - 4), (cx + 6, top + depth - 4), (cx + 5, foot_y - 10),
                      (cx + base_w / 2, foot_y), (cx - base_w / 2, foot_y), (cx - 5, foot_y - 10)])
    return c.polygon(bowl), stem, c.ellipse((cx - 10, knot_y - 5, cx + 10, knot_y + 5))


def cup(c, colours, top=18, rim=44, depth=74, handles=True, laurel=False, gems=False):
    cx = c.w / 2
    foot_y = c.h - PLINTH
    bowl, stem, knot = cup_shape(c, cx, top, rim, depth, foot_y, rim * 1.2, top + depth + (foot_y - top - depth) / 2)
    if handles:
        for side in (-1, 1):
            box = (cx + side * rim - 18, top + 8, cx + side * rim + 18, top + 48)
            box = (min(box[0], box[2]), box[1], max(box[0], box[2]), box[3])
            handle = c.ring(box, 6)
            inner_half = c.rect((cx - rim + 6, 0, cx + rim - 6, c.h))
            c.part(ImageChops.subtract(handle, inner_half), metal(colours, "v"), width=1.5)
    c.part(stem, metal(colours), width=2)
    c.part(knot, metal(colours), width=1.5)
    c.part(bowl, metal(colours), width=2)
    c.part(c.ellipse((cx - rim, top - 6, cx + rim, top + 6)), metal((colours[2], colours[1], colours[2])), width=2)
    c.glaze(c.polygon([(cx - rim * 0.62, top + 8), (cx - rim * 0.45, top + 8), (cx - rim * 0.3, top + depth * 0.72),
                       (cx - rim * 0.42, top + depth * 0.7)]), WHITE, 130)
    if gems:
        for dx, colour in ((-22, (200, 40, 60)), (0, (40, 120, 210)), (22, (40, 160, 90))):
            c.part(c.ellipse((cx + dx - 6, top + 26, cx + dx + 6, top + 38)), colour, width=1.2)
            c.glaze(c.ellipse((cx + dx - 4, top + 28, cx + dx, top + 31)), WHITE, 200)
    if laurel:
        laurel_branch(c, cx, top + depth * 0.55, rim + 10, colours, spread=105, squash=0.7)


def leaf(c, x, y, angle, length, width):
    pts = []
    for i in range(12):
        t = i / 11.0
        along = t * length
        across = width * math.sin(math.pi * t)
        pts.append((along, across))
    pts += [(p, -q) for p, q in reversed(pts)]
    ca, sa = math.cos(angle), math.sin(angle)
    return c.polygon([(x + p * ca - q * sa, y + p * sa + q * ca) for p, q in pts])


def laurel_branch(c, cx, cy, radius, colours, leaves=7, spread=150, squash=0.8):
    """Two laurel branches rising from below the centre round either side,
    their leaves pointing on towards the tips, in and out by turns."""
    leaf_masks, stems = [], []
    for side in (-1, 1):
        points = []
        for i in range(leaves + 1):
            a = math.radians(90 + side * (12 + i * spread / leaves))
            points.append((a, cx + radius * math.cos(a), cy + radius * math.sin(a) * squash))
        stems.append(c.line([(x, y) for _, x, y in points], 2.2))
        for i, (a, x, y) in enumerate(points[:-1]):
            dx, dy = side * -math.sin(a), side * squash * math.cos(a)
            heading = math.atan2(dy, dx) + (0.7 if i % 2 == 0 else -0.7) * side
            size = 1.0 - 0.35 * i / leaves
            leaf_masks.append(leaf(c, x, y, heading, 17 * size, 5 * size))
        a, x, y = points[-1]
        leaf_masks.append(leaf(c, x, y, math.atan2(side * squash * math.cos(a), side * -math.sin(a)), 12, 4))
    c.part(union(*stems), colours[2], width=1)
    c.part(union(*leaf_masks), metal(colours, "v"), width=1.2)


def trowel(c, colours):
    """A pointing trowel standing on its handle, on a little base."""
    cx = c.w / 2
    base = c.h - PLINTH
    c.part(c.polygon([(cx - 30, base), (cx + 30, base), (cx + 20, base - 12), (cx - 20, base - 12)]), metal(colours),
           width=2)
    c.part(c.rect((cx - 7, base - 50, cx + 7, base - 10), 5), ("v", [(0.0, (150, 96, 56)), (1.0, (96, 56, 30))]),
           width=2)
    c.part(c.rect((cx - 3, base - 68, cx + 3, base - 48)), metal(colours), width=1.5)
    c.part(c.polygon([(cx, 10), (cx + 32, base - 96), (cx + 8, base - 68), (cx - 8, base - 68), (cx - 32, base - 96)]),
           metal(colours), width=2)
    c.glaze(c.polygon([(cx, 18), (cx - 24, base - 98), (cx - 6, base - 74), (cx - 2, base - 74)]), WHITE, 110)
    c.part(c.line([(cx, 22), (cx, base - 72)], 1.5), colours[2], outline=None)


def amphora(c, colours, laurel=False):
    cx = c.w / 2
    base = c.h - PLINTH
    c.part(c.polygon([(cx - 26, base), (cx + 26, base), (cx + 16, base - 12), (cx - 16, base - 12)]), metal(colours),
           width=2)
    body = []
    for i in range(25):
        t = i / 24.0
        y = 30 + t * (base - 44)
        r = 14 + 26 * math.sin(math.pi * min(1.0, t * 1.15)) ** 0.8 if t < 0.87 else 10
        body.append((cx + r, y))
    body += [(2 * cx - x, y) for x, y in reversed(body)]
    for side in (-1, 1):
        handle = c.line([(cx + side * 12, 34), (cx + side * 34, 30), (cx + side * 36, 48), (cx + side * 28, 66)], 5)
        c.part(handle, metal(colours, "v"), width=1.5)
    c.part(c.polygon(body), metal(colours), width=2)
    c.part(c.rect((cx - 18, 22, cx + 18, 32), 3), metal(colours), width=2)
    c.glaze(c.rect((cx - 40, 78, cx + 40, 84)), colours[2], 160)
    c.glaze(c.rect((cx - 38, 94, cx + 38, 97)), colours[2], 140)
    c.glaze(c.polygon([(cx - 22, 50), (cx - 14, 48), (cx - 12, 118), (cx - 20, 112)]), WHITE, 110)
    if laurel:
        laurel_branch(c, cx, base - 36, 50, GOLDEN, leaves=8, spread=160)


def owl(c, colours):
    cx = c.w / 2
    base = c.h - PLINTH
    c.part(c.polygon([(cx - 34, base), (cx + 34, base), (cx + 26, base - 14), (cx - 26, base - 14)]), metal(colours),
           width=2)
    c.part(c.ellipse((cx - 34, 50, cx + 34, base - 8)), metal(colours), width=2)
    c.glaze(c.ellipse((cx - 20, 76, cx + 20, base - 16)), colours[0], 150)
    for row in range(3):
        for i in range(3 - (row == 2)):
            x = cx - 12 + i * 12 + (6 if row == 2 else 0)
            y = 92 + row * 12
            c.glaze(c.polygon([(x - 4, y), (x + 4, y), (x, y + 6)]), colours[2], 170)
    c.part(c.polygon([(cx - 36, 22), (cx - 22, 36), (cx + 22, 36), (cx + 36, 22), (cx + 30, 66), (cx - 30, 66)]),
           metal(colours), width=2)
    for side in (-1, 1):
        c.part(c.ellipse((cx + side * 14 - 12, 34, cx + side * 14 + 12, 58)), WHITE, outline=colours[2], width=1.5)
        c.part(c.ellipse((cx + side * 14 - 6, 40, cx + side * 14 + 6, 52)), UMBER_DEEP, outline=None)
        c.glaze(c.ellipse((cx + side * 14 - 3, 41, cx + side * 14 + 1, 45)), WHITE, 230)
    c.part(c.polygon([(cx - 5, 56), (cx + 5, 56), (cx, 66)]), CLAY, width=1)


def star_wreath(c, colours):
    cx = c.w / 2
    base = c.h - PLINTH
    c.part(c.polygon([(cx - 30, base), (cx + 30, base), (cx + 20, base - 12), (cx - 20, base - 12)]), metal(colours),
           width=2)
    c.part(c.rect((cx - 5, base - 40, cx + 5, base - 10)), metal(colours), width=1.5)
    laurel_branch(c, cx, 80, 56, colours, leaves=9, spread=165)
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 40 if i % 2 == 0 else 17
        points.append((cx + r * math.cos(a), 84 + r * math.sin(a)))
    c.part(c.polygon(points), metal(colours, "v"), width=2)
    c.glaze(c.polygon([(cx, 48), (cx - 8, 76), (cx - 30, 76)]), WHITE, 120)


def grand_trophy():
    """The last trophy: a tall lidded cup with a globe and star on top,
    laurels, gems and a two-tier plinth with a gold plate for its caption."""
    w, h = 260, 300
    c = Canvas(w, h)
    cx = w / 2
    c.part(c.rect((cx - 124, h - 56, cx + 124, h - 2), 4), ("v", [(0.0, (76, 48, 30)), (1.0, UMBER_DEEP)]), width=2)
    c.part(c.rect((cx - 108, h - 100, cx + 108, h - 52), 4), ("v", [(0.0, (92, 60, 36)), (1.0, (58, 36, 22))]),
           width=2)
    c.part(c.rect((cx - 96, h - 110, cx + 96, h - 98), 2), ("v", [(0.0, (120, 80, 50)), (1.0, (80, 50, 30))]), width=2)
    for y in (h - 92, h - 60, h - 10):
        c.glaze(c.rect((cx - 100, y, cx + 100, y + 1.5)), GOLD, 210)
    top, rim, depth, foot_y = 74, 62, 90, h - 110
    bowl, stem, knot = cup_shape(c, cx, top, rim, depth, foot_y, 110, top + depth + (foot_y - top - depth) / 2)
    for side in (-1, 1):
        box = (cx + side * rim - 24, top + 10, cx + side * rim + 24, top + 66)
        box = (min(box[0], box[2]), box[1], max(box[0], box[2]), box[3])
        handle = c.ring(box, 8)
        c.part(ImageChops.subtract(handle, c.rect((cx - rim + 8, 0, cx + rim - 8, h))), metal(GOLDEN, "v"), width=2)
    c.part(stem, metal(GOLDEN), width=2)
    c.part(knot, metal(GOLDEN), width=2)
    c.part(bowl, metal(GOLDEN), width=2)
    c.part(c.ellipse((cx - rim - 4, top - 18, cx + rim + 4, top + 6)), metal(GOLDEN, "v"), width=2)
    c.part(c.rect((cx - 6, top - 36, cx + 6, top - 14)), metal(GOLDEN), width=1.5)
    c.part(c.ellipse((cx - 18, top - 56, cx + 18, top - 22)), ("v", [(0.0, (110, 190, 200)), (1.0, TEAL)]), width=2)
    c.glaze(c.line([(cx - 18, top - 39), (cx + 18, top - 39)], 1.5), GOLD_DARK, 255)
    c.glaze(c.ellipse((cx - 8, top - 56, cx + 8, top - 22)).point(lambda v: 0 if v > 200 else v), GOLD_DARK, 255)
    points = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 13 if i % 2 == 0 else 5.5
        points.append((cx + r * math.cos(a), top - 62 + r * math.sin(a)))
    c.part(c.polygon(points), ("v", [(0.0, GOLD_LIGHT), (1.0, GOLD)]), width=1.5)
    c.glaze(c.polygon([(cx - rim * 0.62, top + 10), (cx - rim * 0.45, top + 10), (cx - rim * 0.3, top + depth * 0.72),
                       (cx - rim * 0.42, top + depth * 0.7)]), WHITE, 130)
    for dx, colour in ((-30, (200, 40, 60)), (0, (40, 120, 210)), (30, (40, 160, 90))):
        c.part(c.ellipse((cx + dx - 8, top + 30, cx + dx + 8, top + 46)), colour, width=1.5)
        c.glaze(c.ellipse((cx + dx - 5, top + 33, cx + dx, top + 37)), WHITE, 200)
    laurel_branch(c, cx, top + depth * 0.55, rim + 14, GOLDEN, leaves=8, spread=105, squash=0.7)
    return c.result()


def trophy(n):
    """Trophies 1 to 11 grow from bronze through silver to gold; each
    stands on the dark plinth its artifact count is written on."""
    w, h = TROPHY_SIZE
    if n in (10, 11):
        h += 20
    c = Canvas(w, h)
    plinth(c, w, h, PLINTH, 112, 128)
    kinds = {
        1: lambda: medal(c, BRONZE, (TEAL, CLAY)),
        2: lambda: cup(c, BRONZE),
        3: lambda: trowel(c, BRONZE),
        4: lambda: medal(c, SILVER, (CLAY, TEAL_DEEP)),
        5: lambda: cup(c, SILVER),
        6: lambda: amphora(c, SILVER),
        7: lambda: medal(c, GOLDEN, (CLAY_DARK, TEAL)),
        8: lambda: cup(c, GOLDEN),
        9: lambda: owl(c, GOLDEN),
        10: lambda: cup(c, GOLDEN, top=26, rim=50, depth=84, laurel=True, gems=True),
        11: lambda: star_wreath(c, GOLDEN),
    }
    kinds[n]()
    return c.result()


# ---- the glow behind a trophy


def radial(size, radius, value_at):
    """An L mask of value_at(distance / radius), built from rings."""
    mask = Image.new("L", (size, size), 0)
    d = ImageDraw.Draw(mask)
    c = size / 2.0
    r = radius
    while r > 0:
        d.ellipse((c - r, c - r, c + r, c + r), fill=int(255 * value_at(r / radius)))
        r -= 1.5
    return mask.filter(ImageFilter.GaussianBlur(2))


def god_rays(offset, size=440, count=14):
    """Soft gold rays round a bright core; the second glow's rays lie
    between the first one's, so cross-fading them makes the light turn."""
    c = size / 2.0
    rays = Image.new("L", (size * 2, size * 2), 0)
    d = ImageDraw.Draw(rays)
    reach = size * 0.75 * 2
    for k in range(count):
        a = 2 * math.pi * (k + offset) / count
        half = math.pi / count * (0.42 if k % 2 == 0 else 0.3)
        d.polygon([(c * 2, c * 2), (c * 2 + reach * math.cos(a - half), c * 2 + reach * math.sin(a - half)),
                   (c * 2 + reach * math.cos(a + half), c * 2 + reach * math.sin(a + half))], fill=255)
    rays = rays.resize((size, size), Image.LANCZOS).filter(ImageFilter.GaussianBlur(5))
    fall = radial(size, size / 2.0 - 6, lambda t: max(0.0, 1.0 - t) ** 1.6)
    core = radial(size, size * 0.22, lambda t: max(0.0, 1.0 - t) ** 1.5)
    alpha = ImageChops.lighter(ImageChops.multiply(rays, fall).point(lambda v: min(255, v * 300 // 255)),
                               core.point(lambda v: v * 230 // 255))
    tint = Image.new("RGB", (size, size), GOLD_LIGHT)
    tint.paste(Image.new("RGB", (size, size), WHITE), (0, 0), core)
    out = tint.convert("RGBA")
    out.putalpha(alpha)
    return out


# ---- fonts

# name: typeface, size, fill stops, outline colour, outline padding, offset, grow (as make_fonts reads them)
FONTS = {
    # The money a scoring event earns, rising from where it happened: light
    # gold into green, in a dark ring that reads on sand, sky and pit.
    "money_earned": ("DejaVuSans-Bold.ttf", 22, [(0.0, (236, 250, 150)), (1.0, (132, 214, 74))], UMBER_DEEP, 3,
                     (1, 1), 2),
    "money_lost": ("DejaVuSans-Bold.ttf", 22, [(0.0, (255, 150, 130)), (1.0, (250, 92, 72))], (38, 10, 6), 3,
                   (1, 1), 2),
    # The reason under a money label.
    "scorelabel": ("DejaVuSans-Bold.ttf", 14, [(0.0, WHITE), (1.0, PARCHMENT)], UMBER_DEEP, 2, (1, 1), 1),
    # The trophy's count and captions over the site.
    "trophy_num": ("DejaVuSerif-Bold.ttf", 28, [(0.0, GOLD_LIGHT), (1.0, GOLD)], UMBER_DEEP, 3, (1, 1), 2),
    "trophy_text": ("DejaVuSansCondensed-Bold.ttf", 18, [(0.0, WHITE), (1.0, SAND_LIGHT)], UMBER_DEEP, 3, (1, 1), 2),
    # The funds labels' font with the goal passed: the same face and size, in gold.
    "ui_2": ("DejaVuSans-Bold.ttf", 17, [(0.0, GOLD_LIGHT), (1.0, GOLD)], UMBER_DEEP, 2, (1, 1), 1),
}


def write_fonts(root):
    for name, spec in FONTS.items():
        _, _, stops, outline, _, _, _ = spec
        require_contrast("font " + name, colours_of(stops), [outline])
        make_fonts.write_font(root, name, spec)


# ---- the lot


def main(root):
    effects = os.path.join(root, "images", "effects")
    save(whistle_frames(), os.path.join(effects, "whistle.png"))
    save(steam_frames(), os.path.join(effects, "whistle_steam.png"))
    save(bubble_frames(), os.path.join(effects, "whistle_bubble.png"))
    save(cloud_text("Time's up!", "Finish your work!"), os.path.join(effects, "end_game_text.png"))
    # With nothing left for Vuru the day simply ends, whatever it earned: a
    # day where nothing was done must not be praised.
    save(cloud_text("Time's up!", "The day is over."), os.path.join(effects, "end_game_text_notasks.png"))
    save(holes_banner(), os.path.join(effects, "finish_hole_text.png"))
    for k in range(1, 7):
        save(holes_shimmer(k), os.path.join(effects, "finish_hole_shimmer_%d.png" % k))
    save(banner_frames("Day won!", 46, 440, 120, RED_BAND, RED_TAIL, LIGHT_INK, 10),
         os.path.join(effects, "bling_won_game.png"))
    save(banner_frames("Expert dig!", 46, 460, 128, NIGHT_BAND, TEAL_TAIL, GOLD_INK, 10, stars=3),
         os.path.join(effects, "bling_won_expert.png"))
    save(lost_banner(), os.path.join(effects, "bling_lost_game.png"))
    save(goal_frames(), os.path.join(effects, "bling_expert_goal.png"))
    save(hourglass_frames(), os.path.join(effects, "hourglass.png"))
    save(god_rays(0.0), os.path.join(effects, "godrays_glow01.png"))
    save(god_rays(0.5), os.path.join(effects, "godrays_glow02.png"))
    trophies = os.path.join(root, "images", "trophies")
    for n in range(1, 12):
        save(trophy(n), os.path.join(trophies, "trophy_game_%02d.png" % n))
    save(grand_trophy(), os.path.join(trophies, "trophy_game_12.png"))
    write_fonts(root)


if __name__ == "__main__":
    main(sys.argv[1])
