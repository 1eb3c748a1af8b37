// The teacher timetables on a generated school of 60 teachers, each with a week of 5 days × 8
// hours in CLASPROF. Measures, offscreen:
//   - opening a teacher's timetable page (tables opened, grid sized, painted)   target <= 100 ms
//   - moving the page to another teacher (range, redraw, paint)
//   - importing a 60-teacher, 1,500-lesson export of the outside program (read, rebuild
//     CLASPROF, PROFASIG and PROFESOR aside, swap in)                           target <= 2 s
//   - the floor of that import: the same rows written by the engine into new tables, no rules
//
//   QT_QPA_PLATFORM=offscreen ./horario_bench [runs]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "DemoHorarios.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "staff/HorarioProfesor.h"
#include "staff/ImportacionHorario.h"
#include "staff/PaginaHorario.h"
#include "ui/MessageBox.h"

using tav::common::FolderKind;

namespace {

// Lessons go round the teachers in turn, so 1,500 over 60 gives each one 25. The row labels passed
// to informa spell these two numbers out and must be changed along with them.
constexpr int kProfesores = 60;
constexpr int kClases = 1500;
// Subjects are picked from this list with % 8, so its length and that divisor must change
// together.
const char* const kAsignaturas[] = {"LEN", "MAT", "ING", "GH", "BG", "EF", "MUS", "TEC"};

// Takes the samples by value, so sorting leaves the caller's order alone. The list must not be
// empty; with an even count the median is the upper of the two middle samples. An objetivo of 0
// prints no target.
void informa(const char* que, std::vector<double> ms, double objetivo) {
  std::sort(ms.begin(), ms.end());
  const double mediana = ms[ms.size() / 2];
  std::printf("%-48s median %8.2f ms  (best %.2f, worst %.2f, %zu runs)", que, mediana, ms.front(),
              ms.back(), ms.size());
  if (objetivo > 0)
    std::printf("  target <= %.0f ms: %s", objetivo, mediana <= objetivo ? "met" : "MISSED");
  std::printf("\n");
}

double mide(const std::function<void()>& paso) {
  QElapsedTimer t;
  t.start();
  paso();
  return double(t.nsecsElapsed()) / 1e6;
}

// The schemas are loaded once, on the first call, and stay alive for the reference returned. That
// first call comes from generaCentro, so no timed block pays for the loading. The lookup result is
// not checked: tabla must be a table of the data folder.
const tav::dbf::TableDef& definicion(const QString& tabla) {
  static const auto esquemas = tav::common::loadTableSchemas();
  return tav::common::findTable(esquemas, tabla, FolderKind::Data)->def;
}

void escribe(const QString& carpeta, const QString& tabla,
             const std::function<void(tav::dbf::Table&)>& llena) {
  const QString ruta = QDir(carpeta).filePath(tabla + ".DBF");
  tav::dbf::Table::create(ruta, definicion(tabla));
  auto t = tav::dbf::Table::open(ruta, {tav::dbf::OpenMode::Exclusive});
  llena(*t);
}

// Starts from a blank record, so a field not named in valores keeps its blank value.
void fila(tav::dbf::Table& t, std::initializer_list<std::pair<const char*, QVariant>> valores) {
  auto r = t.blank();
  for (const auto& [campo, valor] : valores) r.setValue(QString::fromLatin1(campo), valor);
  t.append(r);
}

// Two digits padded with zeros, 7 giving P07 and 60 giving P60, so that key order is also numeric
// order up to 99.
QString clave(int n) { return QString("P%1").arg(n, 2, 10, QChar('0')); }

// The outside program's export: 25 lessons a teacher spread over 5 days × 7 hours.
tav::staff::DatosHorvanta exportacion() {
  tav::staff::DatosHorvanta d;
  for (int n = 1; n <= kProfesores; ++n) d.Profesores.push_back({clave(n), "PROFESOR " + clave(n)});
  for (const char* a : kAsignaturas) d.Asignaturas << a;
  for (int i = 0; i < kClases; ++i) {
    // The step of 3 shares no factor with 35, so a teacher's slots stay distinct up to 35 lessons.
    // Lesson i = 725 is teacher 6 with k = 12: hueco = 36 % 35 = 1, which is day 2, hour 1.
    const int n = 1 + i % kProfesores, k = i / kProfesores,
              hueco = (k * 3) % 35;  // 25 distinct slots of 35
    tav::staff::ClaseHorvanta c;
    c.PROF = clave(n);
    c.DIA = 1 + hueco % 5;
    c.HORA = 1 + hueco / 5;
    c.SESIONES = 1;
    c.ASIG = kAsignaturas[(n + k) % 8];
    c.NIVEL = "ESO";
    c.CURSO = QString::number(1 + n % 4);
    c.GRUPO = QString(QChar('A' + k % 3));
    c.AULA = "A" + QString::number(n % 20);
    d.Clases << c;
  }
  return d;
}

void generaCentro(const tav::common::ContextoPrincipal& p) {
  const QString d = p.PathDatos;
  escribe(d, "PROFESOR", [](tav::dbf::Table& t) {
    for (int n = 1; n <= kProfesores; ++n)
      fila(t, {{"CLAVE", clave(n)}, {"NOMBRE", "PROFESOR " + clave(n)}});
  });
  escribe(d, "CLASPROF", [](tav::dbf::Table& t) {
    for (int n = 1; n <= kProfesores; ++n)
      for (int dia = 1; dia <= 5; ++dia)
        for (int hora = 1; hora <= 8; ++hora) {
          // About a third of the cells are free, yet they are written too, with no subject and 0
          // sessions, so the table has 60 × 5 × 8 = 2,400 rows. For teacher 1 on day 1, hour 1 is
          // free (1 + 1 + 1 = 3) and hour 2 teaches kAsignaturas[3], GH.
          const bool libre = (dia + hora + n) % 3 == 0;
          fila(t, {{"CLAVE", clave(n)},
                   {"CLAVEDH", tav::staff::ClaveDH(clave(n), dia, hora)},
                   {"ASIGNATURA", libre ? "" : kAsignaturas[(n + hora) % 8]},
                   {"NIVEL", "ESO"},
                   {"CURSO", "1"},
                   {"GRUPOS", "A"},
                   {"SESIONES", libre ? 0.0 : 1.0},
                   {"TIPO", libre ? "" : (hora == 8 ? "C" : "L")},
                   {"GRUPODOC", "DD"}});
        }
  });
  escribe(d, "PROFASIG", [](tav::dbf::Table&) {});
  // The codes are the same ones the generated export uses for its lessons.
  escribe(d, "ASIGNOM", [](tav::dbf::Table& t) {
    for (const char* a : kAsignaturas)
      fila(t, {{"COD", a}, {"ASIGNATURA", a}, {"TIPO", "L"}, {"GRUPO", "DD"}});
  });
  escribe(d, "NIVELES", [](tav::dbf::Table& t) { fila(t, {{"NIVELES", "ESO"}}); });
  escribe(d, "GR_HORAS", [](tav::dbf::Table& t) { fila(t, {{"GRUPO", "G"}, {"TIPO", "C"}}); });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Text that is not a number converts to 0 and so gives the minimum of 3 runs.
  const int runs = argc > 1 ? std::max(3, QString(argv[1]).toInt()) : 11;
  // A message box would wait for an answer and stop the run.
  new tav::ui::MessageSink(&app);
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::common::ContextoPrincipal p(raiz);
  // The closing slash is needed: PathRegistro is built below by appending to this path directly.
  p.PathPrograma = raiz.programFolder() + "/";
  p.PathTerminal = raiz.hostPath("C:\\TAV32P", tav::core::InstallRoot::Parents::Create);
  p.PathDatos = raiz.hostPath("C:\\TAV\\A2026", tav::core::InstallRoot::Parents::Create);
  p.PathFotos = p.PathDatos + "/Fotos";
  p.PathRegistro = p.PathPrograma + "Registro";
  // The folders must exist before generaCentro creates its tables in them.
  for (const QString& c : {p.PathPrograma, p.PathTerminal, p.PathDatos}) QDir().mkpath(c);
  p.ApuntarBases();
  generaCentro(p);
  std::printf(
      "Timetables of %d teachers (5 days x 8 hours), import of %d lessons; %u hardware "
      "threads\n",
      kProfesores, kClases, std::thread::hardware_concurrency());

  tav::data::TableDataset profesor(&p.Bases);
  profesor.setDatabaseName("TavDatos");
  profesor.setTableName("PROFESOR");
  profesor.setTagName("CLAVE");
  profesor.open();
  profesor.findKey(clave(30));

  std::vector<double> abrir, mover;
  // One pass more than asked for: the first one meets cold caches and is dropped below.
  for (int r = 0; r < runs + 1; ++r) {
    // Declared outside the timed block because the second measurement moves this same page. It is
    // destroyed at the end of the pass, outside both timings, so each pass opens a new one.
    std::unique_ptr<tav::staff::PaginaHorario> pagina;
    const double a = mide([&] {
      pagina = std::make_unique<tav::staff::PaginaHorario>(p, profesor);
      pagina->resize(1100, 400);
      pagina->show();
      pagina->repaint();
      QApplication::processEvents();
    });
    // The search for the teacher is left out of the timing; only the page's answer to the new
    // position counts.
    profesor.findKey(clave(1 + r % kProfesores));
    const double m = mide([&] {
      pagina->CambiarTablaProfClases();
      pagina->repaint();
      QApplication::processEvents();
    });
    // Back to P30, so that each pass opens its page on the same teacher.
    profesor.findKey(clave(30));
    if (r == 0) continue;
    abrir.push_back(a);
    mover.push_back(m);
  }
  informa("opening the timetable page", abrir, 100);
  informa("moving the page to another teacher", mover, 0);

  profesor.close();  // the import holds the teacher table alone

  // The export as the outside program leaves it, read back by each import.
  const QString carpetaExport = QDir(dir.path()).filePath("export");
  tav::demo::EscribeExportacionHorvanta(carpetaExport, tav::staff::EdicionHorvanta::Antigua,
                                        exportacion());
  std::vector<double> importar, suelo;
  int colocadas = 0;
  for (int r = 0; r < runs + 1; ++r) {
    // Reading the export is part of the time. From the second pass on, the import replaces the
    // timetable left by the one before.
    const double i = mide([&] {
      const auto datos =
          tav::staff::LeeHorvanta(carpetaExport, tav::staff::EdicionHorvanta::Antigua);
      colocadas = tav::staff::ImportaHorario(p, datos, {4, 0, 0, 0, 0}).HorasColocadas;
    });
    // The floor: the rows the import writes, written straight into new tables by the engine.
    const auto celdas = tav::staff::LeeHorarios(p.PathDatos);
    const QString floorDir = QDir(dir.path()).filePath("suelo");
    QDir().mkpath(floorDir);
    // The cells were read back after the import and before this clock starts, so the floor writes
    // as many CLASPROF rows as the import left and does not pay for reading them.
    const double s = mide([&] {
      escribe(floorDir, "CLASPROF", [&](tav::dbf::Table& t) {
        for (const auto& c : celdas)
          fila(t, {{"CLAVE", c.CLAVE},
                   {"CLAVEDH", c.CLAVEDH},
                   {"ASIGNATURA", c.ASIGNATURA},
                   {"NIVEL", c.NIVEL},
                   {"CURSO", c.CURSO},
                   {"GRUPOS", c.GRUPOS},
                   {"SESIONES", c.SESIONES},
                   {"TIPO", c.TIPO},
                   {"GRUPODOC", c.GRUPODOC}});
      });
      escribe(floorDir, "PROFASIG", [&](tav::dbf::Table& t) {
        // A fixed 750 rows, not taken from the import: 13 for each of the first 30 teachers and 12
        // for the rest.
        for (int k = 0; k < kClases / 2; ++k)
          fila(t, {{"CLAVE", clave(1 + k % kProfesores)}, {"ASIGNATURA", "MAT"}, {"HORAS", 2.0}});
      });
      escribe(floorDir, "PROFESOR", [&](tav::dbf::Table& t) {
        for (int n = 1; n <= kProfesores; ++n) fila(t, {{"CLAVE", clave(n)}, {"TOTALL", 20.0}});
      });
    });
    if (r == 0) continue;
    importar.push_back(i);
    suelo.push_back(s);
  }
  // The count from the last import; earlier ones are overwritten.
  std::printf("lessons placed per import: %d\n", colocadas);
  informa("import of 60 teachers, 1,500 lessons", importar, 2000);
  informa("floor: the same rows written without rules", suelo, 0);
  // A missed target shows only in the printed text, not in the exit code.
  return 0;
}
