#!/usr/bin/env python3
"""Checks that the rights editor's outline of menu codes follows the menu.

The rights editor (src/shell/TAccesosForm.cpp, kRamas) shows the administrator, per heading, the
two-letter code of every entry so that he can write a user's rights. The codes that take effect
are computed from the menu (resources/menu/MENU.txt): the heading's letter after "&" and the
entry's (LetraMenu in src/shell/TPrincipal.cpp), for the entries and submenus right below the
heading. An entry added to the menu and forgotten in the outline cannot be granted knowingly; a
code of the outline the menu lacks grants nothing. The headings are those the main window applies
rights to (the letters TPrincipal::AplicaAccesos walks).

Run with the source folder as the only argument (default: the folder above this script). Prints
one line per difference and exits with 1 when there is any.
"""
import os
import re
import sys

MENU = "resources/menu/MENU.txt"
OUTLINE = "src/shell/TAccesosForm.cpp"
MAIN_WINDOW = "src/shell/TPrincipal.cpp"

# Differences there were when the check was written, still to mend (in the outline or the menu):
# (code, where it is found alone). Delete a line when it is mended; never add one.
KNOWN = frozenset()


def letter(caption):
    """The rights letter of a caption, as LetraMenu gives it: the one after the first "&"."""
    i = caption.find("&")
    if i < 0 or i + 1 >= len(caption):
        return None  # LetraMenu's "#": no code anybody can grant
    return caption[i + 1].upper()


def menu_codes(text):
    """({heading letter: {code: line}}, {codes of entries the program does not have}) of the
    menu's headings and the entries right below them."""
    codes = {}
    real = set()
    heading = None
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("cabecera "):
            m = re.match(r'cabecera\s+"([^"]*)"', line)
            heading = letter(m.group(1)) if m else None
            if heading:
                codes.setdefault(heading, {})
            continue
        if not line.startswith(" "):
            heading = None  # a popup or a group of buttons: no rights of their own here
            continue
        m = re.match(r'  (?:item|submenu)\s+"([^"]*)"', line)
        if heading and m:
            code = letter(m.group(1))
            if code:
                codes[heading].setdefault(heading + code, number)
                # An entry the program does not have stays disabled whatever the rights: the
                # outline may name it, but nothing is lost when it does not.
                if not re.search(r"\sno-disponible\b", line):
                    real.add(heading + code)
    unavailable = {c for h in codes.values() for c in h} - real
    return codes, unavailable


def outline_codes(text):
    """{heading letter: {code: line}} of the editor's kRamas."""
    start = text.find("kRamas[]")
    if start < 0:
        raise ValueError(f"{OUTLINE}: kRamas not found")
    end = text.find("};", start)
    codes = {}
    heading = None
    for m in re.finditer(r'\{?\s*"([^"]*)"', text[start:end]):
        entry = m.group(1)
        code = entry.split(",", 1)[0].strip()
        number = text.count("\n", 0, start + m.start(1)) + 1
        if m.group(0).startswith("{") and len(code) == 1:
            heading = code
            codes.setdefault(heading, {})
        elif heading:
            codes[heading].setdefault(code, number)
    return codes


def walked_headings(text):
    m = re.search(r"for\s*\(\s*const char\*\s*\w+\s*:\s*\{([^}]*)\}\s*\)", text[text.find("AplicaAccesos"):])
    if not m:
        raise ValueError(f"{MAIN_WINDOW}: the headings AplicaAccesos walks were not found")
    return set(re.findall(r'"(\w)"', m.group(1)))


def compare(menu_text, outline_text, headings, known=frozenset()):
    menu, unavailable = menu_codes(menu_text)
    outline = outline_codes(outline_text)
    problems = []
    for h in sorted(headings):
        if h not in menu:
            problems.append(f"{MAIN_WINDOW}: rights are applied to heading {h}, which the menu lacks")
        if h not in outline:
            problems.append(f"{OUTLINE}: heading {h} of the menu is missing from the outline")
    for h in sorted(set(outline) - headings):
        problems.append(f"{OUTLINE}:{min(outline[h].values(), default=0)}: heading {h} takes no rights")
    for h in sorted(headings & set(menu) & set(outline)):
        for code in sorted(set(menu[h]) - set(outline[h]) - unavailable):
            if (code, "menu") in known:
                continue
            problems.append(f"{MENU}:{menu[h][code]}: code {code} is missing from the outline of "
                            f"{OUTLINE}")
        for code in sorted(set(outline[h]) - set(menu[h])):
            if (code, "outline") in known:
                continue
            problems.append(f"{OUTLINE}:{outline[h][code]}: code {code} is not in the menu")
    for code, where in sorted(known):
        h = code[0]
        alone = set((menu if where == "menu" else outline).get(h, {})) - set(
            (outline if where == "menu" else menu).get(h, {}))
        if code not in alone:
            problems.append(f"{code}: listed as a difference still to mend but mended; delete its line "
                            "from KNOWN")
    return problems


def check(top):
    def read(rel):
        with open(os.path.join(top, rel), encoding="utf-8") as fh:
            return fh.read()
    return compare(read(MENU), read(OUTLINE), walked_headings(read(MAIN_WINDOW)), KNOWN)


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(os.path.abspath(top))
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} difference(s) between the menu and the rights editor's outline")
        return 1
    print("the rights editor's outline follows the menu")
    return 0


if __name__ == "__main__":
    sys.exit(main())
