/*
 * Builds two scratch tables and launches the stock report over them: one row for each course to
 * print, and one for each book with its movements added up. The base form supplies the mode and
 * the chosen level and course, and calls for the printing through Imprime. The mode limits both
 * tables, the first through CursosDelModo and the second through tests on each book. Both carry
 * the NIVCUR code and a tag on it, which relates a book to its course. Each table is closed before
 * the report starts.
 */
#include "services/TLibrosExistenciasNivCurForm.h"

#include <memory>

#include "common/ContextoPrincipal.h"
#include "common/Servicios.h"
#include "data/Databases.h"
#include "data/Field.h"
#include "data/Helpers.h"
#include "data/Rows.h"
#include "data/TableDataset.h"

namespace tav::services {

using data::TableDataset;
using dbf::FieldDef;

namespace {

}  // namespace

TLibrosExistenciasNivCurForm::TLibrosExistenciasNivCurForm(common::ContextoPrincipal& principal,
                                                           QWidget* parent)
    : TListadoLibrosCursoForm(principal, parent,
                              {QStringLiteral("BotonExistenciasCurso"),
                               QStringLiteral("BotonExistenciasNivel"),
                               QStringLiteral("BotonExistenciasTodos"), QStringLiteral("BitBtn2")}) {
  setObjectName(QStringLiteral("LibrosExistenciasNivCurForm"));
  setWindowTitle(QStringLiteral("Libros: Existencias por Niveles y Cursos"));
}

void TLibrosExistenciasNivCurForm::Imprime(Modo modo) {
  dbf::TagDef porNivCur;
  porNivCur.name = porNivCur.expression = QStringLiteral("NIVCUR");
  auto libros = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("LIBROS"),
                                QStringLiteral("NIVCUR"));

  // The courses: the chosen one even without books; in the other modes, those with a book.
  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TemLiNC0"),
                           {FieldDef::C(QStringLiteral("NIVEL"), 5),
                            FieldDef::C(QStringLiteral("CURSO"), 3),
                            FieldDef::C(QStringLiteral("NIVCUR"), 8)},
                           {porNivCur});
  {
    auto cursos = data::openTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TemLiNC0"),
                                  QString(), data::Access::Writable);
    for (const CursoListado& c : CursosDelModo(modo)) {
      // The lookup uses the NIVCUR tag that libros was opened on; opening it on another tag would
      // make this test compare the wrong key.
      if (modo != CursoActual && !libros->findKey(c.NivCur)) continue;
      cursos->append();
      cursos->field(QStringLiteral("NIVEL"))->setValue(c.Nivel);
      cursos->field(QStringLiteral("CURSO"))->setValue(c.Curso);
      cursos->field(QStringLiteral("NIVCUR"))->setValue(c.NivCur);
      cursos->post();
    }
  }

  data::createScratchTable(Principal.Bases, data::kTavTerminal, QStringLiteral("TemLiNC1"),
                           {FieldDef::C(QStringLiteral("EDITORIAL"), 25),
                            FieldDef::C(QStringLiteral("TITULO"), 30),
                            FieldDef::C(QStringLiteral("AUTOR"), 50),
                            FieldDef::C(QStringLiteral("NIVEL"), 5),
                            FieldDef::C(QStringLiteral("CURSO"), 3),
                            FieldDef::C(QStringLiteral("NIVCUR"), 8),
                            FieldDef::N(QStringLiteral("numero"), 6),
                            FieldDef::N(QStringLiteral("TOTAL"), 6),
                            FieldDef::N(QStringLiteral("Adquiridos"), 6)},
                           {porNivCur});
  auto existencias = data::openTable(Principal.Bases, data::kTavTerminal,
                                     QStringLiteral("TemLiNC1"), QString(), data::Access::Writable);
  auto movimientos = data::openTable(Principal.Bases, data::kTavDatos, QStringLiteral("LIBROS_2"),
                                     QStringLiteral("ID_LIBRO"));
  libros->forEachRow([&] {
    // A book without a title gets no row, although the test above may still have let its course
    // in.
    if (data::text(*libros, "TITULONUE").trimmed().isEmpty()) return true;
    if (modo != Todos && data::text(*libros, "NIVEL").trimmed() != nivel_) return true;
    if (modo == CursoActual && data::text(*libros, "CURSO").trimmed() != curso_) return true;
    const int numero = libros->field(QStringLiteral("NUMERO"))->asInteger();
    int saldo = 0, recibidos = 0, entregados = 0;
    // A range from a number to itself on the ID_LIBRO tag leaves just this book's movements. A
    // book with none still gets a row, with three zeros.
    movimientos->setRange(numero, numero);
    movimientos->forEachRow([&] {
      // ALTA_BAJA is signed: positive for units in, negative for units out. Movements of 30, -12
      // and 5 give saldo 23, recibidos 35 and entregados 12. Subtracting the negative n keeps
      // entregados positive, so saldo equals recibidos minus entregados.
      const int n = movimientos->field(QStringLiteral("ALTA_BAJA"))->asInteger();
      saldo += n;
      if (n > 0)
        recibidos += n;
      else
        entregados -= n;
      return true;
    });
    existencias->append();
    auto pon = [&](const char* campo, const QVariant& v) {
      // Text is cut to the width of its field, so a publisher of 40 characters keeps the first 25
      // in EDITORIAL. Numbers go in as they are.
      data::Field* f = existencias->field(QString::fromLatin1(campo));
      f->setValue(v.typeId() == QMetaType::QString ? QVariant(v.toString().left(f->size())) : v);
    };
    pon("EDITORIAL", data::text(*libros, "EDITORNUE").trimmed());
    pon("TITULO", data::text(*libros, "TITULONUE").trimmed());
    pon("AUTOR", data::text(*libros, "AUTORNUE").trimmed());
    pon("NIVEL", data::text(*libros, "NIVEL").trimmed());
    pon("CURSO", data::text(*libros, "CURSO").trimmed());
    pon("NIVCUR", data::text(*libros, "NIVCUR").trimmed());
    // Despite its name, this field takes the balance and not the book's number; TOTAL takes the
    // units received and Adquiridos those handed out.
    pon("numero", saldo);
    pon("TOTAL", recibidos);
    pon("Adquiridos", entregados);
    existencias->post();
    return true;
  });
  // Closes the book rows before the launch; the courses table was already closed at the end of its
  // block.
  existencias.reset();
  Principal.Servicios().LanzarInforme(QStringLiteral("ExistEd2.TLD"));
}

}  // namespace tav::services
