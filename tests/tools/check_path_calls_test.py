#!/usr/bin/env python3
"""Cases for tools/check_path_calls.py: what it counts as a call by path, and how it holds a tree
to its list."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_path_calls  # noqa: E402

CASES = [
    # (code, the kinds it must count)
    ('QFile::remove(ruta);', ["QFile::remove"]),
    ('if (!QFile::rename(a, b)) return;', ["QFile::rename"]),
    ('QFile f(ruta);\nf.remove();', ["QFile::remove"]),
    ('void g(QFile* f) { f->rename(otro); }', ["QFile::rename"]),
    ('QFile(QDir(c).filePath("X")).remove();', ["QFile::remove"]),
    ('QDir(preparada.filePath(c)).removeRecursively();', ["QDir::removeRecursively"]),
    ('const QDir dir(c);\ndir.removeRecursively();\ndir.remove(n);', ["QDir::removeRecursively", "QDir::remove"]),
    ('if (!QDir().rename(t.path(), dest)) {}', ["QDir::rename"]),
    ('QDir().mkpath(QFileInfo(c).absolutePath());', ["QDir::mkpath"]),
    ('std::filesystem::rename(a, b, e);\nstd::filesystem::remove_all(c);\nstd::filesystem::remove(d);',
     ["std::filesystem::rename", "std::filesystem::remove_all", "std::filesystem::remove"]),
    ('zip_t* z = libzip().open(nombre, 0, &e);\nzip_t* y = zip_open(nombre, 0, &e);', ["zip_open", "zip_open"]),
    ('const auto x = 1\'000\'000\'000; QFile::remove(r);', ["QFile::remove"]),
    # What is no call by path: comments, texts, other classes' remove and rename, libzip by
    # descriptor or source, a held folder's own calls.
    ('// QFile::remove(ruta);\n/* QDir(x).removeRecursively(); */', []),
    ('const char* t = "QFile::remove(x)"; auto r = R"(std::filesystem::remove(y))";', []),
    ('texto.remove(0, 1);\nds->remove();\nmapa.remove(clave);\nQFileInfo f(x); f.remove();', []),
    ('zip_t* z = libzip().open_from_source(s, 0, &e);\ndecltype(&::zip_open) open;', []),
    ('carpeta.rename("a", otra, "b");\ncarpeta.removeTree("x");', []),
]


def tree(top, files):
    for rel, text in files.items():
        path = os.path.join(top, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)


class CheckPathCallsTest(unittest.TestCase):
    def test_what_counts_as_a_call_by_path(self):
        for code, kinds in CASES:
            with self.subTest(code=code):
                found = check_path_calls.calls_in(
                    check_path_calls.blank_comments_and_strings(code),
                    check_path_calls.declared(code))
                self.assertEqual(sorted(k for k, _ in found), sorted(kinds))

    def test_a_member_declared_in_the_header_is_counted_in_the_source(self):
        with tempfile.TemporaryDirectory() as top:
            tree(top, {"src/common/Diario.h": "class Diario {\n  QFile fichero_;\n};\n",
                       "src/common/Diario.cpp": "void Diario::f() {\n  fichero_.remove();\n}\n"})
            self.assertEqual(check_path_calls.count(top),
                             {("src/common/Diario.cpp", "QFile::remove"): [2]})

    def test_the_tree_is_held_to_its_list_which_only_shrinks(self):
        with tempfile.TemporaryDirectory() as top:
            tree(top, {"src/exchange/Copia.cpp": "void f() {\n  QFile::remove(a);\n  QFile::remove(b);\n}\n",
                       "apps/tav32/main.cpp": "int main() { QDir().mkpath(x); }\n",
                       "tests/exchange/CopiaTest.cpp": "QFile::remove(a);\n"})
            found = check_path_calls.count(top)
            exact = {("src/exchange/Copia.cpp", "QFile::remove"): 2,
                     ("apps/tav32/main.cpp", "QDir::mkpath"): 1}
            self.assertEqual(check_path_calls.check(found, exact), [])

            # One call more than allowed, and one of a kind the file has no line for.
            problems = check_path_calls.check(found, {**exact, ("src/exchange/Copia.cpp", "QFile::remove"): 1})
            self.assertEqual(len(problems), 1, problems)
            self.assertIn("src/exchange/Copia.cpp: 2 call(s) of QFile::remove (lines 2, 3)", problems[0])
            problems = check_path_calls.check(found, {("src/exchange/Copia.cpp", "QFile::remove"): 2})
            self.assertEqual(len(problems), 1, problems)
            self.assertIn("apps/tav32/main.cpp: 1 call(s) of QDir::mkpath", problems[0])

            # A call gone: its allowance must come down with it, or go.
            tree(top, {"src/exchange/Copia.cpp": "void f() {\n  QFile::remove(a);\n}\n"})
            problems = check_path_calls.check(check_path_calls.count(top), exact)
            self.assertEqual(len(problems), 1, problems)
            self.assertIn("lower it to 'src/exchange/Copia.cpp QFile::remove 1'", problems[0])
            problems = check_path_calls.check(check_path_calls.count(top),
                                              {**exact, ("src/exchange/Copia.cpp", "QDir::rename"): 1})
            self.assertTrue(any("QDir::rename 1' allows more than the 0 left: delete the line" in p
                                for p in problems), problems)

    def test_the_list_written_is_the_one_checked_and_lines_moved_change_nothing(self):
        with tempfile.TemporaryDirectory() as top:
            tree(top, {"src/exchange/Copia.cpp": "void f() {\n  QDir(c).removeRecursively();\n}\n",
                       "src/staff/Horario.cpp": "QFile f(x);\nvoid g() { f.remove(); }\n",
                       check_path_calls.LIST: ""})
            self.assertEqual(check_path_calls.main([top, "--write"]), 0)
            listed = check_path_calls.read_list(os.path.join(top, check_path_calls.LIST))
            self.assertEqual(listed, {("src/exchange/Copia.cpp", "QDir::removeRecursively"): 1,
                                      ("src/staff/Horario.cpp", "QFile::remove"): 1})
            tree(top, {"src/exchange/Copia.cpp": "\n\nvoid f() {\n  int n = 0;\n  QDir(c).removeRecursively();\n}\n"})
            self.assertEqual(check_path_calls.main([top]), 0)
            tree(top, {"src/staff/Horario.cpp": "QFile f(x);\nvoid g() { f.remove(); f.remove(); }\n"})
            self.assertEqual(check_path_calls.main([top]), 1)


if __name__ == "__main__":
    unittest.main()
