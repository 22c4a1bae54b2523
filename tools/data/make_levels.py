"""Writes the campaign's level data into the data folder given as argument:
properties/levels.xml with one level scene for each of the sixty days, and
properties/campaign_texts.xml with the countries' names, the day
introductions of the countries after Greece and the names of their finds.

Every day comes from one row of tuning drawn from its place in the
campaign, so that the days grow harder as the campaign goes on: more holes
and finds, more workers, rocks and pickers, the villain from Siam on,
longer days and higher goals. The site's layout is the same everywhere;
only the pictures change with the country."""
import os
import sys
from xml.sax.saxutils import quoteattr

from campaign import COUNTRIES, DAY_TEXTS, FIND_NAMES, STATUS_LABELS

# ---- The site's layout (scene pixels). The holes stand in two columns of
# three rows at the left, the tables in a column at the right, the waiting
# area along the bottom; constants.xml places the meters, balloons and the
# figures' homes to match, and the data check proves nothing overlaps.
HOLE_PLACES = [(76, 136), (382, 136), (76, 288), (382, 288), (76, 440), (382, 440)]
MAX_HOLES = 8
TABLE_VURU = (620, 120)
TABLE_DOVIDI = (634, 214)
TABLE_COOKIE = (604, 372)
COOKIE = (750, 368)
BIN = (760, 294)
CLOCK = (730, 526)
# The items of each table, left to right, 32 pixels apart; a villain's day
# adds a second apple that he may steal (a "2" in its name). The tools get
# none: Vuru takes only the tools named exactly, so a second brush would look
# like a brush and be refused.
TOOL_ITEMS = ["ITEM_SIFTER", "ITEM_BRUSH", "ITEM_BOTTLE", "ITEM_MEDICINE"]
FOOD_ITEMS = ["ITEM_APPLE", "ITEM_SANDWICH", "ITEM_CANTEEN"]
VILLAIN_FOOD_ITEM = "ITEM_APPLE2"
ITEM_IMAGES = {"ITEM_SIFTER": "OBJ_SIFTER", "ITEM_BRUSH": "OBJ_BRUSH", "ITEM_BOTTLE": "OBJ_BOTTLE",
               "ITEM_MEDICINE": "OBJ_MEDICINE", "ITEM_APPLE": "OBJ_APPLE", "ITEM_SANDWICH": "OBJ_SANDWICH",
               "ITEM_CANTEEN": "OBJ_CANTEEN", "ITEM_APPLE2": "OBJ_APPLE"}

# The first days of Greece teach the game and follow their introductions and
# notes: the spray bottle comes on the third day, rocks and pickers on the
# fourth, each on the day whose note explains it and not before: (holes
# used, {finds in a hole: holes}, gold, silver, male diggers, female
# diggers, pickers, rock chance, most rocks in a hole, spray bottles).
GREECE = [
    ([3, 4], {2: 2}, 0, 0, 2, 0, 0, 0.0, 0, 0),
    ([1, 2, 3, 4], {3: 1, 2: 2, 1: 1}, 0, 1, 2, 0, 0, 0.0, 0, 0),
    ([1, 2, 3, 4], {3: 1, 2: 3}, 1, 1, 2, 1, 0, 0.0, 0, 1),
    ([1, 2, 3, 4, 5], {3: 3, 2: 2}, 1, 2, 2, 1, 1, 0.4, 1, 1),
]
TOTAL_DAYS = sum(days for _, _, days in COUNTRIES)

# What a decent player lifts: the median funds of the tests' scripted player
# over five seeds, each day in the campaign's order (bench/campaign_bench
# balance prints them). Vuru documents one find at a time, so a day's funds
# follow its length more than its finds.
PLAYED_FUNDS = [
    462, 485, 660, 612,  # Greece
    561, 512, 560, 556, 516, 614,  # Egypt
    557, 568, 539, 556, 596, 601, 665, 628, 641, 627,  # Siam
    612, 595, 646, 756, 674, 662, 820, 886, 768, 961,  # Tahiti
    661, 744, 773, 580, 775, 542, 617, 608, 824, 653,  # the USA
    674, 614, 582, 792, 781, 611, 782, 798, 936, 843,  # Peru
    690, 680, 697, 840, 866, 741, 1106, 1174, 931, 1301,  # Atlantis
]


def round_to(value, step):
    return int(step * round(float(value) / step))


def spread(finds, holes):
    """Finds shared over the holes as evenly as they go: {finds: holes}."""
    base, extra = divmod(finds, holes)
    counts = {}
    if extra:
        counts[base + 1] = extra
    if holes - extra and base:
        counts[base] = holes - extra
    return counts


def rising(values):
    """The rising (never falling) row nearest to values: runs that fall are
    pooled into their mean."""
    pools = []  # [sum, count]
    for value in values:
        pools.append([value, 1])
        while len(pools) > 1 and pools[-2][0] / pools[-2][1] > pools[-1][0] / pools[-1][1]:
            total, count = pools.pop()
            pools[-1][0] += total
            pools[-1][1] += count
    return [total / count for total, count in pools for _ in range(count)]


def country_rows(row):
    """The row cut into one piece per country, in the campaign's order."""
    pieces, start = [], 0
    for _, _, days in COUNTRIES:
        pieces.append(row[start:start + days])
        start += days
    return pieces


# What the player lifts, smoothed so that it never falls within a country:
# the expert goals follow it, and a player reads a falling one as a mistake.
RISING_FUNDS = [funds for piece in country_rows(PLAYED_FUNDS) for funds in rising(piece)]


def goals(country, day, index, finds, holes):
    """The goal and the expert goal of a day: the goal a fifth below what a
    decent player lifts, so that most days are won at the first try, and
    never above a later day's of the same country, so that goals only grow
    within a country; the expert goal nearly a third above what the player
    lifts, smoothed so that it too only grows within a country. The first
    day, which teaches the game, keeps a goal of what its few finds bring."""
    days_left = COUNTRIES[country - 1][2] - day
    p = index / float(TOTAL_DAYS - 1)
    teaching = round_to(finds * (48 + 12 * p) + 10 * holes, 10)
    reachable = min(PLAYED_FUNDS[index:index + days_left + 1])
    goal = min(teaching, round_to(0.8 * reachable, 10))
    expert = max(round_to(1.3 * RISING_FUNDS[index], 10), round_to(goal * 1.4, 10))
    return goal, expert


def day_row(country, day, index):
    """The tuning of one day; index counts the days of the campaign from 0."""
    p = index / float(TOTAL_DAYS - 1)
    if country == 1:
        holes, counts, gold, silver, males, females, pickers, chance, rocks, bottles = GREECE[day - 1]
        min_rocks = 0
    else:
        bottles = 1 if country < 6 else 2
        count = min(len(HOLE_PLACES), 3 + (index + 2) // 5)
        holes = list(range(1, count + 1))
        finds = int(round(count * (1.7 + 1.5 * p)))
        counts = spread(finds, count)
        gold = int(round(finds * (0.06 + 0.14 * p)))
        silver = int(round(finds * (0.16 + 0.14 * p)))
        diggers = min(6, 3 + (index - 4) // 9)
        females = diggers // 2
        males = diggers - females
        pickers = 1 + (index >= 20) + (index >= 40)
        chance = round(min(0.9, 0.35 + 0.6 * p), 2)
        rocks = 1 + (index >= 24) + (index >= 44)
        min_rocks = 1 if index >= 12 else 0
    goal, expert = goals(country, day, index, sum(k * n for k, n in counts.items()), len(holes))
    depth = 8 + int(round(4 * p))
    row = {
        "points_win": goal,
        "points_expert": expert,
        "total_seconds": 150 + 10 * int(round(9 * p)),
        "num_diggers_male": males,
        "num_diggers_female": females,
        "num_pickers": pickers,
        "has_vuvivedod": country >= 3,
        "spray_bottle": bottles,
        "chance_vuru_wants_two_items": round(0.2 + 0.4 * p, 2),
        "digger_hunger_chance": round(0.4 + 0.3 * p, 2),
    }
    for k in sorted(counts):
        row["num_holes_with_%d_artifacts" % k] = counts[k]
    row.update({
        "num_artifacts_gold": gold,
        "num_artifacts_silver": silver,
        "rock_chance_per_hole": float(chance),
        "min_rocks_per_hole": min_rocks,
        "max_rocks_per_hole": rocks,
        "min_picks_per_rock": 1,
        "max_picks_per_rock": 1 + (rocks > 0) + (index >= 30),
        "min_excavation_depth": depth,
        "max_excavation_depth": depth + 2 + int(round(2 * p)),
    })
    if country >= 3:
        row["vuvivedod_max_deeds_total"] = 2 + country - 3 + (day > 5)
        row["vuvivedod_max_bonks"] = 0
        if country == 3:
            row["vuvivedod_chance_mass_hypnotize"] = 0
    return holes, row


def variable(key, value):
    if isinstance(value, bool):
        return '<Boolean id="%s" value="%s"/>' % (key, "true" if value else "false")
    if isinstance(value, float):
        return '<Float id="%s" value="%s"/>' % (key, repr(value))
    return '<Integer id="%s" value="%d"/>' % (key, value)


def items(names, x0, step, villain_item=None):
    lines = []
    for k, name in enumerate(names + ([villain_item] if villain_item else [])):
        lines.append('<DelvorItem name="%s" image="%s" section="delvor" x="%d" y="-18"/>'
                     % (name, ITEM_IMAGES[name], x0 + k * step))
    return lines


def level(country, day, index):
    upper, lower, _ = COUNTRIES[country - 1]
    section = "level_" + lower
    holes, row = day_row(country, day, index)
    villain = row["has_vuvivedod"]
    out = ['    <SceneGame id="LEVEL%d_%d" width="800" height="600">' % (country, day),
           '      <Vector id="variables">']
    out += ["        " + variable(k, v) for k, v in row.items()]
    out += ['      </Vector>', '      <Vector id="scenecomponents">',
            '        <Sprite name="BG_BACK" image="BACKGROUND" section="%s" x="0" y="0" usealphachannel="false"/>'
            % section]
    for n in range(1, MAX_HOLES + 1):
        x, y = HOLE_PLACES[min(n, len(HOLE_PLACES)) - 1]
        if n not in holes:
            state = "inactive"
        else:
            state = "request" if n == holes[0] else "survey"
        out.append('        <DelvorHole name="HOLE%d" x="%d" y="%d" width="90" height="60" startstate="%s"/>'
                   % (n, x, y, state))
    out += [
        '        <Sprite name="TABLE_VURU" image="TABLE_VURU" section="%s" x="%d" y="%d">' % ((section,) + TABLE_VURU),
        '          <Vector id="children">',
        '            <Sprite name="BG_ARTIFACT_CRATE" image="BG_ARTIFACT_CRATE" section="scenegame" x="70" y="-36">',
        '              <Vector id="children">',
        '                <Sprite name="LID_01" image="LID_ARTIFACT_CRATE" section="scenegame" x="0" y="0"/>',
        '                <Sprite name="LID_02" image="LID_ARTIFACT_CRATE" section="scenegame" x="35" y="0"/>',
        '              </Vector>',
        '            </Sprite>',
        '            <HourglassButton name="BUTTON_HOURGLASS" image="BUTTON_HOURGLASS" section="scenegame" x="8" y="-34"'
        ' visible="false">',
        '              <Vector id="children">',
        '                <Label name="HOURGLASS_COUNT" font="FONT_SMALL" section="default" x="24" y="20" width="20"'
        ' height="20" visible="false"/>',
        '              </Vector>',
        '            </HourglassButton>',
        '          </Vector>',
        '        </Sprite>',
        '        <!-- The toolmaker at the tool table\'s left throws to the right, the cook at the food table\'s',
        '             right throws to the left. -->',
        '        <Sprite name="TABLE_DOVIDI" image="TABLE_DOVIDI" section="%s" x="%d" y="%d">'
        % ((section,) + TABLE_DOVIDI),
        '          <Vector id="children">',
        '            <DelvorGenerator name="TOOLMAKER" image="TOOLMAKER_DEFAULT" section="delvor" x="-52" y="-4"/>',
    ]
    out += ["            " + line for line in items(TOOL_ITEMS, 2, 32)]
    out += ['          </Vector>', '        </Sprite>',
            '        <Sprite name="TABLE_COOKIE" image="TABLE_COOKIE" section="%s" x="%d" y="%d">'
            % ((section,) + TABLE_COOKIE),
            '          <Vector id="children">']
    out += ["            " + line for line in items(FOOD_ITEMS, 6, 34, VILLAIN_FOOD_ITEM if villain else None)]
    out += [
        '          </Vector>', '        </Sprite>',
        '        <DelvorGenerator name="COOKIE" image="COOKIE_DEFAULT" section="delvor" x="%d" y="%d"/>' % COOKIE,
        '        <!-- The carrier\'s bin. The carrier is linked right before it: among the site\'s furniture,',
        '             under the balloons and the floating scores. -->',
        '        <DelvorItem name="ITEM_BIN_COOKIE" image="OBJ_BIN_COOKIE" section="delvor" x="%d" y="%d"/>' % BIN,
        '        <Sprite name="BG_FRONT" x="0" y="0" width="1" height="1" visible="false"/>',
    ]
    out += ['        <Label name="%s" font="FONT_SMALL" section="default" x="%d" y="%d" width="%d" height="%d"'
            ' wrapstyle="truncate"/>' % label for label in STATUS_LABELS]
    out += [
        '        <Button name="Menu_Button" image="BUTTON_MENU_LEVEL" section="scenegame" x="700" y="10"/>',
        '        <DelvorClock name="CLOCK" image="CLOCK" section="scenegame" x="%d" y="%d">' % CLOCK,
        '          <Vector id="children">',
        '            <Sprite name="CLOCK_HAND" image="CLOCK_HAND" section="scenegame" x="32" y="32"/>',
        '            <Sprite name="CLOCK_FRAME_BACK" image="CLOCK_FRAME_BACK" section="scenegame" x="0" y="0"/>',
        '            <Sprite name="CLOCK_FRAME" image="TIMER_FRAME_RED" section="delvor" x="0" y="0"/>',
        '          </Vector>',
        '        </DelvorClock>',
        '      </Vector>',
        '    </SceneGame>',
    ]
    return out


def levels_xml():
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           '<!-- Made by tools/data/make_levels.py: change the generator, not this file. -->',
           '<root>', '  <Node id="scenes">']
    index = 0
    for country, (upper, _, days) in enumerate(COUNTRIES, 1):
        out.append('    <!-- %s: %d days. -->' % (upper.capitalize() if upper != "USA" else upper, days))
        for day in range(1, days + 1):
            out += level(country, day, index)
            index += 1
    out += ['  </Node>', '</root>']
    return "\n".join(out) + "\n"


def string(key, value):
    return '  <String id="%s" value=%s/>' % (key, quoteattr(value))


def texts_xml():
    out = ['<?xml version="1.0" encoding="utf-8"?>',
           '<!-- Made by tools/data/make_levels.py: change the generator, not this file. -->', '<root>',
           '  <!-- The countries by number. -->']
    for country, (upper, _, _) in enumerate(COUNTRIES, 1):
        if country > 1:
            out.append(string("TEXT_COUNTRY%d" % country, upper if upper == "USA" else upper.capitalize()))
    out.append('  <!-- Each day\'s introduction, after Greece\'s (in texts.xml). -->')
    for country, (upper, _, days) in enumerate(COUNTRIES, 1):
        if country == 1:
            continue
        for day in range(1, days + 1):
            out.append(string("TEXT_DAY_START_%d_%d" % (country, day), DAY_TEXTS[upper][day - 1]))
    out.append('  <!-- The names Vuru gives the finds of each country, by artifact number. -->')
    for upper, _, _ in COUNTRIES[1:]:
        for n, name in enumerate(FIND_NAMES[upper], 1):
            out.append(string("TEXT_ARTIFACT_%s_%02d" % (upper, n), name))
    out.append('</root>')
    return "\n".join(out) + "\n"


def main(root):
    folder = os.path.join(root, "properties")
    with open(os.path.join(folder, "levels.xml"), "w", encoding="utf-8") as f:
        f.write(levels_xml())
    with open(os.path.join(folder, "campaign_texts.xml"), "w", encoding="utf-8") as f:
        f.write(texts_xml())


if __name__ == "__main__":
    main(sys.argv[1])
