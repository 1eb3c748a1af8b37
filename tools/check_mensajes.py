#!/usr/bin/env python3
"""Checks that no text the user reads names a file or a table of the program's own.

An office cannot act on "FichAlum.TLA" or "tabla BAC_UNI": it knows a report by its caption, a
list by the button that prints it, the help by the copy the README tells it to put in place. This
checker reads every text the program can show and refuses those that name:

- a file of the program's own kinds (tables, indexes, memos, report templates, the old help file),
  such as "CARFAL1.TLF" or "TAV32p.HLP";
- a table the schema defines (resources/schema), such as ALUMASG or BAC_UNI, written in capitals
  inside a text that is not itself in capitals. In a text all in capitals ("NO HAY ALUMNOS") a
  table name that is also a Spanish word reads as that word; only names no reader would take for
  a word (with a digit or an underscore) are refused there.

The texts the user reads: every string literal of the program's sources (src/, apps/) that reads
as words (two of them at least, or one followed by a colon), joined with the literals written next
to it, and every caption and message of the menu file. Code strings (table, field, tag and file
names, filters, expressions) have no blank or read as an expression, and are left alone.

ALLOWED lists, by file, the texts that must name a file because the user types it, picks it or
hands it on (an export whose file the user carries to another program): each entry is reviewed.

Run with the source folder as the only argument (default: the folder above this script). Prints
one line per offending text and exits with 1 when there is any.
"""
import glob
import json
import os
import re
import sys

# The file kinds the program keeps for itself: dBASE tables, indexes and memos, the report
# templates of each family and the old help file.
EXTENSIONS = [
    "DBF", "MDX", "DBT", "NDX", "HLP",
    "TLA", "TLD", "TLF", "TLE", "TSE", "TSF", "TSM", "TEA", "TEP", "TBN", "TCE", "TLI", "TLP",
    "TLR", "TDO", "ACT", "QR2", "INF",
]
FILE_NAME = re.compile(r"[\w%$-]+\.(?:" + "|".join(EXTENSIONS) + r")\b", re.IGNORECASE)

# The sources whose literals are read, and the menu file.
SOURCE_GLOBS = ["src/**/*.cpp", "src/**/*.h", "apps/**/*.cpp", "apps/**/*.h"]
MENU = "resources/menu/MENU.txt"

# "la tabla BAC_UNI", "tablas ALUMNOS y ALUMASG", "índice NIVEL": a table (or its index) called
# so by the text, in capitals, whether or not the schema defines it (work tables are made in code).
NAMED_TABLE = re.compile(r"\b(?:[Tt]ablas?|TABLAS?|[ÍíIi]ndices?)\s+«?([A-Z][A-Z0-9_]{2,})\b")

# Texts that must name a file, by the file that shows them (relative to the source folder), each
# with the reason. A text is matched whole, as the checker reads it (adjacent literals joined).
ALLOWED = {
    "src/exchange/LecturaIntercambio.cpp": {
        # The outside timetable program's export, which the user copies into the scratch folder.
        "La tabla PROFT.DBF no tiene el campo ABREV ni CLAVE. No se ha importado nada.",
    },
    "src/exchange/TUniversidad_VerDatosForm.cpp": {
        # The file the user carries to the university, into a folder he picks.
        "Copia BAC_UNI.DBF en la carpeta que elija",
        "Fichero de datos BAC_UNI.DBF copiado en %1: %2 alumnos.",
    },
    "src/pupils/oficina/Registro.cpp": {
        # The books' printed titles: the words, not the tables.
        "Libro de Registro de ENTRADAS",
        "Libro de Registro de SALIDAS",
    },
    MENU: {
        "fICHA PROFESOR",  # the message of an entry with nothing behind it: the word
    },
}

# Texts still to be reworded in their own files; each entry goes once its text no longer names the
# file. An entry that matches nothing any more is no error.
PENDING = {}


LITERAL = re.compile(
    r'(?P<comment>//[^\n]*|/\*.*?\*/)'
    r'|(?P<raw>\b(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\((?P<rawbody>.*?)\)(?P=delim)")'
    r'|(?P<str>(?:\b(?:u8|u|U|L))?"(?P<body>(?:[^"\\\n]|\\.)*)")'
    r"|(?P<chr>'(?:[^'\\\n]|\\.)+')",
    re.DOTALL,
)
# Between two literals that C++ joins into one: blanks, comments, nothing else.
JOIN_GAP = re.compile(r"(?:\s|//[^\n]*\n|/\*.*?\*/)*\Z", re.DOTALL)
WORD = re.compile(r"[^\W\d_]{2,}")
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "'": "'", "\\": "\\", "0": ""}


def unescape(body):
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), body)


def literals(text):
    """(line, text) of each string literal of a C++ source, adjacent literals joined."""
    found = []  # [line, text, end offset]
    for m in LITERAL.finditer(text):
        if m.group("comment") or m.group("chr"):
            continue
        # Preprocessor lines (#include "x.h") are not texts.
        start_of_line = text.rfind("\n", 0, m.start()) + 1
        if text[start_of_line:m.start()].lstrip().startswith("#"):
            continue
        value = m.group("rawbody") if m.group("raw") else unescape(m.group("body"))
        line = text.count("\n", 0, m.start()) + 1
        if found and JOIN_GAP.match(text[found[-1][2]:m.start()]):
            found[-1][1] += value
            found[-1][2] = m.end()
        else:
            found.append([line, value, m.end()])
    return [(line, value) for line, value, _ in found]


def menu_texts(text):
    """(line, text) of each quoted caption or message of the menu file."""
    out = []
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("#"):
            continue
        for m in re.finditer(r'"((?:[^"\\]|\\.)*)"', line):
            out.append((number, m.group(1)))
    return out


def reads_as_words(value):
    """Whether a literal is a text for people rather than a name or an expression for the code."""
    words = WORD.findall(value)
    if not words:
        return False
    if len(words) == 1:
        return bool(re.search(r"[^\W\d_]{2,}\s*:", value))
    if " " not in value:
        return False
    # Expressions, filters and templates' formulas: operators between names, quoted values.
    if re.search(r"==|!=|<>|\+\s*'|'\s*\+|\bAND\b|\bOR\b|\(\)|\w\(|\.AND\.|\.OR\.|\w=\"|</?\w", value):
        return False
    return True


def table_names(top):
    names = set()
    for path in glob.glob(os.path.join(top, "resources", "schema", "*", "*.json")):
        try:
            with open(path, encoding="utf-8") as fh:
                table = json.load(fh).get("table")
        except (OSError, ValueError, AttributeError):
            continue
        if table:
            names.add(table.upper())
    return names


def offences(value, tables):
    """What in one text names a file or table of the program's own."""
    found = [m.group(0) for m in FILE_NAME.finditer(value)]
    has_lower = any(c.islower() for c in value)
    for m in re.finditer(r"(?<![\w.\\/])[A-Z][A-Z0-9_]+(?![\w\\/]|\.\w)", value):
        name = m.group(0)
        if name not in tables:
            continue
        # A word of a phrase in capitals ("CENTROS DE ESCOLARIZACIÓN") is that word.
        before, after = value[:m.start()], value[m.end():]
        if re.search(r"\b[^\W\d_a-z]{2,}\s+\Z", before) and not re.search(r"[a-z]", before[-3:]) \
                or re.match(r"\s+[^\W\d_a-z]{2,}\b", after):
            if not re.search(r"[\d_]", name):
                continue
        if has_lower or re.search(r"[\d_]", name):
            found.append(name)
    # A name the text itself calls a table, whether the schema defines it or the code makes it.
    for m in NAMED_TABLE.finditer(value):
        if m.group(1) not in found:
            found.append(m.group(1))
    return found


def check(top, tables=None):
    if tables is None:
        tables = table_names(top)
    problems = []

    def report(rel, line, value, what):
        if value in ALLOWED.get(rel, set()) | PENDING.get(rel, set()):
            return
        problems.append(f"{rel}:{line}: {', '.join(what)} in {value!r}")

    files = sorted({f for g in SOURCE_GLOBS for f in glob.glob(os.path.join(top, g), recursive=True)})
    for path in files:
        rel = os.path.relpath(path, top).replace(os.sep, "/")
        with open(path, encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for line, value in literals(text):
            if not reads_as_words(value):
                continue
            what = offences(value, tables)
            if what:
                report(rel, line, value, what)
    menu = os.path.join(top, MENU)
    if os.path.exists(menu):
        with open(menu, encoding="utf-8") as fh:
            for line, value in menu_texts(fh.read()):
                what = offences(value, tables) if reads_as_words(value) else []
                if what:
                    report(MENU, line, value, what)
    return problems


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(os.path.abspath(top))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
