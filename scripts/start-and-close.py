#!/usr/bin/python3
"""Start-up test of the program: starts it on the X display of $DISPLAY (run this under
xvfb-run), waits until its main window is shown, closes that window the way a window
manager's close button does (WM_DELETE_WINDOW) and checks that the program then ends by
itself with exit code 0.

    xvfb-run -a /usr/bin/python3 scripts/start-and-close.py build-release/lumora [title]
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


def find_window(d, title):
    stack = [d.screen().root]
    while stack:
        w = stack.pop()
        try:
            if window_title(d, w) == title and w.get_attributes().map_state == X.IsViewable:
                return w
            stack.extend(w.query_tree().children)
        except error.XError:
            continue  # the window went away while we looked
    return None


def main():
    if len(sys.argv) < 2:
        print("usage: start-and-close.py <program> [window title]", file=sys.stderr)
        return 2
    program = sys.argv[1]
    title = sys.argv[2] if len(sys.argv) > 2 else "Lumora"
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
        window = find_window(d, title)
        if window is None:
            time.sleep(0.2)
    if window is None:
        proc.kill()
        proc.wait()
        print(f"no window titled {title!r} appeared within {START_SECONDS} s", file=sys.stderr)
        return 1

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
    print(f"{program} showed {title!r} and ended cleanly when it was closed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
