"""Draws the four help pages' pictures into the data folder given as
argument (images/help/screen1.jpg to screen4.jpg): each a corner of
Greece's dig site at the game's own size, put together from the site's
pictures already made there (holes, flags, workers, Vuru, Dovidi, balloons,
tables and items), showing what its page explains, with the page's hint in
a band beneath. Runs after the site's pictures are drawn."""
import math
import sys

from PIL import Image, ImageDraw, ImageOps

from art import SAND_LIGHT, UMBER_DEEP, WHITE, GOLD, GOLD_LIGHT, font, save, text_mask

PIC_W, PIC_H = 440, 250
FRAME = 4
FIGURE_W = 40

# What the tutorial teaches, a sentence a page, for a player who said no to it.
HELP_CAPTIONS = ("A hole with a flag must be surveyed first: click it and Vuru surveys it.",
                 "Drag a digger onto a surveyed hole, and a second one to dig faster.",
                 "Hungry diggers ask for food: click it, then their hole, and Dovidi feeds them.",
                 "Vuru asks for tools at a find: click each tool, then her hole, and Dovidi brings them.")


class Site:
    """A corner of the dig: the site's backdrop with the game's own
    pictures laid on it at their own size."""

    def __init__(self, root, left, top):
        self.root = root
        backdrop = Image.open(f"{root}/images/sites/greece/background.jpg").convert("RGBA")
        self.img = backdrop.crop((left, top, left + PIC_W, top + PIC_H))

    def picture(self, path, frame=None, width=None):
        img = Image.open(f"{self.root}/images/{path}").convert("RGBA")
        if frame is None:
            return img
        width = width or FIGURE_W
        return img.crop((frame * width, 0, (frame + 1) * width, img.height))

    def put(self, path, x, y, frame=None, width=None):
        self.img.alpha_composite(self.picture(path, frame, width), (int(x), int(y)))

    def figure(self, path, x, feet, frame=0, shadow="shadow_digger", mirror=False):
        """A standing figure whose feet are at (x, feet), x its middle;
        mirrored, it walks to the left."""
        body = self.picture(f"site/{path}.png", frame)
        if mirror:
            body = ImageOps.mirror(body)
        under = self.picture(f"site/{shadow}.png")
        self.img.alpha_composite(under, (int(x - under.width / 2), int(feet - under.height / 2 - 2)))
        self.img.alpha_composite(body, (int(x - body.width / 2), int(feet - body.height)))

    def hole(self, x, y, pit=None, survey=False):
        """A hole at (x, y) as the game lays one out: its ground, its row of
        tiles, and the pit or the survey flag."""
        self.put("holes/greece_back1.png", x, y)
        self.put("holes/greece_tile1.png", x, y)
        if survey:
            self.put("holes/survey.png", x, y, 1, 130)
        if pit is not None:
            self.put("holes/hole.png", x, y, pit, 130)

    def balloon(self, kind, icons, x, y):
        """A request balloon at (x, y) with its icons in a row."""
        speech = self.picture(f"site/req_speech_{kind}.png")
        self.img.alpha_composite(speech, (int(x), int(y)))
        step = (speech.width - 8) // len(icons)
        for k, icon in enumerate(icons):
            art = self.picture(f"site/req_{icon}.png")
            self.img.alpha_composite(art, (int(x + 4 + k * step + (step - art.width) / 2), int(y + 4)))

    def path(self, points, dashed=True):
        """A dotted route in gold with a dark rim, ending in an arrow head."""
        d = ImageDraw.Draw(self.img)
        dense = []
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            steps = max(1, int(math.hypot(x1 - x0, y1 - y0) / 3))
            dense += [(x0 + (x1 - x0) * t / steps, y0 + (y1 - y0) * t / steps) for t in range(steps)]
        dense.append(points[-1])
        for colour, width in ((UMBER_DEEP, 7), (GOLD_LIGHT, 3)):
            for k in range(0, len(dense) - 1, 2 if dashed else 1):
                if dashed and (k // 4) % 2:
                    continue
                d.line([dense[k], dense[min(k + 2, len(dense) - 1)]], fill=colour + (255,), width=width)
        (x0, y0), (x1, y1) = points[-2], points[-1]
        a = math.atan2(y1 - y0, x1 - x0)
        head = [(x1 + 4 * math.cos(a), y1 + 4 * math.sin(a)),
                (x1 + 13 * math.cos(a + 2.5), y1 + 13 * math.sin(a + 2.5)),
                (x1 + 13 * math.cos(a - 2.5), y1 + 13 * math.sin(a - 2.5))]
        d.polygon(head, fill=GOLD + (255,), outline=UMBER_DEEP + (255,))

    def errand(self, table, items, x, y, step, clicked, dovidi_x, dovidi_feet, route):
        """A table at (x, y) with its items, one of them clicked, and Dovidi
        on her way along the route with it."""
        self.put(f"sites/greece/{table}.png", x, y)
        for k, item in enumerate(items):
            self.put(f"site/{item}.png", x + 20 + step * k, y - 10)
        at = x + 36 + step * clicked
        self.pointer(at, y + 6)
        self.path([(at - 26, y + 30), (at - 56, y + 58), (dovidi_x + 22, dovidi_feet - 18)])
        self.figure("dovidi_walk_side_carry", dovidi_x, dovidi_feet, 1, "shadow_vuru", mirror=True)
        self.put(f"site/{items[clicked]}.png", dovidi_x - 27, dovidi_feet - 54)
        self.path([(dovidi_x - 31, dovidi_feet - 9)] + route)

    def pointer(self, x, y):
        """The mouse pointer, its tip at (x, y), with a ring where it clicks."""
        d = ImageDraw.Draw(self.img)
        d.ellipse((x - 11, y - 11, x + 11, y + 11), outline=WHITE + (255,), width=2)
        d.ellipse((x - 14, y - 14, x + 14, y + 14), outline=UMBER_DEEP + (150,), width=1)
        tip = [(0, 0), (0, 22), (6, 17), (10, 26), (14, 24), (10, 16), (17, 16)]
        d.polygon([(x + px, y + py) for px, py in tip], fill=WHITE + (255,), outline=UMBER_DEEP + (255,))


def survey_page(root):
    """A flagged hole clicked, and Vuru on her way from her table to
    survey it."""
    site = Site(root, 40, 150)
    site.put("sites/greece/table_vuru.png", 280, 20)
    site.put("level/crate.png", 316, 0)
    site.hole(80, 74, survey=True)
    site.pointer(184, 112)
    site.path([(330, 168), (290, 150), (232, 126)])
    site.figure("vuru_walk_side", 310, 150, 1, "shadow_vuru", mirror=True)
    return site.img


def digger_page(root):
    """A surveyed hole with one digger at work and a second one dragged
    from the waiting area to its other side."""
    site = Site(root, 40, 150)
    site.hole(150, 50, pit=2)
    site.figure("digger_male1_dig", 116, 112, 1)
    site.path([(70, 170), (120, 160), (220, 150), (270, 122)])
    site.figure("digger_female2_wait", 48, 192, 0)
    site.figure("digger_male3_ask", 292, 140, 2)
    site.pointer(298, 112)
    return site.img


def food_page(root):
    """A digger at his hole asking for a sandwich; the sandwich clicked on
    the cook's table and Dovidi carrying it to him."""
    site = Site(root, 40, 150)
    site.hole(110, 60, pit=3)
    site.figure("digger_male2_dig", 76, 124, 2)
    site.balloon("left_1p", ["sandwich"], 28, 20)
    site.errand("table_cookie", ("apple", "sandwich", "canteen"), 290, 110, 40, 1, 240, 194,
                [(150, 178), (100, 146)])
    return site.img


def tools_page(root):
    """Vuru at a dirty find asking for the sifter and the brush; the sifter
    clicked on the tool table and Dovidi bringing it."""
    site = Site(root, 40, 150)
    site.hole(60, 70, pit=3)
    find = site.picture("artifacts/greece3.png").resize((38, 58), Image.LANCZOS)
    dirt = site.picture("holes/artifact_dirty1.png").resize((38, 58), Image.LANCZOS)
    crud = site.picture("holes/artifact_dirty_test.png").resize((38, 58), Image.LANCZOS)
    crud.putalpha(dirt.getchannel("A"))
    site.img.alpha_composite(find, (106, 67))
    site.img.alpha_composite(crud, (106, 67))
    site.figure("vuru_impatient", 210, 118, 1, "shadow_vuru")
    site.balloon("vuru_2item", ["sifter", "brush"], 180, 14)
    site.errand("table_dovidi", ("sifter", "brush"), 270, 124, 44, 0, 240, 194, [(180, 176), (196, 130)])
    return site.img


PAGES = (survey_page, digger_page, food_page, tools_page)


def wrap_lines(text, typeface, width):
    """The words of text in lines no wider than width."""
    lines = [""]
    for word in text.split():
        trial = (lines[-1] + " " + word).strip()
        if lines[-1] and typeface.getlength(trial) > width:
            lines.append(word)
        else:
            lines[-1] = trial
    return lines


def help_screen(root, page):
    """The page's picture in a dark frame with its hint painted in a band
    across the bottom."""
    picture = PAGES[page - 1](root).convert("RGB")
    frame = Image.new("RGB", (PIC_W + 2 * FRAME, PIC_H + 2 * FRAME), UMBER_DEEP)
    frame.paste(picture, (FRAME, FRAME))
    typeface = font("DejaVuSans-Bold.ttf", 17)
    masks = [text_mask(line, typeface)[0] for line in wrap_lines(HELP_CAPTIONS[page - 1], typeface, 424)]
    step = max(mask.height for mask in masks) + 4
    band = Image.new("RGB", (frame.width, step * len(masks) + 12), UMBER_DEEP)
    top = frame.height - band.height
    frame.paste(band, (0, top))
    for k, mask in enumerate(masks):
        frame.paste(Image.new("RGB", mask.size, SAND_LIGHT), ((frame.width - mask.width) // 2, top + 6 + k * step), mask)
    return frame


def main(root):
    for page in range(1, len(PAGES) + 1):
        save(help_screen(root, page), f"{root}/images/help/screen{page}.jpg", 86, full_colour=True)


if __name__ == "__main__":
    main(sys.argv[1])
