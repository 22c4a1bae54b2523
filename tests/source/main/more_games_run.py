#!/usr/bin/python3
"""The main menu's "More Games" takes a full-screen game back into a window
of its own size, through the real window on its own X server (Xvfb) with a
window manager (openbox), which is what makes full screen real there: a new
player's first run comes up full screen; the player names himself, clicks
"More Games" with the mouse, and the game's window, its drawn area and its
stored setting all go back to the game's own size, whether a browser opens
the page or none can be found.

Usage: more_games_run.py GAME SOURCE_ROOT
Exit status 77 when Xvfb, xdotool or openbox is missing (ctest shows a skip).
"""
import os
import sys

from real_window import (Failure, Game, name_new_player, run_main, start_server, start_window_manager,
                         stored_fullscreen)

# Only stops a hang: two starts of the game take well under it even on a
# small, busy machine.
LIMIT_SECONDS = int(os.environ.get("DELVOR_MOUSE_LIMIT", "400"))
SEED = 5
# Frames between two looks at the game.
LOOK_FRAMES = 8
# A dialog's coming in and a scene's fade are over after this many frames.
SETTLE_FRAMES = 64
SCREEN_SIZE = [1024, 768]
WINDOW_SIZE = [800, 600]

def reach_menu(game):
    """From the splash to the main menu with its more-games button, a new
    player named on the way."""
    typed = False
    entered = None
    while True:
        state = game.state()
        if entered is None or state["scene"] != entered[0]:
            entered = (state["scene"], state["frame"])
        settled = state["frame"] - entered[1] >= SETTLE_FRAMES
        if settled and "DIALOG_NEWPLAYER" in state["dialogs"]:
            typed = name_new_player(game, state, "ann", typed)
        elif settled and state["scene"] == "SCENE_SELECTION" and not state["dialogs"]:
            if "BUTTON_MOREGAMES" in state["buttons"]:
                return state
        game.go(LOOK_FRAMES)


def wait_for_size(run, game, size, what):
    """Frames until the game draws at size in a window of that size: the
    window manager answers in its own time (the time limit ends a hang)."""
    while True:
        game.go(LOOK_FRAMES)
        state = game.state()
        window = game.window_size()
        run.waiting_for = "%s: %s; it draws %s in a window of %s" % (what, size, state["view"], window)
        if state["view"] == size and window == size:
            return state


def first_run(run, display, root, browser):
    """One first run: full screen, then out of it by the click. browser:
    whether an opener for the page is on the game's PATH."""
    tools = root + "/tools"
    os.makedirs(tools)
    opened = root + "/opened"
    if browser:
        # The stand-in browser says which page it was given through a FIFO,
        # which the script reads once the window is back.
        os.mkfifo(opened)
        with open(tools + "/xdg-open", "w") as opener:
            opener.write("#!/bin/sh\nprintf '%%s' \"$1\" > %s\n" % opened)
        os.chmod(tools + "/xdg-open", 0o755)
    game = Game(display, root, run.program, run.source, SEED, {"PATH": tools})
    try:
        run.waiting_for = "the main menu"
        reach_menu(game)
        # A first run starts full screen: the window and the drawn area
        # cover the screen.
        state = wait_for_size(run, game, SCREEN_SIZE, "a first run full screen")
        game.click(state["buttons"]["BUTTON_MOREGAMES"])
        wait_for_size(run, game, WINDOW_SIZE, "the window back at the game's size after the click")
        if stored_fullscreen(root) != "false":
            raise Failure("the stored full-screen setting is %s, not false" % stored_fullscreen(root))
        if browser:
            run.waiting_for = "the browser"
            with open(opened) as page:
                print("the browser was asked for %s" % page.read(), flush=True)
        print("out of full screen %s a browser" % ("with" if browser else "without"), flush=True)
    except Failure:
        print(game.end())
        raise
    finally:
        game.end()


def play(run):
    server, display = start_server()
    run.own(server)
    run.own(start_window_manager(display, run.root))
    for browser in (True, False):
        # A fresh home each time: a first run.
        first_run(run, display, "%s/%s" % (run.root, "browser" if browser else "none"), browser)


def main():
    return run_main(__doc__, "delvor-moregames-", ("Xvfb", "xdotool", "openbox"), LIMIT_SECONDS, play)


if __name__ == "__main__":
    sys.exit(main())
