// The textbook catalogue of one level and course.
#include "BuildFolders.h"
#include "services/TLibrosForm.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <set>

#include "InformeTestSupport.h"
#include "Instalacion.h"
#include "ProcesosALaVez.h"
#include "common/Listados.h"
#include "data/Field.h"
#include "data/TableDataset.h"
#include "dbf/Mdx.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"

using namespace tav::services;

namespace {

// Drives TLibrosForm on freshly created tables and judges it by the rows it stores, the messages
// it shows and the reports it prints. The fixture seeds one level with two courses, and tests add
// the books they need before opening a form. A test picks level and course with elige, works on
// the form's Libros dataset directly and calls the click handlers as plain methods, so no window
// has to be shown. Results are then read back from the tables on disk, from sink and from
// servicios.
class Libros : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"LIBROS", "LIBROS_2", "EDITORIA", "NIVELES", "NIVCUR", "ASIGCUR",
                          "ASIGNOM", "CENTRO"})
      create(t);
    // The expected years derive from this one: a new book gets 2026, the year after, while a
    // changed book gets 2025 itself.
    p.Ano = 2025;
    row("NIVELES", {{"NIVELES", "ESO"}, {"DESCRIPCIO", "SECUNDARIA"}});
    // A level with no NIVCUR row, so it has no courses; the print of every level below leaves it
    // out.
    row("NIVELES", {{"NIVELES", "VACIO"}});
    for (const char* c : {"1", "2"})
      row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}, {"NIVCURSO", QString("ESO") + c}});
    // The name is longer than 20 characters on purpose, so that the cut in MATERIA shows.
    row("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "MATEMÁTICAS Y SU DIDÁCTICA APLICADA"}});
  }
  static void elige(TLibrosForm& f, const char* nivel, const char* curso) {
    f.ElegirNivel(nivel);
    f.ElegirCurso(curso);
  }
  // Leaves the row unsaved until the caller runs GuardarClick, so two forms can each hold a
  // pending book at once.
  static void nuevo(TLibrosForm& f, const char* titulo, const char* asig) {
    f.Libros->append();
    f.Libros->field("TITULONUE")->setValue(titulo);
    f.Libros->field("CODASIG")->setValue(asig);
  }
};

// Books added together on two workstations get distinct numbers, the highest plus one; the row
// is completed from the chosen course and subject; an edit keeps number, year and mark.
TEST_F(Libros, NumerosDeDosPuestosYFilaCompletada) {
  // The highest number belongs to the other course, so the next one must be sought in the whole
  // table: 8, not 1.
  row("LIBROS", {{"NUMERO", 7}, {"NIVCUR", "ESO2"}, {"NIVEL", "ESO"}, {"CURSO", "2"}});
  TLibrosForm puesto1(p), puesto2(p);
  elige(puesto1, "ESO", "1");
  elige(puesto2, "ESO", "1");
  EXPECT_FALSE(puesto1.wwDBGrid1->isHidden());
  // Both books are pending before either is saved. Numbers settled now from the stored rows would
  // both be 8.
  nuevo(puesto1, "MATES", "MAT");
  nuevo(puesto2, "LENGUA", "LEN");
  puesto1.GuardarClick();
  puesto2.GuardarClick();
  const auto filas = rows("LIBROS");
  ASSERT_EQ(filas.size(), 3);
  EXPECT_EQ(filas[1]["NUMERO"].toInt(), 8);
  EXPECT_EQ(filas[2]["NUMERO"].toInt(), 9);
  EXPECT_EQ(filas[1]["NIVCUR"].toString(), "ESO1");
  EXPECT_EQ(filas[1]["MATERIA"].toString(), "MATEMÁTICAS Y SU DID");  // cut to 20
  EXPECT_EQ(filas[2]["MATERIA"].toString(), "LEN");  // no name: the code itself
  EXPECT_EQ(filas[1]["CURSOCAMB"].toInt(), 2026);
  EXPECT_FALSE(filas[1]["CAMBIA"].toBool());

  // The form holds only the books of ESO1, so its first row is MATES, which is the second stored
  // row.
  puesto1.Libros->first();
  puesto1.Libros->edit();
  puesto1.Libros->field("CURSOCAMB")->setValue(2030);
  puesto1.GuardarClick();
  EXPECT_EQ(rows("LIBROS")[1]["NUMERO"].toInt(), 8);
  EXPECT_EQ(rows("LIBROS")[1]["CURSOCAMB"].toInt(), 2030);
}

// Two workstations (two processes) adding 30 books each to one catalogue at once: every book
// gets its own number, none is lost, and the index stays whole.
TEST_F(Libros, DosProcesosNumeranLibrosALaVez) {
  constexpr int kPorPuesto = 30;
  EXPECT_TRUE(tavtest::EnProcesosALaVez(2, [&](int puesto) {
    // Each process opens its own context on the shared folder, so the two meet in the files and
    // not in one set of open tables.
    tav::common::ContextoPrincipal otro(p.Raiz);
    apuntar(otro);
    otro.Ano = 2025;
    TLibrosForm f(otro);
    // The processes work on different courses, yet their numbers must not clash.
    elige(f, "ESO", puesto == 0 ? "1" : "2");
    for (int i = 0; i < kPorPuesto; ++i) {
      nuevo(f, qPrintable(QString("LIBRO %1-%2").arg(puesto).arg(i)), "MAT");
      f.GuardarClick();
    }
    return 0;
  }));

  // The set drops repeats. 60 rows, 60 distinct numbers, lowest 1 and highest 60 together prove
  // the run 1 to 60 without gaps.
  std::set<int> numeros;
  const auto filas = rows("LIBROS");
  for (const auto& f : filas) numeros.insert(f["NUMERO"].toInt());
  EXPECT_EQ(filas.size(), 2 * kPorPuesto);
  EXPECT_EQ(numeros.size(), std::size_t(2 * kPorPuesto));
  EXPECT_EQ(*numeros.begin(), 1);
  EXPECT_EQ(*numeros.rbegin(), 2 * kPorPuesto);
  // The index is checked against the raw bytes of the records; an empty text means it found
  // nothing to report.
  auto t = tav::dbf::Table::open(path("LIBROS"), {tav::dbf::OpenMode::ReadOnly});
  EXPECT_EQ(t->index()->check(t->recordCount(), [&](std::uint32_t n) { return t->read(n).raw(); }),
            QString());
}

// A change of book keeps the former one beside the new; cancelled, the row is as stored.
TEST_F(Libros, CambioDeLibroYAnterior) {
  // No former title is stored, so asking for the previous book has only a message to give.
  row("LIBROS", {{"NUMERO", 1}, {"NIVCUR", "ESO1"}, {"NIVEL", "ESO"}, {"CURSO", "1"},
                 {"TITULONUE", "MATES"}, {"AUTORNUE", "PEREZ"}, {"EDITORNUE", "SM"},
                 {"CURSOCAMB", 2020}});
  TLibrosForm f(p);
  elige(f, "ESO", "1");
  f.TextoAnteriorClick();
  ASSERT_EQ(sink->messages.size(), 1);
  EXPECT_EQ(sink->messages[0].text,
            QString::fromUtf8("No existe información sobre el libro al que sustituyó el actual"));
  const auto antes = rows("LIBROS");
  f.CambiarTextoClick();
  EXPECT_EQ(f.Label4->text(), "MATES. PEREZ. SM");
  EXPECT_TRUE(f.BotonCambiar->isHidden());
  f.CancelarClick();
  EXPECT_EQ(rows("LIBROS"), antes);
  EXPECT_TRUE(f.Label4->isHidden());

  f.CambiarTextoClick();
  // Only the title is typed. The publisher then ends empty, which shows that the new fields are
  // cleared and not carried over from the old book.
  f.Libros->field("TITULONUE")->setValue("MATES NUEVO");
  f.GuardarClick();
  const auto l = rows("LIBROS")[0];
  EXPECT_EQ(l["TITULOANT"].toString(), "MATES");
  EXPECT_EQ(l["EDITORANT"].toString(), "SM");
  EXPECT_EQ(l["EDITORNUE"].toString(), "");
  EXPECT_TRUE(l["CAMBIA"].toBool());
  EXPECT_EQ(l["CURSOCAMB"].toInt(), 2025);
  EXPECT_EQ(l["NUMERO"].toInt(), 1);
  f.TextoAnteriorClick();
  // Only the start is compared, because the date of the change follows it.
  EXPECT_TRUE(sink->messages.last().text.startsWith(QString::fromUtf8("Título: MATES\nAutor : PEREZ\nEditorial: SM\nF. cambio: ")))
      << sink->messages.last().text.toStdString();
}

// The printed catalogue: the courses of a level, each level once, a level without description.
TEST_F(Libros, CatalogoImpreso) {
  row("NIVCUR", {{"NIVEL", "BACH"}, {"CURSO", "1"}, {"NIVCURSO", "BACH1"}});
  row("LIBROS", {{"NUMERO", 1}, {"NIVCUR", "ESO1"}, {"NIVEL", "ESO"}, {"CURSO", "1"},
                 {"TITULONUE", "MATES 1"}, {"IMPORTE", 23.5}, {"TITULOANT", "MATES VIEJO"}});
  row("LIBROS", {{"NUMERO", 2}, {"NIVCUR", "ESO2"}, {"NIVEL", "ESO"}, {"CURSO", "2"},
                 {"TITULONUE", "MATES 2"}});
  row("LIBROS", {{"NUMERO", 3}, {"NIVCUR", "ESO2"}, {"NIVEL", "ESO"}, {"CURSO", "2"},
                 {"TITULONUE", "LENGUA 2"}});
  row("LIBROS", {{"NUMERO", 4}, {"NIVCUR", "BACH1"}, {"NIVEL", "BACH"}, {"CURSO", "1"},
                 {"TITULONUE", "FILOSOFIA"}});
  TLibrosForm f(p);
  f.NivelBoxEdit->setCurrentText("ESO");
  elige(f, "ESO", "2");
  f.CursoBoxEdit->setCurrentText("2");
  // Option 2 takes all courses of the chosen level: three books, with BACH's left out and ESO
  // listed once for its two courses.
  f.Imprimir(2);
  EXPECT_EQ(column("TempLib1", "NIVELES", FolderKind::Workstation), QStringList{"ESO"});
  EXPECT_EQ(column("TempLib2", "NIVCURSO", FolderKind::Workstation),
            (QStringList{"ESO1", "ESO2"}));
  EXPECT_EQ(rows("TempLib3", FolderKind::Workstation).size(), 3);
  // Option 1 narrows the print to the chosen course.
  f.Imprimir(1);
  EXPECT_EQ(column("TempLib3", "TITULONUE", FolderKind::Workstation),
            (QStringList{"MATES 2", "LENGUA 2"}));
  // Option 3 takes every level that has books, whatever is chosen in the boxes.
  f.Imprimir(3);
  EXPECT_EQ(column("TempLib1", "DESCRIPCIO", FolderKind::Workstation),
            (QStringList{"", "SECUNDARIA"}));  // BACH is not in NIVELES
  EXPECT_EQ(servicios.informes, (QStringList{"LTexto.TLD", "LTexto.TLD", "LTexto.TLD"}));
  // This must follow Imprimir(3), whose temporary tables are still in place: BACH comes before
  // ESO, and course 1 before course 2.
  EXPECT_TRUE(informetest::enOrden(
      informetest::textoPdf(
          tav::common::GeneraInforme(p, tavtest::sourceDir() + "/resources/programa/LTexto.TLD")),
      {"Libros de texto", "Nivel: BACH", "FILOSOFIA", "Nivel: ESO - SECUNDARIA Curso: 1", "MATES 1",
       "23,50", "Sustituye a: MATES VIEJO", "Curso: 2", "MATES 2"}));
}

}  // namespace
