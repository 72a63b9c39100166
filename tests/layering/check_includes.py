#!/usr/bin/env python3
"""Checks the include graph of the sources against the project's levels.

    check_includes.py ROOT

Levels: the PC layer (pc/) uses nothing of the project; the formats use pc;
the programs (archive/, editor/, convert/) use formats and pc but never one
another. Only pc/ includes the SDL and libpng headers, only the PC layer's
public headers are seen from outside it (tests, benchmarks and fuzz targets
may look inside), pc/testing serves the checks alone, and a program's
start-up header is included by its main.cpp alone. A header and the source
file of the same name in one folder form a module: no module takes part in
an include cycle, and the top-level folders include one another without a
cycle either.
"""

import collections
import pathlib
import re
import sys

PROGRAMS = {"archive", "editor", "convert"}
CHECKS = {"tests", "bench", "fuzz"}
# Which top-level folders a folder's code may include (besides its own).
ALLOWED = {
    "pc": set(),
    "formats": {"pc"},
    "archive": {"pc", "formats"},
    "editor": {"pc", "formats"},
    "convert": {"pc", "formats"},
    "samples": {"pc", "formats", "archive", "editor", "convert"},
}
# Headers that name a program's entry: only that program's main.cpp (and the
# checks that drive the program in-process) include them.
STARTUP_HEADERS = {"archive/startup.h", "editor/startup.h"}
# Faults that work under way mends, reported but not failed until it lands
# (patterns of fault texts); none at present.
TOLERATED = []
# Third-party headers that only the PC layer may include.
PC_ONLY = re.compile(r"^(SDL[^/]*\.h|SDL2/.*|png\.h|pngconf\.h)$")
# Search folders of angle-bracket and project-rooted includes.
SEARCH = ["", "pc/include", "pc/testing/include"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
SKIPPED_TOP = {".git", ".ci", "tools"}


def sources(root):
    for path in sorted(root.rglob("*")):
        rel = path.relative_to(root)
        if rel.parts[0] in SKIPPED_TOP or rel.parts[0].startswith("build"):
            continue
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            yield rel


def module_of(rel):
    """foo.h and foo.cpp of one folder are one module."""
    return str(rel.with_suffix(""))


def top(rel):
    return rel.parts[0]


def is_pc_public(rel):
    return rel.parts[:3] == ("pc", "include", "pc")


def is_pc_testing(rel):
    return rel.parts[:2] == ("pc", "testing")


class Resolver:
    def __init__(self, root, files):
        self.root = root
        self.files = set(files)
        self.by_suffix = collections.defaultdict(list)
        for f in files:
            for i in range(len(f.parts)):
                self.by_suffix["/".join(f.parts[i:])].append(f)

    def resolve(self, includer, name, quoted):
        """The project file an include names, None for a system header."""
        candidates = []
        if quoted:
            candidates.append(includer.parent / name)
        candidates += [pathlib.Path(d) / name for d in SEARCH]
        for c in candidates:
            c = pathlib.Path(*normalise(c.parts))
            if c in self.files:
                return c
        if not quoted:
            return None  # a system header
        # Include folders of the libraries a target links (archive/, editor/,
        # the test fixtures): the unique file of that name, preferring the
        # includer's own top-level folder.
        matches = self.by_suffix.get(name, [])
        if len(matches) > 1:
            matches = [m for m in matches if top(m) == top(includer)] or matches
        if len(matches) == 1:
            return matches[0]
        if len(matches) > 1:
            raise LookupError(f"{includer}: ambiguous include {name}: "
                              + ", ".join(str(m) for m in matches))
        return None


def normalise(parts):
    out = []
    for p in parts:
        if p == "..":
            if out:
                out.pop()
        elif p not in (".", ""):
            out.append(p)
    return out


def read_includes(root, rel):
    text = (root / rel).read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(2), m.group(1) == '"'


def level_faults(includer, target):
    """Why includer may not include target, or None."""
    a, b = top(includer), top(target)
    if a in CHECKS:
        return None
    if is_pc_testing(target) and not is_pc_testing(includer):
        return "pc/testing serves the tests, benchmarks and fuzz targets only"
    if a == b:
        own = module_of(includer) == module_of(target)
        if str(target) in STARTUP_HEADERS and includer.name != "main.cpp" and not own:
            return "only the program's main.cpp includes its start-up header"
        return None
    if b not in ALLOWED.get(a, set()):
        if a in PROGRAMS and b in PROGRAMS:
            return "a program never includes another program's headers"
        return f"{a}/ may include only " + (", ".join(sorted(ALLOWED.get(a, []))) or "itself")
    if b == "pc" and not is_pc_public(target):
        return "outside pc/ only the PC layer's public headers (pc/include) are seen"
    return None


def cycles(graph):
    """Strongly connected components of more than one node (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def edge_examples(edges, component):
    members = set(component)
    return sorted(f"{i} -> {t}" for (i, t) in edges if i in members and t in members)


def main():
    if len(sys.argv) != 2:
        print("usage: " + next(line.strip() for line in __doc__.splitlines() if ".py " in line), file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1]).resolve()
    files = list(sources(root))
    resolver = Resolver(root, files)
    faults = []
    modules = collections.defaultdict(set)
    folders = collections.defaultdict(set)
    module_edges = collections.defaultdict(list)
    folder_edges = collections.defaultdict(list)
    for rel in files:
        for number, name, quoted in read_includes(root, rel):
            where = f"{rel}:{number}: #include {name}"
            try:
                target = resolver.resolve(rel, name, quoted)
            except LookupError as e:
                faults.append(str(e))
                continue
            if target is None:
                if PC_ONLY.match(name) and top(rel) != "pc":
                    faults.append(f"{where}: only the PC layer includes this library")
                continue
            why = level_faults(rel, target)
            if why:
                faults.append(f"{where}: {why}")
            a, b = module_of(rel), module_of(target)
            if a != b:
                modules[a].add(b)
                module_edges[(a, b)].append(where)
            if top(rel) != top(target):
                folders[top(rel)].add(top(target))
                folder_edges[(top(rel), top(target))].append(where)
    for component in cycles(modules):
        faults.append("include cycle between modules " + ", ".join(component) + ":\n    "
                      + "\n    ".join(edge_examples(module_edges, component)))
    for component in cycles(folders):
        lines = [f"{e} ({folder_edges[e][0]})" for e in sorted(folder_edges)
                 if e[0] in component and e[1] in component]
        faults.append("include cycle between folders " + ", ".join(component) + ":\n    "
                      + "\n    ".join(lines))
    tolerated = [f for f in faults if any(t.search(f) for t in TOLERATED)]
    faults = [f for f in faults if f not in tolerated]
    for fault in tolerated:
        print("tolerated for now: " + fault)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s)")
        return 1
    note = f" ({len(tolerated)} tolerated for now)" if tolerated else ""
    print(f"{len(files)} sources, {len(modules)} modules: levels kept, no include cycle{note}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
