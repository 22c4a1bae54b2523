"""Short sound effects straight from sox's synthesiser, encoded with oggenc,
shared by the generators that make their own part's sounds."""
import os
import subprocess
import tempfile


def synthesise(folder, sounds, rate=44100, prefix=""):
    """Writes folder/<prefix><name>.ogg for each name of sounds, whose value
    is the sox synthesiser and effect arguments."""
    os.makedirs(folder, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        for name, effects in sounds.items():
            wav = os.path.join(scratch, name + ".wav")
            subprocess.run(["sox", "-R", "-n", "-r", str(rate), "-c", "1", "-b", "16", wav, *effects.split()],
                           check=True)
            subprocess.run(["oggenc", "-Q", "-s", "1", "-q", "3", "-o", os.path.join(folder, prefix + name + ".ogg"),
                            wav], check=True)
