#!/usr/bin/env python3
"""Checks that every #include "folder/File.h" between the product's folders goes in an allowed
direction. The rules are read from the `layers` block of CONTRIBUTING.md (the one place they are
written down):

    <folder>: <folders it may include>        one line per checked folder
    shared: <file> ...                        headers every folder may include
    free: <top-level folder> ...              folders whose files may include anything
    exception: <including file> -> <included file>   # why

An include in a checked folder names its file from the top folder: a "." or ".." step would route
it past the rules, so it is refused. Every top-level folder that holds C++ files must be named by
the rules (checked or free): code in a folder they do not know would escape them. Prints every
include against the rules with its file and line, and exits 1 when there is one.
Usage: tools/check-layers.py [--root DIR] [--rules FILE]
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+["<]([A-Za-z0-9_]+(?:/[A-Za-z0-9_]+)*/[^">]+)[">]')
# A quoted include with a "." or ".." step anywhere in its path.
RELATIVE_INCLUDE = re.compile(r'^\s*#\s*include\s+"((?:[^"]*/)?\.\.?/[^"]*)"')
CPP_SUFFIXES = (".h", ".cpp")


def read_rules(rules_file):
    text = rules_file.read_text(encoding="utf-8")
    block = re.search(r"```layers\n(.*?)```", text, re.S)
    if block is None:
        sys.exit(f"{rules_file}: no ```layers block")

    allowed, shared, free, exceptions = {}, set(), set(), set()
    for number, line in enumerate(block.group(1).splitlines(), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        key, _, value = line.partition(":")
        key, value = key.strip(), value.strip()
        if key == "shared":
            shared.update(value.split())
        elif key == "free":
            free.update(value.split())
        elif key == "exception":
            source, arrow, target = value.partition("->")
            if not arrow:
                sys.exit(f"{rules_file}: layers line {number}: an exception needs 'file -> file'")
            exceptions.add((source.strip(), target.strip()))
        else:
            allowed[key] = set(value.split())
    return allowed, shared, free, exceptions


def folder_of(path, folders):
    """The longest checked folder that holds the path ("tools/validator" before "tools")."""
    best = None
    for folder in folders:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def is_skipped(relative):
    """Build folders and hidden folders hold no code of ours."""
    first = relative.split("/", 1)[0]
    return first.startswith("build") or first.startswith(".")


def unnamed_folders(root, allowed, free):
    """Top-level folders with C++ files in them that the rules neither check nor leave free."""
    named = {folder.split("/", 1)[0] for folder in allowed} | free
    found = set()
    for source in root.rglob("*"):
        relative = source.relative_to(root).as_posix()
        if source.suffix not in CPP_SUFFIXES or not source.is_file() or is_skipped(relative):
            continue
        if "/" not in relative:
            found.add(".")
        elif relative.split("/", 1)[0] not in named:
            found.add(relative.split("/", 1)[0])
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parent.parent, type=pathlib.Path)
    parser.add_argument("--rules", type=pathlib.Path)
    args = parser.parse_args()
    root = args.root.resolve()
    allowed, shared, free, exceptions = read_rules(args.rules or root / "CONTRIBUTING.md")
    folders = set(allowed) | {t for targets in allowed.values() for t in targets}

    violations, checked, used_exceptions = [], 0, set()
    for folder in unnamed_folders(root, allowed, free):
        where = "the top folder" if folder == "." else f"{folder}/"
        violations.append(f"{where} holds C++ files but the layers block does not name it")

    for source in sorted(root.rglob("*")):
        if source.suffix not in CPP_SUFFIXES or not source.is_file():
            continue
        relative = source.relative_to(root).as_posix()
        if is_skipped(relative):
            continue
        own = folder_of(relative, allowed)
        if own is None:
            continue
        checked += 1
        for number, line in enumerate(source.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            relative_include = RELATIVE_INCLUDE.match(line)
            if relative_include is not None:
                violations.append(f"{relative}:{number}: include {relative_include.group(1)} from the top folder, without . or ..")
                continue
            match = INCLUDE.match(line)
            if match is None:
                continue
            included = match.group(1)
            target = folder_of(included, folders)
            if target is None or target == own or included in shared or target in allowed[own]:
                continue
            if (relative, included) in exceptions:
                used_exceptions.add((relative, included))
                continue
            violations.append(f"{relative}:{number}: {own}/ may not include {included}")

    for source, target in sorted(exceptions - used_exceptions):
        violations.append(f"CONTRIBUTING.md: the exception {source} -> {target} is no longer used: remove it")

    for violation in violations:
        print(violation)
    print(f"check-layers: {checked} files, {len(exceptions)} exceptions, {len(violations)} problems")
    return 1 if violations else 0


if __name__ == "__main__":
    sys.exit(main())
