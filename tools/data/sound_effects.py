"""Short sound effects straight from sox's synthesiser, and the levels at
which every generated sound and piece of music is encoded with oggenc;
shared by the generators that make their own part's sounds.

By default the game plays its music at a fifth of the effects' volume, and
its music streams at 0.8 of that (resources.xml), about 16 dB down. So that
the two sit together at those settings, every piece of music is encoded at
one loudness (MUSIC_RMS) and every effect 12 dB under what its own recipe
gives, and no louder on average than EFFECT_RMS_CEILING: an effect peaks a
few dB above the music, and a day's busiest moment, with several effects
started in one frame over the music, stays well under full scale."""
import math
import os
import subprocess
import tempfile
import wave

MUSIC_RMS = -19.0  # dBFS
MUSIC_PEAK_LIMIT = -0.5  # dBFS: the vorbis coding may add a little
EFFECT_TRIM = -12.0  # dB
EFFECT_RMS_CEILING = -26.0  # dBFS


def levels(path):
    """The peak and the RMS level of a 16-bit WAV file, in dBFS."""
    with wave.open(path, "rb") as source:
        if source.getsampwidth() != 2:
            raise SystemExit("%s: not 16-bit" % path)
        data = source.readframes(source.getnframes())
    values = memoryview(data).cast("h")
    peak = max((abs(v) for v in values), default=0)
    power = sum(v * v for v in values) / max(1, len(values))
    floor = 1e-9
    return (20 * math.log10(max(peak, floor) / 32768.0), 10 * math.log10(max(power, floor) / 32768.0 ** 2))


def encode(wav, ogg, gain, quality):
    with tempfile.TemporaryDirectory() as scratch:
        levelled = os.path.join(scratch, "levelled.wav")
        subprocess.run(["sox", "-R", wav, levelled, "gain", "%.2f" % gain], check=True)
        subprocess.run(["oggenc", "-Q", "-s", "1", "-q", str(quality), "-o", ogg, levelled], check=True)


def encode_effect(wav, ogg):
    """An effect: EFFECT_TRIM under its recipe, and no louder than the ceiling."""
    _, rms = levels(wav)
    encode(wav, ogg, min(EFFECT_TRIM, EFFECT_RMS_CEILING - rms), 3)


def encode_music(wav, ogg, quality=1):
    """A piece of music at MUSIC_RMS; one whose peaks would pass the limit
    there is refused, as it would not sit with the others."""
    peak, rms = levels(wav)
    gain = MUSIC_RMS - rms
    if peak + gain > MUSIC_PEAK_LIMIT:
        raise SystemExit("%s: peaks at %.1f dBFS at the music's loudness" % (wav, peak + gain))
    encode(wav, ogg, gain, quality)


def synthesise(folder, sounds, rate=44100, prefix="", music=False):
    """Writes folder/<prefix><name>.ogg for each name of sounds, whose value
    is the sox synthesiser and effect arguments; at the music's loudness
    when music is true, else at the effects'."""
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, effects in sounds.items():
            wav = os.path.join(scratch, name + ".wav")
            subprocess.run(["sox", "-R", "-n", "-r", str(rate), "-c", "1", "-b", "16", wav, *effects.split()],
                           check=True)
            ogg = os.path.join(folder, prefix + name + ".ogg")
            if music:
                encode_music(wav, ogg, 3)
            else:
                encode_effect(wav, ogg)
