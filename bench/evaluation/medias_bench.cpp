// The previous-course averages of a whole school: 1,500 pupils now (ESO 1-4 and BACH 1-2, 250
// per course) and three earlier years in which the same pupils were one, two and three courses
// lower; eight scoring subjects per course, one pupil in ten failing a subject in June (half of
// them recover it in September, the rest carry it as pending and pass it the next year).
// Measures the calculation of both levels, stored in ALUMNOS, against the floor of merely reading
// every row of the tables it reads, each year's folder once.
//
//   ./medias_bench [runs]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "EscuelaGenerada.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "core/Paths.h"
#include "dbf/Table.h"
#include "evaluation/MediasCursoAnterior.h"

namespace {

using tav::common::Clipper::PadR;
using tav::dbf::Table;

// Main builds four yearly data folders and a CONFIGUR table that lists them, then alternates the
// timed calculation of both levels with a timed read of the same folders. EscribeAno derives each
// year from the pupil's present course, so a pupil keeps one file number through the years while
// his course drops by one for each year back. A failure written in one folder is thereby matched
// by the pending subject in the next. The folders must be written and registered, and the context
// pointed at the latest, before the first calculation.
constexpr int kActual = 2025;
constexpr int kPorCurso = 250;
// This list serves twice: EscribeAno makes these tables in each folder and LeerTodo reads them for
// the floor, so a table added here changes both. ALUMOBS, ASIGNOM and CENTRO stay without rows.
const char* kTablas[] = {"ALUMNOS", "ALUMASG", "ALUMASGP", "ALUMNOT", "ALUMNOTP", "ALUMOBS",
                         "NOTAS",   "ASIGCUR", "ASIGNOM",  "NIVCUR",  "NIVELES",  "CENTRO",
                         "EVALUACI", "EVALDATE"};

struct Curso {
  QString nivel;
  int numero;
};
// The order is the pupil's path through the school: one place back is one year earlier. EscribeAno
// counts on this when it subtracts years from an index.
const Curso kCursos[] = {{"ESO", 1}, {"ESO", 2}, {"ESO", 3}, {"ESO", 4}, {"BACH", 1}, {"BACH", 2}};

// The level's initial, the course and the subject's position: ESO 2 with i = 5 is "E25", BACH 1
// with i = 0 is "B10". Codes stay unique while course and position have one digit each.
QString Asig(const Curso& c, int i) { return QStringLiteral("%1%2%3").arg(c.nivel.left(1)).arg(c.numero).arg(i); }

// Pupils who had not yet started are left out, so the folders grow from 750 pupils in 2022 to 1500
// in 2025.
void EscribeAno(const QString& carpeta, int ano) {
  tav::bench::Carpeta e(carpeta);
  for (const char* t : kTablas) e.tabla(t);  // the empty ones too
  for (const char* nivel : {"ESO", "BACH"}) {
    e.fila("NIVELES", {{"NIVELES", nivel}});
    // "F" is the June evaluation and "E" the September one. The key pads the level to five
    // characters, "ESO  F" or "BACH F", and EVALDATE pads that to eight before the course.
    for (auto [clave, tipo] : {std::pair{"F", "O"}, {"E", "E"}}) {
      const QString nc = PadR(nivel, 5) + clave;
      e.fila("EVALUACI", {{"NIVEL", nivel}, {"CLAVE", clave}, {"TIPO", tipo}, {"NIVELCLAVE", nc}});
      for (const Curso& c : kCursos)
        if (c.nivel == nivel)
          e.fila("EVALDATE", {{"NIVEVAL", nc}, {"NIVEVALCUR", PadR(nc, 8) + QString::number(c.numero)},
                              {"CURSO", QString::number(c.numero)}});
    }
    // "I" is the one failing mark, worth 3; the four passing ones are those that valores deals out
    // below.
    for (auto [clave, valor, aprobada] : {std::tuple{"I", 3, false}, {"5", 5, true},
                                          {"6", 6, true}, {"7", 7, true}, {"9", 9, true}})
      e.fila("NOTAS", {{"NIVEL", nivel}, {"TIPO", "1"}, {"CLAVE", clave}, {"VALOR", valor},
                       {"APROBADA", aprobada}, {"NIVTIP", QString(nivel) + "1"},
                       {"NIVTIPCLAV", QString(nivel) + "1" + clave}});
  }
  for (const Curso& c : kCursos) {
    e.fila("NIVCUR", {{"NIVEL", c.nivel}, {"CURSO", QString::number(c.numero)}});
    for (int i = 0; i < 8; ++i)
      e.fila("ASIGCUR", {{"CODASIG", Asig(c, i)}, {"NIV_CUR", c.nivel + QString::number(c.numero)},
                         {"PUNTUA", true}, {"ORDEN", i}});
  }
  const char* valores[] = {"5", "6", "7", "9"};
  for (int k = 0; k < 6; ++k)
    for (int n = 0; n < kPorCurso; ++n) {
      // Free of the year, so the same pupil gets the same file number in each folder.
      const int alumno = k * kPorCurso + n;  // his course now is k
      // Pupils now in ESO 3 (k = 2) were in ESO 2 in 2024 (index 1) and ESO 1 in 2023; for 2022
      // the index is -1 and they are skipped.
      const int indice = k - (kActual - ano);
      if (indice < 0) continue;
      const Curso& c = kCursos[indice];
      const QString exped = QStringLiteral("%1").arg(alumno + 1, 6, 10, QLatin1Char('0'));
      e.fila("ALUMNOS", {{"EXPED", exped}, {"NIVEL", c.nivel}, {"CURSO", QString::number(c.numero)},
                         {"GRUPO", "A"}});
      // Pupil 520 fails in June and recovers in September, pupil 510 fails both times. It depends
      // on the pupil alone, so he repeats the pattern each year.
      const bool suspende = alumno % 10 == 0, recupera = alumno % 20 == 0;
      for (int i = 0; i < 8; ++i) {
        e.fila("ALUMASG", {{"EXPED", exped}, {"ASIG", Asig(c, i)}});
        const bool falla = suspende && i == 0;
        // Only the first subject can fail; the others rotate through valores: pupil 521 with i = 2
        // gives 523 % 4 = 3, a "9". The number already has six digits, so the key is "000522F"
        // with no blanks.
        e.fila("ALUMNOT", {{"EXPEDEVAL", PadR(exped, 6) + "F"}, {"EXPED", exped},
                           {"ASIG", Asig(c, i)}, {"NOT1", falla ? "I" : valores[(alumno + i) % 4]}});
        // A September row exists only for the failed subject.
        if (falla)
          e.fila("ALUMNOT", {{"EXPEDEVAL", PadR(exped, 6) + "E"}, {"EXPED", exped},
                             {"ASIG", Asig(c, i)}, {"NOT1", recupera ? "6" : "I"}});
      }
      // The subject failed the year before, carried as pending and passed.
      if (suspende && !recupera && indice > 0 && kCursos[indice - 1].nivel == c.nivel) {
        // Pupil 510, in ESO 3 in 2025, carries "E20" from ESO 2 and passes it with a 7, while the
        // 2024 folder holds his two "I" marks in it. The test for indice > 0 must come before the
        // look at the previous course, or ESO 1 would read ahead of the array. BACH 1 carries
        // nothing, as ESO 4 is another level.
        const Curso& antes = kCursos[indice - 1];
        e.fila("ALUMASGP", {{"EXPED", exped}, {"ASIG", Asig(antes, 0)},
                            {"CURSO", QString::number(antes.numero)}});
        e.fila("ALUMNOTP", {{"EXPEDEVAL", PadR(exped, 6) + "F"}, {"EXPED", exped},
                            {"ASIG", Asig(antes, 0)}, {"CURSO", QString::number(antes.numero)},
                            {"NOT1", "7"}});
      }
    }
}

// Every row of every table the calculation reads, each year's folder once.
long LeerTodo(const std::vector<QString>& carpetas) {
  QStringList tablas;
  for (const char* t : kTablas) tablas << QLatin1String(t);
  long filas = 0;
  for (const QString& carpeta : carpetas) filas += tav::bench::leerFilas(carpeta, tablas);
  return filas;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::common::ContextoPrincipal p(raiz);
  p.PathTerminal = raiz.hostPath(QStringLiteral("C:\\TAV32P"), tav::core::InstallRoot::Parents::Create);
  QDir().mkpath(p.PathTerminal);
  static const auto tablas = tav::common::loadTableSchemas();
  const QString configur = QDir(p.PathTerminal).filePath("CONFIGUR.DBF");
  Table::create(configur, tav::common::findTable(tablas, "CONFIGUR",
                                                 tav::common::FolderKind::Workstation)->def);
  std::vector<QString> carpetas;
  {
    // The block ends the life of this table's handle before the context is pointed at the folders.
    auto t = Table::open(configur);
    for (int ano = kActual - 3; ano <= kActual; ++ano) {
      // CONFIGUR stores the Windows form of the path, while the files are written to the folder it
      // maps to under the temporary root.
      const QString guardada = QStringLiteral("C:\\TAV\\A%1").arg(ano);
      const QString carpeta = raiz.hostPath(guardada, tav::core::InstallRoot::Parents::Create);
      QDir().mkpath(carpeta);
      EscribeAno(carpeta, ano);
      carpetas.push_back(carpeta);
      auto r = t->blank();
      r.setValue("ANO", ano);
      // The same centre as p.IdCentro below.
      r.setValue("ID_CENTRO", "A");
      r.setValue("PATHDATOS", guardada);
      t->append(r);
    }
  }
  // The years were added in ascending order, so the last folder is that of kActual.
  p.PathDatos = carpetas.back();
  p.Ano = kActual;
  p.IdCentro = "A";
  p.ApuntarBases();
  // These two are made in the current year's folder only and are not in kTablas, so the floor does
  // not read them.
  for (const char* t : {"NOT_OUT", "NOT_OUT2"})
    Table::create(QDir(p.PathDatos).filePath(QLatin1String(t) + ".DBF"),
                  tav::common::findTable(tablas, QLatin1String(t),
                                         tav::common::FolderKind::Data)->def);

  std::vector<double> calculo, lectura;
  int alumnos = 0, conMedia = 0;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    // Restarted each round, so the printed counts are those of one calculation and not a sum over
    // the runs.
    alumnos = conMedia = 0;
    // Both levels fall within one time: ESO 4 with 3 as the previous course, and BACH 2 with 1.
    for (auto [nivel, actual, anterior] : {std::tuple{"ESO", "4", "3"}, {"BACH", "2", "1"}}) {
      tav::evaluation::PeticionMedias q;
      q.Nivel = nivel;
      q.CursoActual = actual;
      q.CursoAnterior = anterior;
      const auto r = tav::evaluation::CalcularYGuardarMedias(p, q);
      alumnos += int(r.Alumnos.size());
      for (const auto& m : r.Alumnos) conMedia += m.Calculada ? 1 : 0;
    }
    calculo.push_back(double(t.nsecsElapsed()) / 1e6);
    // The floor is timed right after each calculation, so both meet similar conditions of the
    // machine.
    t.restart();
    const long filas = LeerTodo(carpetas);
    lectura.push_back(double(t.nsecsElapsed()) / 1e6);
    if (i == 0) std::printf("%ld rows in the four years' tables\n", filas);
  }
  // The ratio compares the two medians, not the rounds one by one.
  const double m = tav::bench::cifras(calculo).mediana, f = tav::bench::cifras(lectura).mediana;
  std::printf("Previous-course averages, %d pupils (%d with an average), 4 years, %u hardware threads\n",
              alumnos, conMedia, std::thread::hardware_concurrency());
  std::printf("calculation  median %8.1f ms (best %.1f, worst %.1f, %d runs)  target <= 3000 ms: %s\n",
              m, *std::min_element(calculo.begin(), calculo.end()),
              *std::max_element(calculo.begin(), calculo.end()), runs, m <= 3000 ? "met" : "MISSED");
  std::printf("read floor   median %8.1f ms (best %.1f, worst %.1f)  ratio %.1f\n", f,
              *std::min_element(lectura.begin(), lectura.end()),
              *std::max_element(lectura.begin(), lectura.end()), m / f);
  return 0;
}
