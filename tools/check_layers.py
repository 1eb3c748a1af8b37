#!/usr/bin/env python3
"""Checks that every #include of the program's own code points down the layer graph.

The graph (an arrow reads "may include"):

    core <- dbf <- data <- ui, report          the platform layers, each only from those below it
    platform <- common                         what several subsystems share
    common <- each subsystem                   src/setup, src/pupils, ... src/reader
    subsystems (public header only) <- shell <- apps

A subsystem includes another subsystem only through that subsystem's one public header, and only
where PEERS below lists the pair. Files under tests/, bench/ and tools/ may include anything of the
program; the program never includes them.

Run with the source folder as the only argument (default: the folder above this script). Prints
one line per offending include and exits with 1 when there is any.
"""
import os
import re
import sys

PLATFORM = {
    "core": set(),
    "dbf": {"core"},
    "data": {"core", "dbf"},
    "ui": {"core", "dbf", "data"},
    "report": {"core", "dbf", "data"},
    "design": {"core", "dbf", "data", "ui", "report"},
    "scan": {"core"},
    "zip": {"core"},
    "net": {"core"},
}

SUBSYSTEMS = [
    "setup", "pupils", "evaluation", "absences", "records", "reader", "designer", "labels",
    "listings", "statistics", "staff", "services", "orgdoc", "exchange",
]

# The one public header of each subsystem, relative to src/.
PUBLIC = {s: f"{s}/{s[0].upper()}{s[1:]}.h" for s in SUBSYSTEMS}

# Which subsystem may call which other (through the other's public header).
PEERS = {
    "evaluation": {"pupils"},
    "absences": {"pupils"},
    "listings": {"pupils"},
    "staff": {"absences"},
    "designer": {"absences"},
    "labels": {"records"},
    "statistics": {"evaluation", "pupils"},
    "services": {"pupils"},
    "exchange": {"pupils"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def layer_of(rel):
    """The layer a path relative to the source folder belongs to, or None when unchecked."""
    parts = rel.split("/")
    if parts[0] == "src" and len(parts) > 2:
        if parts[1] == "platform" and len(parts) > 3:
            return parts[2]
        return parts[1]
    if parts[0] == "apps":
        return "apps"
    if parts[0] in ("tests", "bench", "tools"):
        return "outside"
    return None


def allowed(src_layer, dst_layer, dst_rel):
    """None when src_layer may include dst_rel (of dst_layer), else the reason it may not."""
    if src_layer == dst_layer:
        return None
    if dst_layer == "outside":
        return "the program includes test, benchmark or tool code"
    if src_layer == "outside":
        return None
    platform = set(PLATFORM)
    if src_layer in PLATFORM:
        if dst_layer in PLATFORM[src_layer]:
            return None
        return f"platform layer '{src_layer}' includes '{dst_layer}'"
    if dst_layer in platform:
        return None  # common, subsystems, shell and apps all stand on the whole platform
    if src_layer == "common":
        return f"common includes '{dst_layer}'"
    if dst_layer == "common":
        return None
    if dst_layer in SUBSYSTEMS:
        public = PUBLIC[dst_layer]
        if dst_rel != "src/" + public:
            return f"'{src_layer}' reaches inside subsystem '{dst_layer}' (only {public} is public)"
        if src_layer in ("shell", "apps"):
            return None
        if src_layer in SUBSYSTEMS and dst_layer in PEERS.get(src_layer, set()):
            return None
        return f"subsystem '{src_layer}' calls '{dst_layer}' without being listed as its peer"
    if dst_layer == "shell":
        return None if src_layer == "apps" else f"'{src_layer}' includes the shell"
    if dst_layer == "apps":
        return f"'{src_layer}' includes the program"
    return f"unknown layer '{dst_layer}'"


def resolve(top, including_dir, name):
    """The included file relative to top, searching the including folder, then the include roots."""
    for base in (including_dir, os.path.join(top, "src", "platform"), os.path.join(top, "src")):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            return os.path.relpath(path, top)
    return None


def check(top):
    problems = []
    for root_name in ("src", "apps", "tests", "bench", "tools"):
        for folder, _, files in os.walk(os.path.join(top, root_name)):
            for f in sorted(files):
                if not f.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(folder, f)
                rel = os.path.relpath(path, top)
                src_layer = layer_of(rel)
                if src_layer is None or src_layer == "outside":
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                for m in INCLUDE.finditer(text):
                    target = resolve(top, folder, m.group(1))
                    if target is None:
                        continue  # generated at build time, or a system header
                    dst_layer = layer_of(target)
                    if dst_layer is None:
                        continue
                    why = allowed(src_layer, dst_layer, target)
                    if why:
                        line = text.count("\n", 0, m.start()) + 1
                        problems.append(f"{rel}:{line}: #include \"{m.group(1)}\": {why}")
    return problems


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(os.path.abspath(top))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layer graph")
        return 1
    print("includes follow the layer graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
