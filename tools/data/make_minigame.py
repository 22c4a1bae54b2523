"""Draws the card minigame's pictures into the data folder given as argument:
for every country ten card faces, its card back and the turning strip; the
generic faces, the blank face and the plate the end message is written on;
renders the message font and makes the game's card sounds with sox.

Faces are drawn four times larger on a square canvas and scaled down onto a
transparent card, so that the blank face's frame shows around them. The
message font is checked for a contrast of at least 4.5:1 against its plate.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

import make_fonts
from art import GOLD, GOLD_DARK, GOLD_LIGHT, NIGHT, PARCHMENT, SAND_LIGHT, TEAL_DEEP, UMBER, UMBER_DEEP, contrast, save
from sound_effects import synthesise

CARD = 68
# The turning strip's frames reach this far beyond the card to its left, to
# its right and above, and a little below for the lifted card's shadow.
STRIP_LEFT, STRIP_UP, STRIP_BELOW = 6, 26, 6
STRIP_FRAMES = 7
S = 4  # supersampling of the faces
FACE = 240  # the drawing square of a face before scaling
INSET = 7  # the face's margin inside the card
OUT = (43, 27, 18, 255)  # the outline of every face drawing
W = 10  # its width on the drawing square
MIN_CONTRAST = 4.5

COUNTRIES = ["GREECE", "EGYPT", "SIAM", "TAHITI", "USA", "PERU", "ATLANTIS"]


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


# ---- the faces' shapes, each on a FACE x FACE square


def poly(d, points, fill):
    d.polygon(points, fill=rgba(fill), outline=OUT)
    d.line(points + [points[0]], fill=OUT, width=W, joint="curve")


def ellipse(d, box, fill):
    d.ellipse(box, fill=rgba(fill), outline=OUT, width=W)


def rect(d, box, fill, radius=0):
    d.rounded_rectangle(box, radius, fill=rgba(fill), outline=OUT, width=W)


def line(d, points, width=W, fill=OUT):
    d.line(points, fill=rgba(fill), width=width, joint="curve")


def star_points(cx, cy, r_out, r_in, arms=5, turn=-90):
    pts = []
    for i in range(arms * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / arms)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def amphora(d, c):
    poly(d, [(95, 30), (145, 30), (140, 60), (185, 110), (170, 180), (140, 212), (100, 212), (70, 180), (55, 110),
             (100, 60)], c)
    line(d, [(100, 62), (62, 70), (60, 110)])
    line(d, [(140, 62), (178, 70), (180, 110)])
    line(d, [(70, 130), (170, 130)], 8)


def column(d, c):
    rect(d, (60, 24, 180, 52), c)
    rect(d, (80, 52, 160, 190), c)
    for x in (100, 120, 140):
        line(d, [(x, 62), (x, 180)], 6)
    rect(d, (50, 190, 190, 218), c)


def temple(d, c):
    poly(d, [(30, 80), (120, 24), (210, 80)], c)
    rect(d, (36, 80, 204, 100), c)
    for x in (50, 92, 134, 176):
        rect(d, (x, 100, x + 16, 190), c)
    rect(d, (24, 190, 216, 216), c)


def owl(d, c):
    ellipse(d, (50, 50, 190, 220), c)
    poly(d, [(60, 70), (70, 24), (105, 58)], c)
    poly(d, [(180, 70), (170, 24), (135, 58)], c)
    for cx in (90, 150):
        ellipse(d, (cx - 26, 70, cx + 26, 122), (255, 244, 210))
        ellipse(d, (cx - 10, 86, cx + 10, 106), (30, 20, 10))
    poly(d, [(110, 120), (130, 120), (120, 146)], GOLD)


def leaf(d, cx, cy, angle, length, width, c):
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    px, py = -uy, ux
    tip = (cx + ux * length, cy + uy * length)
    mid = (cx + ux * length / 2, cy + uy * length / 2)
    poly(d, [(cx, cy), (mid[0] + px * width, mid[1] + py * width), tip, (mid[0] - px * width, mid[1] - py * width)], c)


def laurel(d, c):
    # Two branches bent into a wreath, open at the top, tied below.
    for side in (-1, 1):
        d.arc((40, 36, 200, 196), 100 if side > 0 else 170, 370 if side < 0 else 80, fill=OUT, width=8)
        for k in range(5):
            a = math.radians(90 - side * (30 + k * 34))
            x = 120 + 80 * math.cos(a)
            y = 116 + 80 * math.sin(a)
            tangent = math.degrees(a) - side * 90
            leaf(d, x, y, tangent - side * 40, 66, 20, c)
            leaf(d, x, y, tangent - side * 110, 58, 18, c)
    poly(d, [(104, 196), (120, 186), (136, 196), (146, 226), (120, 206), (94, 226)], (200, 50, 40))


def helmet(d, c):
    # A crested helmet seen from the side: the round dome, the neck and
    # cheek guards, the eye opening and the horsehair crest.
    d.pieslice((14, 0, 226, 130), 180, 360, fill=rgba((200, 40, 30)), outline=OUT, width=W)
    for x in range(40, 200, 24):
        line(d, [(x, 62), (x + 8, 22)], 5, (120, 20, 20))
    d.pieslice((44, 60, 204, 220), 180, 360, fill=rgba(c), outline=OUT, width=W)
    poly(d, [(44, 140), (204, 140), (200, 224), (150, 224), (146, 170), (104, 170), (96, 224), (48, 224)], c)
    poly(d, [(100, 126), (204, 126), (204, 146), (120, 146)], (43, 27, 18))
    line(d, [(60, 140), (80, 200)], 6, GOLD_DARK)


def lyre(d, c):
    line(d, [(70, 40), (60, 120), (90, 190), (150, 190), (180, 120), (170, 40)], 22, c)
    line(d, [(70, 40), (60, 120), (90, 190), (150, 190), (180, 120), (170, 40)], 6)
    rect(d, (70, 50, 170, 66), c)
    for x in (100, 120, 140):
        line(d, [(x, 66), (x, 186)], 5)


def boat(d, c, sail=(250, 246, 230)):
    poly(d, [(20, 160), (220, 160), (180, 210), (60, 210)], c)
    line(d, [(120, 160), (120, 30)])
    poly(d, [(128, 36), (200, 150), (128, 150)], sail)
    poly(d, [(112, 50), (112, 150), (50, 150)], sail)


def sun(d, c):
    for k in range(12):
        a = math.radians(k * 30)
        poly(d, [(120 + 70 * math.cos(a - 0.15), 120 + 70 * math.sin(a - 0.15)),
                 (120 + 112 * math.cos(a), 120 + 112 * math.sin(a)),
                 (120 + 70 * math.cos(a + 0.15), 120 + 70 * math.sin(a + 0.15))], c)
    ellipse(d, (56, 56, 184, 184), c)


def olive(d, c):
    line(d, [(40, 210), (120, 120), (200, 30)], 12, (110, 80, 40))
    for k, (x, y) in enumerate([(80, 165), (120, 120), (160, 75)]):
        leaf(d, x, y, -140 if k % 2 else -40, 60, 14, (110, 150, 60))
        leaf(d, x, y, 50 if k % 2 else 130, 60, 14, (110, 150, 60))
    for x, y in [(90, 100), (150, 150), (190, 110)]:
        ellipse(d, (x - 18, y - 24, x + 18, y + 24), c)


def pyramid(d, c):
    poly(d, [(10, 210), (120, 30), (230, 210)], c)
    poly(d, [(120, 30), (230, 210), (150, 210)], tuple(int(v * 0.75) for v in c[:3]))
    for y in (90, 150):
        line(d, [(120 - (y - 30) * 0.61, y), (120 + (y - 30) * 0.61, y)], 5)


def eye(d, c):
    poly(d, [(20, 110), (70, 70), (170, 70), (220, 110), (170, 150), (70, 150)], (250, 246, 230))
    ellipse(d, (90, 80, 150, 140), c)
    ellipse(d, (108, 98, 132, 122), (20, 20, 20))
    line(d, [(90, 150), (80, 210), (60, 200)], 12)
    line(d, [(150, 150), (180, 200), (210, 170)], 12)
    line(d, [(30, 56), (120, 36), (210, 56)], 14)


def scarab(d, c):
    for k in (-1, 1):
        for y in (90, 130, 170):
            line(d, [(120 + 40 * k, y), (120 + 95 * k, y - 20 + (y - 130) * 0.3)], 10)
    ellipse(d, (70, 80, 170, 220), c)
    ellipse(d, (90, 40, 150, 90), c)
    line(d, [(120, 90), (120, 215)], 6)
    ellipse(d, (60, 10, 180, 50), GOLD)


def ankh(d, c):
    d.ellipse((80, 16, 160, 110), outline=OUT, width=34)
    d.ellipse((80, 16, 160, 110), outline=rgba(c), width=22)
    rect(d, (40, 104, 200, 132), c)
    rect(d, (106, 104, 134, 224), c)


def cat(d, c):
    poly(d, [(90, 224), (80, 120), (100, 90), (140, 90), (160, 120), (170, 224)], c)
    ellipse(d, (86, 40, 154, 104), c)
    poly(d, [(90, 60), (92, 18), (114, 44)], c)
    poly(d, [(150, 60), (148, 18), (126, 44)], c)
    line(d, [(170, 210), (210, 200), (210, 160)], 14)
    ellipse(d, (102, 60, 114, 72), GOLD)
    ellipse(d, (126, 60, 138, 72), GOLD)


def obelisk(d, c):
    poly(d, [(96, 50), (120, 16), (144, 50), (160, 200), (80, 200)], c)
    rect(d, (56, 200, 184, 224), (190, 170, 130))
    for y in (80, 110, 140, 170):
        line(d, [(112, y), (128, y)], 6)


def nemes(d, c):
    poly(d, [(50, 220), (40, 90), (80, 30), (160, 30), (200, 90), (190, 220), (160, 160), (80, 160)], c)
    for k in range(6):
        y = 60 + k * 26
        line(d, [(50, y), (82, y)], 8, (30, 60, 140))
        line(d, [(158, y), (190, y)], 8, (30, 60, 140))
    rect(d, (84, 60, 156, 170), (214, 160, 90), 20)
    ellipse(d, (98, 90, 112, 104), (20, 20, 20))
    ellipse(d, (128, 90, 142, 104), (20, 20, 20))
    rect(d, (110, 170, 130, 220), (30, 60, 140))


def palm(d, c, trunk=(150, 100, 50)):
    line(d, [(120, 220), (112, 160), (118, 90)], 26)
    line(d, [(120, 220), (112, 160), (118, 90)], 14, trunk)
    for a in (-170, -130, -90, -50, -10):
        leaf(d, 118, 88, a, 96, 20, c)
    ellipse(d, (100, 84, 120, 104), (120, 80, 40))
    ellipse(d, (120, 90, 140, 110), (120, 80, 40))


def lotus(d, c):
    for a, ln in ((-90, 110), (-130, 100), (-50, 100), (-165, 86), (-15, 86)):
        leaf(d, 120, 190, a, ln, 30, c)
    line(d, [(40, 200), (200, 200)], 12, (60, 130, 90))


def elephant(d, c):
    ellipse(d, (50, 70, 180, 170), c)
    for x in (62, 96, 132, 160):
        rect(d, (x - 14, 150, x + 12, 214), c)
    ellipse(d, (140, 40, 218, 120), c)
    line(d, [(206, 100), (220, 160), (200, 200)], 26)
    line(d, [(206, 100), (220, 160), (200, 200)], 14, c)
    ellipse(d, (130, 50, 176, 120), tuple(int(v * 0.8) for v in c[:3]))
    ellipse(d, (182, 64, 194, 76), (20, 20, 20))


def pagoda(d, c):
    for k, (w, y) in enumerate([(180, 170), (140, 120), (100, 74)]):
        rect(d, (120 - w * 0.3, y, 120 + w * 0.3, y + 40), (200, 60, 40))
        poly(d, [(120 - w / 2, y + 8), (120, y - 26), (120 + w / 2, y + 8)], c)
    line(d, [(120, 48), (120, 10)], 10)
    rect(d, (30, 210, 210, 226), (140, 120, 100))


def parasol(d, c):
    d.pieslice((20, 30, 220, 200), 180, 360, fill=rgba(c), outline=OUT, width=W)
    for x in (60, 120, 180):
        line(d, [(120, 30), (x, 115)], 5)
    line(d, [(20, 115), (220, 115)], W)
    line(d, [(120, 115), (120, 210), (100, 222)], 12)


def fan(d, c):
    d.pieslice((20, 30, 220, 270), 200, 340, fill=rgba(c), outline=OUT, width=W)
    for a in range(200, 341, 20):
        line(d, [(120, 150), (120 + 120 * math.cos(math.radians(a)), 150 + 120 * math.sin(math.radians(a)))], 5)
    ellipse(d, (104, 136, 136, 168), GOLD)
    line(d, [(120, 168), (120, 222)], 14)


def bell(d, c):
    poly(d, [(90, 50), (150, 50), (170, 150), (200, 190), (40, 190), (70, 150)], c)
    ellipse(d, (104, 182, 136, 214), (120, 90, 40))
    ellipse(d, (100, 16, 140, 52), c)
    line(d, [(60, 170), (180, 170)], 6)


def fish(d, c, fin=None):
    poly(d, [(30, 120), (70, 80), (150, 70), (190, 120), (150, 170), (70, 160)], c)
    poly(d, [(180, 120), (226, 80), (226, 160)], fin or c)
    ellipse(d, (60, 104, 80, 124), (20, 20, 20))
    line(d, [(120, 84), (120, 156)], 6)


def bowl(d, c):
    for x, y in [(80, 80), (110, 64), (140, 76), (100, 96), (130, 94), (160, 96)]:
        ellipse(d, (x - 16, y - 16, x + 16, y + 16), (250, 250, 240))
    line(d, [(150, 70), (200, 20)], 8, (140, 90, 40))
    line(d, [(160, 76), (214, 34)], 8, (140, 90, 40))
    d.pieslice((30, 30, 210, 210), 0, 180, fill=rgba(c), outline=OUT, width=W)
    line(d, [(30, 120), (210, 120)], W)
    rect(d, (90, 200, 150, 220), c)


def longboat(d, c):
    poly(d, [(10, 120), (40, 150), (200, 150), (232, 100), (210, 130), (30, 130)], c)
    for x in (60, 100, 140, 180):
        line(d, [(x, 140), (x - 20, 200)], 6)
    line(d, [(0, 196), (240, 196)], 8, (60, 120, 200))


def orchid(d, c):
    for a in (-90, -18, 54, 126, 198):
        leaf(d, 120, 120, a, 100, 40, c)
    ellipse(d, (96, 96, 144, 144), (250, 220, 80))
    ellipse(d, (112, 112, 128, 128), (200, 40, 90))


def hibiscus(d, c):
    for k in range(5):
        a = math.radians(-90 + k * 72)
        cx, cy = 120 + 52 * math.cos(a), 120 + 52 * math.sin(a)
        ellipse(d, (cx - 52, cy - 52, cx + 52, cy + 52), c)
    ellipse(d, (100, 100, 140, 140), (160, 20, 50))
    line(d, [(120, 120), (170, 60)], 8, (250, 220, 80))
    ellipse(d, (160, 48, 184, 72), (250, 220, 80))


def shell(d, c):
    poly(d, [(120, 214), (20, 110), (40, 60), (90, 30), (150, 30), (200, 60), (220, 110)], c)
    for x in (50, 85, 120, 155, 190):
        line(d, [(120, 210), (x, 50)], 6)
    rect(d, (96, 200, 144, 226), c, 6)


def turtle(d, c):
    for x, y in [(70, 70), (170, 70), (70, 180), (170, 180)]:
        ellipse(d, (x - 24, y - 20, x + 24, y + 20), (120, 170, 90))
    ellipse(d, (100, 10, 140, 60), (120, 170, 90))
    ellipse(d, (50, 50, 190, 200), c)
    poly(d, [(120, 80), (150, 100), (150, 140), (120, 160), (90, 140), (90, 100)], tuple(int(v * 0.8) for v in c[:3]))


def wave(d, c):
    d.pieslice((20, 40, 220, 240), 180, 360, fill=rgba(c), outline=OUT, width=W)
    ellipse(d, (110, 90, 200, 150), (250, 250, 255))
    rect(d, (10, 140, 230, 210), c)
    line(d, [(20, 180), (70, 160), (120, 180), (170, 160), (220, 180)], 8, (250, 250, 255))


def tiki(d, c):
    rect(d, (50, 20, 190, 222), c, 30)
    ellipse(d, (70, 60, 116, 106), (250, 240, 200))
    ellipse(d, (124, 60, 170, 106), (250, 240, 200))
    ellipse(d, (84, 74, 102, 92), (20, 20, 20))
    ellipse(d, (138, 74, 156, 92), (20, 20, 20))
    poly(d, [(120, 100), (136, 140), (104, 140)], tuple(int(v * 0.7) for v in c[:3]))
    rect(d, (74, 160, 166, 196), (250, 240, 200), 12)
    for x in (96, 120, 144):
        line(d, [(x, 162), (x, 194)], 6)


def pearl(d, c):
    d.pieslice((20, 60, 220, 260), 180, 360, fill=rgba((220, 200, 230)), outline=OUT, width=W)
    d.pieslice((20, 20, 220, 220), 0, 180, fill=rgba((200, 180, 210)), outline=OUT, width=W)
    ellipse(d, (86, 86, 154, 154), c)
    ellipse(d, (104, 98, 122, 116), (255, 255, 255))


def star(d, c):
    poly(d, star_points(120, 126, 108, 44), c)


def cowboy_hat(d, c):
    ellipse(d, (10, 130, 230, 200), c)
    poly(d, [(60, 160), (70, 60), (100, 40), (120, 60), (140, 40), (170, 60), (180, 160)], c)
    rect(d, (64, 124, 176, 148), (200, 50, 40))


def horseshoe(d, c):
    d.arc((40, 30, 200, 210), 150, 390, fill=OUT, width=48)
    d.arc((48, 38, 192, 202), 150, 390, fill=rgba(c), width=32)
    for a in (170, 210, 250, 290, 330, 370):
        x = 120 + 82 * math.cos(math.radians(a))
        y = 120 + 82 * math.sin(math.radians(a))
        ellipse(d, (x - 7, y - 7, x + 7, y + 7), (40, 40, 40))


def feather(d, c):
    leaf(d, 70, 210, -60, 200, 46, c)
    line(d, [(50, 230), (170, 30)], 8)
    for k in range(1, 6):
        x, y = 70 + k * 18, 210 - k * 30
        line(d, [(x, y), (x + 30, y + 6)], 4)
        line(d, [(x, y), (x - 20, y - 20)], 4)


def cactus(d, c):
    rect(d, (96, 30, 144, 220), c, 24)
    rect(d, (40, 90, 80, 160), c, 20)
    rect(d, (160, 70, 200, 140), c, 20)
    rect(d, (60, 140, 110, 170), c, 10)
    rect(d, (130, 120, 180, 150), c, 10)
    line(d, [(20, 222), (220, 222)], 10, (200, 160, 90))


def wheel(d, c):
    ellipse(d, (20, 20, 220, 220), c)
    ellipse(d, (44, 44, 196, 196), (250, 236, 200))
    for k in range(8):
        a = math.radians(k * 45)
        line(d, [(120, 120), (120 + 80 * math.cos(a), 120 + 80 * math.sin(a))], 14)
    ellipse(d, (96, 96, 144, 144), c)


def badge(d, c):
    ellipse(d, (16, 16, 224, 224), GOLD_DARK)
    poly(d, star_points(120, 124, 96, 42, 6), c)
    ellipse(d, (96, 100, 144, 148), GOLD_LIGHT)


def boot(d, c):
    poly(d, [(80, 20), (160, 20), (160, 150), (220, 170), (220, 210), (60, 210), (70, 120)], c)
    line(d, [(90, 60), (150, 60)], 6)
    line(d, [(90, 90), (150, 90)], 6)
    rect(d, (56, 206, 224, 222), (80, 50, 30))


def mountain(d, c):
    poly(d, [(0, 220), (90, 50), (150, 140), (180, 100), (240, 220)], c)
    poly(d, [(62, 100), (90, 50), (118, 100), (100, 90), (90, 104), (78, 90)], (255, 255, 255))


def corn(d, c):
    leaf(d, 120, 220, -120, 130, 24, (90, 160, 70))
    leaf(d, 120, 220, -60, 130, 24, (90, 160, 70))
    ellipse(d, (84, 24, 156, 200), c)
    for y in range(44, 190, 22):
        line(d, [(90, y), (150, y)], 4)
    for x in (108, 132):
        line(d, [(x, 34), (x, 192)], 4)


def sun_mask(d, c):
    sun(d, c)
    ellipse(d, (92, 96, 110, 114), (20, 20, 20))
    ellipse(d, (130, 96, 148, 114), (20, 20, 20))
    d.arc((90, 110, 150, 160), 20, 160, fill=OUT, width=8)


def step_pyramid(d, c):
    for k, y in enumerate((180, 140, 100, 60)):
        w = 200 - k * 44
        rect(d, (120 - w / 2, y, 120 + w / 2, y + 40), c)
    rect(d, (100, 30, 140, 60), (200, 60, 40))
    rect(d, (110, 60, 130, 220), tuple(int(v * 0.8) for v in c[:3]))


def llama(d, c):
    ellipse(d, (50, 110, 180, 170), c)
    rect(d, (140, 40, 176, 140), c, 14)
    ellipse(d, (140, 30, 200, 70), c)
    poly(d, [(146, 40), (150, 6), (162, 34)], c)
    for x in (64, 92, 140, 164):
        rect(d, (x - 10, 150, x + 10, 222), c)
    ellipse(d, (176, 40, 186, 50), (20, 20, 20))
    rect(d, (70, 104, 150, 118), (200, 50, 60))


def pan_flute(d, c):
    for k in range(6):
        x = 40 + k * 28
        rect(d, (x, 40, x + 26, 220 - k * 24), c, 10)
    rect(d, (30, 90, 220, 110), (200, 50, 40))


def textile(d, c):
    rect(d, (20, 20, 220, 220), (200, 50, 40), 10)
    poly(d, [(120, 36), (204, 120), (120, 204), (36, 120)], c)
    poly(d, [(120, 76), (164, 120), (120, 164), (76, 120)], (30, 90, 140))
    ellipse(d, (108, 108, 132, 132), (250, 240, 210))


def quipu(d, c):
    line(d, [(20, 40), (220, 40)], 18)
    line(d, [(20, 40), (220, 40)], 10, (150, 100, 50))
    for k, col in enumerate([c, (200, 50, 40), (40, 110, 180), (240, 200, 60), (60, 150, 80)]):
        x = 40 + k * 40
        line(d, [(x, 40), (x + 6, 214)], 10, col)
        for y in (90 + k * 12, 160 - k * 6):
            ellipse(d, (x - 10, y - 10, x + 14, y + 14), col)


def condor(d, c):
    poly(d, [(10, 90), (80, 110), (120, 90), (160, 110), (230, 90), (180, 150), (140, 150), (120, 200), (100, 150),
             (60, 150)], c)
    ellipse(d, (104, 56, 136, 96), (250, 240, 230))
    poly(d, [(130, 72), (152, 80), (130, 86)], GOLD)


def tumi(d, c):
    d.pieslice((40, 140, 200, 260), 180, 360, fill=rgba(c), outline=OUT, width=W)
    rect(d, (104, 50, 136, 200), (200, 140, 60))
    ellipse(d, (80, 14, 160, 74), c)
    ellipse(d, (102, 34, 114, 46), (20, 20, 20))
    ellipse(d, (126, 34, 138, 46), (20, 20, 20))


def trident(d, c):
    rect(d, (110, 80, 130, 226), c)
    d.arc((50, 20, 190, 140), 0, 180, fill=OUT, width=30)
    d.arc((54, 24, 186, 136), 0, 180, fill=rgba(c), width=18)
    for x in (58, 120, 182):
        poly(d, [(x - 16, 80), (x, 14), (x + 16, 80)], c)


def crystal(d, c):
    poly(d, [(120, 10), (180, 70), (160, 210), (80, 210), (60, 70)], c)
    poly(d, [(120, 10), (140, 70), (120, 210), (100, 70)], tuple(min(255, int(v * 1.3)) for v in c[:3]))
    line(d, [(60, 70), (180, 70)], 6)


def jellyfish(d, c):
    for x in (70, 100, 140, 170):
        line(d, [(x, 120), (x - 14, 160), (x + 10, 190), (x - 6, 224)], 8, tuple(int(v * 0.8) for v in c[:3]))
    d.pieslice((30, 20, 210, 220), 180, 360, fill=rgba(c), outline=OUT, width=W)
    line(d, [(30, 120), (210, 120)], W)
    ellipse(d, (80, 60, 100, 80), (255, 255, 255))


def anchor(d, c):
    d.ellipse((96, 10, 144, 58), outline=OUT, width=18)
    rect(d, (110, 54, 130, 200), c)
    rect(d, (70, 70, 170, 88), c)
    d.arc((30, 80, 210, 220), 20, 160, fill=OUT, width=30)
    d.arc((34, 84, 206, 216), 20, 160, fill=rgba(c), width=18)
    poly(d, [(20, 150), (50, 130), (50, 170)], c)
    poly(d, [(220, 150), (190, 130), (190, 170)], c)


def crown(d, c):
    poly(d, [(30, 190), (20, 70), (75, 130), (120, 40), (165, 130), (220, 70), (210, 190)], c)
    rect(d, (30, 186, 210, 214), c)
    for x, col in ((75, (200, 40, 60)), (120, (40, 120, 220)), (165, (60, 170, 90))):
        ellipse(d, (x - 14, 188, x + 14, 212), col)


def broken_column(d, c):
    poly(d, [(70, 60), (110, 40), (130, 70), (170, 50), (170, 200), (70, 200)], c)
    for x in (94, 120, 146):
        line(d, [(x, 70), (x, 196)], 6)
    rect(d, (50, 196, 190, 222), c)
    ellipse(d, (180, 190, 226, 226), tuple(int(v * 0.8) for v in c[:3]))


def conch(d, c):
    poly(d, [(30, 200), (60, 100), (140, 30), (200, 50), (210, 120), (150, 170)], c)
    for k in range(3):
        d.arc((80 + k * 20, 60 + k * 16, 200 - k * 10, 150 - k * 8), 200, 360, fill=OUT, width=6)
    poly(d, [(30, 200), (80, 150), (100, 190)], (250, 200, 190))


def sea_star(d, c):
    poly(d, star_points(120, 126, 112, 40), c)
    for a in range(5):
        ang = math.radians(-90 + a * 72)
        for r in (30, 55, 80):
            x, y = 120 + r * math.cos(ang), 126 + r * math.sin(ang)
            ellipse(d, (x - 6, y - 6, x + 6, y + 6), (255, 240, 220))


def octopus(d, c):
    for k in range(6):
        x = 50 + k * 28
        line(d, [(x + 10, 120), (x, 180), (x + 18, 222)], 26)
        line(d, [(x + 10, 120), (x, 180), (x + 18, 222)], 14, c)
    ellipse(d, (56, 16, 184, 150), c)
    ellipse(d, (86, 70, 110, 94), (255, 255, 255))
    ellipse(d, (130, 70, 154, 94), (255, 255, 255))
    ellipse(d, (94, 78, 104, 88), (20, 20, 20))
    ellipse(d, (138, 78, 148, 88), (20, 20, 20))


def orb(d, c):
    ellipse(d, (30, 30, 210, 210), c)
    ellipse(d, (60, 56, 110, 100), tuple(min(255, int(v * 1.5) + 40) for v in c[:3]))
    d.arc((30, 80, 210, 160), 0, 180, fill=rgba(GOLD), width=10)


# ---- the generic faces: the dig's own tools and treasures


def shovel(d, c):
    line(d, [(170, 20), (120, 140)], 22)
    line(d, [(170, 20), (120, 140)], 12, (160, 110, 60))
    poly(d, [(100, 130), (150, 150), (120, 224), (70, 200)], c)
    rect(d, (150, 10, 200, 30), (160, 110, 60), 8)


def pickaxe(d, c):
    line(d, [(60, 220), (150, 70)], 24)
    line(d, [(60, 220), (150, 70)], 12, (160, 110, 60))
    d.arc((40, 20, 240, 180), 200, 330, fill=OUT, width=30)
    d.arc((44, 24, 236, 176), 200, 330, fill=rgba(c), width=18)


def brush(d, c):
    rect(d, (104, 20, 136, 130), (160, 110, 60), 12)
    rect(d, (96, 126, 144, 150), (190, 190, 200))
    poly(d, [(90, 150), (150, 150), (170, 220), (70, 220)], c)
    for x in (96, 120, 144):
        line(d, [(x, 156), (x + (x - 120) * 0.4, 214)], 4)


def compass(d, c):
    ellipse(d, (20, 20, 220, 220), (250, 240, 210))
    poly(d, [(120, 30), (140, 120), (120, 210), (100, 120)], c)
    poly(d, [(120, 30), (140, 120), (100, 120)], (200, 40, 40))
    poly(d, [(30, 120), (120, 104), (210, 120), (120, 136)], (180, 170, 150))


def hourglass(d, c):
    rect(d, (40, 14, 200, 38), (140, 90, 40))
    rect(d, (40, 202, 200, 226), (140, 90, 40))
    poly(d, [(60, 38), (180, 38), (130, 120), (180, 202), (60, 202), (110, 120)], (220, 236, 250))
    poly(d, [(80, 60), (160, 60), (120, 114)], c)
    poly(d, [(120, 150), (170, 200), (70, 200)], c)


def scroll(d, c):
    rect(d, (50, 40, 190, 200), c)
    rect(d, (30, 24, 210, 56), tuple(int(v * 0.85) for v in c[:3]), 16)
    rect(d, (30, 184, 210, 216), tuple(int(v * 0.85) for v in c[:3]), 16)
    for y in (80, 110, 140, 166):
        line(d, [(74, y), (166, y)], 6, (120, 80, 50))


def lantern(d, c):
    d.arc((80, 6, 160, 70), 180, 360, fill=OUT, width=10)
    rect(d, (70, 38, 170, 60), (60, 60, 70))
    rect(d, (80, 60, 160, 190), (250, 220, 120))
    ellipse(d, (104, 100, 136, 150), c)
    rect(d, (60, 190, 180, 216), (60, 60, 70))


def key(d, c):
    d.ellipse((20, 60, 120, 160), outline=OUT, width=40)
    d.ellipse((26, 66, 114, 154), outline=rgba(c), width=26)
    rect(d, (110, 98, 230, 122), c)
    rect(d, (180, 120, 198, 160), c)
    rect(d, (206, 120, 224, 150), c)


def coin(d, c):
    ellipse(d, (20, 20, 220, 220), c)
    ellipse(d, (44, 44, 196, 196), tuple(min(255, int(v * 1.15)) for v in c[:3]))
    poly(d, star_points(120, 124, 50, 22), GOLD_DARK)


def gem(d, c):
    poly(d, [(60, 60), (180, 60), (226, 110), (120, 226), (14, 110)], c)
    poly(d, [(60, 60), (90, 110), (14, 110)], tuple(min(255, int(v * 1.35)) for v in c[:3]))
    line(d, [(14, 110), (226, 110)], 6)
    line(d, [(90, 110), (120, 226), (150, 110), (180, 60)], 6)


GENERIC = [(shovel, (180, 190, 200)), (pickaxe, (150, 160, 175)), (brush, (230, 190, 90)), (compass, (60, 80, 150)),
           (hourglass, (240, 200, 90)), (scroll, (240, 220, 170)), (lantern, (240, 120, 40)), (key, (220, 170, 60)),
           (coin, (240, 190, 60)), (gem, (200, 40, 80))]

# Each country's colours (card back, its border and the emblem's) and its ten faces.
STYLE = {
    "GREECE": ((34, 78, 150), (236, 240, 250), (250, 250, 255)),
    "EGYPT": ((190, 130, 40), (30, 60, 140), (250, 226, 150)),
    "SIAM": ((140, 30, 40), (240, 190, 60), (250, 210, 90)),
    "TAHITI": ((20, 130, 130), (250, 240, 200), (250, 120, 100)),
    "USA": ((30, 50, 110), (200, 40, 50), (255, 255, 255)),
    "PERU": ((170, 60, 30), (240, 200, 60), (250, 220, 110)),
    "ATLANTIS": ((20, 70, 110), (110, 210, 210), (160, 240, 240)),
}

FACES = {
    "GREECE": [(amphora, (210, 110, 50)), (column, (240, 236, 224)), (temple, (230, 222, 200)), (owl, (150, 120, 90)),
               (laurel, (110, 160, 60)), (helmet, (220, 170, 60)), (lyre, (210, 160, 60)), (boat, (130, 80, 40)),
               (olive, (80, 90, 40)), (sun, (250, 200, 50))],
    "EGYPT": [(pyramid, (230, 190, 110)), (eye, (40, 100, 190)), (scarab, (40, 140, 120)), (ankh, (230, 180, 50)),
              (cat, (60, 60, 70)), (obelisk, (220, 190, 130)), (nemes, (240, 200, 60)), (palm, (70, 150, 60)),
              (lambda d, c: boat(d, c, (250, 250, 240)), (120, 70, 40)), (sun, (240, 90, 40))],
    "SIAM": [(elephant, (150, 150, 160)), (pagoda, (240, 180, 40)), (lotus, (240, 140, 180)), (parasol, (220, 60, 60)),
             (fan, (200, 60, 120)), (bell, (220, 170, 50)), (lambda d, c: fish(d, c, (240, 120, 40)), (240, 200, 60)),
             (bowl, (60, 110, 190)), (longboat, (160, 90, 40)), (orchid, (170, 90, 200))],
    "TAHITI": [(hibiscus, (240, 60, 80)), (palm, (60, 170, 70)), (shell, (250, 200, 170)), (turtle, (120, 150, 70)),
               (lambda d, c: fish(d, c, (250, 230, 60)), (40, 160, 220)), (wave, (40, 140, 220)), (tiki, (160, 100, 50)),
               (lambda d, c: boat(d, c, (250, 240, 200)), (170, 100, 50)), (pearl, (240, 240, 250)),
               (sun, (250, 150, 40))],
    "USA": [(star, (240, 200, 50)), (cowboy_hat, (170, 110, 60)), (bell, (200, 150, 70)), (horseshoe, (170, 180, 190)),
            (feather, (230, 90, 60)), (cactus, (70, 150, 70)), (wheel, (150, 90, 40)), (badge, (240, 210, 80)),
            (boot, (130, 70, 40)), (mountain, (110, 110, 150))],
    "PERU": [(mountain, (120, 130, 110)), (corn, (250, 210, 60)), (sun_mask, (250, 190, 40)),
             (step_pyramid, (190, 170, 130)), (llama, (240, 236, 220)), (pan_flute, (200, 170, 90)),
             (textile, (250, 200, 60)), (quipu, (240, 230, 200)), (condor, (50, 50, 60)), (tumi, (240, 190, 50))],
    "ATLANTIS": [(trident, (240, 200, 60)), (crystal, (90, 200, 230)), (jellyfish, (220, 140, 230)),
                 (anchor, (150, 160, 180)), (crown, (240, 200, 60)), (broken_column, (200, 230, 240)),
                 (conch, (250, 180, 150)), (sea_star, (250, 120, 80)), (octopus, (200, 90, 150)),
                 (orb, (60, 120, 220))],
}

# The emblem of each country's backs and of its own generic card.
EMBLEM = {"GREECE": column, "EGYPT": pyramid, "SIAM": lotus, "TAHITI": hibiscus, "USA": star, "PERU": sun,
          "ATLANTIS": trident}


def drawing(draw, colour, size):
    """One face drawing, scaled down to size x size."""
    big = Image.new("RGBA", (FACE, FACE), (0, 0, 0, 0))
    draw(ImageDraw.Draw(big), colour)
    return big.resize((size, size), Image.LANCZOS)


def face(draw, colour):
    card = Image.new("RGBA", (CARD, CARD), (0, 0, 0, 0))
    card.alpha_composite(drawing(draw, colour, CARD - 2 * INSET), (INSET, INSET))
    return card


def card_shape(fill_stops, border, inner=None):
    """A rounded card with a soft drop shadow, drawn large and scaled down."""
    big = CARD * S
    card = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(card)
    d.rounded_rectangle((0, 0, big - 1, big - 1), 9 * S, fill=rgba(border))
    top, bottom = fill_stops
    for y in range(5 * S, big - 5 * S):
        t = (y - 5 * S) / (big - 10 * S)
        colour = tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
        d.line([(5 * S, y), (big - 5 * S, y)], fill=rgba(colour))
    mask = Image.new("L", (big, big), 0)
    ImageDraw.Draw(mask).rounded_rectangle((5 * S, 5 * S, big - 5 * S - 1, big - 5 * S - 1), 6 * S, fill=255)
    inside = Image.new("RGBA", (big, big), rgba(border))
    inside.paste(card, (0, 0), mask)
    d = ImageDraw.Draw(inside)
    d.rounded_rectangle((0, 0, big - 1, big - 1), 9 * S, outline=OUT, width=S)
    if inner:
        d.rounded_rectangle((8 * S, 8 * S, big - 8 * S - 1, big - 8 * S - 1), 5 * S, outline=rgba(inner), width=S)
    clip = Image.new("L", (big, big), 0)
    ImageDraw.Draw(clip).rounded_rectangle((0, 0, big - 1, big - 1), 9 * S, fill=255)
    out = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    out.paste(inside, (0, 0), clip)
    return out.resize((CARD, CARD), Image.LANCZOS)


def blank_face():
    return card_shape(((255, 250, 236), (240, 226, 196)), GOLD, inner=GOLD_DARK)


def card_back(country):
    base, border, emblem = STYLE[country]
    dark = tuple(int(v * 0.7) for v in base)
    card = card_shape((base, dark), border, inner=emblem)
    # A lattice of diamonds behind the emblem.
    big = Image.new("RGBA", (CARD * S, CARD * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    for k in range(-CARD * S, CARD * S, 10 * S):
        d.line([(k, 0), (k + CARD * S, CARD * S)], fill=rgba(emblem, 46), width=S)
        d.line([(k + CARD * S, 0), (k, CARD * S)], fill=rgba(emblem, 46), width=S)
    lattice = big.resize((CARD, CARD), Image.LANCZOS)
    window = Image.new("L", (CARD, CARD), 0)
    ImageDraw.Draw(window).rounded_rectangle((9, 9, CARD - 10, CARD - 10), 4, fill=255)
    card.paste(lattice, (0, 0), Image.composite(lattice.getchannel("A"), window, window))
    badge_size = 40
    disc = Image.new("RGBA", (badge_size * S, badge_size * S), (0, 0, 0, 0))
    ImageDraw.Draw(disc).ellipse((0, 0, badge_size * S - 1, badge_size * S - 1), fill=rgba(dark),
                                 outline=rgba(border), width=2 * S)
    disc = disc.resize((badge_size, badge_size), Image.LANCZOS)
    off = (CARD - badge_size) // 2
    card.alpha_composite(disc, (off, off))
    card.alpha_composite(drawing(EMBLEM[country], emblem, 28), ((CARD - 28) // 2, (CARD - 28) // 2))
    return card


def country_generic(country):
    """The country's own card among the generic ones: its emblem on a seal."""
    base, border, emblem = STYLE[country]
    card = Image.new("RGBA", (CARD, CARD), (0, 0, 0, 0))
    big = Image.new("RGBA", (56 * S, 56 * S), (0, 0, 0, 0))
    ImageDraw.Draw(big).ellipse((0, 0, 56 * S - 1, 56 * S - 1), fill=rgba(base), outline=OUT, width=2 * S)
    ImageDraw.Draw(big).ellipse((5 * S, 5 * S, 51 * S - 1, 51 * S - 1), outline=rgba(border), width=2 * S)
    card.alpha_composite(big.resize((56, 56), Image.LANCZOS), (6, 6))
    card.alpha_composite(drawing(EMBLEM[country], emblem, 34), (17, 17))
    return card


def strip(back, blank):
    """The card turning from its back to the blank face: it rises, narrows to
    its edge, shows the other side and settles, its shadow left below."""
    fw, fh = CARD + 2 * STRIP_LEFT, CARD + STRIP_UP + STRIP_BELOW
    sheet = Image.new("RGBA", (fw * STRIP_FRAMES, fh), (0, 0, 0, 0))
    for k in range(STRIP_FRAMES):
        t = k / (STRIP_FRAMES - 1)
        lift = math.sin(math.pi * t) * (STRIP_UP - 4)
        squeeze = max(0.08, abs(math.cos(math.pi * t)))
        grow = 1.0 + 0.12 * math.sin(math.pi * t)
        side = back if t < 0.5 else blank
        w = max(2, int(round(CARD * squeeze * grow)))
        h = int(round(CARD * grow))
        frame = Image.new("RGBA", (fw, fh), (0, 0, 0, 0))
        if 0 < k < STRIP_FRAMES - 1:
            shadow = Image.new("RGBA", (fw, fh), (0, 0, 0, 0))
            ImageDraw.Draw(shadow).rounded_rectangle(
                (STRIP_LEFT + (CARD - w) // 2, STRIP_UP + 4, STRIP_LEFT + (CARD + w) // 2, STRIP_UP + CARD + 2), 8,
                fill=(0, 0, 0, 90))
            frame.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(2)))
        turned = side.resize((w, h), Image.LANCZOS)
        frame.alpha_composite(turned, (STRIP_LEFT + (CARD - w) // 2, int(round(STRIP_UP - lift - (h - CARD) / 2))))
        sheet.alpha_composite(frame, (k * fw, 0))
    return sheet


# ---- the end message


PLATE = (300, 96)
PLATE_TOP, PLATE_BOTTOM = TEAL_DEEP, NIGHT
MESSAGE_FILL = [(0.0, GOLD_LIGHT), (1.0, SAND_LIGHT)]
MESSAGE_FONT = ("DejaVuSans-Bold.ttf", 19, MESSAGE_FILL, UMBER_DEEP, 2, (1, 1), 0)


def message_panel():
    w, h = PLATE
    big = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((0, 0, w * S - 1, h * S - 1), 16 * S, fill=rgba(GOLD), outline=rgba(UMBER_DEEP), width=S)
    for y in range(3 * S, h * S - 3 * S):
        t = (y - 3 * S) / (h * S - 6 * S)
        colour = tuple(int(PLATE_TOP[i] + (PLATE_BOTTOM[i] - PLATE_TOP[i]) * t) for i in range(3))
        d.line([(3 * S, y), (w * S - 3 * S - 1, y)], fill=rgba(colour))
    mask = Image.new("L", (w * S, h * S), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, w * S - 1, h * S - 1), 16 * S, fill=255)
    out = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    out.paste(big, (0, 0), mask)
    ring = ImageDraw.Draw(out)
    ring.rounded_rectangle((3 * S, 3 * S, w * S - 3 * S - 1, h * S - 3 * S - 1), 13 * S, outline=rgba(GOLD),
                           width=2 * S)
    return out.resize((w, h), Image.LANCZOS)


def check_message_contrast():
    for _, ink in MESSAGE_FILL:
        for back in (PLATE_TOP, PLATE_BOTTOM):
            if contrast(ink, back) < MIN_CONTRAST:
                sys.exit("minigame message: contrast %.2f of %s on %s" % (contrast(ink, back), ink, back))


# ---- sounds

SOUNDS = {
    "reveal_cards": "synth 0.5 pinknoise band 3000 1500 tremolo 24 90 fade q 0.01 0.5 0.3 gain -n -8",
    "flip_card": "synth 0.08 pinknoise band 2500 1200 fade q 0.002 0.08 0.06 gain -n -6",
    "match": "synth 0.18 sine 660 synth 0.18 sine mix 990 pad 0 0.02 fade q 0.005 0.2 0.1 reverb 30 gain -n -5",
    "match_fail": "synth 0.3 square 220-180 synth 0.3 square mix 233-190 fade q 0.005 0.3 0.15 gain -n -10",
    "board_cleared": "synth 0.8 sine 523-1047 synth 0.8 sine mix 659-1319 fade q 0.01 0.8 0.4 reverb 50 gain -n -5",
    "no_matches": "synth 0.7 sine 392-196 synth 0.7 triangle mix 294-147 fade q 0.01 0.7 0.4 reverb 30 gain -n -6",
    "game_over": "synth 0.6 sine 523-262 synth 0.6 sine mix 392-196 fade q 0.01 0.6 0.35 reverb 30 gain -n -6",
}


def make_sounds(root):
    synthesise(os.path.join(root, "sounds"), SOUNDS, prefix="minigame_")


# ---- the lot


def main(root):
    folder = os.path.join(root, "images", "minigame")
    blank = blank_face()
    save(blank, os.path.join(folder, "face_blank.png"))
    for n, (draw, colour) in enumerate(GENERIC, 1):
        save(face(draw, colour), os.path.join(folder, "generic_face_%d.png" % n))
    for k, country in enumerate(COUNTRIES, 1):
        save(country_generic(country), os.path.join(folder, "generic_face_%d.png" % (51 + k)))
        lc = country.lower()
        for n, (draw, colour) in enumerate(FACES[country], 1):
            save(face(draw, colour), os.path.join(folder, "%s_face_%d.png" % (lc, n)))
        back = card_back(country)
        save(back, os.path.join(folder, "%s_back.png" % lc))
        save(strip(back, blank), os.path.join(folder, "%s_back_ani.png" % lc))
    check_message_contrast()
    save(message_panel(), os.path.join(folder, "message_panel.png"))
    make_fonts.write_font(root, "minigame_message", MESSAGE_FONT)
    make_sounds(root)


if __name__ == "__main__":
    main(sys.argv[1])
