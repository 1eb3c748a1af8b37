#!/usr/bin/env python3
"""Validate the declarative table definitions under resources/schema.

Loads every table file and the catalogue, checks field types and widths,
tag expressions, the dBASE level each table needs, and the fixed facts of
the index catalogue (85 tables, 182 tags, the MUMERO tag of MESCOLAR, the
descending TOTAL of PETICION, the six untagged data tables).

Usage: check_schema.py [schema-dir]     (default: ../resources/schema)
Exit status 0 when no error was found, 1 otherwise. Warnings do not fail.
"""

import json
import os
import re
import sys

FOLDERS = {"data", "workstation", "program", "photos", "register"}
FIXED_WIDTH = {"L": 1, "D": 8, "M": 10, "B": 10, "G": 10, "I": 4, "+": 4, "O": 8, "@": 8}
LEVEL7_TYPES = {"I", "O", "@", "+"}
UNTAGGED = ["CENTRO", "T_MATRIC", "BAJAS", "CESCOLAR", "BECAS", "REM_DAT"]
CATALOGUE_TABLES = 85
CATALOGUE_TAGS = 182
# Names an index expression may use besides field names.
EXPR_FUNCTIONS = {"UPPER", "STR", "DTOS", "LEFT", "RIGHT", "SUBSTR", "TRIM", "RTRIM", "LTRIM", "DESCEND", "VAL"}


def needs_level7(fields):
    for name, ftype, _width, _dec in fields:
        if len(name) > 10 or name[:1].isdigit() or any(ord(c) > 127 for c in name):
            return True
        if ftype in LEVEL7_TYPES:
            return True
    return False


class Checker:
    def __init__(self, root):
        self.root = root
        self.errors = []
        self.warnings = []
        self.tables = {}  # (folder, TABLE upper) -> definition

    def error(self, where, text):
        self.errors.append(f"{where}: {text}")

    def warn(self, where, text):
        self.warnings.append(f"{where}: {text}")

    def load(self):
        for dirpath, _dirs, files in sorted(os.walk(self.root)):
            for fn in sorted(files):
                if not fn.endswith(".json") or fn == "catalogue.json" and dirpath == self.root:
                    continue
                path = os.path.join(dirpath, fn)
                rel = os.path.relpath(path, self.root)
                try:
                    with open(path, encoding="utf-8") as f:
                        obj = json.load(f)
                except (OSError, ValueError) as exc:
                    self.error(rel, f"cannot be read as JSON ({exc})")
                    continue
                self.check_table(rel, obj)

    def check_table(self, rel, t):
        for key in ("table", "folder", "level", "fields", "tags", "catalogue", "notes"):
            if key not in t:
                self.error(rel, f"missing key '{key}'")
                return
        name = t["table"]
        subdir = os.path.dirname(rel)
        stem = os.path.splitext(os.path.basename(rel))[0]
        if stem != name:
            self.error(rel, f"file name does not match table name {name}")
        if t["folder"] not in FOLDERS:
            self.error(rel, f"unknown folder '{t['folder']}'")
        if subdir == "templates":
            if t["folder"] != "workstation":
                self.error(rel, "a scratch-table template belongs to the workstation folder")
            if not name.upper().startswith("TEMP"):
                self.error(rel, "template names start with TEMP (they are copied as TEMP*.*)")
        elif subdir == "worktables":
            # Layouts a builder re-creates in the workstation folder under a table name of its
            # own (several layouts may share one table name), never part of the templates.
            if t["folder"] != "workstation":
                self.error(rel, "a work-table layout belongs to the workstation folder")
            if t["catalogue"] is not None:
                self.error(rel, "a work-table layout is not catalogued")
        elif subdir != t["folder"]:
            self.error(rel, f"lies in '{subdir}' but declares folder '{t['folder']}'")
        key = (subdir, name.upper())
        if key in self.tables:
            self.error(rel, "table defined twice in one folder")
        self.tables[key] = t
        if not isinstance(t["notes"], str):
            self.error(rel, "notes must be a string")

        fields = t["fields"]
        if not isinstance(fields, list) or not fields:
            self.error(rel, "no fields")
            return
        seen = set()
        reclen = 1
        for i, fld in enumerate(fields):
            where = f"{rel} field {i + 1}"
            if not (isinstance(fld, list) and len(fld) == 4 and isinstance(fld[0], str) and isinstance(fld[1], str)
                    and isinstance(fld[2], int) and isinstance(fld[3], int)):
                self.error(where, f"must be [name, type, width, decimals], got {fld!r}")
                continue
            fname, ftype, width, dec = fld
            if not fname or not re.match(r"^[^\W_]\w*$", fname):
                self.error(where, f"bad field name {fname!r}")
            if fname.upper() in seen:
                self.error(where, f"duplicate field name {fname}")
            seen.add(fname.upper())
            if ftype == "C":
                if not 1 <= width <= 254:
                    self.error(where, f"{fname}: character width {width} outside 1..254")
                if dec != 0:
                    self.error(where, f"{fname}: character field with decimals")
            elif ftype in ("N", "F"):
                if not 1 <= width <= 20:
                    self.error(where, f"{fname}: numeric width {width} outside 1..20")
                if dec < 0 or (dec > 0 and dec >= width - 1) or dec >= width:
                    self.error(where, f"{fname}: {dec} decimals do not fit width {width}")
                if width > 19:
                    self.warn(where, f"{fname}: numeric width above 19")
            elif ftype in FIXED_WIDTH:
                if width != FIXED_WIDTH[ftype]:
                    self.error(where, f"{fname}: type {ftype} has width {FIXED_WIDTH[ftype]}, not {width}")
                if dec != 0:
                    self.error(where, f"{fname}: type {ftype} takes no decimals")
            else:
                self.error(where, f"{fname}: unknown type {ftype!r}")
            reclen += width

        level = t["level"]
        needed = needs_level7(fields)
        if level not in (4, 7):
            self.error(rel, f"level must be 4 or 7, not {level}")
        elif needed and level != 7:
            self.error(rel, "a field name or type needs level 7")
        elif not needed and level == 7:
            self.error(rel, "level 7 although no field name or type needs it")
        if level == 4:
            if len(fields) > 255:
                self.error(rel, f"{len(fields)} fields exceed 255 for level 4")
            if reclen > 4000:
                self.error(rel, f"record length {reclen} exceeds 4000 bytes for level 4")
            lower = [f[0] for f in fields if isinstance(f, list) and f and f[0] != str(f[0]).upper()]
            if lower:
                self.warn(rel, "level-4 field names not in upper case: " + ", ".join(lower))

        widths = {f[0].upper(): f for f in fields if isinstance(f, list) and len(f) == 4}
        tagnames = set()
        if not isinstance(t["tags"], list):
            self.error(rel, "tags must be a list")
            return
        for tag in t["tags"]:
            if not isinstance(tag, dict) or "name" not in tag or "expr" not in tag:
                self.error(rel, f"bad tag {tag!r}")
                continue
            extra = set(tag) - {"name", "expr", "unique", "descending"}
            if extra:
                self.error(rel, f"tag {tag['name']}: unknown keys {sorted(extra)}")
            if tag["name"].upper() in tagnames:
                self.error(rel, f"duplicate tag {tag['name']}")
            tagnames.add(tag["name"].upper())
            if len(tag["name"]) > 10:
                self.warn(rel, f"tag name {tag['name']} longer than the 10 characters a level-4 index holds")
            idents = re.findall(r"[A-Za-z_][A-Za-z0-9_]*", tag["expr"])
            keylen = 0
            for ident in idents:
                if ident.upper() in EXPR_FUNCTIONS and "(" in tag["expr"]:
                    continue
                fld = widths.get(ident.upper())
                if fld is None:
                    self.error(rel, f"tag {tag['name']}: expression refers to unknown field {ident}")
                    continue
                if fld[1] in ("M", "B", "G"):
                    self.error(rel, f"tag {tag['name']}: memo or binary field {ident} cannot be a key")
                keylen += fld[2] if fld[1] == "C" else 0
            if keylen > 100:
                self.error(rel, f"tag {tag['name']}: character key of {keylen} bytes exceeds 100")

    def check_catalogue(self):
        path = os.path.join(self.root, "catalogue.json")
        try:
            with open(path, encoding="utf-8") as f:
                cat = json.load(f)
        except (OSError, ValueError) as exc:
            self.error("catalogue.json", f"cannot be read ({exc})")
            return
        if len(cat) != CATALOGUE_TABLES:
            self.error("catalogue.json", f"{len(cat)} tables instead of {CATALOGUE_TABLES}")
        ntags = sum(len(e.get("tags", [])) for e in cat)
        if ntags != CATALOGUE_TAGS:
            self.error("catalogue.json", f"{ntags} tags instead of {CATALOGUE_TAGS}")
        names = set()
        for i, e in enumerate(cat, 1):
            where = f"catalogue.json entry {i}"
            if e.get("no") != i:
                self.error(where, f"numbered {e.get('no')}, expected {i}")
            tname = e.get("table", "")
            if tname in names:
                self.error(where, f"{tname} listed twice")
            names.add(tname)
            if not e.get("tags"):
                self.error(where, f"{tname} has no tags")
            t = self.tables.get((e.get("folder"), tname.upper()))
            if t is None:
                self.error(where, f"no definition of {tname} in folder {e.get('folder')}")
                continue
            if t["catalogue"] != i:
                self.error(where, f"{tname}.json gives catalogue number {t['catalogue']}")
            defined = [tg["name"] for tg in t["tags"] if isinstance(tg, dict)]
            if defined != e.get("tags"):
                self.error(where, f"{tname}: tags {defined} differ from the catalogue {e.get('tags')}")
            for tg in t["tags"]:
                if not isinstance(tg, dict):
                    continue
                if tname == "MESCOLAR" and tg["name"] == "MUMERO":
                    continue
                if tg["name"] != tg["expr"]:
                    self.error(where, f"{tname}.{tg['name']}: catalogue tags are keyed on the field of their name")
        # Fixed facts of the catalogue.
        mes = self.tables.get(("data", "MESCOLAR"))
        if mes:
            mum = [tg for tg in mes["tags"] if tg["name"] == "MUMERO"]
            if not (mum and mum[0]["expr"] == "NUMERO" and mum[0].get("unique")):
                self.error("MESCOLAR", "needs the unique tag MUMERO keyed on NUMERO")
            if any(tg["name"] == "NUMERO" for tg in mes["tags"]):
                self.error("MESCOLAR", "the tag is named MUMERO, not NUMERO")
        descending = [(k[1], tg["name"]) for k, t in self.tables.items() if t["catalogue"] is not None
                      for tg in t["tags"] if isinstance(tg, dict) and tg.get("descending")]
        if descending != [("PETICION", "TOTAL")]:
            self.error("catalogue", f"descending tags {descending}, expected only PETICION.TOTAL")
        for tname in UNTAGGED:
            t = self.tables.get(("data", tname))
            if t is None:
                self.error("catalogue", f"untagged table {tname} is not defined")
            elif t["tags"] or t["catalogue"] is not None:
                self.error(tname, "must have no tags and no catalogue number")
            if tname in names:
                self.error("catalogue", f"untagged table {tname} must not be catalogued")
        for (folder, tname), t in self.tables.items():
            if t["catalogue"] is not None and tname not in names:
                self.error(f"{folder}/{tname}", f"claims catalogue number {t['catalogue']} but is not catalogued")

    def summary(self):
        by_folder = {}
        level7 = []
        ntags = 0
        for (folder, tname), t in sorted(self.tables.items()):
            by_folder[folder] = by_folder.get(folder, 0) + 1
            ntags += len(t["tags"]) if isinstance(t["tags"], list) else 0
            if t["level"] == 7:
                level7.append(f"{folder}/{tname}")
        catalogued = sum(1 for t in self.tables.values() if t["catalogue"] is not None)
        print(f"{len(self.tables)} table definitions, {ntags} tags, {catalogued} catalogued")
        for folder in sorted(by_folder):
            print(f"  {folder:12} {by_folder[folder]}")
        print(f"level 7: {len(level7)} ({', '.join(level7)})")
        for w in self.warnings:
            print("warning: " + w)
        for e in self.errors:
            print("ERROR: " + e)
        print(f"{len(self.errors)} error(s), {len(self.warnings)} warning(s)")


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    root = argv[1] if len(argv) > 1 else os.path.join(here, "..", "resources", "schema")
    root = os.path.normpath(root)
    if not os.path.isdir(root):
        print(f"no schema folder at {root}")
        return 1
    c = Checker(root)
    c.load()
    c.check_catalogue()
    c.summary()
    return 1 if c.errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
