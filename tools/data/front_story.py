"""What the front-end scenes tell: the seven countries (name, title, sky,
ground and pin colour), each country's emblem, the lands of the globe, the
dig sites, the vignettes with their pages, and every text and tuning value
of the map, the vignettes, the ancient map and the trophy room."""
import math

from PIL import Image, ImageDraw

from art import (CLAY, GOLD, GOLD_DARK, GOLD_LIGHT, SAND, SAND_LIGHT, STONE, TEAL, TEAL_DEEP, UMBER, mix)

MOTIF_W, MOTIF_H = 150, 120

COUNTRIES = (
    ("Greece", "Greece", (110, 170, 220), (214, 196, 150), (40, 90, 190)),
    ("Egypt", "Egypt", (150, 190, 220), (226, 190, 120), (214, 160, 30)),
    ("Siam", "Siam", (130, 190, 200), (120, 160, 90), (190, 40, 60)),
    ("Tahiti", "Tahiti", (90, 190, 230), (234, 214, 160), (30, 160, 130)),
    ("USA", "USA", (120, 160, 210), (190, 130, 80), (170, 30, 50)),
    ("Peru", "Peru", (140, 180, 210), (110, 140, 90), (200, 80, 40)),
    ("Atlantis", "Atlantis", (60, 130, 170), (80, 150, 150), (230, 200, 60)),
)

# Each country's dig site in degrees (longitude, latitude) and what it is.
SITES = (
    (22.0, 38.0, "Greece"), (31.0, 26.0, "Egypt"), (100.0, 14.0, "Siam"), (211.0, -17.0, "Tahiti"),
    (260.0, 37.0, "USA"), (285.0, -12.0, "Peru"), (330.0, 30.0, "Atlantis"),
)

# The lands of the globe, rough outlines in (longitude, latitude).
LANDS = (
    [(-165, 65), (-140, 70), (-95, 72), (-75, 62), (-55, 52), (-70, 43), (-80, 25), (-97, 18), (-105, 22),
     (-118, 33), (-125, 42), (-132, 56)],
    [(-80, 10), (-60, 10), (-35, -6), (-40, -22), (-58, -38), (-70, -55), (-75, -45), (-72, -18), (-81, -5)],
    [(-10, 36), (-9, 44), (0, 49), (5, 58), (20, 70), (40, 68), (50, 45), (40, 40), (28, 36), (22, 37), (20, 40),
     (12, 44), (3, 42)],
    [(-17, 15), (-10, 35), (10, 37), (32, 31), (43, 12), (51, 11), (40, -15), (20, -35), (12, -18), (8, 4), (-8, 5)],
    [(40, 68), (70, 73), (110, 77), (140, 72), (180, 68), (160, 60), (140, 50), (122, 30), (108, 20), (106, 10),
     (100, 2), (96, 16), (80, 8), (72, 22), (58, 25), (48, 30), (36, 36), (50, 45)],
    [(114, -22), (130, -12), (142, -11), (153, -27), (146, -39), (131, -32), (115, -34)],
    [(-50, 60), (-20, 70), (-30, 83), (-60, 80), (-70, 75)],
    [(-33, 27), (-26, 28), (-24, 33), (-31, 34)],
    [(-152, -16), (-148, -15), (-147, -19), (-151, -19)],
)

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


# ---- the vignettes: a text a page (vignettes.py draws each page's picture)

def _story(name, section, following, texts, rays=False, pictures=None):
    """pictures: for each page the (story, page) whose picture it shows; by
    default each page shows its own."""
    own = [(name, page) for page in range(1, len(texts) + 1)]
    return {"id": name, "section": section, "next": following, "texts": texts, "rays": rays,
            "pictures": pictures or own}


OPENINGS = (
    ("Greece", "The first dig is in Greece, among the columns of a temple that the hills have half swallowed.",
     "Vuru unrolls the survey map while Dovidi counts the shovels. Somewhere under this dust lie the first finds!"),
    ("Egypt", "The plane lands beside the Nile. The sand is hot, the sky is wide, and the pyramids watch the camp go up.",
     "A merchant whispers of a tomb nobody has opened. The crew rolls up its sleeves: Egypt is waiting."),
    ("Siam", "Rain forest, river boats and golden temples: Siam greets the crew with steam and birdsong.",
     "The monks show the way to an old stupa sunk in the mud. Careful digging will bring its treasures back to light."),
    ("Tahiti", "Palm trees, white sand and a lagoon as blue as a jewel. Tahiti is the loveliest dig of all.",
     "But the islanders speak of carvings hidden under the dunes, and the tide will not wait for anyone."),
    ("USA", "Out west the canyons glow red at sunrise. The crew sets up camp beside an old trading post.",
     "Arrowheads, coins and wagon wheels sleep under the prairie. Time to find them before the wind covers them again."),
    ("Peru", "High in the Andes, terraces climb the mountain like steps for giants. The air is thin and cold.",
     "The llamas carry the tools up the last path. Among the ruins, the map says, lies the sixth secret."),
    ("Atlantis", "Down, down through the blue: the diving bell settles on the streets of a city nobody has seen for ages.",
     "Golden towers rise out of the sand. The last dig begins at the bottom of the sea!"),
)

CLOSINGS = (
    ("Greece", "The dig in Greece is over! Professor Lefèvre of the museum cannot believe the crates of Greek treasure.",
     "At the bottom of the last crate lies something odd: a torn corner of an ancient map."),
    ("Egypt", "Egypt's finds reach the museum, and its new hall fills with gold, scarabs and painted jars.",
     "Tucked into a mummy's wrapping the crew finds a second piece of the strange old map."),
    ("Siam", "The temple's treasures gleam in their cases, and the monks bless the crew for its gentle work.",
     "Inside a bronze bell hides the third piece of the map. The coastline on it is growing clearer."),
    ("Tahiti", "Carvings, shell jewels and a canoe prow: Tahiti's finds are the pride of the museum.",
     "A fisherman hands over a scrap of old leather he found in his net: the fourth piece of the map!"),
    ("USA", "The prairie gave up its secrets: the museum opens a whole wing for the crew's western finds.",
     "In an old strongbox, under a pile of coins, waits the fifth piece of the map."),
    ("Peru", "The mountain city's gold shines in the museum, and the crowds line up around the block.",
     "Behind a stone in the highest terrace: the sixth and last piece. The map is whole at last!"),
    ("Atlantis", "Atlantis is found! Its towers, its gold and its secrets are safe in the crew's hands.",
     "Professor Lefèvre opens the grandest exhibition the museum has ever seen. Everyone wants to meet the crew."),
)

STORIES = [
    _story("STORY_INTRO", "story_intro", "SCENE_MAP",
           ["A letter arrives for Vuru, the famous archaeologist. The museum of Professor Lefèvre needs treasures, "
            "and needs them fast!",
            "Vuru calls Dovidi, the most careful carrier in the world. Shovels, sieves, brushes and sandwiches go into "
            "the crates.",
            "Sixty days, seven countries, one crew. Lead the diggers, keep them fed and fill the museum with finds!"]),
]
for _c, (_name, _a, _b) in enumerate(OPENINGS, 1):
    STORIES.append(_story("STORY%d_1" % _c, "story_%d" % _c, "LEVEL%d_1" % _c, [_a, _b]))
for _c, (_name, _a, _b) in enumerate(CLOSINGS, 1):
    following = "SCENE_ANCIENT_MAP" if _c < 7 else "STORY_FINISH"
    STORIES.append(_story("STORY%d_10" % _c, "story_%d" % _c, following, [_a, _b], rays=True))
# The ancient map, once whole, leads on to Atlantis: this vignette counts as
# Atlantis's opening (its name reads as "STORY7_1"), so it tells that opening
# too, page for page, and a player who plays through sees every page once.
_ATLANTIS = OPENINGS[6][1:]
STORIES.append(_story("STORY7_1A", "story", "SCENE_MAP",
                      ["Six pieces, one map. Laid side by side they show a path across the ocean to a cross in the waves.",
                       "The place where the map leads has a name every sailor knows from the old tales: Atlantis! "
                       "The crew packs a diving bell."] + list(_ATLANTIS),
                      pictures=[("STORY7_1A", 1), ("STORY7_1A", 2)] +
                               [("STORY7_1", page) for page in range(1, len(_ATLANTIS) + 1)]))
STORIES.append(_story("STORY_FINISH", "story", "SCENE_TROPHY",
                      ["Sixty days, seven countries and a whole museum full of wonders. The crew has done it!",
                       "Vuru and Dovidi raise a glass to every digger who ever held a shovel. Come and see the trophies!"],
                      rays=True))

# ---- every text and tuning value of the front-end scenes

MAP_TITLES = ("Greece", "Egypt", "Siam", "Tahiti", "The USA", "Peru", "Atlantis")
MAP_DESCRIPTIONS = (
    "Temples in the hills, columns in the dust and the sea glittering below.",
    "Pyramids by the Nile, where the sand keeps the pharaohs' secrets.",
    "Golden temples in the rain forest, sunk deep in the river mud.",
    "Lagoons, palms and carvings hidden under the island dunes.",
    "Red canyons, old trading posts and the treasures of the prairie.",
    "Terraces high in the Andes and the gold of a mountain city.",
    "The lost city at the bottom of the sea, found at last.",
)
ANCIENT_TEXTS = (
    "A torn corner of an old map. What could it show?",
    "A second piece! A dotted path runs on from the coast.",
    "A third piece: another coast, far across the water.",
    "Four pieces now. The coast runs on beside the waves.",
    "Five pieces. Only one is missing!",
    "The map is whole! The path leads to a cross in the middle of the sea...",
)

TEXTS = [("Integer", key, value) for key, value in (
    ("MAP_GLOBE_SPIN_FRAMERATE", 45), ("TIME_MAP_CIRCLE_FADE", 250), ("TIME_MAP_CIRCLE_FADE_DELAY", 150),
    ("TIME_MAP_NEWDAY_CIRCLE", 700), ("TIME_MAP_NEWDAY_FADE", 600), ("TIME_MAP_EXPERT_STAR_FRAMERATE", 90),
    ("TIME_MAP_SCENE_REPLAY_STAGE", 1200), ("MAP_CIRCLE_X", -8), ("MAP_CIRCLE_Y", -8), ("MAP_EXPERT_TAG_X", 32),
    ("MAP_EXPERT_TAG_Y", -10),
    ("TIME_STORY_DELAY", 400), ("TIME_TYPING_RATE_PER_LETTER_VIGNETTE", 28), ("TIME_TYPING_RATE_PER_LETTER", 35),
    ("TIME_VIGNETTE_GOD_RAYS_FRAMERATE", 1600),
    ("TIME_ANCIENT_MAP_DELAY", 700), ("TIME_ANCIENT_MAP_FADE_PIECE", 1200), ("TIME_ANCIENT_MAP_WORD_PAUSE", 1500),
    ("TIME_TROPHY_ROOM_DELAY", 800),
)]
TEXTS += [("String", "TITLE_MAP_COUNTRY%d" % c, t) for c, t in enumerate(MAP_TITLES, 1)]
TEXTS += [("String", "DESC_MAP_COUNTRY%d" % c, t) for c, t in enumerate(MAP_DESCRIPTIONS, 1)]
TEXTS += [("String", "TEXT_ANCIENT_MAP_%d" % c, t) for c, t in enumerate(ANCIENT_TEXTS, 1)]
TEXTS += [
    ("String", "TEXT_TROPHY_ROLLOVER", "Find %d artifacts in all to earn this trophy."),
    ("String", "TEXT_TROPHY_ROLLOVER_EARNED", "Earned for finding %d artifacts!"),
    ("String", "TEXT_TROPHY_ROLLOVER_LAST", "Finish the whole adventure to earn the grand trophy."),
    ("String", "TEXT_TROPHY_ROLLOVER_LAST_EARNED", "The grand trophy: the whole adventure is done!"),
    ("String", "TEXT_TROPHY_COUNT", "Artifacts found: %d"),
]
for _s in STORIES:
    TEXTS += [("String", "TEXT_%s_%d" % (_s["id"], page), text) for page, text in enumerate(_s["texts"], 1)]
