#!/usr/bin/env bash
# Two builds of the whole plug-in, and the two peers, in one alternating run: the host benchmark
# runs the "before" bundles, then the "after" ones, PAIRS times, and the table keeps each case's
# cheapest round over all runs of its build (the peers' over every run), so a busy moment of the
# machine weighs on neither side alone.
#     tools/bench/before-after.sh BEFORE_DIR AFTER_DIR [PAIRS] [SkyloopHostBench options]
# Each folder holds "T226 Skyloop.lv2" and "T226 Skyloop.vst3"; AFTER_DIR's SkyloopHostBench runs
# both (BENCH=... names another). Default options: --seconds=5 --rounds=2 (options given win: the
# benchmark reads the first of each).
set -euo pipefail
before="$1"
after="$2"
pairs=3
shift 2
if [[ ${1:-} =~ ^[0-9]+$ ]]; then
    pairs="$1"
    shift
fi
bench="${BENCH:-$after/SkyloopHostBench}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

for ((pair = 1; pair <= pairs; ++pair)); do
    for side in before after; do
        dir="$before"
        [[ $side == after ]] && dir="$after"
        HOME="$scratch" SKYLOOP_DOCUMENTS_DIR="$scratch/documents" "$bench" "$@" --seconds=5 --rounds=2 \
            --lv2="$dir/T226 Skyloop.lv2" --vst3="$dir/T226 Skyloop.vst3" > "$scratch/$side-$pair.txt"
        echo "pair $pair, $side: $(grep -m1 'load average' "$scratch/$side-$pair.txt")" >&2
    done
done

python3 - "$scratch" "$pairs" << 'PY'
import sys, glob, re
folder, pairs = sys.argv[1], int(sys.argv[2])
cheapest = {}  # (side, block, column) -> ms/s
columns = []
for side in ("before", "after"):
    for path in sorted(glob.glob(f"{folder}/{side}-*.txt")):
        header = None
        for line in open(path):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if line.startswith("| block"):
                header = cells
                columns = [c for c in cells[1:]]
            elif header and re.match(r"\| \d+ \|", line):
                for name, cell in zip(header[1:], cells[1:]):
                    if cell == "-":
                        continue
                    value = float(cell.split()[0])
                    key = (side if name != "peers" else "both", int(cells[0]), name)
                    cheapest[key] = min(value, cheapest.get(key, value))
blocks = sorted({k[1] for k in cheapest})
ours = [c for c in columns if c != "peers"]
print(f"\nms CPU per s of stereo audio, cheapest round over {pairs} alternating runs per build; "
      "before -> after (after/peers)\n")
print("| block | peers | " + " | ".join(ours) + " |")
print("|---:|---:|" + "---:|" * len(ours))
for block in blocks:
    peers = cheapest.get(("both", block, "peers"))
    row = [f"{peers:.2f}" if peers else "-"]
    for name in ours:
        b, a = cheapest.get(("before", block, name)), cheapest.get(("after", block, name))
        ratio = f" ({a / peers:.2f})" if peers and a else ""
        row.append(f"{b:.2f} → {a:.2f}{ratio}")
    print(f"| {block} | " + " | ".join(row) + " |")
PY
