#!/usr/bin/env python3
"""Runs a program's scripted session twice, headless and in a real SDL window
on a virtual X display (Xvfb), and checks that both leave the same snapshots
byte for byte, the same output and the same exit code.

    window_session.py SOURCE_DIR BIN_DIR SESSION SDL_BUILT

SESSION is pc_testscreen, braxel, talvenor (the tours) or talvenor_panels
(the editor's panels, choosers and boxes). Exits with 77 (skipped) when Xvfb
is not installed or the build has no SDL back-end.
"""

import os
import pathlib
import select
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
RUN_SECONDS = 120

# The pc_testscreen session: every screen once. The programs take the tours
# of tools/run.sh, and talvenor also a session of its own here.
TESTSCREEN_SCRIPT = ("snap text\nkey a\nsnap text-key\nkey Space\nsnap vga\nkey F5\n"
                     "snap vesa\nkey Enter\nsnap kit\nkey x\n")
SESSIONS = {"pc_testscreen": "pc_testscreen", "braxel": "braxel", "talvenor": "talvenor",
            "talvenor_panels": "talvenor"}
EDITOR_SCRIPTS = {"talvenor": ("tools", "editor_tour.script"),
                  "talvenor_panels": ("tests/window", "editor_panels.script")}


def prepare(session, source_dir, bin_dir, folder):
    """Writes the script and what the session reads into folder; returns the
    program's arguments."""
    samples, tools = bin_dir / "samples", source_dir / "tools"
    if session == "braxel":
        shutil.copy(tools / "tour.script", folder / "script.txt")
        shutil.copy(samples / "sample.mix", folder)
        return ["sample.mix"]
    if session in EDITOR_SCRIPTS:
        where, name = EDITOR_SCRIPTS[session]
        shutil.copy(source_dir / where / name, folder / "script.txt")
        shutil.copy(samples / "valley.ini", folder)
        shutil.copy(samples / "valley.bin", folder)
        return ["valley"]
    (folder / "script.txt").write_text(TESTSCREEN_SCRIPT)
    return []


def start_xvfb(screen="1280x1024x24"):
    """A virtual display of its own; returns the server and the display name."""
    read_end, write_end = os.pipe()
    log = tempfile.TemporaryFile()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten",
         "tcp", "-noreset"],
        pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=log)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read_end], [], [], 30)
        chunk = os.read(read_end, 16) if ready else b""
        if not chunk:
            server.kill()
            server.wait()
            os.close(read_end)
            log.seek(0)
            raise RuntimeError("Xvfb did not start: " + log.read().decode(errors="replace"))
        number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def run(session, source_dir, bin_dir, folder, video, display):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "PC_VIDEO", "PC_INPUT", "PC_SCALE")}
    env.update(PC_VIDEO=video, PC_INPUT="script.txt", PC_SNAPSHOTS=str(folder / "snaps"))
    if video == "sdl":
        env.update(DISPLAY=display, PC_SCALE="1", SDL_VIDEODRIVER="x11")
    args = prepare(session, source_dir, bin_dir, folder)
    done = subprocess.run([str(bin_dir / SESSIONS[session])] + args, cwd=folder, env=env,
                          capture_output=True, timeout=RUN_SECONDS)
    return done.returncode, done.stdout, done.stderr


def snapshots(folder):
    snaps = folder / "snaps"
    return {p.name: p.read_bytes() for p in sorted(snaps.iterdir())} if snaps.is_dir() else {}


def compare(headless, window):
    """The faults found between the two runs."""
    faults = []
    (code_h, out_h, err_h), snaps_h = headless
    (code_w, out_w, err_w), snaps_w = window
    if code_h != 0:
        faults.append(f"headless run ended with {code_h}: {err_h.decode(errors='replace')}")
    if code_w != code_h:
        faults.append(f"window run ended with {code_w}: {err_w.decode(errors='replace')}")
    if out_w != out_h:
        faults.append(f"standard output differs:\n{out_h!r}\n{out_w!r}")
    if not any(name.endswith(".png") for name in snaps_h):
        faults.append("the headless run left no snapshot")
    if snaps_w.keys() != snaps_h.keys():
        faults.append(f"snapshots differ in name: {sorted(snaps_h)} / {sorted(snaps_w)}")
    for name in sorted(snaps_h.keys() & snaps_w.keys()):
        if snaps_h[name] != snaps_w[name]:
            faults.append(f"snapshot {name} differs between headless and window")
    return faults


def main():
    if len(sys.argv) != 5 or sys.argv[3] not in SESSIONS:
        print("usage: " + next(line.strip() for line in __doc__.splitlines() if ".py " in line), file=sys.stderr)
        return 2
    source_dir, bin_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:3])
    session, sdl_built = sys.argv[3:5]
    if sdl_built.upper() in ("0", "OFF", "FALSE", ""):
        print("skipped: built without the SDL back-end (TOOLSET_SDL=OFF)")
        return SKIPPED
    if shutil.which("Xvfb") is None:
        print("skipped: Xvfb is not installed (tools/setup.sh installs xvfb)")
        return SKIPPED
    server, display = start_xvfb()
    try:
        results = []
        with tempfile.TemporaryDirectory(prefix="window_session") as temp:
            # The same folder for both runs: screens may show its path.
            folder = pathlib.Path(temp) / "session"
            for video in ("headless", "sdl"):
                shutil.rmtree(folder, ignore_errors=True)
                folder.mkdir()
                results.append((run(session, source_dir, bin_dir, folder, video, display),
                                snapshots(folder)))
        faults = compare(*results)
        count = len(results[0][1])
    finally:
        server.terminate()
        server.wait(timeout=30)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{session}: {count} snapshot files alike in a window on {display} and headless")
    return 0


if __name__ == "__main__":
    sys.exit(main())
