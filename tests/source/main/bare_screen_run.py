#!/usr/bin/python3
"""A first start, full screen as it is by default, on an X server without a
window manager, as in a bare X session or a kiosk: nothing there grants the
full-screen request, and the window keeps whatever size it really has. The
game runs on its own X server (Xvfb), larger than the game, with SDL's x11
driver and Mesa; clicks and keys are real X events sent with xdotool.

With the name dialog up and again at the main menu, the screen itself
(read back from the X server) must show the game's whole picture, as the
game draws it, inside its window and on the screen; the player then names
himself and a click at the menu's Settings button, where the screen shows
it, must open the settings, whose OK stores full screen on.

Usage: bare_screen_run.py GAME SOURCE_ROOT
Exit status 77 when Xvfb or xdotool is missing (ctest shows a skip).
"""
import os
import sys

from PIL import Image, ImageChops, ImageGrab

from real_window import Failure, Game, name_new_player, run_main, start_server, stored_fullscreen

# Only stops a hang: the run takes seconds.
LIMIT_SECONDS = int(os.environ.get("DELVOR_MOUSE_LIMIT", "180"))
SEED = 5
SCREEN = "1280x1024x24"
SCREEN_SIZE = (1280, 1024)
# The game's own size, as data/properties/application.xml asks for it.
GAME_SIZE = (800, 600)
# Frames between two looks at the game.
LOOK_FRAMES = 8
# A dialog's coming in and a scene's fade are over after this many frames.
SETTLE_FRAMES = 64
# A step the player takes (a name typed, a dialog opened by a click) shows
# within this many frames, or the clicks and keys did not reach what they aimed at.
STEP_FRAMES = 240

def settled_state(run, wanted, what):
    """Frames until wanted(state) holds in a scene that has had time to come in."""
    run.waiting_for = what
    game = run.game
    entered = None
    while True:
        state = game.state()
        if entered is None or state["scene"] != entered[0]:
            entered = (state["scene"], state["frame"])
        if state["frame"] - entered[1] >= SETTLE_FRAMES and wanted(state):
            return state
        game.go(LOOK_FRAMES)


def click_until(run, state, button, done, what):
    """A click on the button, then frames until done(state): the state then."""
    run.waiting_for = what
    game = run.game
    game.click(state["buttons"][button])
    start = state["frame"]
    while True:
        game.go(LOOK_FRAMES)
        state = game.state()
        if done(state):
            return state
        if state["frame"] - start > STEP_FRAMES:
            raise Failure("the click on %s did not lead to %s: dialogs %s" % (button, what, state["dialogs"]))


def differing_pixels(one, other):
    """Pixels where a channel differs by more than 4."""
    difference = ImageChops.difference(one, other)
    off = None
    for band in difference.split():
        band = band.point(lambda v: 255 if v > 4 else 0)
        off = band if off is None else ImageChops.lighter(off, band)
    return off.histogram()[255]


def check_whole_picture(game, state, name):
    """The game's picture, as it draws it, is on the screen whole: centred
    in its window, the window on the screen, and what the screen shows
    there is that picture. Then the positions the game gives (its window's
    coordinates) are where the screen shows things."""
    left, top, width, height = game.window_place()
    view = state["view"]
    print("%s: the game draws %s in a window of %dx%d at %d,%d" % (name, view, width, height, left, top),
          flush=True)
    if abs(view[0] * GAME_SIZE[1] - view[1] * GAME_SIZE[0]) > GAME_SIZE[0]:
        raise Failure("%s: the game draws %s, not in its own proportions" % (name, view))
    if view[0] > width or view[1] > height:
        raise Failure("%s: the game draws %s into a window of %dx%d" % (name, view, width, height))
    left += (width - view[0]) // 2
    top += (height - view[1]) // 2
    if left < 0 or top < 0 or left + view[0] > SCREEN_SIZE[0] or top + view[1] > SCREEN_SIZE[1]:
        raise Failure("%s: the picture at %d,%d reaches off the screen" % (name, left, top))
    game.shot(name)
    drawn = Image.open("%s/%s.png" % (game.out, name)).convert("RGB")
    if list(drawn.size) != view:
        raise Failure("%s: the game's picture is %s, not the %s it draws" % (name, drawn.size, view))
    screen = ImageGrab.grab(xdisplay=game.display).convert("RGB")
    shown = screen.crop((left, top, left + view[0], top + view[1]))
    off = differing_pixels(drawn, shown)
    if off > view[0] * view[1] // 200:
        raise Failure("%s: %d pixels of the game's picture are not on the screen" % (name, off))


def name_the_player(game, state):
    """Into the name field, the name typed and OK, by clicks and keys where
    the screen shows them: the main menu follows."""
    typed = False
    start = state["frame"]
    while True:
        if state["scene"] == "SCENE_SELECTION" and not state["dialogs"] and "BUTTON_SETTINGS" in state["buttons"]:
            return
        if state["frame"] - start > STEP_FRAMES:
            raise Failure("the new player's dialog did not take the clicks and keys: %s" % state["dialogs"])
        if "DIALOG_NEWPLAYER" in state["dialogs"]:
            typed = name_new_player(game, state, "ann", typed)
        game.go(LOOK_FRAMES)
        state = game.state()


def play(run):
    run.waiting_for = "the game's start"
    server, display = start_server(SCREEN)
    run.own(server)
    # No preferences: a first start, full screen.
    game = run.game = Game(display, run.root, run.program, run.source, SEED)
    state = settled_state(run, lambda s: "DIALOG_NEWPLAYER" in s["dialogs"], "the new player's dialog")
    check_whole_picture(game, state, "name-dialog")
    run.waiting_for = "the main menu after the name"
    name_the_player(game, state)
    game.go(LOOK_FRAMES)
    state = settled_state(run, lambda s: not s["dialogs"], "the main menu")
    check_whole_picture(game, state, "menu")
    state = click_until(run, state, "BUTTON_SETTINGS", lambda s: "DIALOG_SETTINGS" in s["dialogs"],
                        "the settings dialog")
    # Once it has come in, its OK stores the settings as it shows them.
    game.go(SETTLE_FRAMES)
    state = game.state()
    click_until(run, state, "DIALOG_SETTINGS/BUTTON_OK", lambda s: not s["dialogs"], "the settings stored")
    # The game was full screen all along: only the window did not follow.
    if stored_fullscreen(run.root) != "true":
        raise Failure("the stored full-screen setting is %s, not true" % stored_fullscreen(run.root))


def main():
    return run_main(__doc__, "delvor-bare-", ("Xvfb", "xdotool"), LIMIT_SECONDS, play)


if __name__ == "__main__":
    sys.exit(main())
