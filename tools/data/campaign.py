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
        "Welcome to Egypt! Four squares wait in the sand below the pyramids, and a silver find lies in one of "
        "them.",
        "A gold find lies under the sand today, the first in Egypt. Keep the diggers fed and busy to reach it.",
        "Rocks lie under the sand! Send the picker to break them, then bring the diggers back.",
        "Eight finds lie under the four squares today, silver and gold among them. Watch the meters for their "
        "stars.",
        "Five squares at once! Plan your crew: diggers where the dirt is, the picker where the rock is.",
        "Your last day in Egypt. Clear every square for the bonus, and the map calls you east!",
    ],
    "SIAM": [
        "Welcome to Siam! Watch out: a stranger in a top hat has pitched his tent by the golden temples. Click "
        "him to chase him off!",
        "The stranger has a taste for the cook's apples, and for your finds! Bonk him before he gets away with "
        "them.",
        "From today every square hides a rock. Keep the picker busy, and the diggers will follow.",
        "Six squares and a fourth digger today! Diggers of the same colour side by side on a square earn a bonus.",
        "The stranger can hypnotize your diggers. Bring medicine from the tool table to wake them up!",
        "The stranger grows bolder and may strike more often today. Bonk him early!",
        "Three silver finds lie in the squares today. Look for their silver stars on the meters!",
        "A longer day today. Use the extra time to clear every square!",
        "The golden temples glitter above the dig. Guard the finds from the stranger as Vuru lifts them out.",
        "Your last day in Siam. The island breeze of Tahiti is calling!",
    ],
    "TAHITI": [
        "Welcome to Tahiti! The stranger followed you across the sea, with a new trick: he can hypnotize the "
        "whole crew at once!",
        "Palms, a blue lagoon, and two pickers to break the rocks. Send them where the meters show a rock.",
        "A fifth digger joins the crew, and two gold finds wait in the squares. Keep everyone fed!",
        "A longer day, and deeper squares: the finds lie further down today.",
        "Some squares hide two rocks now. Keep your pickers moving!",
        "The stranger grows bolder. Watch the tables and the squares, and bonk him on sight!",
        "The lagoon glitters behind the palms. Who knows: a Black Pearl may lie in today's squares!",
        "A rock in every square, and two pickers to break them. Plan your crew well!",
        "Gold glints under the palms. Beat the expert goal if you can!",
        "Your last day in Tahiti. Next stop: the deserts of the USA!",
    ],
    "USA": [
        "Welcome to the USA! Red mesas and cacti all around, and the rocks here are the toughest yet.",
        "A sixth digger joins the crew! Four silver finds wait in the squares today.",
        "Red rock everywhere. Pickers, to work!",
        "The red mesas glow above the dig. Keep the carrier running between the tables and the squares.",
        "The stranger lurks among the cacti. Bonk him before he hypnotizes the whole crew at once!",
        "The stranger grows bolder, and sixteen finds lie in the squares today.",
        "Six squares, six diggers and two pickers: the whole crew is busy today. Plan well!",
        "A longer day and deeper squares: the finds lie further down today.",
        "Feed the crew well: a hungry digger stops digging, and the clock does not wait.",
        "Your last day in the USA. The mountains of Peru await!",
    ],
    "PERU": [
        "Welcome to Peru! High in the mountains, terraces hide the treasures of old kingdoms, and a third picker "
        "joins the crew.",
        "Three gold finds lie below the terraces today. Watch the meters for their gold stars!",
        "Seventeen finds wait in the squares today. Keep the diggers fed and busy!",
        "A longer day in the mountains. Use the time well!",
        "Some squares hide three rocks now. Send in the pickers!",
        "The stranger grows bolder, and five silver finds wait in deeper squares.",
        "The terraces climb the mountain like steps for giants. Dig on!",
        "The Golden Sun Mask may lie in today's squares. Dig carefully!",
        "Eighteen finds in six squares: every worker is needed today. Plan your crew well.",
        "Your last day in Peru. The ancient map is nearly whole: where will it lead?",
    ],
    "ATLANTIS": [
        "Atlantis! The lost city sleeps at the bottom of the sea, among coral and broken columns. Nobody has dug "
        "here before.",
        "Light falls through the water onto the old columns. Every square hides a wonder.",
        "Deeper squares today, and the stranger is still about: guard the crystal finds!",
        "A great arch stands over the dig. Keep all three pickers busy!",
        "The Silver Wave Tablet may lie in today's squares. Keep digging!",
        "The stranger grows bolder, and four gold and six silver finds wait today!",
        "A longer day for the final push. Keep everyone busy!",
        "An Orichalcum Bracelet may glow in today's squares. Four gold finds are waiting too!",
        "The stranger's last stand. Bonk him and save the treasures!",
        "The last day of the dig! Even the Heart of Atlantis may lie in today's squares. Become a legend!",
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
