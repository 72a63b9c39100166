#!/usr/bin/env python3
"""The programs' windows on a desktop as a user meets them: a 1600x1200
virtual display (Xvfb) with a window manager (evilwm), driven through the X
test extension as a person's mouse and keyboard would be.

    window_desktop.py BIN_DIR

Checks that
- a PC_SCALE too large for the desktop is lowered to the largest whole zoom
  that fits, with a warning;
- the title names the program and the file it has open;
- the window may be resized; maximized, it shows the picture at a whole zoom,
  centred, with black around it;
- a click whose press and release reach the program together is one click.

Exits with 77 (skipped) when Xvfb, evilwm, the Python X library or the
window back-end is missing.
"""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from window_session import SKIPPED, start_xvfb

try:
    from Xlib import X, XK, display, error, protocol
    from Xlib.ext import xtest
except ImportError:
    X = None

SCREEN = (1600, 1200)
TIMEOUT = 20


class Desktop:
    def __init__(self, name):
        self.x = display.Display(name)
        self.root = self.x.screen().root
        self.name_atom = self.x.intern_atom("_NET_WM_NAME")
        self.utf8 = self.x.intern_atom("UTF8_STRING")

    def title(self, window):
        value = window.get_full_property(self.name_atom, self.utf8)
        return value.value.decode() if value else ""

    def find(self, start, parent=None):
        """The top-level client window whose title starts with start."""
        try:
            for child in (parent or self.root).query_tree().children:
                if self.title(child).startswith(start):
                    return child
                found = self.find(start, child)
                if found:
                    return found
        except error.XError:  # a window went away while we looked
            pass
        return None

    def wait_for(self, start, size):
        """The window once it is shown at the size its picture asks for (or
        the deadline passed: the caller finds the size wrong)."""
        deadline = time.monotonic() + TIMEOUT
        window = None
        while time.monotonic() < deadline:
            window = window or self.find(start)
            try:
                if window and window.get_attributes().map_state == X.IsViewable and \
                        self.size(window) == size:
                    break
            except error.XError:
                window = None
            time.sleep(0.05)
        if not window:
            raise RuntimeError(f"no window titled {start!r} appeared")
        time.sleep(0.5)  # placed by the window manager and drawn
        return window

    def size(self, window):
        g = window.get_geometry()
        return g.width, g.height

    def maximize(self, window):
        state = self.x.intern_atom("_NET_WM_STATE")
        vert = self.x.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT")
        horz = self.x.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ")
        event = protocol.event.ClientMessage(window=window, client_type=state,
                                             data=(32, [1, vert, horz, 1, 0]))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.flush()
        deadline = time.monotonic() + TIMEOUT
        while self.size(window)[0] < SCREEN[0] - 8 and time.monotonic() < deadline:
            time.sleep(0.05)
        time.sleep(0.5)  # drawn again at the new size

    def drawn_box(self, window):
        """The smallest box around every pixel that is not black."""
        width, height = self.size(window)
        data = window.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data
        rows = [y for y in range(height) if any(data[(y * width) * 4:(y + 1) * width * 4])]
        if not rows:
            return None
        columns = [x for x in range(width)
                   if any(any(data[(y * width + x) * 4:(y * width + x) * 4 + 3]) for y in rows[::8])]
        return columns[0], rows[0], columns[-1] + 1 - columns[0], rows[-1] + 1 - rows[0]

    def click(self, window, x, y):
        """Moves there, then presses and releases in one go: both reach the
        program in the same batch of events."""
        origin = window.translate_coords(self.root, 0, 0)
        xtest.fake_input(self.x, X.MotionNotify, x=x - origin.x, y=y - origin.y)
        self.x.sync()
        time.sleep(0.2)
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.flush()

    def key(self, name):
        code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        self.x.flush()


def start(program, args, folder, display_name, **settings):
    env = {k: v for k, v in os.environ.items()
           if k not in ("WAYLAND_DISPLAY", "PC_INPUT", "PC_SCALE", "SDL_VIDEODRIVER")}
    env.update(DISPLAY=display_name, PC_VIDEO="sdl", **settings)
    return subprocess.Popen([str(program)] + args, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def ended(process):
    try:
        out, err = process.communicate(timeout=TIMEOUT)
        return process.returncode, err.decode(errors="replace")
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        return None, ""


def check_archive_window(desktop, bin_dir, folder, display_name, faults):
    braxel = start(bin_dir / "braxel", ["sample.mix"], folder, display_name, PC_SCALE="3")
    try:
        window = desktop.wait_for("braxel", (1280, 960))
        if desktop.title(window) != "braxel \u2014 sample.mix":
            faults.append(f"archive window titled {desktop.title(window)!r}")
        # Text mode is 640x480 on a 4:3 monitor: zoom 3 needs 1920x1440.
        if desktop.size(window) != (1280, 960):
            faults.append(f"PC_SCALE=3 gave a {desktop.size(window)} window, not 1280x960")
        hints = window.get_wm_normal_hints()
        if hints.max_width and hints.max_width <= 1280:
            faults.append(f"the window cannot grow: largest size {hints.max_width}x{hints.max_height}")
        desktop.maximize(window)
        width, height = desktop.size(window)
        zoom = min(width // 640, height // 480)
        expect = ((width - 640 * zoom) // 2, (height - 480 * zoom) // 2, 640 * zoom, 480 * zoom)
        box = desktop.drawn_box(window)
        inside = box and box[0] >= expect[0] and box[1] >= expect[1] and \
            box[0] + box[2] <= expect[0] + expect[2] and box[1] + box[3] <= expect[1] + expect[3]
        if zoom != 2 or not inside or box[2] < expect[2] * 9 // 10 or box[3] < expect[3] * 9 // 10:
            faults.append(f"maximized to {width}x{height}, the picture fills {box}, not {expect} on black")
        desktop.key("Escape")
    finally:
        code, err = ended(braxel)
    if code != 0:
        faults.append(f"braxel did not end on Esc (exit {code}): {err}")
    if "PC_SCALE=3" not in err:
        faults.append(f"no warning that PC_SCALE=3 does not fit: {err!r}")


def check_editor_clicks(desktop, bin_dir, folder, display_name, faults):
    """QUIT, clicked briefly, ends the editor: every time."""
    for attempt in range(5):
        talvenor = start(bin_dir / "talvenor", ["valley"], folder, display_name)
        try:
            window = desktop.wait_for("talvenor", (800, 600))
            if attempt == 0 and desktop.title(window) != "talvenor \u2014 valley":
                faults.append(f"editor window titled {desktop.title(window)!r}")
            width, height = desktop.size(window)
            zoom = min(width // 800, height // 600)
            left, top = (width - 800 * zoom) // 2, (height - 600 * zoom) // 2
            desktop.click(window, left + 20 * zoom, top + 586 * zoom)  # the word QUIT
        finally:
            code, err = ended(talvenor)
        if code != 0:
            faults.append(f"click {attempt + 1} on QUIT was lost (exit {code}): {err}")
            return


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    bin_dir = pathlib.Path(sys.argv[1]).resolve()
    missing = [what for what, there in (
        ("Xvfb", shutil.which("Xvfb")), ("evilwm", shutil.which("evilwm")),
        ("the Python X library (python3-xlib)", X is not None),
        ("the window back-end", (bin_dir / "pc_window.so").exists())) if not there]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIPPED
    server, display_name = start_xvfb(f"{SCREEN[0]}x{SCREEN[1]}x24")
    manager = subprocess.Popen(["evilwm", "-fn", "fixed"], env=dict(os.environ, DISPLAY=display_name),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    faults = []
    try:
        time.sleep(0.5)
        desktop = Desktop(display_name)
        with tempfile.TemporaryDirectory(prefix="window_desktop") as temp:
            folder = pathlib.Path(temp)
            for name in ("sample.mix", "valley.ini", "valley.bin"):
                shutil.copy(bin_dir / "samples" / name, folder)
            check_archive_window(desktop, bin_dir, folder, display_name, faults)
            check_editor_clicks(desktop, bin_dir, folder, display_name, faults)
    finally:
        manager.terminate()
        manager.wait(timeout=30)
        server.terminate()
        server.wait(timeout=30)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print("windows fit the desktop, carry their file's name, scale on black and take every click")
    return 0


if __name__ == "__main__":
    sys.exit(main())
