#!/usr/bin/python3
"""Start-up time and resident memory at rest of the program.

Timing: starts the real executable on the offscreen platform under a fresh HOME several times
and reports, for each run, the time from exec to the shown main form (measured from outside,
until the program reports the form shown) and the program's own time from main to that moment.
The program ends by itself after the report.

Memory at rest: on the X display of $DISPLAY (run the script under xvfb-run), starts the
program as a user would (fresh HOME, no timing report), waits until its main window is shown,
lets it settle and, once it uses next to no processor time, reads its resident memory from
/proc (VmRSS now, VmHWM the peak so far, and RssAnon, the part that is the program's own heap
and stacks rather than mapped files); then closes the window and checks the program ends.
A timing run and a memory run alternate, so both see the same machine load. Without a display
only the timing is taken.

    xvfb-run -a /usr/bin/python3 scripts/startup-time.py build-release/lumora [runs] [--settle S]
"""
import os
import runpy
import statistics
import subprocess
import sys
import tempfile
import time
import types

MAIN_TITLE = "Lumora XT"
MAIN_MIN_WIDTH = 800      # the main window, not the splash
START_SECONDS = 60
QUIT_SECONDS = 30
IDLE_SAMPLE_SECONDS = 1.0
IDLE_CPU_SHARE = 0.05     # at rest: under 5 % of one core over a sample
IDLE_TRIES = 10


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


def x_helpers():
    """The window search and closing of the start-up test, shared rather than copied."""
    here = os.path.dirname(os.path.abspath(__file__))
    sys.dont_write_bytecode = True  # leave no cache folder in the source tree
    # The file's name is no module name, so it is run from its path; its names come back as
    # the attributes of a namespace.
    names = runpy.run_path(os.path.join(here, "start-and-close.py"), run_name="start_and_close")
    return types.SimpleNamespace(**names)


def proc_status_kib(pid):
    """The memory lines of /proc/<pid>/status, in KiB."""
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem"):
                values[key] = int(rest.split()[0])
    return values


def cpu_seconds(pid):
    """User and system processor time of the process so far."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # After the command's closing parenthesis, utime and stime are the 12th and 13th fields.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def stop(proc):
    if proc.poll() is None:
        proc.kill()
        proc.wait()


def rest_run(program, x, d, settle):
    """Resident memory of one start, once the main window is shown and the program is idle.
    Returns (status values in KiB, processor share over the last sample, seconds to the
    window)."""
    from Xlib import X
    from Xlib.protocol import event

    with tempfile.TemporaryDirectory(prefix="lumora-startup-home-") as home:
        env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="xcb")
        env.pop("LUMORA_STARTUP_REPORT", None)
        env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
        began = time.monotonic()
        proc = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
        try:
            window = None
            deadline = began + START_SECONDS
            while window is None and time.monotonic() < deadline:
                if proc.poll() is not None:
                    raise SystemExit(f"{program} ended with code {proc.returncode} before showing its main window")
                window = x.find_window(d, proc.pid, MAIN_TITLE, MAIN_MIN_WIDTH)
                if window is None:
                    time.sleep(0.05)
            if window is None:
                raise SystemExit(f"no main window of {program} appeared within {START_SECONDS} s")
            shown = time.monotonic() - began

            time.sleep(settle)
            share = None
            for _ in range(IDLE_TRIES):
                before = cpu_seconds(proc.pid)
                time.sleep(IDLE_SAMPLE_SECONDS)
                share = (cpu_seconds(proc.pid) - before) / IDLE_SAMPLE_SECONDS
                if share < IDLE_CPU_SHARE:
                    break
            memory = proc_status_kib(proc.pid)

            protocols = d.intern_atom("WM_PROTOCOLS")
            delete = d.intern_atom("WM_DELETE_WINDOW")
            window.send_event(event.ClientMessage(window=window, client_type=protocols,
                                                  data=(32, [delete, X.CurrentTime, 0, 0, 0])),
                              event_mask=X.NoEventMask)
            d.flush()
            try:
                code = proc.wait(timeout=QUIT_SECONDS)
            except subprocess.TimeoutExpired:
                raise SystemExit(f"{program} did not end within {QUIT_SECONDS} s after its window was closed")
            if code != 0:
                raise SystemExit(f"{program} ended with code {code} after its window was closed")
            return memory, share, shown
        finally:
            stop(proc)


def spread(values, fmt):
    return (f"{fmt(statistics.median(values))} (min {fmt(min(values))}, max {fmt(max(values))})")


def mib(kib):
    return f"{kib / 1024:.1f} MiB"


def main():
    args = sys.argv[1:]
    settle = 3.0
    if "--settle" in args:
        at = args.index("--settle")
        settle = float(args[at + 1])
        del args[at:at + 2]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    program = args[0]
    runs = int(args[1]) if len(args) > 1 else 7

    x = d = None
    if os.environ.get("DISPLAY"):
        x = x_helpers()
        from Xlib import display
        d = display.Display()
    else:
        print("no X display: only the start-up time is taken (run under xvfb-run for the memory at rest)")

    results, rests = [], []
    for i in range(1, runs + 1):
        o, n = one_run(program)
        results.append((o, n))
        print(f"run {i}: exec to main form {o:.0f} ms (main to main form {n:.0f} ms)")
        if d is not None:
            memory, share, shown = rest_run(program, x, d, settle)
            rests.append((memory, share, shown))
            print(f"run {i}: at rest {settle:g} s after the main window ({shown:.2f} s after exec, "
                  f"{share * 100:.1f} % of a core): VmRSS {mib(memory['VmRSS'])}, "
                  f"VmHWM {mib(memory['VmHWM'])}, RssAnon {mib(memory['RssAnon'])}, "
                  f"RssFile {mib(memory['RssFile'])}, RssShmem {mib(memory['RssShmem'])}")

    outer = [r[0] for r in results]
    inner = [r[1] for r in results]
    print(f"median over {runs} runs: exec to main form {statistics.median(outer):.0f} ms "
          f"(min {min(outer):.0f}, max {max(outer):.0f}); main to main form {statistics.median(inner):.0f} ms "
          f"(min {min(inner):.0f}, max {max(inner):.0f}); of which the splash's fixed wait is 500 ms")
    if rests:
        for key in ("VmRSS", "VmHWM", "RssAnon", "RssFile", "RssShmem"):
            print(f"median over {runs} runs at rest: {key} {spread([m[key] for m, _, _ in rests], mib)}")
        print(f"processor share at rest: {spread([s * 100 for _, s, _ in rests], lambda v: f'{v:.1f} %')} of a core")
        # Seen from outside by polling the display every 50 ms, so coarser than the timing runs.
        print(f"exec to main window on the display: {spread([w * 1000 for _, _, w in rests], lambda v: f'{v:.0f} ms')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
