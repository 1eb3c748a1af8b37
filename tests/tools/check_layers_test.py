#!/usr/bin/env python3
"""Cases for tools/check_layers.py: a small source tree per case, with one include in one file."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_layers  # noqa: E402

# Files every case's tree holds, so that each include below resolves.
TREE = [
    "src/platform/core/Paths.h", "src/platform/dbf/Table.h", "src/platform/data/Field.h",
    "src/platform/ui/DbGrid.h", "src/platform/report/Report.h", "src/common/Contexto.h",
    "src/pupils/Pupils.h", "src/pupils/TAlumnosForm.h", "src/evaluation/Evaluation.h",
    "src/shell/TPrincipal.h", "apps/tav32/main.cpp", "tests/support/Fake.h",
]

CASES = [
    # (file holding the include, include text, whether the check must refuse it)
    ("src/platform/dbf/Table.cpp", "core/Paths.h", False),
    ("src/platform/dbf/Table.cpp", "data/Field.h", True),
    ("src/platform/core/Paths.cpp", "dbf/Table.h", True),
    ("src/platform/ui/DbGrid.cpp", "report/Report.h", True),
    ("src/platform/report/Report.cpp", "data/Field.h", False),
    ("src/platform/data/Field.cpp", "common/Contexto.h", True),
    ("src/common/Contexto.cpp", "ui/DbGrid.h", False),
    ("src/common/Contexto.cpp", "pupils/Pupils.h", True),
    ("src/pupils/TAlumnosForm.cpp", "common/Contexto.h", False),
    ("src/pupils/TAlumnosForm.cpp", "TAlumnosForm.h", False),
    ("src/evaluation/TNotasForm.cpp", "pupils/Pupils.h", False),   # listed as peers below
    ("src/evaluation/TNotasForm.cpp", "pupils/TAlumnosForm.h", True),  # not the public header
    ("src/pupils/TAlumnosForm.cpp", "evaluation/Evaluation.h", True),  # not listed that way round
    ("src/pupils/TAlumnosForm.cpp", "shell/TPrincipal.h", True),
    ("src/shell/TPrincipal.cpp", "pupils/Pupils.h", False),
    ("src/shell/TPrincipal.cpp", "pupils/TAlumnosForm.h", True),
    ("apps/tav32/main.cpp", "shell/TPrincipal.h", False),
    ("src/shell/TPrincipal.cpp", "../../tests/support/Fake.h", True),
    ("src/pupils/TAlumnosForm.cpp", "moc_generated.cpp", False),  # not in the tree: not checked
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        check_layers.PEERS["evaluation"] = {"pupils"}
        for holder, include, refused in CASES:
            with self.subTest(holder=holder, include=include), tempfile.TemporaryDirectory() as top:
                for f in TREE + [holder]:
                    os.makedirs(os.path.join(top, os.path.dirname(f)), exist_ok=True)
                    with open(os.path.join(top, f), "a", encoding="utf-8"):
                        pass
                with open(os.path.join(top, holder), "w", encoding="utf-8") as fh:
                    fh.write(f'// a file\n#include <vector>\n#include "{include}"\n')
                problems = check_layers.check(top)
                self.assertEqual(bool(problems), refused, problems)
                if refused:
                    self.assertTrue(problems[0].startswith(f"{holder}:3:"), problems)


if __name__ == "__main__":
    unittest.main()
