#!/usr/bin/env python3
"""The include check on small made-up trees: a sound one passes, and each
kind of fault is found and named."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).with_name("check_includes.py")

# A tree that keeps every rule.
SOUND = {
    "pc/include/pc/dos.h": "#pragma once\n",
    "pc/src/dos.cpp": '#include "pc/dos.h"\n#include "host.h"\n',
    "pc/src/host.h": "#include <unistd.h>\n",
    "pc/src/snapshot.cpp": "#include <png.h>\n#include <pc/dos.h>\n",
    "pc/src/sdl/window.cpp": "#include <SDL.h>\n",
    "pc/testing/include/pc/testing.h": "#pragma once\n",
    "formats/pcx.h": '#include "pc/dos.h"\n',
    "formats/pcx.cpp": '#include "formats/pcx.h"\n',
    "archive/startup.h": "#pragma once\n",
    "archive/startup.cpp": '#include "startup.h"\n#include "browser.h"\n',
    "archive/browser.h": '#include "formats/pcx.h"\n',
    "archive/browser.cpp": '#include "browser.h"\n#include <pc/dos.h>\n',
    "archive/main.cpp": '#include "startup.h"\n',
    "editor/shell.h": "#pragma once\n",
    "convert/common.h": '#include "formats/pcx.h"\n',
    "samples/make.cpp": '#include "browser.h"\n',
    "tests/archive/browser_test.cpp": '#include "browser.h"\n#include "startup.h"\n'
                                      '#include <pc/testing.h>\n#include "../../pc/src/host.h"\n',
    "bench/pc/bench.cpp": '#include "tests/archive/fixture.h"\n',
    "tests/archive/fixture.h": "#pragma once\n",
    "tests/support/png.h": "#pragma once\n",  # not libpng's
    "tests/support/png.cpp": '#include "tests/support/png.h"\n#include <pc/dos.h>\n',
}

# Each fault: the files changed or added on the sound tree, and a text the
# report must hold.
FAULTS = [
    ("the PC layer uses formats", {"pc/src/dos.cpp": '#include "formats/pcx.h"\n'},
     "pc/ may include only itself"),
    ("formats use a program", {"formats/pcx.cpp": '#include "archive/browser.h"\n'},
     "formats/ may include only pc"),
    ("a program uses another", {"archive/browser.cpp": '#include "editor/shell.h"\n'},
     "never includes another program's headers"),
    ("a converter uses the archive manager", {"convert/common.h": '#include "browser.h"\n'},
     "never includes another program's headers"),
    ("the start-up header outside main.cpp", {"archive/browser.cpp": '#include "startup.h"\n'},
     "only the program's main.cpp includes its start-up header"),
    ("libpng outside the PC layer", {"formats/pcx.cpp": "#include <png.h>\n"},
     "only the PC layer includes this library"),
    ("libpng in a benchmark", {"bench/pc/bench.cpp": "#include <png.h>\n"},
     "only the PC layer includes this library"),
    ("SDL outside the PC layer", {"archive/browser.cpp": "#include <SDL2/SDL.h>\n"},
     "only the PC layer includes this library"),
    ("the PC layer's insides seen from formats", {"formats/pcx.h": '#include "../pc/src/host.h"\n'},
     "only the PC layer's public headers"),
    ("test support in a program", {"archive/browser.cpp": "#include <pc/testing.h>\n"},
     "pc/testing serves the tests"),
    ("a cycle of modules", {"archive/mix.h": "#pragma once\n",
                            "archive/mix.cpp": '#include "mix.h"\n#include "browser.h"\n',
                            "archive/browser.cpp": '#include "browser.h"\n#include "mix.h"\n'},
     "include cycle between modules archive/browser, archive/mix"),
    ("a cycle of folders", {"tests/archive/fixture.h": '#include "bench/pc/helper.h"\n',
                            "bench/pc/helper.h": "#pragma once\n"
                                                 '#include "tests/archive/more.h"\n',
                            "tests/archive/more.h": "#pragma once\n"},
     "include cycle between folders bench, tests"),
    ("an include that names two files", {"tests/archive/x.cpp": '#include "common.h"\n',
                                         "editor/common.h": "#pragma once\n"},
     "ambiguous include common.h"),
]


def check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


class IncludeCheck(unittest.TestCase):
    def test_a_sound_tree_passes(self):
        code, out = check(SOUND)
        self.assertEqual(code, 0, out)

    def test_each_fault_is_found(self):
        for what, change, expected in FAULTS:
            with self.subTest(what):
                code, out = check({**SOUND, **change})
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main()
