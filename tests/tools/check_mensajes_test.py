#!/usr/bin/env python3
"""Cases for tools/check_mensajes.py: a small tree per case, with one text planted in one file."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
import check_mensajes  # noqa: E402

SCHEMA = ["ALUMASG", "ALUMNOS", "CENTRO"]

CASES = [
    # (file, its text, whether the check must refuse it)
    ("src/common/TListadosForm.cpp",
     'LabelInforme->setText(QStringLiteral("Informe: FichAlum.TLA"));', True),
    ("src/common/Ayuda.cpp",
     'ui::information(w, QStringLiteral("No se encuentra TAV32p.HLP en la carpeta"));', True),
    ("src/exchange/TExportUniversidadForm.cpp",
     'ui::showMessage(this, QStringLiteral("Datos elaborados en la tabla BAC_UNI de %1."));', True),
    ("src/exchange/TComGenGrup.cpp",  # two literals the compiler joins
     'ui::showMessage(this, u("Grupos escritos en los alumnos y "\n   "ALUMASG."));', True),
    ("src/services/TFacturacionForm.cpp",
     'ui::showMessage(this, QStringLiteral("Listado en %1.TLA del programa"));', True),
    ("src/shell/Arranque.cpp", 'throw UserError(u8"No se pudo abrir alumnos.dbf");', True),
    # Code: names, tags, filters, templates' markup, comments, includes.
    ("src/pupils/TAlumnosForm.cpp",
     'Tabla = openOn(&p.Bases, this, kTavDatos, "ALUMASG", "EXPED");', False),
    ("src/pupils/TAlumnosForm.cpp", 'LanzarInforme(QStringLiteral("FichAlum.TLA"));', False),
    ("src/pupils/TAlumnosForm.cpp", 'filtro = QStringLiteral("NIVEL = \'E\' .AND. ALUMASG");', False),
    ("src/pupils/TAlumnosForm.cpp",
     'x = QStringLiteral("<dataset name=\\"Centro\\" table=\\"CENTRO\\"/> y CENTRO");', False),
    ("src/pupils/TAlumnosForm.cpp", '// Copies the rows of ALUMASG into FichAlum.DBF\nint x;', False),
    ("src/pupils/TAlumnosForm.cpp", '#include "Tabla ALUMASG.h"\n', False),
    # A phrase in capitals reads as words; a mixed text without any name passes.
    ("src/pupils/TAlumnosForm.cpp", 'ui::warning(this, QStringLiteral("NO HAY ALUMNOS EN EL CENTRO"));', False),
    ("src/pupils/TAlumnosForm.cpp", 'ui::warning(this, QStringLiteral("No hay alumnos en el grupo"));', False),
    ("src/pupils/TAlumnosForm.cpp", 'ui::warning(this, QStringLiteral("Faltan datos en ALUMNOS"));', True),
    # The menu file: captions and messages.
    ("resources/menu/MENU.txt", 'item "Ficha"  mensaje="Vea el listado CARFAL1.TLF"', True),
    ("resources/menu/MENU.txt", 'item "&Fichas de alumnos"  plantilla=FichAlum.TLA', False),
    ("resources/menu/MENU.txt", '# item "Ver ALUMASG.DBF"', False),
]


class CheckMensajesTest(unittest.TestCase):
    def tree(self, top, holder, text):
        for table in SCHEMA:
            os.makedirs(os.path.join(top, "resources", "schema", "data"), exist_ok=True)
            with open(os.path.join(top, "resources", "schema", "data", table + ".json"), "w") as fh:
                json.dump({"table": table, "folder": "data"}, fh)
        os.makedirs(os.path.join(top, os.path.dirname(holder)), exist_ok=True)
        with open(os.path.join(top, holder), "w", encoding="utf-8") as fh:
            fh.write(text + "\n")

    def test_cases(self):
        for holder, text, refused in CASES:
            with self.subTest(holder=holder, text=text), tempfile.TemporaryDirectory() as top:
                self.tree(top, holder, text)
                problems = check_mensajes.check(top)
                self.assertEqual(bool(problems), refused, problems)
                if refused:
                    self.assertTrue(problems[0].startswith(f"{holder}:"), problems)

    def test_an_allowed_text_passes_only_in_its_own_file(self):
        allowed = "Copia BAC_UNI.DBF en la carpeta que elija"
        for holder, refused in [("src/exchange/TUniversidad_VerDatosForm.cpp", False),
                                ("src/exchange/TExportUniversidadForm.cpp", True)]:
            with self.subTest(holder=holder), tempfile.TemporaryDirectory() as top:
                self.tree(top, holder, f'b->setToolTip(QStringLiteral("{allowed}"));')
                self.assertEqual(bool(check_mensajes.check(top)), refused)

    def test_the_program_passes_and_a_planted_message_fails_it(self):
        top = os.path.join(os.path.dirname(__file__), "..", "..")
        self.assertEqual(check_mensajes.check(top), [])
        planted = 'ui::showMessage(this, QStringLiteral("Informe: CARFAL1.TLF"));'
        real = check_mensajes.literals
        check_mensajes.literals = lambda text: real(text + "\n" + planted)
        try:
            self.assertTrue(check_mensajes.check(top))
        finally:
            check_mensajes.literals = real


if __name__ == "__main__":
    unittest.main()
