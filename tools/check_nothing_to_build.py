#!/usr/bin/env python3
"""A second build with nothing changed builds nothing.

Configures the build folder again, as each of the README's commands does before building, and builds
the targets named: any compile or link is a fault (a file the configure rewrites unchanged, say,
makes every run compile and link again). A again run cannot tell: Ninja's check of the globbed
folders always asks to run CMake again, and a again run stops there.

    check_nothing_to_build.py <source folder> <build folder> <target>...
"""
import re
import subprocess
import sys


def main() -> int:
    source, build, targets = sys.argv[1], sys.argv[2], sys.argv[3:]
    subprocess.run(["cmake", "-S", source, "-B", build], check=True, stdout=subprocess.DEVNULL)
    again = subprocess.run(["cmake", "--build", build, "--target", *targets, "--", "-d", "explain"],
                           check=True, capture_output=True, text=True)
    work = [line for line in (again.stdout + again.stderr).splitlines()
            if re.search(r"\] (Building|Linking|Generating|Automatic MOC)", line)]
    if work:
        print("Con nada cambiado, la compilación aún hizo:")
        print("\n".join(work))
        print("\nPorque:")
        reasons = dict.fromkeys(l for l in again.stderr.splitlines() if l.startswith("ninja explain"))
        print("\n".join(list(reasons)[:20]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
