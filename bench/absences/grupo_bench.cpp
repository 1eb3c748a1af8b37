// "Faltas por Grupo" on a generated group: 30 pupils taking the 8 subjects of their course, in a
// school year whose FALTASA already holds 150,000 rows of 1,500 pupils. Measures, offscreen:
//   - "Mostrar Faltas": the group's day loaded and the grid painted     target <= 100 ms
//   - "Guardar": the day written back with 60 cells changed             target <= 100 ms
//
//   QT_QPA_PLATFORM=offscreen ./grupo_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "../BenchFigures.h"
#include "absences/NucleoFaltas.h"
#include "absences/TFaltasPorGrupoForm.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

using tav::absences::TFaltasPorGrupoForm;
using tav::common::FolderKind;

using tav::bench::printLine;
using tav::bench::timeMs;

namespace {

// generaCentro gives pupils 1 to 30 to group A, and the edit loop in main walks rows 0 to 29 of
// the loaded table, so both follow this figure.
constexpr int kAlumnosGrupo = 30;
constexpr int kAlumnosCentro = 1500;
constexpr int kFilasFaltasa = 150000;
// The loops that pick a subject by remainder use a literal 8, so a change in the number of entries
// has to be carried to them.
const char* const kAsignaturas[] = {"LEN", "MAT", "ING", "GH", "BG", "EF", "MUS", "TEC"};
const QDate kDia(2026, 11, 10);  // a Tuesday

// The tables, made from the built-in definitions and filled straight through the engine.
void escribe(const QString& carpeta, FolderKind kind, const QString& tabla,
             const std::function<void(tav::dbf::Table&)>& llena) {
  // Loaded on the first call and kept for the later ones, so the definitions are read once however
  // many tables are written.
  static const auto esquemas = tav::common::loadTableSchemas();
  const QString ruta = QDir(carpeta).filePath(tabla + ".DBF");
  // The table must exist in the definitions under this folder kind, because the result of the
  // lookup is dereferenced at once.
  tav::dbf::Table::create(ruta, tav::common::findTable(esquemas, tabla, kind)->def);
  auto t = tav::dbf::Table::open(ruta, {tav::dbf::OpenMode::Exclusive});
  llena(*t);
}

// Starts from a blank record, so a field left out of the list keeps its blank value.
void fila(tav::dbf::Table& t, std::initializer_list<std::pair<const char*, QVariant>> valores) {
  auto r = t.blank();
  for (const auto& [campo, valor] : valores) r.setValue(QString::fromLatin1(campo), valor);
  t.append(r);
}

// Copies Ano and IdCentro into CONFIGUR and writes to PathTerminal and PathDatos, so all four must
// be set before the call.
void generaCentro(const tav::common::ContextoPrincipal& p) {
  escribe(p.PathTerminal, FolderKind::Workstation, "CONFIGUR", [&](tav::dbf::Table& t) {
    fila(t, {{"ANO", p.Ano}, {"ID_CENTRO", p.IdCentro}, {"ANO_CENTRO", "2026A"}});
  });
  const QString d = p.PathDatos;
  escribe(d, FolderKind::Data, "NOLECT", [](tav::dbf::Table& t) {
    fila(t, {{"DESDENL", QDate(2026, 12, 23)}, {"HASTANL", QDate(2027, 1, 7)}});
  });
  escribe(d, FolderKind::Data, "NIVELES", [](tav::dbf::Table& t) { fila(t, {{"NIVELES", "ESO"}}); });
  escribe(d, FolderKind::Data, "NIVCUR", [](tav::dbf::Table& t) {
    // The ESO1 key is repeated in NIV_CUR of ASIGCUR, where NIVCURASIG adds the subject to it, as
    // in ESO1LEN.
    fila(t, {{"NIVEL", "ESO"}, {"CURSO", "1"}, {"NIVCURSO", "ESO1"}});
  });
  escribe(d, FolderKind::Data, "ASIGCUR", [](tav::dbf::Table& t) {
    for (const char* a : kAsignaturas)
      fila(t, {{"NIV_CUR", "ESO1"}, {"CODASIG", a}, {"NIVCURASIG", QString("ESO1") + a}});
  });
  // Pupil n is in group A when n <= 30, else spread over other groups and courses.
  escribe(d, FolderKind::Data, "ALUMNOS", [](tav::dbf::Table& t) {
    for (int n = 1; n <= kAlumnosCentro; ++n) {
      // Group A is kept for the pupils measured; the others fall in B, C or D. Pupil 31 gets 31 %
      // 3 = 1, group C, and 31 % 4 = 3, course 4, so TNCG is ESO4C.
      const QString grupo = n <= kAlumnosGrupo ? "A" : QString(QChar('B' + n % 3));
      const QString curso = n <= kAlumnosGrupo ? "1" : QString::number(1 + n % 4);
      fila(t, {{"EXPED", QString::number(n)},
               {"APELLIDO1", QString("APELLIDO%1").arg(n % 97)},
               {"APELLIDO2", QString("SEGUNDO%1").arg(n % 89)},
               {"NOMBRE", QString("NOMBRE%1").arg(n)},
               {"NIVEL", "ESO"}, {"CURSO", curso}, {"GRUPO", grupo},
               {"TNCG", "ESO" + curso + grupo}});
    }
  });
  escribe(d, FolderKind::Data, "ALUMASG", [](tav::dbf::Table& t) {
    for (int n = 1; n <= kAlumnosCentro; ++n)
      for (const char* a : kAsignaturas) fila(t, {{"EXPED", QString::number(n)}, {"ASIG", a}});
  });
  // A year of absences: 100 rows per pupil, the group's pupils with some on the day measured.
  escribe(d, FolderKind::Data, "FALTASA", [](tav::dbf::Table& t) {
    // Each block of 1,500 rows holds one row per pupil, so the rows of a pupil lie scattered
    // through the table, 1,500 apart, and 100 blocks make the 150,000.
    for (int i = 0; i < kFilasFaltasa; ++i) {
      const int n = 1 + i % kAlumnosCentro;
      // Every block moves two days on: block 99 falls 198 days after the start, so the remainder
      // by 280 does not wrap at this size.
      QDate dia = QDate(2026, 9, 8).addDays((i / kAlumnosCentro) * 2 % 280);
      // Blocks 0 to 2 put LEN, MAT and ING on the measured day for each pupil of the group, 90
      // rows in all. No other row falls there, since kDia is 63 days after the start and the steps
      // are even.
      if (n <= kAlumnosGrupo && i / kAlumnosCentro < 3) dia = kDia;
      const QString exped = QString::number(n);
      // 1,500 is a multiple of 3, so FALTA depends on the pupil alone: pupil 1 has 1 in all the
      // rows, pupil 2 has 2.
      fila(t, {{"EXPED", exped}, {"DIA", dia},
               {"EXPEDDIA", tav::absences::ClaveExpedDia(exped, dia)},
               {"ASIG", kAsignaturas[(i / kAlumnosCentro) % 8]}, {"FALTA", 1 + i % 3}});
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Text that is not a number converts to 0 and so gives the minimum of 3 runs.
  const int runs = argc > 1 ? std::max(3, QString(argv[1]).toInt()) : 15;
  new tav::ui::MessageSink(&app);  // a message box would stop the run: recorded instead
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::common::ContextoPrincipal p(raiz);
  // This path carries its own final slash, which is why PathRegistro is joined to it without one
  // while PathFotos adds it.
  p.PathPrograma = raiz.programFolder() + "/";
  p.PathTerminal = raiz.hostPath("C:\\TAV32P", tav::core::InstallRoot::Parents::Create);
  p.PathDatos = raiz.hostPath("C:\\TAV\\A2026", tav::core::InstallRoot::Parents::Create);
  p.PathFotos = p.PathDatos + "/Fotos";
  p.PathRegistro = p.PathPrograma + "Registro";
  for (const QString& c : {p.PathPrograma, p.PathTerminal, p.PathDatos}) QDir().mkpath(c);
  p.ApuntarBases();
  p.Ano = 2026;
  p.IdCentro = "A";
  generaCentro(p);

  std::printf(
      "Absences of a group of %d pupils x %zu subjects, FALTASA of %d rows, %u hardware "
      "threads\n",
      kAlumnosGrupo, std::size(kAsignaturas), kFilasFaltasa, tav::bench::cores());
  // Declared after the folder and the context, so it is destroyed before both of them.
  auto form = std::make_unique<TFaltasPorGrupoForm>(p);
  form->resize(1000, 700);
  form->show();
  form->ComboBoxNiveles->setCurrentText("ESO");
  form->CursoBoxEdit->setCurrentText("1");
  form->GrupoBoxEdit->setCurrentText("A");
  form->EditDate1->setDate(kDia);
  // Events left by showing the form and choosing the group are handled here, outside the first
  // timing.
  QApplication::processEvents();

  std::vector<double> abrir, guardar;
  for (int r = 0; r < runs + 1; ++r) {
    // repaint() paints the grid at once instead of queueing a paint, so the drawing is sure to
    // count in the figure.
    const double a = timeMs([&] {
      form->BotonBuscar->click();
      form->wwDBGrid1->repaint();
      QApplication::processEvents();
    });
    // The table is dereferenced below, so a load that produced none ends the benchmark with exit
    // code 1.
    if (!form->wwTable1) {
      std::printf("the group did not load\n");
      return 1;
    }
    // 60 cells typed: two per pupil, a different code each run.
    const QString codigo = QString("12345RJE").mid(r % 8, 1);
    tav::data::TableDataset& t = *form->wwTable1;
    for (int fila = 0; fila < kAlumnosGrupo; ++fila) {
      t.moveToRow(fila);
      t.edit();
      // The code comes from r % 8: run 0 types 1, run 5 types R and run 8 types 1 again, so two
      // runs in a row never write the same value.
      t.field(form->CampoDeAsignatura(kAsignaturas[fila % 8]))->setValue(codigo);
      // An offset of 3 among 8 subjects cannot land on the same one: row 0 changes LEN and GH, row
      // 7 TEC and ING.
      t.field(form->CampoDeAsignatura(kAsignaturas[(fila + 3) % 8]))->setValue(codigo);
      t.post();
    }
    const double g = timeMs([&] {
      form->BotonGuardar->click();
      QApplication::processEvents();
    });
    // Skipped only after the save, so the warm-up run also exercises the write.
    if (r == 0) continue;  // the first run warms the file cache
    abrir.push_back(a);
    guardar.push_back(g);
  }
  printLine("\"Mostrar Faltas\" (load and paint)", abrir, 100);
  printLine("\"Guardar\" (60 cells changed)", guardar, 100);
  return 0;
}
