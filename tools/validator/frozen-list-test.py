#!/usr/bin/env python3
"""Runs tools/validator/frozen-list.py over small frozen and current lists, one case a row: what it
must answer, and for an append what the frozen file must hold afterwards. CTest runs it as
Compat.FrozenList.SelfTest."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent / "frozen-list.py"

FROZEN = ["0\tdes:a\t\"A\"\t1", "1\tdes:c\t\"C\"\t0"]

# (what the case shows, action, shape, today's rows, exit code, the frozen file afterwards or None)
CASES = [
    ("an unchanged list holds", "check", "in-order", FROZEN, 0, None),
    ("rows after the frozen ones hold", "check", "in-order", FROZEN + ["2\tdes:d\t\"D\"\t0"], 0, None),
    ("a changed row fails", "check", "in-order", ["0\tdes:a\t\"A\"\t0", FROZEN[1]], 1, None),
    ("a missing row fails", "check", "in-order", FROZEN[:1], 1, None),
    ("a row put before frozen ones fails in order", "check", "in-order", ["0\tdes:b\t\"B\"\t0", "1\tdes:a\t\"A\"\t1", "2\tdes:c\t\"C\"\t0"], 1, None),
    ("a row sorted between frozen ones holds by key", "check", "by-key", ["0\tdes:a\t\"A\"\t1", "1\tdes:b\t\"B\"\t0", "2\tdes:c\t\"C\"\t0"], 0, None),
    ("a changed row fails by key", "check", "by-key", ["0\tdes:a\t\"A\"\t1", "1\tdes:c\t\"C2\"\t0"], 1, None),
    ("a missing row fails by key", "check", "by-key", ["1\tdes:c\t\"C\"\t0"], 1, None),
    ("an append adds the new rows after the frozen ones", "append", "in-order", FROZEN + ["2\tdes:d\t\"D\"\t0"], 0,
     FROZEN + ["2\tdes:d\t\"D\"\t0"]),
    ("an append by key keeps the frozen rows and their positions", "append", "by-key",
     ["0\tdes:a\t\"A\"\t1", "1\tdes:b\t\"B\"\t0", "2\tdes:c\t\"C\"\t0"], 0, FROZEN + ["1\tdes:b\t\"B\"\t0"]),
    ("an append over a changed row writes nothing", "append", "in-order", ["0\tdes:a\t\"A\"\t0", FROZEN[1], "2\tdes:d\t\"D\"\t0"], 1,
     FROZEN),
]


class FrozenList(unittest.TestCase):
    def test_cases(self):
        for what, action, shape, today, code, frozen_after in CASES:
            with self.subTest(what), tempfile.TemporaryDirectory() as folder:
                frozen_file, today_file = pathlib.Path(folder) / "frozen.tsv", pathlib.Path(folder) / "today.tsv"
                frozen_file.write_text("".join(line + "\n" for line in FROZEN), encoding="utf-8")
                today_file.write_text("".join(line + "\n" for line in today), encoding="utf-8")
                done = subprocess.run([sys.executable, str(SCRIPT), action, shape, str(frozen_file), str(today_file)],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, code, done.stdout + done.stderr)
                if frozen_after is not None:
                    self.assertEqual(frozen_file.read_text(encoding="utf-8").splitlines(), frozen_after)


if __name__ == "__main__":
    unittest.main()
