#!/usr/bin/python3
"""Start-up time of the program: starts the real executable on the offscreen platform under a
fresh HOME several times and reports, for each run, the time from exec to the shown main form
(measured from outside, until the program reports the form shown) and the program's own time
from main to that moment. The program ends by itself after the report.

    /usr/bin/python3 scripts/startup-time.py build-release/lumora [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def one_run(program):
    with tempfile.TemporaryDirectory(prefix="lumora-startup-home-") as home:
        env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen", LUMORA_STARTUP_REPORT="1")
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        began = time.monotonic()
        proc = subprocess.Popen([program], env=env, stderr=subprocess.PIPE, text=True)
        inner = None
        for line in proc.stderr:
            if "main form shown after" in line:
                outer = (time.monotonic() - began) * 1000
                inner = float(line.split("after")[1].split("ms")[0])
                break
        else:
            outer = None
        proc.stderr.close()
        proc.wait(timeout=60)
        if inner is None:
            raise SystemExit(f"{program} ended with code {proc.returncode} without showing its main form")
        return outer, inner


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    results = [one_run(program) for _ in range(runs)]
    outer = [r[0] for r in results]
    inner = [r[1] for r in results]
    for i, (o, n) in enumerate(results, 1):
        print(f"run {i}: exec to main form {o:.0f} ms (main to main form {n:.0f} ms)")
    print(f"median over {runs} runs: exec to main form {statistics.median(outer):.0f} ms "
          f"(min {min(outer):.0f}, max {max(outer):.0f}); main to main form {statistics.median(inner):.0f} ms; "
          f"of which the splash's fixed wait is 500 ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
