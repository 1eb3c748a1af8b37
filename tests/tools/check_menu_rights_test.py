#!/usr/bin/env python3
"""Cases for tools/check_menu_rights.py: a small menu against a small outline."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_menu_rights  # noqa: E402

MENU = """# a comment "&X"
cabecera "Alu&mnos"
  item "&Datos de Alumnos"  formulario=TDatosAlumnoForm
  submenu "&Informes"
    item "General de &Alumnos"  plantilla=Gral_Alu.TLA
  separador
  item "Actas LOE"  formulario=TActaLOE
cabecera "&Ayuda"
  item "&Contenido"  ayuda
popup PopupAlumnos
  item "&Zeta"  formulario=TZeta
"""

OUTLINE = """const Rama kRamas[] = {
    {"M, aluMnos",
     {"MD, Datos de alumnos",
      "MI, Informes"}},
};
"""


class CheckMenuRightsTest(unittest.TestCase):
    def compare(self, menu, outline, known=frozenset()):
        return check_menu_rights.compare(menu, outline, {"M"}, known)

    def test_the_outline_follows_the_menu(self):
        # Nested entries, separators, entries without a letter, headings without rights and
        # popup menus give no codes of their own.
        self.assertEqual(self.compare(MENU, OUTLINE), [])

    def test_differences(self):
        cases = [
            # (menu, outline, what the one problem names)
            (MENU.replace('  separador', '  item "&Notas"  formulario=TNotas'), OUTLINE, "MN"),
            (MENU.replace('"&Informes"', '"Informes"'), OUTLINE, "MI"),
            (MENU, OUTLINE.replace('"MI, Informes"', '"MI, Informes", "MX, eXpediente"'), "MX"),
            (MENU, OUTLINE.replace('"MD, Datos de alumnos",', ''), "MD"),
            (MENU, OUTLINE.replace('"M, aluMnos"', '"K, otra"'), "heading M"),
        ]
        for menu, outline, named in cases:
            with self.subTest(named=named):
                problems = self.compare(menu, outline)
                self.assertTrue(problems and any(named in p for p in problems), problems)

    def test_an_entry_the_program_lacks_may_be_left_out(self):
        unavailable = MENU.replace('  separador', '  item "&Notas"  no-disponible')
        self.assertEqual(self.compare(unavailable, OUTLINE), [])
        named = OUTLINE.replace('"MI, Informes"', '"MI, Informes", "MN, Notas"')
        self.assertEqual(self.compare(unavailable, named), [])
        # A real entry with the same letter still needs its line.
        both = unavailable.replace('  item "Actas LOE"', '  item "&Nuevas"  formulario=TNuevas\n  item "Actas LOE"')
        self.assertTrue(any("MN" in p for p in self.compare(both, OUTLINE)))

    def test_a_known_difference_passes_until_it_is_mended(self):
        outline = OUTLINE.replace('"MI, Informes"', '"MI, Informes", "MX, eXpediente"')
        self.assertEqual(self.compare(MENU, outline, {("MX", "outline")}), [])
        problems = self.compare(MENU, OUTLINE, {("MX", "outline")})
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("mended", problems[0])

    def test_the_headings_are_those_the_main_window_walks(self):
        text = 'void TPrincipal::AplicaAccesos() {\n  for (const char* h : {"M", "U"})\n'
        self.assertEqual(check_menu_rights.walked_headings(text), {"M", "U"})


if __name__ == "__main__":
    unittest.main()
