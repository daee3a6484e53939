#!/usr/bin/env python3
"""Compares a list a built binary shows hosts with the one frozen from an earlier release, or
appends to the frozen one the rows of parameters added since.

Hosts keep projects and automation by these lists, so every frozen row must still hold, word for
word; parameters added since come after them. Two shapes:

  in-order   rows in the order hosts number the parameters (VST3's list, the LV2 descriptions):
             the frozen lines are the first lines of today's list.
  by-key     rows a host finds by the key in their second field (the LV2 list, which a host sorts by
             parameter URI, so a new parameter may land between frozen ones and move their position
             in the first field): every frozen row, its first field aside, is today's row with the
             same key. New rows are appended at the end of the frozen file.

Usage: frozen-list.py check|append in-order|by-key <frozen> <today's>
"""

import sys


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def fields_of(line):
    fields = line.split("\t")
    return fields[1] if len(fields) > 1 else line, fields[2:]


def compare(shape, frozen, today):
    """The problems with today's list, and today's rows that the frozen list does not hold yet."""
    problems = []
    if shape == "in-order":
        for number, line in enumerate(frozen, 1):
            if number > len(today):
                problems.append(f"frozen line {number} is missing: {line}")
            elif today[number - 1] != line:
                problems.append(f"line {number} changed:\n  frozen: {line}\n  today:  {today[number - 1]}")
        return problems, today[len(frozen):]

    today_by_key = {fields_of(line)[0]: line for line in today}
    frozen_keys = set()
    for number, line in enumerate(frozen, 1):
        key, rest = fields_of(line)
        frozen_keys.add(key)
        if key not in today_by_key:
            problems.append(f"frozen line {number} ({key}) is missing")
        elif fields_of(today_by_key[key])[1] != rest:
            problems.append(f"{key} changed:\n  frozen: {line}\n  today:  {today_by_key[key]}")
    return problems, [line for line in today if fields_of(line)[0] not in frozen_keys]


def main(argv):
    if len(argv) != 5 or argv[1] not in ("check", "append") or argv[2] not in ("in-order", "by-key"):
        sys.exit(__doc__)
    action, shape, frozen_path, today_path = argv[1:]
    frozen, today = read_lines(frozen_path), read_lines(today_path)
    problems, added = compare(shape, frozen, today)

    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} frozen rows of {frozen_path} do not hold", file=sys.stderr)
        return 1

    if action == "append" and added:
        with open(frozen_path, "a", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in added))
        print(f"{frozen_path}: {len(added)} rows appended")
    elif added:
        print(f"{len(frozen)} frozen rows hold; {len(added)} rows are newer than {frozen_path}")
    else:
        print(f"{len(frozen)} rows as frozen")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
