#!/usr/bin/env python3
"""Collation tables of the dBASE engine's character index keys.

Two steps, both kept here so the tables can be regenerated and reviewed:

  tools/collation.py derive   writes src/platform/dbf/collation/ldidXX.txt: for each language
                              driver, the 256 byte values of its code page listed from the lowest
                              weight to the highest, one per line, with the character as a comment.
                              The orders are built from the rules below and the code-page charts.
  tools/collation.py inc      reads those text files and writes collation/CollationTables.inc,
                              the weight arrays compiled into the engine.

The text files are the reviewed data; edit them by hand if a real file shows another order, then
run the `inc` step. A test checks that the .inc matches the text files.
"""
import sys
import unicodedata
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "src" / "platform" / "dbf" / "collation"

# Accent order inside a letter group: acute, grave, circumflex, ring, diaeresis, tilde, then the
# other marks. Letters that do not decompose are placed by hand after their base letter.
MARK_ORDER = ["\u0301", "\u0300", "\u0302", "\u030a", "\u0308", "\u0303", "\u0327", "\u030c"]
EXTRA = {  # character -> (base letter, rank after the decomposed forms)
    "ª": ("a", -1), "æ": ("a", 90), "Æ": ("a", 90),
    "º": ("o", -1), "ø": ("o", 90), "Ø": ("o", 90), "œ": ("o", 91), "Œ": ("o", 91),
    "ß": ("s", 90), "ð": ("d", 90), "Ð": ("d", 90), "þ": ("t", 90), "Þ": ("t", 90),
    "ƒ": ("f", 90), "ı": ("i", 90),
}


def decode(cp, b):
    if b < 0x20 or b == 0x7F:
        return None  # control
    try:
        ch = bytes([b]).decode(cp)
    except UnicodeDecodeError:
        return None
    if unicodedata.category(ch) in ("Cc", "Cn"):
        return None
    return ch


def letter_key(ch):
    """(base letter, rank, is_upper) for a Latin letter, else None."""
    if ch in EXTRA:
        base, rank = EXTRA[ch]
        return base, rank, ch.isupper()
    if not ch.isalpha():
        return None
    d = unicodedata.normalize("NFD", ch)
    base = d[0].lower()
    if not ("a" <= base <= "z"):
        return None
    if len(d) == 1:
        return base, -2, ch.isupper()
    mark = d[1]
    rank = MARK_ORDER.index(mark) if mark in MARK_ORDER else 50
    return base, rank, ch.isupper()


def classify(cp):
    nul, space, controls, symbols, digits, letters = [0], [], [], [], [], []
    for b in range(1, 256):
        ch = decode(cp, b)
        if ch is None:
            controls.append(b)
        elif ch == " ":
            space.append(b)
        elif "0" <= ch <= "9":
            digits.append(b)
        elif letter_key(ch) is not None:
            letters.append((letter_key(ch), b))
        else:
            symbols.append(b)
    return nul, space, controls, symbols, digits, letters


def order_windows(cp):
    """0x58/0x59: NUL, space, controls, symbols, digits, letters; lower before upper, accents after."""
    nul, space, controls, symbols, digits, letters = classify(cp)
    # The base pair (lower, upper) first, then accented forms in lower/upper pairs.
    letters.sort(key=lambda t: (t[0][0], t[0][1], t[0][2]))
    return nul + space + controls + symbols + digits + [b for _, b in letters]


def order_850(cp):
    """0x14: letters grouped as in 0x59; digits before them; punctuation and controls after."""
    nul, space, controls, symbols, digits, letters = classify(cp)
    letters.sort(key=lambda t: (t[0][0], t[0][1], t[0][2]))
    return nul + space + digits + [b for _, b in letters] + symbols + controls


def order_437(cp):
    """0x18: every upper-case letter (with its accented upper forms) before every lower-case one."""
    nul, space, controls, symbols, digits, letters = classify(cp)
    letters.sort(key=lambda t: (not t[0][2], t[0][0], t[0][1]))
    return nul + space + digits + [b for _, b in letters] + symbols + controls


TABLES = [
    (0x14, "cp850", order_850, "DB850ES0: cp850, letters grouped, punctuation and controls after the letters"),
    (0x18, "cp437", order_437, "DB437ES1: cp437, upper-case letters, then lower-case, then punctuation"),
    (0x59, "cp1252", order_windows, "DBWINES0/DBWINWE0: cp1252, symbols, digits, letters (lower, upper, accented pairs)"),
]


def describe(cp, b):
    ch = decode(cp, b)
    if ch is None:
        return "control"
    try:
        return ch + "  " + unicodedata.name(ch).lower()
    except ValueError:
        return ch


def derive():
    OUT.mkdir(parents=True, exist_ok=True)
    for ldid, cp, fn, title in TABLES:
        order = fn(cp)
        assert sorted(order) == list(range(256)), hex(ldid)
        lines = [f"# {title}",
                 "# Byte values from the lowest weight to the highest, one per line (hex), 256 lines.",
                 "# Text after the value is a comment."]
        for b in order:
            lines.append(f"{b:02X}  {describe(cp, b)}")
        (OUT / f"ldid{ldid:02x}.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")


def read_order(path):
    order = []
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        order.append(int(line.split()[0], 16))
    if sorted(order) != list(range(256)):
        sys.exit(f"{path}: not a permutation of the 256 byte values")
    return order


def inc():
    out = ["// Generated by tools/collation.py inc from the ldidXX.txt files beside it. Do not edit.",
           "// Each array maps a byte to its weight."]
    for ldid, _, _, _ in TABLES:
        order = read_order(OUT / f"ldid{ldid:02x}.txt")
        weight = [0] * 256
        for w, b in enumerate(order):
            weight[b] = w
        out.append(f"constexpr unsigned char kWeightsLdid{ldid:02X}[256] = {{")
        for i in range(0, 256, 16):
            out.append("    " + ", ".join(f"{w:3d}" for w in weight[i:i + 16]) + ",")
        out.append("};")
    (OUT / "CollationTables.inc").write_text("\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    {"derive": derive, "inc": inc}[sys.argv[1] if len(sys.argv) > 1 else "inc"]()
