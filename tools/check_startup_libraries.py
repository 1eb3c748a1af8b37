#!/usr/bin/env python3
"""The programs start without the libraries that the platform layers open on first use.

SANE (the scanner), libcurl (mail and FTP), libzip and OpenSSL's libcrypto (the backups) bring
some thirty further libraries with them; linked into a program, all of them are loaded and
relocated before its first window. core::LazyLibrary opens them when first used instead. This
check asks the dynamic loader what each program given loads at start (its NEEDED entries and
theirs, as ldd lists them, without running the program) and fails when one of those is among
them, naming the program and the library.

    check_startup_libraries.py PROGRAM...
"""
import os
import re
import subprocess
import sys

# Opened on first use by src/platform/scan, net and zip; never to be loaded at start.
ON_FIRST_USE = re.compile(r"^lib(sane|curl[-a-z]*|zip|crypto|ssl)\.so(\.|$)")


def loaded_at_start(program):
    """The file names the loader maps for `program` before its main()."""
    env = dict(os.environ, LD_TRACE_LOADED_OBJECTS="1")
    out = subprocess.run([program], env=env, capture_output=True, text=True, check=True).stdout
    names = []
    for line in out.splitlines():
        name = line.strip().split(" ", 1)[0]
        if name:
            names.append(os.path.basename(name))
    return names


def main(programs):
    if not programs:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    failures = 0
    for program in programs:
        names = loaded_at_start(program)
        wrong = [n for n in names if ON_FIRST_USE.match(n)]
        for n in wrong:
            print(f"{os.path.basename(program)} loads {n} at start: it is to be opened on first use")
        failures += len(wrong)
        print(f"{os.path.basename(program)}: {len(names)} libraries at start")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
