"""The campaign's countries and their words, shared by the level and site
generators: each country's names and days, its day introductions and the
names of its finds."""

# (upper-case name, lower-case name, days), in the campaign's order.
COUNTRIES = [
    ("GREECE", "greece", 4),
    ("EGYPT", "egypt", 6),
    ("SIAM", "siam", 10),
    ("TAHITI", "tahiti", 10),
    ("USA", "usa", 10),
    ("PERU", "peru", 10),
    ("ATLANTIS", "atlantis", 10),
]

# The day's labels at the top of the site: name, x, y, width, height. The
# site's backdrop paints a board behind the funds pair and one behind the
# day, reaching STATUS_BOARD_MARGIN (across, down) beyond the labels; the
# request balloons of the top row of holes hang just below the boards.
STATUS_LABELS = [
    ("FUNDS_EARNED_TEXT", 20, 10, 220, 22),
    ("FUNDS_GOAL_TEXT", 20, 32, 220, 22),
    ("DAY_TEXT", 300, 10, 200, 22),
]
STATUS_BOARD_MARGIN = (12, 6)


def status_boards():
    """The boards' boxes (left, top, right, bottom): one behind the funds
    labels, one behind the day."""
    mx, my = STATUS_BOARD_MARGIN
    groups = [[l for l in STATUS_LABELS if l[0].startswith("FUNDS_")],
              [l for l in STATUS_LABELS if l[0] == "DAY_TEXT"]]
    return [(min(x for _, x, _, _, _ in g) - mx, min(y for _, _, y, _, _ in g) - my,
             max(x + w for _, x, _, w, _ in g) + mx, max(y + h for _, _, y, _, h in g) + my) for g in groups]


DAY_TEXTS = {
    "EGYPT": [
        "Welcome to Egypt! The sand hides four squares today. Vuru wants her tools quickly here: "
        "keep the carrier ready.",
        "The Nile breeze is kind today. More finds lie deeper down, so keep the diggers fed and busy.",
        "Rocks under the dunes! Send a picker to break them, then bring the diggers back.",
        "A tomb wall shows through the sand. Silver and gold lie near its base.",
        "Five squares at once! Plan your crew: diggers where the dirt is, pickers where the rock is.",
        "Your last day in Egypt. Clear every square for the bonus and the map calls you east!",
    ],
    "SIAM": [
        "Welcome to Siam! Watch out: a stranger in a dark cloak lurks near the temple. Click him to chase "
        "him off!",
        "The stranger steals from the tables. Bonk him before he gets away with your tools.",
        "Monsoon clouds gather. The days are longer now, and so are the holes.",
        "A golden temple bell rang last night. Some say there are golden finds below it.",
        "The stranger hypnotizes diggers! Have Vuru wake them with medicine.",
        "More rocks near the river bank. Two pickers will help.",
        "The monks bring sweet rice for the crew. Keep everyone fed and the finds keep coming.",
        "Six squares and a crowded site. Match the diggers' colours for a bonus.",
        "The stranger grows bolder. Guard the finds as Vuru lifts them out.",
        "Your last day in Siam. The island breeze of Tahiti is calling!",
    ],
    "TAHITI": [
        "Welcome to Tahiti! Black sand and coral lie over old island treasures.",
        "The tide is low, so dig fast before the afternoon rain.",
        "Coral rocks break slowly. Keep your pickers busy.",
        "Shell necklaces and pearls shine in the meter. Silver ones sparkle brightest.",
        "The stranger followed you across the sea! Keep an eye on the tables.",
        "A festival on the beach: the crew is hungry and thirsty today.",
        "Deep holes today. Give the diggers the best tools you have.",
        "Volcanic stone everywhere! More pickers join the crew.",
        "Gold glints under the palms. Beat the expert goal if you can!",
        "Your last day in Tahiti. Next stop: the deserts of the USA!",
    ],
    "USA": [
        "Welcome to the USA! The canyon hides old mining towns and their lost gold.",
        "Dry heat today. Canteens are worth their weight in gold.",
        "Red rock everywhere. Pickers, to work!",
        "An old railway ran here. Watch the meter for silver spikes.",
        "The stranger has a new trick: he hypnotizes the whole crew at once!",
        "A dust storm is coming. Finish the squares before the whistle.",
        "Bigger squares and deeper finds. Keep Vuru moving from hole to hole.",
        "Gold rush! More gold lies in these squares than ever before.",
        "The crew is tired. Feed them well and they dig faster.",
        "Your last day in the USA. The mountains of Peru await!",
    ],
    "PERU": [
        "Welcome to Peru! High in the mountains, terraces hide the treasures of old kingdoms.",
        "Thin air up here. The diggers tire quickly, so keep them fed.",
        "Vuru wants two tools at once more often now. Carry both!",
        "Granite blocks lie under the terraces. Send in the pickers.",
        "Silver from the old mines shines in every square.",
        "The stranger hides among the llamas. Bonk him fast!",
        "Fog in the valley. The days are long, and so are the holes.",
        "Golden suns and masks lie deep below. Dig carefully.",
        "Every worker is needed today. Plan your crew well.",
        "Your last day in Peru. An ancient map points to the sea...",
    ],
    "ATLANTIS": [
        "Atlantis! The lost city rises from the sea. Nobody has dug here before.",
        "Coral and crystal cover the streets. Every square hides a wonder.",
        "The stranger is here too! Guard the crystal finds.",
        "Shining rock, harder than any before. Your pickers will earn their pay.",
        "Silver tablets speak of a golden throne. Keep digging!",
        "The tide rises at noon. Finish the squares fast.",
        "The whole crew is here for the final push. Keep everyone busy.",
        "Orichalcum glows under the sand. Gold everywhere!",
        "The stranger's last stand. Bonk him and save the treasures!",
        "The last day of the dig! Find the golden throne and become a legend!",
    ],
}

FIND_NAMES = {
    "EGYPT": [
        "Scarab Amulet", "Canopic Jar", "Eye of Horus Charm", "Faience Hippo", "Golden Ankh", "Clay Ushabti",
        "Papyrus Scroll Case", "Silver Cat Statuette", "Alabaster Vase", "Pharaoh's Signet Ring", "Lotus Bowl",
        "Golden Death Mask", "Bronze Mirror", "Painted Coffin Lid", "Obsidian Scarab", "Jackal Figurine",
        "Turquoise Collar", "Golden Sun Disc",
    ],
    "SIAM": [
        "Bronze Temple Bell", "Celadon Bowl", "Silver Elephant", "Lacquer Box", "Golden Naga Head",
        "Clay Oil Lamp", "Jade Buddha Hand", "Temple Roof Tile", "Silver Betel Box", "Bronze Drum",
        "Golden Lotus Crown", "Stone Guardian Lion", "Painted Umbrella Tip", "Bronze Water Dipper",
        "Silver Temple Coin", "Golden Garuda", "Sandstone Apsara", "Glazed Dragon Jar", "Silver Anklet",
        "Royal Golden Seal",
    ],
    "TAHITI": [
        "Pearl Fishhook", "Carved Tiki", "Shell Necklace", "Stone Adze", "Black Pearl", "Coconut Cup",
        "Feather Headband", "Whale Tooth Pendant", "Silver Conch Shell", "Wooden Paddle", "Basalt Pounder",
        "Coral Figurine", "Mother-of-Pearl Lure", "Tapa Cloth Beater", "Golden Sea Turtle", "Shark Tooth Club",
        "Bone Flute", "Silver Fish Charm", "Ancestor Mask", "Golden Canoe Prow",
    ],
    "USA": [
        "Pioneer Lantern", "Silver Dollar", "Gold Nugget", "Railway Spike", "Clay Pipe", "Turquoise Bracelet",
        "Brass Compass", "Pocket Watch", "Painted Pottery Jar", "Woven Basket", "Silver Belt Buckle",
        "Miner's Pickaxe Head", "Gold Prospector's Pan", "Stagecoach Lamp", "Arrowhead Set", "Copper Kettle",
        "Sheriff's Star", "Silver Spur", "Golden Eagle Coin", "Golden Pocket Watch",
    ],
    "PERU": [
        "Golden Sun Mask", "Llama Figurine", "Woven Tunic Pin", "Clay Stirrup Jar", "Silver Tumi Knife",
        "Quipu Cord Bundle", "Stone Condor", "Golden Earspool", "Painted Kero Cup", "Obsidian Mirror",
        "Silver Alpaca", "Feather Fan Handle", "Golden Corn Cob", "Jade Puma Head", "Copper Axe Head",
        "Shell Trumpet", "Silver Moon Plate", "Stone Serpent", "Golden Crown", "Golden Inti Idol",
    ],
    "ATLANTIS": [
        "Crystal Trident", "Orichalcum Coin", "Coral Crown", "Sea Glass Orb", "Golden Dolphin", "Pearl Scepter",
        "Silver Wave Tablet", "Bronze Sea Horse", "Star Map Disc", "Crystal Lantern", "Golden Shell Helm",
        "Silver Kraken Idol", "Orichalcum Bracelet", "Tidal Clock Gear", "Golden Temple Key", "Moonstone Ring",
        "Silver Mermaid", "Crystal Skull", "Golden Sun Throne", "Heart of Atlantis",
    ],
}
