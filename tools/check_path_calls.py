#!/usr/bin/env python3
"""Counts the calls that still reach files and folders by their path, and holds them to a list.

Any workstation can write the data folder: a folder there can be exchanged for a link between two
system calls, and a call given a path follows whatever is at each name on the way. Files and
folders there are reached through a folder opened name by name and held (core::HeldFolder,
core/PlainFile.h). The calls below take a path instead; those left in src/ and apps/ are listed,
per file and kind with their count, in tests/tools/llamadas-por-ruta.txt, and the list only
shrinks:

  - a file with more calls of a kind than its line allows, or with calls of a kind it has no line
    for, fails: reach the file through a held folder instead;
  - a line that allows more than the file still has fails too: lower it (or delete it at 0), so
    that the list stays exact and a call removed cannot come back unseen.

The kinds: QDir::removeRecursively, QDir::mkpath, QDir::rename and QDir::remove (on a QDir
variable or a QDir(...) made in place), QFile::rename and QFile::remove (static, or on a QFile
variable or one made in place), std::filesystem::rename, remove and remove_all, and libzip
opening an archive by its path (zip_open, libzip().open). Comments and string literals are left
out; a line moved within its file changes nothing.

Usage: check_path_calls.py [source folder] [--write]
  The source folder defaults to the one above this script. --write rewrites the list from the
  tree as it is (after a merge, or once calls are gone) and checks nothing.
"""
import os
import re
import sys

LIST = os.path.join("tests", "tools", "llamadas-por-ruta.txt")
FOLDERS = ("src", "apps")
SUFFIXES = (".cpp", ".cc", ".h", ".hpp")

HEADER = """\
# Calls that still reach files and folders by their path, per file and kind, with their count:
# what tools/check_path_calls.py (ctest path_calls) allows. The list only shrinks: a new call of
# these kinds reaches its file through a folder held open (core::HeldFolder, core/PlainFile.h)
# instead, and a line that allows more than its file still has must be lowered.
#
# Regenerate it from the tree as it is (after a merge, or once calls are gone) with one command:
#   python3 tools/check_path_calls.py --write
# and read the diff: a line that grew is a call by path come back.
#
# file  kind  count
"""

# The classes whose objects are asked to rename or remove by path, and what each is asked.
MEMBER_CALLS = {
    "QDir": ("rename", "remove"),
    "QFile": ("rename", "remove"),
    "QTemporaryFile": ("rename", "remove"),
}
KIND_OF_CLASS = {"QDir": "QDir", "QFile": "QFile", "QTemporaryFile": "QFile"}

# Calls known by their name alone, whatever they are called on.
NAMED = [
    ("QDir::removeRecursively", re.compile(r"\bremoveRecursively\s*\(")),
    ("QDir::mkpath", re.compile(r"\bmkpath\s*\(")),
    ("QFile::rename", re.compile(r"\bQFile::rename\s*\(")),
    ("QFile::remove", re.compile(r"\bQFile::remove\s*\(")),
    ("std::filesystem::rename", re.compile(r"\b(?:std::)?filesystem::rename\s*\(")),
    ("std::filesystem::remove", re.compile(r"\b(?:std::)?filesystem::remove\s*\(")),
    ("std::filesystem::remove_all", re.compile(r"\b(?:std::)?filesystem::remove_all\s*\(")),
    ("zip_open", re.compile(r"\bzip_open\s*\(")),
    ("zip_open", re.compile(r"\blibzip\s*\(\s*\)\s*\.\s*open\s*\(")),
]

DECLARATION = re.compile(
    r"\b(QDir|QFile|QTemporaryFile)\b\s*[&*]?\s*([A-Za-z_]\w*)\s*(?=[({;=,)\[])")
TEMPORARY = re.compile(r"\b(QDir|QFile|QTemporaryFile)\s*\(")


def blank_comments_and_strings(text):
    """The text with comments and the insides of string and character literals made blanks,
    line breaks kept, so that what is left is code and its line numbers are the file's."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:end]))
            i = end
        elif c == "'" and digit_separator(text, i):
            out.append(c)
            i += 1
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def digit_separator(text, i):
    """Whether the quote at `i` separates the digits of a number (1'000) rather than opening a
    character literal."""
    start = i
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] in "'_"):
        start -= 1
    return start < i and text[start].isdigit()


def closing_paren(code, open_at):
    """The index just past the parenthesis that closes the one at `open_at`; -1 when none."""
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "(":
            depth += 1
        elif code[k] == ")":
            depth -= 1
            if depth == 0:
                return k + 1
    return -1


def line_of(code, pos):
    return code.count("\n", 0, pos) + 1


def calls_in(code, variables):
    """(kind, line) of every call by path in `code`; `variables` maps names declared with one of
    the classes of MEMBER_CALLS (in the file or its header) to that class."""
    found = []
    for kind, pattern in NAMED:
        found += [(kind, line_of(code, m.start())) for m in pattern.finditer(code)]
    # On an object made in place: QDir(x).rename(...), QFile(x).remove().
    for m in TEMPORARY.finditer(code):
        end = closing_paren(code, m.end() - 1)
        if end < 0:
            continue
        call = re.match(r"\s*\.\s*(\w+)\s*\(", code[end:])
        if call and call.group(1) in MEMBER_CALLS[m.group(1)]:
            found.append((f"{KIND_OF_CLASS[m.group(1)]}::{call.group(1)}", line_of(code, m.start())))
    # On a variable of such a class: dir.remove(name), file->rename(other).
    for m in re.finditer(r"\b([A-Za-z_]\w*)\s*(?:\.|->)\s*(\w+)\s*\(", code):
        cls = variables.get(m.group(1))
        if cls and m.group(2) in MEMBER_CALLS[cls]:
            found.append((f"{KIND_OF_CLASS[cls]}::{m.group(2)}", line_of(code, m.start())))
    return found


def declared(code):
    return {m.group(2): m.group(1) for m in DECLARATION.finditer(code)}


def sources(top):
    for folder in FOLDERS:
        for root, dirs, files in os.walk(os.path.join(top, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    path = os.path.join(root, name)
                    yield os.path.relpath(path, top).replace(os.sep, "/"), path


def read_code(path):
    with open(path, encoding="utf-8", errors="replace") as fh:
        return blank_comments_and_strings(fh.read())


def count(top):
    """{(file, kind): [lines]} of the calls by path under src/ and apps/."""
    out = {}
    for rel, path in sources(top):
        code = read_code(path)
        variables = declared(code)
        # A class's members are declared in its header and used in its source.
        stem, ext = os.path.splitext(path)
        if ext != ".h" and os.path.exists(stem + ".h"):
            variables = {**declared(read_code(stem + ".h")), **variables}
        for kind, line in calls_in(code, variables):
            out.setdefault((rel, kind), []).append(line)
    return out


def read_list(path):
    allowed = {}
    with open(path, encoding="utf-8") as fh:
        for number, line in enumerate(fh, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 3 or not parts[2].isdigit():
                raise SystemExit(f"{path}:{number}: expected 'file kind count', found {line!r}")
            allowed[(parts[0], parts[1])] = int(parts[2])
    return allowed


def check(found, allowed, list_name=LIST):
    """The problems, one text each: calls beyond what the list allows, and allowances larger
    than what is left."""
    problems = []
    for (rel, kind), lines in sorted(found.items()):
        allowance = allowed.get((rel, kind), 0)
        if len(lines) > allowance:
            where = ", ".join(str(n) for n in sorted(lines))
            problems.append(
                f"{rel}: {len(lines)} call(s) of {kind} (lines {where}), {list_name} allows "
                f"{allowance}: reach the file through a folder held open (core::HeldFolder, "
                f"core/PlainFile.h) rather than by its path")
    for (rel, kind), allowance in sorted(allowed.items()):
        left = len(found.get((rel, kind), []))
        if left < allowance:
            fix = f"lower it to '{rel} {kind} {left}'" if left else "delete the line"
            problems.append(
                f"{list_name}: '{rel} {kind} {allowance}' allows more than the {left} left: {fix}")
    return problems


def write_list(path, found):
    width = max((len(rel) for rel, _ in found), default=0)
    kinds = max((len(kind) for _, kind in found), default=0)
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(HEADER)
        for (rel, kind), lines in sorted(found.items()):
            fh.write(f"{rel.ljust(width)}  {kind.ljust(kinds)}  {len(lines)}\n")


def main(argv):
    args = [a for a in argv if a != "--write"]
    top = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    list_path = os.path.join(top, LIST)
    found = count(top)
    if "--write" in argv:
        write_list(list_path, found)
        total = sum(len(lines) for lines in found.values())
        print(f"{LIST}: {total} call(s) by path in {len({rel for rel, _ in found})} file(s)")
        return 0
    problems = check(found, read_list(list_path))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} difference(s) from {LIST}; after a merge, regenerate it with "
              f"'python3 tools/check_path_calls.py --write' and read the diff")
        return 1
    print(f"the calls by path are those {LIST} allows")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
