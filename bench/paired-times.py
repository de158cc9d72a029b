"""Times whole commands in turn, one run of each a round (A B C, A B C, ...), so that a
machine whose speed drifts slows every command of a round alike; the ratio of two commands
is then taken round by round. Writes JSON: each command's wall times in seconds, a list a
command in the order given.
    python3 bench/paired-times.py ROUNDS WARMUPS OUT.json 'COMMAND' 'COMMAND' ...
"""
import json
import shlex
import subprocess
import sys
import time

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
