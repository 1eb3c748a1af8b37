// The register books: their dates, the date filter (compared as dates, over the turn of the year),
// the scratch tables of a print with what the grid shows, and both books printed to PDF.
#include <gtest/gtest.h>

#include <QFile>
#include <QToolButton>

#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "common/Listados.h"
#include "data/Condition.h"
#include "data/TableDataset.h"
#include "pupils/oficina/TLibroRegistroEntradasForm.h"
#include "pupils/oficina/TLibroRegistroSalidasForm.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

namespace {

using tav::pupils::TLibroRegistroEntradasForm;
using tav::pupils::TLibroRegistroForm;
using tav::pupils::TLibroRegistroSalidasForm;

// Stored out of number order; the numbers run with the dates over the turn of the year.
const struct {
  // Stands for the document in the expectations: numeros() returns these values, so a list such as
  // {3, 4} names the rows of 31/12/2026 and 02/01/2027.
  int numero;
  QDate fecha;
  const char* contenido;
} kDocumentos[] = {
    {3, QDate(2026, 12, 31), "FELICITACIÓN DE LA CONSEJERÍA"},
    {1, QDate(2026, 11, 30), "CALENDARIO ESCOLAR"},
    {2, QDate(2026, 12, 15), "SOLICITUD DE BECAS"},
    {4, QDate(2027, 1, 2), "INSTRUCCIONES DE MATRÍCULA"},
    {5, QDate(2027, 1, 10), "RESOLUCIÓN DE BECAS"},
    {6, QDate(2027, 2, 1), "CONVOCATORIA DE OPOSICIONES"},
};

// The installation starts with both books empty, and llenar() is a separate step because one test
// first opens a form on an empty book. A test then builds the form, narrows it with fechas(), and
// reads the result either from the grid's table with numeros() or from the printed text with
// imprimir().
class RegistroLibrosTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ENTRADAS", "SALIDAS", "REG_AUX"}) create(t, FolderKind::Register);
    create("CENTRO");
    // The printed heading is expected to carry this name, so the row has to exist before a print.
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
  }
  // Puts the same six documents in both books, so a number means the same date and summary in
  // either. Forms expected to show documents are built after this call, since the opening value of
  // "Desde" is taken from the book.
  void llenar() {
    for (const auto& d : kDocumentos) {
      row("ENTRADAS",
          {{"NUMERO", d.numero},
           {"FECHA", d.fecha},
           {"FECH_DOC", d.fecha.addDays(-2)},
           {"PROCEDEN", "CONSEJERÍA"},
           {"REMITENTE", "SERVICIO DE PERSONAL"},
           {"CLASE", "CARTA"},
           {"CONTENIDO", d.contenido}},
          FolderKind::Register);
      row("SALIDAS",
          {{"NUMERO", d.numero},
           {"FECHA", d.fecha},
           {"DESTINO", "AYUNTAMIENTO"},
           {"DESTINATAR", "ALCALDE"},
           {"CLASE", "FAX"},
           {"CONTENIDO", d.contenido}},
          FolderKind::Register);
    }
  }
  // Walks the form's own table, so the result reflects its current filter and order, not the order
  // of storage. The callback returns true to go on to the next row.
  static QList<int> numeros(TLibroRegistroForm& f) {
    QList<int> out;
    f.Tabla->forEachRow([&] {
      out << f.Tabla->field("NUMERO")->asInteger();
      return true;
    });
    return out;
  }
  // Calls the handler by hand once both dates are in place, so the filter a test sees comes from
  // the pair and not from a new "Desde" with the old "Hasta".
  static void fechas(TLibroRegistroForm& f, QDate desde, QDate hasta) {
    f.DesdeDate->setDate(desde);
    f.HastaDate->setDate(hasta);
    f.DesdeDateChange();
  }
  // The click fills the scratch tables and leaves the template's name in servicios.informes; the
  // PDF is then generated here from those tables, and its text returned.
  QString imprimir(TLibroRegistroForm& f) {
    f.BotonImprimir->click();
    // value(0) gives an empty string when nothing was requested, so a missing print fails the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(servicios.informes.value(0), f.Libro.plantilla);
    // Without this, a second print in the same test would find the first request at index 0.
    servicios.informes.clear();
    const QString plantilla = p.PathPrograma + f.Libro.plantilla;
    // QFile::copy does not overwrite, so the template left by an earlier print has to go first.
    QFile::remove(plantilla);
    EXPECT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + f.Libro.plantilla, plantilla));
    return informetest::textoPdf(tav::common::GeneraInforme(p, plantilla));
  }
};

TEST_F(RegistroLibrosTest, OpensFromTheFirstDocumentsDateToTodayWithoutFilter) {
  {
    // With no first document to take a date from, both ends fall back to today. The block destroys
    // this form before the books are filled.
    TLibroRegistroEntradasForm vacio(p);
    EXPECT_EQ(vacio.DesdeDate->date(), QDate::currentDate());
    EXPECT_EQ(vacio.HastaDate->date(), QDate::currentDate());
  }
  llenar();
  TLibroRegistroEntradasForm f(p);
  f.show();
  uitest::saveScreenshot(&f, "LibroRegistroEntradas");
  EXPECT_EQ(f.windowTitle(), "Libro de Registro de ENTRADAS");
  EXPECT_EQ(f.DesdeDate->date(), QDate(2026, 11, 30));  // number 1, not the first stored
  EXPECT_EQ(f.HastaDate->date(), QDate::currentDate());
  // All six are listed whatever today's date is, so the value in "Hasta" is not applied as a
  // filter on opening.
  EXPECT_EQ(numeros(f), (QList<int>{1, 2, 3, 4, 5, 6}));
  // Read after numeros() has walked the whole book, so the walk must leave the first record
  // current.
  EXPECT_EQ(f.Tabla->field("NUMERO")->asInteger(), 1);
  EXPECT_FALSE(f.Tabla->canModify());
  EXPECT_EQ(f.DesdeDate->toolTip(), "Entradas a partir de la fecha");
  EXPECT_EQ(f.BotonImprimir->toolTip(),
            "Imprimir el Libro de Entradas entre las fechas seleccionadas");
}

TEST_F(RegistroLibrosTest, TheDateFilterComparesDatesAcrossTheTurnOfTheYear) {
  llenar();
  TLibroRegistroSalidasForm f(p);
  f.show();
  // Both ends are inclusive: 15/12/2026 and 10/01/2027 are the very dates of numbers 2 and 5, and
  // both are expected.
  const struct {
    QDate desde, hasta;
    QList<int> esperados;
  } casos[] = {
      // As text "02/01/2027" sorts before "15/12/2026": only dates keep January in.
      {QDate(2026, 12, 15), QDate(2027, 1, 10), {2, 3, 4, 5}},
      {QDate(2026, 12, 31), QDate(2027, 1, 2), {3, 4}},
      {QDate(), QDate(2026, 12, 31), {1, 2, 3}},  // "Desde" empty: up to "Hasta"
      {QDate(2027, 1, 3), QDate(2026, 12, 1), {}},  // "Desde" after "Hasta"
  };
  // One form serves all the cases, so each filter must replace the last: number 1, left out by the
  // first two, has to come back in the third.
  for (const auto& c : casos) {
    fechas(f, c.desde, c.hasta);
    EXPECT_EQ(numeros(f), c.esperados) << c.desde.toString().toStdString();
    // An empty result has no first record to compare, and esperados[0] would be out of range.
    if (!c.esperados.isEmpty()) {
      EXPECT_EQ(f.Tabla->field("NUMERO")->asInteger(), c.esperados[0]);
    }
    if (c.desde == QDate(2026, 12, 15)) uitest::saveScreenshot(&f, "LibroRegistroSalidas");
  }
}

TEST_F(RegistroLibrosTest, ThePrintHoldsWhatTheGridShowsAndTheFormsDates) {
  llenar();
  TLibroRegistroEntradasForm f(p);
  // Keeps numbers 2 to 5, the four documents counted at the foot of the print; 30/11/2026 and
  // 01/02/2027 fall outside.
  fechas(f, QDate(2026, 12, 15), QDate(2027, 1, 10));
  QString texto = imprimir(f);
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES RIBERA DEL TAJO", "Libro de Registro de ENTRADAS", "Desde 15/12/2026 hasta 10/01/2027",
              "Nº Reg.", "Procedencia", "Remitente", "Contenido",
              "2", "15/12/2026", "13/12/2026", "CONSEJERÍA", "SERVICIO DE PERSONAL", "CARTA",
              "SOLICITUD DE BECAS", "FELICITACIÓN DE LA CONSEJERÍA", "INSTRUCCIONES DE MATRÍCULA",
              "RESOLUCIÓN DE BECAS", "Documentos registrados: 4"}));
  EXPECT_FALSE(texto.contains("CALENDARIO ESCOLAR"));
  EXPECT_FALSE(texto.contains("OPOSICIONES"));
  const auto cabecera = tavtest::rowsOf(p.PathTerminal + "/TempEnt1.DBF");
  // Stops the test here if the heading row is missing, because the next lines index row 0.
  ASSERT_EQ(cabecera.size(), 1);
  EXPECT_EQ(cabecera[0].value("DESDE").toDate(), QDate(2026, 12, 15));
  EXPECT_EQ(cabecera[0].value("HASTA").toDate(), QDate(2027, 1, 10));

  // A filter of the dialog takes the place of the dates' filter, and the print follows it.
  f.Tabla->setFilter(tav::data::Condition::compare("NUMERO", tav::data::CompareOp::Greater, 4));
  // NUMERO > 4 leaves 5 and 6. Number 6 is dated 01/02/2027, beyond the "Hasta" still set in the
  // form, so its presence shows that the print takes the table's filter and not the dates.
  texto = imprimir(f);
  EXPECT_TRUE(informetest::enOrden(texto, {"RESOLUCIÓN DE BECAS", "CONVOCATORIA DE OPOSICIONES",
                                           "Documentos registrados: 2"}));
  EXPECT_FALSE(texto.contains("SOLICITUD DE BECAS"));

  // "Desde" after "Hasta": an empty book with the two dates.
  fechas(f, QDate(2027, 1, 3), QDate(2026, 12, 1));
  texto = imprimir(f);
  EXPECT_TRUE(informetest::enOrden(texto, {"Desde 03/01/2027 hasta 01/12/2026",
                                           "Documentos registrados: 0"}));
  // The print before this one left two rows, so an empty table shows that each print clears the
  // scratch rows first.
  EXPECT_TRUE(tavtest::rowsOf(p.PathTerminal + "/TempEnt0.DBF").isEmpty());
}

TEST_F(RegistroLibrosTest, TheExitsBookPrintsItsOwnColumns) {
  llenar();
  TLibroRegistroSalidasForm f(p);
  EXPECT_EQ(f.windowTitle(), "Libro de Registro de SALIDAS");
  EXPECT_EQ(f.DesdeDate->toolTip(), "salidas a partir de la fecha");
  // The whole of 2027 keeps numbers 4, 5 and 6, hence the three documents in the footer and the
  // three scratch rows.
  fechas(f, QDate(2027, 1, 1), QDate(2027, 12, 31));
  const QString texto = imprimir(f);
  EXPECT_TRUE(informetest::enOrden(
      texto, {"Libro de Registro de SALIDAS", "Desde 01/01/2027 hasta 31/12/2027", "Destino",
              "Destinatario", "4", "02/01/2027", "AYUNTAMIENTO", "ALCALDE", "FAX",
              "INSTRUCCIONES DE MATRÍCULA", "CONVOCATORIA DE OPOSICIONES",
              "Documentos registrados: 3"}));
  EXPECT_EQ(tavtest::rowsOf(p.PathTerminal + "/TempSal0.DBF").size(), 3);
}

}  // namespace
