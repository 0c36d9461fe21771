#!/usr/bin/env python3
"""Reads Google Benchmark JSON files and prints the figures table: each figure with its
goal, the measured value and whether the goal is met. Writes the table as JSON too.

usage: bench/results.py OUT.json RESULT.json...
"""
import json
import re
import sys

SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# (figure, benchmark name, what to read, unit shown, goal as (op, value) or None)
# "time" reads the mean real time; any other word reads that counter.
FIGURES = [
    ("one frame with 10,000 active behaviours", "BM_FrameWith10kBehaviours", "time", "ms", ("<=", 0.5)),
    ("a message by name to an object with 10 behaviours", "BM_MessageToTenBehaviours", "time", "us", ("<=", 1.0)),
    ("resuming 1,000 routines waiting one frame", "BM_Resume1000Routines", "time", "ms", ("<=", 0.1)),
    ("a scene file of 20,000 objects, loaded and started", "BM_LoadScene20kObjects", "time", "ms", ("<=", 200.0)),
    ("a settings read (from memory)", "BM_SettingsRead", "time", "us", ("<=", 1.0)),
    ("a committed settings write", "BM_SettingsCommittedWrite", "time", "us", None),
    ("trigger step, 224 x 224 tiles, mean", "BM_FieldStep/224", "mean_us", "us", ("<=", 2.0)),
    ("trigger step, 224 x 224 tiles, p99", "BM_FieldStep/224", "p99_us", "us", ("<=", 10.0)),
    ("trigger step, 32 tiles a side, mean", "BM_FieldStep/32", "mean_us", "us", ("within2x", "BM_FieldStep/224")),
    ("trigger step, 448 tiles a side, mean", "BM_FieldStep/448", "mean_us", "us", ("within2x", "BM_FieldStep/224")),
    ("creating 50,176 tiles with colliders and behaviours", "BM_FieldCreate/224", "time", "ms", ("<=", 100.0)),
    ("memory of those tiles", "BM_FieldCreate/224", "heap_MB", "MB", ("<=", 100.0)),
    ("layout and hit-testing 500 widgets", "BM_LayoutAndHitTest500", "time", "us", ("<=", 50.0)),
    ("mixing 32 playing sources (silent output)", "BM_Mix32Sources", "core_percent", "% of a core", ("<=", 5.0)),
    ("a plough sweeping a 100 x 100 field, one frame", "BM_PloughSweep", "time", "us", None),
    ("the gameplay scene headless, simulated frames per second", "BM_GamePlayFrame", "fps", "frames/s", (">=", 20000.0)),
]


def load(paths):
    runs = {}
    for path in paths:
        with open(path) as f:
            doc = json.load(f)
        for b in doc.get("benchmarks", []):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "mean":
                continue
            name = re.sub(r"/(iterations|min_time|manual_time|real_time).*$", "", b["run_name"] if "run_name" in b else b["name"])
            runs[name] = b
    return runs


def value(run, what, unit):
    if what == "time":
        return run["real_time"] * SECONDS[run.get("time_unit", "ns")] / SECONDS.get(unit, 1.0)
    return run.get(what)


def number(v):
    return f"{v:,.0f}" if abs(v) >= 1000 else f"{v:.3g}"


def main():
    out, paths = sys.argv[1], sys.argv[2:]
    runs = load(paths)
    rows = []
    for figure, bench, what, unit, goal in FIGURES:
        matching = [r for n, r in runs.items() if (n == bench or n.startswith(bench + "/")) and not r.get("error_occurred")]
        values = [v for v in (value(r, what, unit) for r in matching) if v is not None]
        # Several runs of one figure (a benchmark over every level): the worst one counts.
        worst = min if goal and goal[0] == ">=" else max
        measured = worst(values) if values else None
        goal_text, ok = "measured", None
        if goal and goal[0] == "within2x":
            base = runs.get(goal[1])
            ref = value(base, what, unit) if base else None
            goal_text = "within 2x of 224"
            ok = None if measured is None or not ref else measured <= 2 * ref
        elif goal:
            op, limit = goal
            goal_text = f"{'≤' if op == '<=' else '≥'} {limit:g} {unit}"
            ok = None if measured is None else (measured <= limit if op == "<=" else measured >= limit)
        rows.append({"figure": figure, "benchmark": bench, "goal": goal_text, "unit": unit,
                     "measured": measured, "met": ok})
    with open(out, "w") as f:
        json.dump(rows, f, indent=1)
    print("| Figure | Goal | Measured | Met |")
    print("|---|---|---|---|")
    for r in rows:
        m = "not run" if r["measured"] is None else f"{number(r['measured'])} {r['unit']}"
        met = {True: "yes", False: "NO", None: "–"}[r["met"]]
        print(f"| {r['figure']} | {r['goal']} | {m} | {met} |")
    return 1 if any(r["met"] is False for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
