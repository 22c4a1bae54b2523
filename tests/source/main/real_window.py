"""The game run through a real window for the scripts that play it by mouse:
an X server of its own (Xvfb), a window manager on it when asked, and the
game process in lockstep with the script through its test driver hook (two
FIFOs): at each stop the game writes a JSON line of what a player sees and
waits; the script sends X events with xdotool, waits until the game says it
has received each one, and lets a number of frames of fixed length run.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

# The exit status that ctest shows as a skip.
SKIP = 77
FRAME_MS = 16
# The X screen: larger than the game's window, so that full screen differs.
SCREEN = "1024x768x24"
# Every line to and from the game on the output.
VERBOSE = os.environ.get("DELVOR_MOUSE_VERBOSE") == "1"


class Failure(Exception):
    pass


def missing(*tools):
    """The first of the tools not installed, or None."""
    for tool in tools:
        if not shutil.which(tool):
            return tool
    return None


def start_server(screen=SCREEN):
    """Xvfb on a free display, once it takes connections: (process, display)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.kill()
        server.wait()
        raise Failure("Xvfb did not start")
    return server, ":" + number


def start_window_manager(display, root):
    """Openbox on the display, once it manages windows; its own settings
    and none of the user's."""
    ready = root + "/window-manager-ready"
    os.mkfifo(ready)
    env = dict(os.environ, DISPLAY=display, HOME=root, XDG_CONFIG_HOME=root + "/wm-config")
    manager = subprocess.Popen(["openbox", "--sm-disable", "--startup", "sh -c 'echo ready > %s'" % ready],
                               env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(ready) as said:
        if said.readline().strip() != "ready":
            raise Failure("the window manager did not start")
    return manager


def stop(process):
    if process:
        process.kill()
        process.wait()


def stored_fullscreen(root):
    """The full-screen setting in the preferences under the run's home, or None."""
    try:
        with open(root + "/home/config/delvor/preferences") as prefs:
            for line in prefs:
                parts = line.split()
                if parts[1:2] == ["fullscreen"]:
                    return parts[2]
    except OSError:
        pass
    return None


class Run:
    """What one run by a script owns: the game's program and the source
    folder from the command line, a scratch folder, the processes it starts
    (stopped in reverse order at the end, then the steps of at_end run), the
    game whose output is shown on a failure, and what it waits for, told if
    the time limit strikes."""

    def __init__(self, program, source, root):
        self.program = program
        self.source = source
        self.root = root
        self.game = None
        self.waiting_for = "the game's start"
        self.processes = []
        self.at_end = []

    def own(self, process):
        self.processes.append(process)
        return process

    def end(self):
        if self.game:
            self.game.end()
        for process in reversed(self.processes):
            stop(process)
        for step in self.at_end:
            step()


def run_main(doc, prefix, tools, limit_seconds, play):
    """The frame of a script's main: GAME SOURCE_ROOT from the command line,
    a skip when a tool is missing, a time limit, a scratch folder, PASS or
    FAIL with the game's output, and everything the run owns ended after.
    play(run) does the run and raises Failure when something is wrong."""
    if len(sys.argv) != 3:
        print(doc)
        return 2
    tool = missing(*tools)
    if tool:
        print("SKIP: %s is not installed (scripts/install-deps installs it)" % tool)
        return SKIP
    run = Run(os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), tempfile.mkdtemp(prefix=prefix))

    def out_of_time(*_):
        raise Failure("no end within the time limit, waiting for " + run.waiting_for)

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(limit_seconds)
    try:
        play(run)
        print("PASS")
        return 0
    except (Failure, OSError, subprocess.CalledProcessError, ValueError) as error:
        print("FAIL: %s" % error)
        if run.game:
            print(run.game.end())
        return 1
    finally:
        signal.alarm(0)
        run.end()
        shutil.rmtree(run.root, ignore_errors=True)


class Game:
    """The game process on its X server and the two FIFOs to its hook,
    with its homes below root."""

    def __init__(self, display, root, program, source, seed, environment=None):
        self.display = display
        self.root = root
        self.out = root + "/out"
        os.makedirs(self.out, exist_ok=True)
        os.mkfifo(root + "/to-driver")
        os.mkfifo(root + "/from-driver")
        env = dict(os.environ)
        env.update({
            "DISPLAY": display,
            "SDL_VIDEODRIVER": "x11",
            "SDL_AUDIODRIVER": "dummy",
            "DELVOR_AUDIO_OUTPUT": "nosound",
            "XDG_DATA_HOME": root + "/home/data",
            "XDG_CONFIG_HOME": root + "/home/config",
            "DELVOR_TEST_OUTPUT": self.out,
            "DELVOR_TEST_FRAME_MS": str(FRAME_MS),
            "DELVOR_TEST_SEED": str(seed),
            "DELVOR_TEST_DRIVER": root,
        })
        env.update(environment or {})
        self.log = open(root + "/game.log", "w")
        # As scripts/run starts it, the built game from the source folder;
        # a copy beside the data finds it from any build folder.
        os.makedirs(root + "/game/bin")
        os.symlink(os.path.join(source, "data"), root + "/game/data")
        shutil.copy2(program, root + "/game/bin/delvor")
        self.process = subprocess.Popen([root + "/game/bin/delvor"], cwd=source, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        # The game opens its writing end first.
        self.incoming = open(root + "/to-driver", "r")
        self.outgoing = open(root + "/from-driver", "w")
        self.window = None
        self.pointer = None

    def end(self):
        """Stops the game; its log's last part."""
        stop(self.process)
        self.log.flush()
        with open(self.root + "/game.log") as log:
            return log.read()[-4000:]

    def read(self):
        line = self.incoming.readline()
        if not line:
            raise Failure("the game ended its side (exit %s)" % self.process.poll())
        if VERBOSE:
            print("< " + line.strip(), flush=True)
        return line.strip()

    def send(self, line):
        if VERBOSE:
            print("> " + line, flush=True)
        self.outgoing.write(line + "\n")
        self.outgoing.flush()

    def state(self):
        return json.loads(self.read())

    def go(self, frames):
        self.send("go %d" % frames)

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), check=True, capture_output=True, text=True,
                              env=dict(os.environ, DISPLAY=self.display)).stdout

    def await_event(self, kind):
        self.send("await " + kind)
        answer = self.read()
        if not answer.startswith("seen " + kind):
            raise Failure("the game did not receive a %s event: %s" % (kind, answer))
        return answer

    def find_window(self):
        self.window = self.xdotool("search", "--pid", str(self.process.pid)).split()[-1]

    def window_size(self):
        """The X window's width and height as the X server has them."""
        return self.window_place()[2:]

    def window_place(self):
        """The X window's left, top, width and height on the screen, as the
        X server has them."""
        if self.window is None:
            self.find_window()
        place = {}
        for line in self.xdotool("getwindowgeometry", self.window).splitlines():
            words = line.split()
            if words[:1] == ["Position:"]:
                place["at"] = [int(v) for v in words[1].split(",")]
            elif words[:1] == ["Geometry:"]:
                place["size"] = [int(v) for v in words[1].split("x")]
        if len(place) != 2:
            raise Failure("no geometry for the game's window")
        return place["at"] + place["size"]

    def move(self, x, y):
        if self.window is None:
            self.find_window()
        if self.pointer == (x, y):
            return
        self.xdotool("mousemove", "--window", self.window, str(x), str(y))
        self.pointer = (x, y)
        answer = self.await_event("move")
        if answer.split()[2:] != [str(x), str(y)]:
            raise Failure("the pointer went to %s, not %d %d" % (answer, x, y))

    def press(self):
        self.xdotool("mousedown", "1")
        self.await_event("down")

    def release(self):
        self.xdotool("mouseup", "1")
        self.await_event("up")

    def click(self, at):
        self.move(at[0], at[1])
        self.press()
        self.release()

    def key(self, name):
        self.xdotool("key", name)
        self.await_event("key")

    def shot(self, name):
        self.send("shot " + name)
        answer = self.read()
        if answer != "shot %s saved" % name:
            raise Failure("no picture: " + answer)


def name_new_player(game, state, name, typed):
    """One step of the new-player dialog: into the name field and the
    name typed, then OK once it may be pressed. True once typed."""
    buttons = state["buttons"]
    if not typed:
        # Into the name field first, as a player would.
        field = buttons.get("DIALOG_NEWPLAYER/INPUT_NAME")
        if field:
            game.click(field)
        for letter in name:
            game.key(letter)
        return True
    ok = buttons.get("DIALOG_NEWPLAYER/BUTTON_OK")
    if ok:
        game.click(ok)
    return True
