#!/usr/bin/env python3
"""Runs a benchmark program with random interleaving and repetitions and prints, for each
pair of benchmarks named on the command line, both medians and the ratio with its spread.

Each repetition round runs every benchmark once in a random order, so the two sides of a
pair in one round ran under the same load; the ratio is taken round by round and the
median of those ratios is given with its interquartile range.

  bench/ratios.py build-bench/bench/bench_formula --repetitions 20 \
      BM_FormulaNumeric:BM_MuparserNumeric BM_FormulaFilterOverTable:BM_SqliteFilterOverTable

A name that is not a pair is listed with its median and spread alone. Extra arguments after "--"
go to the program (a filter, a minimum time).
"""
import argparse
import json
import statistics
import subprocess
import sys


def quartiles(values):
    if len(values) < 2:
        return values[0], values[0], values[0]
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], statistics.median(values), q[2]


def fmt_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("names", nargs="+", help="OURS:PEER pairs or single names")
    ap.add_argument("--repetitions", type=int, default=20)
    ap.add_argument("--min-time", default="0.1")
    ap.add_argument("--real-time", action="store_true",
                    help="take wall-clock times (work on other threads counts) instead of CPU times")
    # What follows "--" goes to the program as it stands (argparse would take it for names).
    argv = sys.argv[1:]
    passed = []
    if "--" in argv:
        passed = argv[argv.index("--") + 1:]
        argv = argv[:argv.index("--")]
    args, extra = ap.parse_known_args(argv)
    extra += passed
    cmd = [args.program, "--benchmark_enable_random_interleaving=true",
           f"--benchmark_repetitions={args.repetitions}", f"--benchmark_min_time={args.min_time}",
           "--benchmark_format=json"] + extra
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        runs.setdefault(b["run_name"], {})[b.get("repetition_index", 0)] = b["real_time" if args.real_time else "cpu_time"] * scale
    print("| case | median | spread (IQR / median) | peer | median | spread | ratio | ratio IQR |")
    print("|---|---|---|---|---|---|---|---|")
    for name in args.names:
        # Names may hold ":" themselves ("BM_X/disk:1"): split where both sides are known.
        ours, peer = name, ""
        if name not in runs:
            for i, ch in enumerate(name):
                if ch == ":" and name[:i] in runs and name[i + 1:] in runs:
                    ours, peer = name[:i], name[i + 1:]
                    break
        if ours not in runs:
            sys.exit(f"no runs for {name}; known: {', '.join(runs)}")
        a = runs[ours]
        qa = quartiles(list(a.values()))
        row = f"| {ours} | {fmt_time(qa[1])} | {100 * (qa[2] - qa[0]) / qa[1]:.0f} % |"
        if peer:
            b = runs[peer]
            qb = quartiles(list(b.values()))
            ratios = [a[k] / b[k] for k in a if k in b]
            qr = quartiles(ratios)
            row += (f" {peer} | {fmt_time(qb[1])} | {100 * (qb[2] - qb[0]) / qb[1]:.0f} % |"
                    f" {qr[1]:.2f} | {qr[0]:.2f}-{qr[2]:.2f} |")
        else:
            row += " | | | | |"
        print(row)


if __name__ == "__main__":
    main()
