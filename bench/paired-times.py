"""Times whole commands in turn, one run of each a round (A B C, A B C, ...), so that a
machine whose speed drifts slows every command of a round alike; the ratio of two commands
is then taken round by round. Writes JSON: each command's wall times in seconds, a list a
command in the order given. With --summary it reads such a file and prints each command's
wall times (minimum, median, maximum; A the first command, B the second, ...) and the first
command's time over each other's, round by round (A/B, A/C, ...: minimum, median, maximum).
    python3 bench/paired-times.py ROUNDS WARMUPS OUT.json 'COMMAND' 'COMMAND' ...
    python3 bench/paired-times.py --summary OUT.json
"""
import json
import shlex
import statistics
import subprocess
import sys
import time


def spread(values):
    return f"{min(values):10.4f} {statistics.median(values):10.4f} {max(values):10.4f}"


if sys.argv[1] == "--summary":
    data = json.load(open(sys.argv[2]))
    times = data["times"]
    for index, (command, wall) in enumerate(zip(data["commands"], times)):
        print(f"{chr(65 + index)} wall s  {spread(wall)}  {command}")
    for index in range(1, len(times)):
        ratios = [a / b for a, b in zip(times[0], times[index])]
        print(f"A/{chr(65 + index)} wall  {spread(ratios)}")
    sys.exit(0)

rounds, warmups, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
commands = [shlex.split(command) for command in sys.argv[4:]]


def run(command):
    start = time.perf_counter()
    subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


for _ in range(warmups):
    for command in commands:
        run(command)
times = [[] for _ in commands]
for _ in range(rounds):
    for index, command in enumerate(commands):
        times[index].append(run(command))
json.dump({"commands": sys.argv[4:], "times": times}, open(out, "w"))
