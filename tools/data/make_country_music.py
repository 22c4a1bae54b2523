"""Makes the dig-site music of the countries after Greece into the data
folder given as argument: for each a loop of eight bars in the country's own
mode (chords under a plucked tune drawn from its scale with a fixed seed),
voiced and encoded as the Greek loop is, with its sync points; and the tune
of the whole dig won, played over the closing story."""
import os
import random
import sys
import tempfile

from make_sounds import BARS, BEATS_PER_BAR, compose, jingle, make_loop, run, write_wav
from sound_effects import encode_effect

# Each country's chords, bar by bar (root first), and the scale its tune
# walks; the seed fixes the tune.
COUNTRY_MUSIC = {
    # Phrygian dominant over E: the desert's raised third.
    "egypt": ([("E2", "B2", "E3", "G#3"), ("F2", "C3", "F3", "A3"), ("E2", "B2", "E3", "G#3"),
               ("D2", "A2", "D3", "F3"), ("E2", "B2", "E3", "G#3"), ("F2", "C3", "F3", "A3"),
               ("G2", "D3", "G3", "B3"), ("E2", "B2", "E3", "G#3")],
              ["E4", "F4", "G#4", "A4", "B4", "C5", "D5", "E5", "F5"], 21),
    # A major pentatonic over a gently rocking drone.
    "siam": ([("A2", "E3", "A3", "C#4"), ("F#2", "C#3", "F#3", "A3"), ("D2", "A2", "D3", "F#3"),
              ("E2", "B2", "E3", "G#3"), ("A2", "E3", "A3", "C#4"), ("B2", "F#3", "B3", "D4"),
              ("E2", "B2", "E3", "G#3"), ("A2", "E3", "A3", "C#4")],
             ["A4", "B4", "C#5", "E5", "F#5", "A5"], 22),
    # A sunny C major with island sixths.
    "tahiti": ([("C2", "G2", "C3", "E3"), ("A2", "E3", "A3", "C4"), ("F2", "C3", "F3", "A3"),
                ("G2", "D3", "G3", "B3"), ("C2", "G2", "C3", "E3"), ("F2", "C3", "F3", "A3"),
                ("G2", "D3", "G3", "B3"), ("C2", "G2", "C3", "E3")],
               ["C5", "D5", "E5", "G5", "A5", "C6"], 23),
    # G mixolydian, a prairie song.
    "usa": ([("G2", "D3", "G3", "B3"), ("C2", "G2", "C3", "E3"), ("G2", "D3", "G3", "B3"),
             ("F2", "C3", "F3", "A3"), ("G2", "D3", "G3", "B3"), ("C2", "G2", "C3", "E3"),
             ("D2", "A2", "D3", "F#3"), ("G2", "D3", "G3", "B3")],
            ["G4", "A4", "B4", "C5", "D5", "E5", "F5", "G5"], 24),
    # E minor pentatonic, the high mountains' flutes.
    "peru": ([("E2", "B2", "E3", "G3"), ("D2", "A2", "D3", "F#3"), ("C2", "G2", "C3", "E3"),
              ("B1", "F#2", "B2", "D3"), ("E2", "B2", "E3", "G3"), ("G2", "D3", "G3", "B3"),
              ("D2", "A2", "D3", "F#3"), ("E2", "B2", "E3", "G3")],
             ["E5", "G5", "A5", "B5", "D6", "E6"], 25),
    # F lydian, bright and strange for the sunken city.
    "atlantis": ([("F2", "C3", "F3", "A3"), ("G2", "D3", "G3", "B3"), ("F2", "C3", "F3", "A3"),
                  ("E2", "B2", "E3", "G3"), ("D2", "A2", "D3", "F3"), ("G2", "D3", "G3", "B3"),
                  ("C2", "G2", "C3", "E3"), ("F2", "C3", "F3", "A3")],
                 ["F4", "G4", "A4", "B4", "C5", "D5", "E5", "F5"], 26),
}

# The whole dig won: a rising fanfare to a long chord.
WIN_GAME = [(0, "C5", 2), (2, "E5", 2), (4, "G5", 2), (6, "C6", 3), (9, "G5", 1), (10, "C6", 10),
            (10, "E5", 10), (10, "G5", 10), (10, "C5", 10)]


def tune(scale, seed):
    """A stepwise tune of BARS bars on the scale: mostly steps, now and then
    a leap, each bar ending on a longer note; the last on the tonic."""
    rng = random.Random(seed)
    notes = []
    at = rng.randrange(len(scale) // 2, len(scale))
    for bar in range(BARS):
        beat = 0.0
        while beat < BEATS_PER_BAR:
            left = BEATS_PER_BAR - beat
            length = min(left, rng.choice([0.5, 0.5, 1, 1, 1.5, 2]))
            if bar == BARS - 1 and beat >= 2:
                notes.append((bar, beat, scale[0], left))
                break
            notes.append((bar, beat, scale[at], length))
            step = rng.choice([-1, -1, 1, 1, -2, 2, 0])
            at = max(0, min(len(scale) - 1, at + step))
            beat += length
    return notes


def main(root):
    os.makedirs(os.path.join(root, "music"), exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, (chords, scale, seed) in COUNTRY_MUSIC.items():
            make_loop(root, scratch, name, compose(chords, tune(scale, seed), seed))
        dry = os.path.join(scratch, "win_game_dry.wav")
        wet = os.path.join(scratch, "win_game.wav")
        write_wav(dry, jingle(WIN_GAME))
        run("sox", "-R", dry, wet, "gain", "-4", "reverb", "45", "fade", "q", "0.002", "-0", "0.8", "gain", "-n", "-3")
        # The game plays it as a sound, at the effects' volume, once the music has faded.
        encode_effect(wet, os.path.join(root, "music", "win_game.ogg"))


if __name__ == "__main__":
    main(sys.argv[1])
