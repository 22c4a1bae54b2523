#!/usr/bin/python3
"""Runs a fuzz target once over each input of its seed corpus, the corpus
named by a path relative to the working folder, as a person running a target
by hand would name it. The target must read every input, which it cannot
once it has left the working folder, and must leave none of its scratch
files behind when it exits. Scratch files are named /tmp/delvor-fuzz-*-PID-*;
new ones of other processes, fuzz runs alongside, are theirs to remove.

Usage: run_corpus.py TARGET CORPUS
"""
import glob
import os
import re
import subprocess
import sys


def main():
    target, corpus = sys.argv[1], sys.argv[2]
    inputs = [name for name in os.listdir(corpus) if os.path.isfile(os.path.join(corpus, name))]
    before = set(glob.glob("/tmp/delvor-fuzz-*"))
    run = subprocess.Popen([target, "-runs=0", corpus], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True, errors="replace")
    output, _ = run.communicate()
    problems = []
    if run.returncode != 0:
        problems.append(f"exit status {run.returncode}")
    # libFuzzer counts an empty input of its own besides the corpus.
    done = re.search(r"^Done (\d+) runs", output, re.MULTILINE)
    if not done or int(done.group(1)) < len(inputs) + 1:
        problems.append(f"{len(inputs)} inputs in {corpus}, but {done.group(0) if done else 'no count of runs'}")
    left = [path for path in set(glob.glob("/tmp/delvor-fuzz-*")) - before
            if not re.search(r"-\d+-\d+$", path) or f"-{run.pid}-" in path]
    if left:
        problems.append("scratch files left behind: " + ", ".join(sorted(left)))
    if problems:
        sys.stdout.write(output)
        print("\n".join(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
