#!/usr/bin/env python3
"""Runs tools/check-layers.py over small trees made for the purpose, one case a row: the files of
the tree, and what the check must answer (its exit code and a line it must print). CTest runs it as
Layers.SelfTest."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parent / "check-layers.py"

RULES = """```layers
dsp:
processor: dsp
editor: processor dsp
shared: processor/Globals.h
free: tests tools
exception: processor/Owner.h -> editor/Panel.h
```
"""

# Files every tree has: the exception above is used, so only what a case adds can fail.
BASE = {
    "dsp/Filter.h": "#pragma once\n",
    "processor/Globals.h": "#pragma once\n",
    "processor/Owner.h": '#include "editor/Panel.h"\n',
    "editor/Panel.h": '#include "processor/Owner.h"\n#include "dsp/Filter.h"\n',
}

# (what the case shows, files added or replaced, exit code, a line the check prints)
CASES = [
    ("the base tree passes", {}, 0, "0 problems"),
    ("a folder includes a lower one", {"processor/Chain.cpp": '#include "dsp/Filter.h"\n'}, 0, "0 problems"),
    ("every folder reads the shared headers", {"dsp/Gain.cpp": '#include "processor/Globals.h"\n'}, 0, "0 problems"),
    ("an upward include fails", {"dsp/Gain.cpp": '#include "editor/Panel.h"\n'}, 1, "dsp/Gain.cpp:1: dsp/ may not include editor/Panel.h"),
    ("a '..' step fails", {"dsp/Gain.cpp": '#include "../editor/Panel.h"\n'}, 1, "dsp/Gain.cpp:1: include ../editor/Panel.h"),
    ("a '..' step inside a path fails", {"processor/Chain.cpp": '#include "processor/../editor/Panel.h"\n'}, 1,
     "processor/Chain.cpp:1: include processor/../editor/Panel.h"),
    ("a '.' step fails", {"dsp/Gain.cpp": '#include "./Filter.h"\n'}, 1, "dsp/Gain.cpp:1: include ./Filter.h"),
    ("a '..' step in a free folder passes", {"tests/dsp/GainTests.cpp": '#include "../Support.h"\n'}, 0, "0 problems"),
    ("an unnamed top folder with C++ fails", {"common/Shared.h": "#pragma once\n"}, 1,
     "common/ holds C++ files but the layers block does not name it"),
    ("an include routed through an unnamed folder fails", {"common/Shared.h": '#include "editor/Panel.h"\n',
                                                           "dsp/Gain.cpp": '#include "common/Shared.h"\n'}, 1,
     "common/ holds C++ files"),
    ("C++ in the top folder itself fails", {"Stray.cpp": "\n"}, 1, "the top folder holds C++ files"),
    ("an unnamed folder without C++ passes", {"docs/notes.md": "text\n"}, 0, "0 problems"),
    ("build folders are not looked at", {"build-asan/gen/Gen.cpp": '#include "../editor/Panel.h"\n'}, 0, "0 problems"),
    ("an exception no longer used fails", {"processor/Owner.h": "#pragma once\n"}, 1,
     "the exception processor/Owner.h -> editor/Panel.h is no longer used"),
]


def run_checker(files):
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        (root / "CONTRIBUTING.md").write_text(RULES, encoding="utf-8")
        for name, text in {**BASE, **files}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECKER), "--root", str(root)], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for what, files, code, line in CASES:
            with self.subTest(what):
                returncode, output = run_checker(files)
                self.assertEqual(returncode, code, output)
                self.assertIn(line, output)


if __name__ == "__main__":
    unittest.main()
