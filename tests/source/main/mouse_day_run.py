#!/usr/bin/python3
"""The first day of the first dig won from the main menu through the real
window: the game runs on its own X server (Xvfb) with SDL's x11 driver and
Mesa, and every click, drag and key is a real X event sent with xdotool.

The game runs in lockstep with this script (its test driver hook): at each
stop it writes a JSON line of what a player sees and waits; the script sends
X events, waits until the game says it has received each one, and lets a
number of frames of fixed length run. Frame time and random seed are fixed,
so the run and its pictures are the same every time. The new player says
"Yes" to the tutorial and follows each of its notes by clicks and drags
before playing on. After the won day the
script clicks through the dialogs that follow it, on to the map; the won
day is pictured with its day-end dialog.

Usage: mouse_day_run.py GAME SOURCE_ROOT
Exit status 77 when Xvfb or xdotool is missing (ctest shows a skip).
DELVOR_UPDATE_REFERENCE=1 writes the reference pictures anew.
"""
import os
import shutil
import sys

from PIL import Image, ImageChops

from real_window import VERBOSE, Failure, Game, name_new_player, run_main, start_server

# A seed on which the scripted player does every kind of the site's work and wins the day.
SEED = int(os.environ.get("DELVOR_MOUSE_SEED", "5"))
# Frames between two looks at the site, as the in-process scripted player.
ACT_FRAMES = 8
# The day in progress is pictured this long after it starts.
PROGRESS_FRAMES = 3000
# A dialog's coming in and a scene's fade are over after this many frames.
SETTLE_FRAMES = 64
# Only stops a hang: a whole day by mouse takes minutes on a small, busy machine.
LIMIT_SECONDS = int(os.environ.get("DELVOR_MOUSE_LIMIT", "600"))
PLAYER_NAME = "ann"
# The game's window, as data/properties/application.xml asks for it.
WINDOW_SIZE = [800, 600]

# The game's own codes (source/game headers).
STATE_START_DIALOG, STATE_TUTORIAL_QUESTION, STATE_RUNNING, STATE_MINIGAME = 5, 6, 7, 13
TUTORIAL_SHOWN = 2
# The tutorial's steps that only ask for a click on its note.
TUTORIAL_READ_STEPS = (1, 2, 3, 9, 14, 15, 17)
TYPE_SIFTER, TYPE_BRUSH, TYPE_BOTTLE, TYPE_MEDICINE, TYPE_CANTEEN, TYPE_SANDWICH, TYPE_APPLE = range(1, 8)
VURU_IDLE, VURU_WAITING_FOR_TOOLS = 0, 3
VURU_REQUEST_SIFTER, VURU_REQUEST_BRUSH = 4, 5
WORKER_REQUEST_FOOD, WORKER_REQUEST_WATER, WORKER_REQUEST_MEDICINE = 8, 9, 10
HOLE_SURVEY, HOLE_REQUEST = 100, 101
HOLE_WANTS_DIGGER, HOLE_WANTS_PICKER, HOLE_WANTS_VURU = 1, 2, 3


class Player:
    """The decision policy of the in-process scripted player (DayRunTest),
    on what the game's state lines show."""

    def __init__(self, game):
        self.game = game
        self.ticks = 0
        self.fed = {}
        self.tools_on_the_way = False
        self.tools_wait = 0
        self.deliveries = [0, 0]
        self.drags = 0
        self.feeds = 0
        # The tutorial's notes seen, by number.
        self.lessons = set()
        # The tools Vuru waited for when the tutorial's step asked for her
        # hole to be clicked; counted as a delivery once that step is passed.
        self.tutorial_tools = 0

    @staticmethod
    def item(level, kind):
        for item in level["items"]:
            if item["type"] == kind and item["at"]:
                return item["at"]
        return None

    def act(self, level):
        """One look at the site: the frames to run to the next look."""
        self.ticks += 1
        if level["state"] != STATE_RUNNING or level["drag"]:
            return ACT_FRAMES
        lesson = self.tutorial(level)
        if lesson is not None:
            return lesson
        vuru = level["vuru"]
        for index, worker in enumerate(level["workers"]):
            need = worker["request"]
            if need < WORKER_REQUEST_FOOD or self.fed.get(index, -1000) + 60 > self.ticks:
                continue
            wanted = {WORKER_REQUEST_WATER: TYPE_CANTEEN, WORKER_REQUEST_MEDICINE: TYPE_MEDICINE}
            food = self.item(level, wanted.get(need, TYPE_SANDWICH)) or self.item(level, TYPE_APPLE)
            if not food or not worker["at"]:
                continue
            self.game.click(food)
            self.game.click(worker["at"])
            self.fed[index] = self.ticks
            self.feeds += 1
            return ACT_FRAMES
        idle = level["dovidi"]["idle"]
        self.tools_wait = self.tools_wait + 1 if idle else 0
        if self.tools_wait > 40:
            self.tools_on_the_way = False
        if vuru["state"] == VURU_WAITING_FOR_TOOLS and idle and not self.tools_on_the_way:
            clicked = 0
            for code in vuru["requests"]:
                if code == 0:
                    continue
                kind = {VURU_REQUEST_SIFTER: TYPE_SIFTER, VURU_REQUEST_BRUSH: TYPE_BRUSH}.get(code, TYPE_BOTTLE)
                tool = self.item(level, kind)
                if tool:
                    self.game.click(tool)
                    clicked += 1
            if clicked and vuru["at"]:
                self.game.click(vuru["at"])
                self.tools_on_the_way = True
                self.tools_wait = 0
                self.deliveries[1 if vuru["count"] == 2 else 0] += 1
                return ACT_FRAMES
        if vuru["state"] != VURU_WAITING_FOR_TOOLS:
            self.tools_on_the_way = False
        vuru_free = vuru["state"] == VURU_IDLE and not vuru["hole"]
        for hole in level["holes"]:
            if not hole["at"]:
                continue
            if hole["state"] == HOLE_SURVEY and vuru_free:
                self.game.click(hole["at"])
                return ACT_FRAMES
            if hole["state"] != HOLE_REQUEST:
                continue
            if hole["request"] == HOLE_WANTS_VURU and vuru_free:
                self.game.click(hole["at"])
                return ACT_FRAMES
            if hole["request"] in (HOLE_WANTS_DIGGER, HOLE_WANTS_PICKER):
                digger = 1 if hole["request"] == HOLE_WANTS_DIGGER else 0
                for index, worker in enumerate(level["workers"]):
                    if worker["digger"] == digger and worker["free"]:
                        if index in hole["takes"] and worker["at"]:
                            return self.drag(worker["at"], hole["at"])
                        break
        return ACT_FRAMES

    def tutorial(self, level):
        """One look at the tutorial's note while it runs: the click or drag
        its step asks for, as a new player follows the arrows. None once the
        lessons are over."""
        note = level.get("tutorial")
        if not note or not note["active"]:
            return None
        if note["phase"] != TUTORIAL_SHOWN or level["drag"]:
            return ACT_FRAMES
        step = note["step"]
        if self.tutorial_tools and step > 13:
            # The tutorial's own delivery, made by the clicks its notes ask for.
            self.deliveries[1 if self.tutorial_tools == 2 else 0] += 1
            self.tutorial_tools = 0
        if note["n"] not in self.lessons:
            print("tutorial note %d, step %d, at frame %d" % (note["n"], step, self.ticks), flush=True)
        self.lessons.add(note["n"])
        holes = {hole["name"]: hole for hole in level["holes"]}
        if step in TUTORIAL_READ_STEPS or step >= 18:
            self.game.click(note["at"])
        elif step in (4, 6, 16):
            hole = holes["HOLE3" if step == 4 else "HOLE4"]
            for index, worker in enumerate(level["workers"]):
                if worker["free"] and index in hole["takes"] and worker["at"]:
                    return self.drag(worker["at"], hole["at"])
        elif step == 5:
            self.game.click(holes["HOLE4"]["at"])
        elif step == 7:
            apple = self.item(level, TYPE_APPLE)
            if apple:
                self.game.click(apple)
        elif step == 8:
            if any(w["hole"] == "HOLE3" and w["request"] == WORKER_REQUEST_FOOD for w in level["workers"]):
                self.game.click(holes["HOLE3"]["at"])
        elif step in (10, 13):
            if step == 13:
                self.tutorial_tools = level["vuru"]["count"]
            self.game.click(holes["HOLE3"]["at"])
        elif step in (11, 12):
            tool = self.item(level, TYPE_SIFTER if step == 11 else TYPE_BRUSH)
            if tool:
                self.game.click(tool)
        return ACT_FRAMES

    def drag(self, start, end):
        """A press on the worker, a frame, the move to the hole, a frame and
        the release there; the drag runs over three stops."""
        self.game.move(start[0], start[1])
        self.game.press()
        self.game.go(1)
        self.game.state()
        self.game.move(end[0], end[1])
        self.game.go(1)
        self.game.state()
        self.game.release()
        self.drags += 1
        return ACT_FRAMES - 2


def compare(picture, reference):
    """At most one pixel in 200 may differ by more than 4 in a channel, as
    the in-process reference pictures."""
    if os.environ.get("DELVOR_UPDATE_REFERENCE") == "1":
        shutil.copyfile(picture, reference)
        print("Wrote " + reference)
    if not os.path.exists(reference):
        raise Failure("no reference %s (DELVOR_UPDATE_REFERENCE=1 writes it)" % reference)
    got = Image.open(picture).convert("RGBA")
    want = Image.open(reference).convert("RGBA")
    if got.size != want.size:
        raise Failure("%s is %s, its reference %s" % (picture, got.size, want.size))
    difference = ImageChops.difference(got, want)
    channels = [band.point(lambda v: 255 if v > 4 else 0) for band in difference.split()]
    off = channels[0]
    for band in channels[1:]:
        off = ImageChops.lighter(off, band)
    count = off.histogram()[255]
    if count > got.size[0] * got.size[1] // 200:
        raise Failure("%s differs from %s in %d pixels" % (picture, reference, count))


def start_menus(game):
    """From the splash to the first day's start: a new player's name, the
    menu's Play, the opening vignette's pages, the map's Play and Greece's
    vignette. Each scene is first given time to come in, as a player waits to
    see it."""
    typed = False
    scene = None
    entered = 0
    while True:
        state = game.state()
        buttons = state["buttons"]
        # Every position and reference picture is of the window's own size;
        # a game gone full screen would only lose clicks later.
        if state["view"] != WINDOW_SIZE:
            raise Failure("the game draws %s, not the window's %s" % (state["view"], WINDOW_SIZE))
        if state["scene"] != scene:
            scene = state["scene"]
            entered = state["frame"]
            print("scene %s at frame %d" % (scene, entered), flush=True)
        if "level" in state:
            return state
        if state["frame"] - entered < SETTLE_FRAMES:
            game.go(ACT_FRAMES)
            continue
        if "DIALOG_NEWPLAYER" in state["dialogs"]:
            typed = name_new_player(game, state, PLAYER_NAME, typed)
            game.go(ACT_FRAMES)
            continue
        if not state["dialogs"] and "BUTTON_PLAY" in buttons and state["scene"] != "SCENE_LOAD":
            game.click(buttons["BUTTON_PLAY"])
        elif not state["dialogs"] and "BUTTON_NEXT" in buttons:
            # A vignette's page: the first click finishes its typing, the next
            # one turns the page.
            game.click(buttons["BUTTON_NEXT"])
        game.go(ACT_FRAMES)


def play_day(game, state):
    """Starts the day, plays it and pictures it in progress and at its end."""
    player = Player(game)
    running_frames = 0
    pictured = False
    while True:
        level = state["level"]
        if level["state"] >= STATE_MINIGAME:
            return level, player
        if level["state"] == STATE_START_DIALOG:
            play = state["buttons"].get("DIALOG_STAGESTART/BUTTON_PLAY")
            # Clicks while the dialog still comes in do not reach it: the
            # next look clicks again.
            if play:
                game.click(play)
            game.go(1)
            state = game.state()
            continue
        if level["state"] == STATE_TUTORIAL_QUESTION:
            # A new player is asked whether to play the tutorial: yes.
            yes = state["buttons"].get("TEXT_SHOW_TUTORIAL/BUTTON_YES")
            if yes:
                game.click(yes)
            game.go(1)
            state = game.state()
            continue
        if level["state"] == STATE_RUNNING and running_frames >= PROGRESS_FRAMES and not pictured:
            game.shot("day-in-progress")
            pictured = True
        frames = player.act(level)
        if level["state"] >= STATE_RUNNING:
            running_frames += frames
        game.go(frames)
        state = game.state()


def finish_day(game):
    """Plays through what follows the day, as a player would: the card
    minigame, turning the first card left on its board whenever it waits for
    one, then the day-end dialog's continue button once the dialog has come
    in and been pictured; the game then goes on to the map."""
    end_seen = None
    pictured = False
    while True:
        game.go(ACT_FRAMES)
        state = game.state()
        if state["scene"] == "SCENE_MAP":
            return
        buttons = state["buttons"]
        cards = state.get("level", {}).get("minigame")
        if cards:
            if cards["waiting"] and cards["cards"]:
                game.click(cards["cards"][0])
            continue
        go_on = buttons.get("DIALOG_STAGEEND/BUTTON_TRYAGAIN")
        if not go_on:
            continue
        if end_seen is None:
            end_seen = state["frame"]
        if state["frame"] - end_seen < SETTLE_FRAMES:
            continue
        if not pictured:
            game.shot("day-won")
            pictured = True
        game.click(go_on)


def play(run):
    root = run.root
    if VERBOSE:
        run.at_end.append(lambda: os.path.exists(root + "/game.log") and shutil.copyfile(root + "/game.log",
                                                                                          "game.log"))
    run.waiting_for = "the day won by mouse"
    os.makedirs(root + "/home/config/delvor")
    # A window of the game's own size, not the first run's full screen.
    with open(root + "/home/config/delvor/preferences", "w") as prefs:
        prefs.write("delvor-preferences 1\ns  fullscreen false\n")
    server, display = start_server()
    run.own(server)
    game = run.game = Game(display, root, run.program, run.source, SEED)
    state = start_menus(game)
    level, player = play_day(game, state)
    print("day ended in state %d with funds %d of %d; drags %d, feeds %d, deliveries %s" %
          (level["state"], level["funds"], level["win"], player.drags, player.feeds, player.deliveries))
    if level["funds"] < level["win"]:
        raise Failure("the day was lost: funds %d, to win %d" % (level["funds"], level["win"]))
    if not player.drags or not player.feeds or not all(player.deliveries):
        raise Failure("some of the site's work was never done by mouse")
    if not set(range(16)) <= player.lessons:
        raise Failure("the tutorial's notes seen by mouse were %s, not all sixteen" % sorted(player.lessons))
    finish_day(game)
    references = os.path.join(run.source, "tests/data/game")
    for name in ("day-in-progress", "day-won"):
        compare(root + "/out/%s.png" % name, os.path.join(references, "mouse-%s.png" % name))


def main():
    return run_main(__doc__, "delvor-mouse-", ("Xvfb", "xdotool"), LIMIT_SECONDS, play)


if __name__ == "__main__":
    sys.exit(main())
