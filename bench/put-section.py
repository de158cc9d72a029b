"""Puts a section (read from standard input, starting with its "## " title) into a Markdown
file in place of the section of the same title, or at its end when it has none, and says so;
without --update it only prints the section. The benchmark scripts end with it, passing on
their own --update, so each updates its own section of bench/RESULTS.md alone.
    python3 bench/put-section.py bench/RESULTS.md [--update] < section.md
"""
import re
import sys

path = sys.argv[1]
section = sys.stdin.read().rstrip("\n") + "\n"
if sys.argv[2:] != ["--update"]:
    sys.stdout.write(section)
    sys.exit(0)
title = section.splitlines()[0]
text = open(path).read()
pattern = re.compile(r"^" + re.escape(title) + r"\n.*?(?=^## |\Z)", re.S | re.M)
if pattern.search(text):
    text = pattern.sub(lambda m: section + ("\n" if m.end() < len(text) else ""), text)
else:
    text = text.rstrip("\n") + "\n\n" + section
open(path, "w").write(text)
print(f"wrote the section \"{title[3:]}\" of {path}")
