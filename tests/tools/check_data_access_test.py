#!/usr/bin/env python3
"""Cases for tools/check_data_access.py: one small file per case, checked with its own lists."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_data_access  # noqa: E402

OPENER = """std::unique_ptr<data::TableDataset> Abre(common::ContextoPrincipal& p, const char* t) {
  return data::openTable(p.Bases, data::kTavDatos, u(t));
}
"""
READER = "QString Texto(const TableDataset& t, const char* campo) { return t.field(campo)->asString().trimmed(); }\n"

CASES = [
    # (file, text, whether the check must refuse it)
    ("src/services/Altas.cpp", OPENER, True),
    ("src/services/Altas.cpp", OPENER.replace("std::unique_ptr<data::TableDataset> Abre",
                                              "std::unique_ptr<TableDataset> Altas::abre"), True),
    ("src/services/Altas.cpp", READER, True),
    ("src/orgdoc/Doc.cpp", "QString T(const data::TableDataset& t, const QString& campo);\n", True),
    ("src/orgdoc/Doc.cpp", '#include "dbf/Table.h"\n', True),
    ("apps/tav32/main.cpp", '#  include "dbf/Cursor.h"\n', True),
    # What stays allowed: the platform, the tuned error search, field definitions and errors, datasets opened inside a function,
    # a reader of a whole row, the shared words themselves.
    ("src/platform/data/Rows.cpp", '#include "dbf/Table.h"\n' + OPENER + READER, False),
    ("src/exchange/TablasErrorAlumnos.cpp", '#include "dbf/Table.h"\n', False),
    ("src/orgdoc/Doc.cpp", '#include "dbf/Types.h"\n#include "dbf/Errors.h"\n', False),
    ("src/services/Altas.cpp",
     "void f() {\n  std::unique_ptr<TableDataset> t(TableDataset::openOn(&b, nullptr, kTavDatos,\n"
     "      QStringLiteral(\"PAISES\")));\n  std::unique_ptr<TableDataset> v(\n"
     "      data::openTable(b, kTavDatos, u(\"X\")));\n}\n", False),
    ("src/services/Altas.cpp", "QString NombreAlumno(const TableDataset& alumno) { return {}; }\n", False),
    ("src/services/Altas.cpp", "QString s = data::text(*t, QStringLiteral(\"CODIGO\"));\n", False),
]


def tree(top, files):
    for rel, text in files.items():
        os.makedirs(os.path.join(top, os.path.dirname(rel)), exist_ok=True)
        with open(os.path.join(top, rel), "w", encoding="utf-8") as fh:
            fh.write(text)


class CheckDataAccessTest(unittest.TestCase):
    def test_cases(self):
        for rel, text, refused in CASES:
            with self.subTest(file=rel, text=text), tempfile.TemporaryDirectory() as top:
                tree(top, {rel: "// a file\n" + text})
                problems = check_data_access.check(top, set(), set(), set())
                self.assertEqual(bool(problems), refused, problems)
                if refused:
                    self.assertTrue(problems[0].startswith(f"{rel}:2"), problems)

    def test_listed_sites_pass_and_a_folded_one_must_leave_the_list(self):
        with tempfile.TemporaryDirectory() as top:
            tree(top, {"src/services/Altas.cpp": OPENER + READER,
                       "src/orgdoc/Doc.cpp": '#include "dbf/Table.h"\n'})
            openers = {("src/services/Altas.cpp", "Abre")}
            readers = {("src/services/Altas.cpp", "Texto")}
            engine = {"src/orgdoc/Doc.cpp"}
            self.assertEqual(check_data_access.check(top, openers, readers, engine), [])
            # The listed opener folded away: its line in the list is now the fault.
            tree(top, {"src/services/Altas.cpp": READER})
            problems = check_data_access.check(top, openers, readers, engine)
            self.assertEqual(len(problems), 1, problems)
            self.assertIn("Abre", problems[0])
            # Listed for one file only: the same name elsewhere is refused.
            tree(top, {"src/services/Bajas.cpp": READER})
            problems = check_data_access.check(top, set(), readers, engine)
            self.assertTrue(any(p.startswith("src/services/Bajas.cpp:1") for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
