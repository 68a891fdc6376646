#!/usr/bin/python3
"""Start-up test of the program: starts it on the X display of $DISPLAY (run this under
xvfb-run), waits until it shows a window (of the given title, if one is given), closes that window the way a window
manager's close button does (WM_DELETE_WINDOW) and checks that the program then ends by
itself with exit code 0.

    xvfb-run -a /usr/bin/python3 scripts/start-and-close.py [--min-width N] build-release/lumora [title]

With --without-display it checks instead that, with no display at all and with a DISPLAY
naming a server that is not there, the program says so in one line naming xvfb-run and
ends with exit code 1 (no abort, no backtrace):

    /usr/bin/python3 scripts/start-and-close.py --without-display build-release/lumora
"""
import os
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display, error
from Xlib.protocol import event

START_SECONDS = 60
QUIT_SECONDS = 30


def window_title(d, w):
    utf8 = d.intern_atom("UTF8_STRING")
    for prop, kind in ((d.intern_atom("_NET_WM_NAME"), utf8), (Xatom.WM_NAME, X.AnyPropertyType)):
        value = w.get_full_property(prop, kind)
        if value is not None and value.value:
            text = value.value
            return text.decode("utf-8", "replace") if isinstance(text, bytes) else str(text)
    return None


def window_pid(d, w):
    value = w.get_full_property(d.intern_atom("_NET_WM_PID"), Xatom.CARDINAL)
    return value.value[0] if value is not None and len(value.value) else None


def find_window(d, pid, title, min_width=0):
    """A shown window of the process `pid`; with a title, only a window of that title; with
    min_width, only a window at least that wide (the main window, not the splash)."""
    stack = [d.screen().root]
    while stack:
        w = stack.pop()
        try:
            if (window_pid(d, w) == pid and (title is None or window_title(d, w) == title)
                    and w.get_attributes().map_state == X.IsViewable
                    and w.get_geometry().width >= min_width):
                return w
            stack.extend(w.query_tree().children)
        except error.XError:
            continue  # the window went away while we looked
    return None


def check_without_display(program):
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    failures = 0
    with tempfile.TemporaryDirectory(prefix="lumora-start-home-") as home:
        base["HOME"] = home
        for label, extra in (("no display", {}), ("a display that is not there", {"DISPLAY": ":987"})):
            try:
                done = subprocess.run([program], env=dict(base, **extra), capture_output=True,
                                      text=True, timeout=QUIT_SECONDS)
            except subprocess.TimeoutExpired:
                print(f"{label}: {program} did not end within {QUIT_SECONDS} s", file=sys.stderr)
                failures += 1
                continue
            lines = [line for line in done.stderr.splitlines() if line.strip()]
            if done.returncode != 1 or len(lines) != 1 or "xvfb-run" not in lines[0]:
                print(f"{label}: exit code {done.returncode}, expected 1 and one line naming xvfb-run; "
                      f"it wrote:\n{done.stderr}", file=sys.stderr)
                failures += 1
            else:
                print(f"{label}: {lines[0]}")
    return 1 if failures else 0


def main():
    if len(sys.argv) >= 3 and sys.argv[1] == "--without-display":
        return check_without_display(sys.argv[2])
    if len(sys.argv) < 2:
        print("usage: start-and-close.py [--without-display | --min-width N] <program> [window title]",
              file=sys.stderr)
        return 2
    args = sys.argv[1:]
    min_width = 0
    if len(args) >= 2 and args[0] == "--min-width":
        min_width = int(args[1])
        args = args[2:]
    program = args[0]
    title = args[1] if len(args) > 1 else None
    d = display.Display()
    # A fresh home folder: the test never sees or writes the real user's files.
    home = tempfile.TemporaryDirectory(prefix="lumora-start-home-")
    env = dict(os.environ, HOME=home.name, QT_QPA_PLATFORM="xcb")
    proc = subprocess.Popen([program], env=env)

    window = None
    deadline = time.monotonic() + START_SECONDS
    while window is None and time.monotonic() < deadline:
        if proc.poll() is not None:
            print(f"{program} ended with exit code {proc.returncode} before showing its window",
                  file=sys.stderr)
            return 1
        window = find_window(d, proc.pid, title, min_width)
        if window is None:
            time.sleep(0.2)
    if window is None:
        proc.kill()
        proc.wait()
        which = f"titled {title!r} " if title else ""
        print(f"no window {which}of {program} appeared within {START_SECONDS} s", file=sys.stderr)
        return 1

    shown = window_title(d, window)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    message = event.ClientMessage(window=window, client_type=protocols,
                                  data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    d.flush()

    try:
        code = proc.wait(timeout=QUIT_SECONDS)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        print(f"{program} did not end within {QUIT_SECONDS} s after its window was closed",
              file=sys.stderr)
        return 1
    if code != 0:
        print(f"{program} ended with exit code {code} after its window was closed", file=sys.stderr)
        return 1
    print(f"{program} showed {shown!r} and ended cleanly when it was closed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
