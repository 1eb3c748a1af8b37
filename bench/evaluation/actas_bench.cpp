// The evaluation minutes of every group of a course, as "Imprimir" does them with no group
// chosen: for each group the two scratch tables are built and the minute ("Actilla.TSE") is laid
// out for the printer. Generated course: G groups of P pupils taking S subjects, graded in three
// evaluations, with reprimands and absences. Measured against the floor of the same run: one
// pass reading the same source rows (the course's pupils, their subjects, grades, pending
// subjects, reprimands and absences) without building anything.
// Target: the whole course <= 2 s.
//
//   QT_QPA_PLATFORM=offscreen ./actas_bench [runs]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "BuildFolders.h"
#include "EscuelaGenerada.h"
#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "evaluation/Actas.h"
#include "ui/MessageBox.h"

using namespace tav::evaluation;

namespace {

// Main writes one generated course into a temporary folder, then each round runs three timed
// passes over those same files: leerFuentes as the floor, GeneraActa for each group, and
// GeneraActa followed by GeneraInforme for each group. The passes share the context p and one
// selection, in which only the group changes from call to call. The rows of escribirCurso are tied
// together by composed keys, so the group letters, the file numbers and the padding of the keys
// must stay in step with the selection and with the seeks of the floor. The medians of the first
// and last passes give the closing ratio.
constexpr int kGrupos = 6, kAlumnos = 30, kAsignaturas = 12;

using tav::bench::Carpeta;
using tav::bench::cifras;
using tav::bench::mide;

// The figures of this program line up on a wider label column.
void informa(const char* que, const std::vector<double>& ms, double objetivo) {
  tav::bench::informa(QString::fromUtf8(que), ms, objetivo, 52);
}

// Writes 180 pupils with the constants as they stand, and 6 x 30 x 12 x 3 = 6480 grade rows.
// kAsignaturas must be at least 4, because the absences take asigs[0] to asigs[3], and kAlumnos at
// most 100, or the file numbers of two groups would overlap.
void escribirCurso(const QString& datos) {
  Carpeta c(datos);
  c.fila("CENTRO", {{"NOMBRE", "IES DE PRUEBA"}});
  c.fila("NIVELES", {{"NIVELES", "ESO"}});
  c.fila("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "2"}});
  const char* claves[] = {"1", "2", "3"};
  const QDate fechas[] = {{2025, 12, 15}, {2026, 3, 20}, {2026, 6, 20}};
  for (int e = 0; e < 3; ++e) {
    // Composed keys have fixed widths: the level is padded to five characters before the
    // evaluation's key, giving "ESO  3", and EVALDATE pads that to eight before the course, giving
    // "ESO  3  2".
    c.fila("EVALUACI", {{"NIVEL", "ESO"}, {"CLAVE", claves[e]},
                        {"DESCRIPCIO", QStringLiteral("EVALUACIÓN %1").arg(e + 1)},
                        {"TIPO", e == 2 ? "O" : ""},
                        {"NIVELCLAVE", QStringLiteral("ESO  ") + claves[e]}});
    c.fila("EVALDATE", {{"NIVEVAL", QStringLiteral("ESO  ") + claves[e]},
                        {"NIVEVALCUR", QStringLiteral("ESO  %1  2").arg(claves[e])},
                        {"CURSO", "2"}, {"FECHA", fechas[e]}});
  }
  const char* codigos[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  // VALOR follows the position and not the code: code "5" is worth 5, and code "0", the last, is
  // worth 10.
  for (int i = 0; i < 10; ++i)
    c.fila("NOTAS", {{"NIVEL", "ESO"}, {"TIPO", "1"}, {"CLAVE", codigos[i]},
                     {"ABREVNOTA", QStringLiteral("N%1").arg(codigos[i])},
                     {"APROBADA", i >= 4 && i < 9}, {"VALOR", i + 1}});
  // OBSERVAC gets no row at all, so this line alone makes it; the other four are filled further
  // down.
  for (const char* t : {"OBSERVAC", "ALUMASGP", "DISCIPLI", "FALTASA", "PROFESOR"}) c.tabla(t);
  QStringList asigs;
  for (int s = 0; s < kAsignaturas; ++s) {
    const QString a = QStringLiteral("A%1").arg(s, 2, 10, QLatin1Char('0'));
    asigs << a;
    c.fila("ASIGCUR", {{"CODASIG", a}, {"NIV_CUR", "ESO2"},
                       {"NIVCURASIG", QStringLiteral("ESO2") + a}, {"ORDEN", s + 1}});
  }
  for (int g = 0; g < kGrupos; ++g) {
    const QString grupo = QString(QChar('A' + g));
    c.fila("PROFESOR", {{"CLAVE", QStringLiteral("T%1").arg(g)},
                        {"NOMBRE", QStringLiteral("TUTOR DEL GRUPO ") + grupo},
                        {"TNCG", "DESO2" + grupo}});
    for (int n = 0; n < kAlumnos; ++n) {
      // The group's hundreds keep the numbers unique in the course: pupil 5 of group C (g = 2) is
      // 1205.
      const QString exped = QString::number(1000 + g * 100 + n);
      c.fila("ALUMNOS", {{"EXPED", exped},
                         {"APELLIDO1", QStringLiteral("APELLIDO%1").arg(n, 3, 10, QLatin1Char('0'))},
                         {"APELLIDO2", "GARCÍA"}, {"NOMBRE", "LUCÍA"}, {"TURNO", "D"},
                         {"NIVEL", "ESO"}, {"CURSO", "2"}, {"GRUPO", grupo},
                         {"TNCG", "DESO2" + grupo}});
      // Pupils 0, 5, 10 and so on carry the first subject from course 1: six per group, 36 in the
      // course.
      if (n % 5 == 0) c.fila("ALUMASGP", {{"EXPED", exped}, {"ASIG", asigs[0]}, {"CURSO", "1"}});
      for (int d = 0; d < 4; ++d) {
        // Pupil 3's third absence (d = 2) falls 83 days after 1 October, on 23 December. The
        // latest date of an absence or reprimand is in February, before the third evaluation's
        // date.
        c.fila("FALTASA", {{"EXPED", exped}, {"DIA", QDate(2025, 10, 1).addDays(n + d * 40)},
                           {"ASIG", asigs[d]}, {"FALTA", 1 + d % 3}});
        if (d < 2) c.fila("DISCIPLI", {{"EXPED", exped}, {"FECHA", QDate(2025, 11, 1).addDays(n + d * 90)}});
      }
      for (int s = 0; s < kAsignaturas; ++s) {
        c.fila("ALUMASG", {{"EXPED", exped}, {"ASIG", asigs[s]}});
        // The grade moves one code on with each pupil, subject and evaluation: n = 3, s = 5, e = 2
        // gives 10 % 10 = 0, so code "1". EXPEDEVAL pads the number to six characters, as in "1205
        // 3".
        for (int e = 0; e < 3; ++e)
          c.fila("ALUMNOT", {{"EXPEDEVAL", tav::common::Clipper::PadR(exped, 6) + claves[e]},
                             {"EXPED", exped}, {"ASIG", asigs[s]},
                             {"NOT1", codigos[(n + s + e) % 10]}});
      }
    }
  }
}

// The floor: the source rows the minutes read, read once, nothing built.
int leerFuentes(const tav::common::ContextoPrincipal& p) {
  // Each table is opened read-only in the order of the given tag, and the returned pointer owns it
  // until leerFuentes ends.
  auto abre = [&](const char* t, const char* tag) {
    return std::unique_ptr<tav::data::TableDataset>(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, t, tag, {.readOnly = true}));
  };
  auto alumnos = abre("ALUMNOS", "TNCG");
  std::vector<std::unique_ptr<tav::data::TableDataset>> hijas;
  for (const auto& [t, tag] : {std::pair{"ALUMASG", "EXPED"}, {"ALUMASGP", "EXPED"},
                               {"DISCIPLI", "EXPED"}, {"FALTASA", "EXPED"}, {"ALUMNOT", "EXPED"}})
    hijas.push_back(abre(t, tag));
  // Counts the child rows only, not the pupils: 12 + 2 + 4 + 36 = 54 for each pupil plus one for
  // each pending subject, 9756 in all.
  int filas = 0;
  alumnos->findNearest(QStringLiteral("DESO2"));
  // There is no upper bound on the key, as the generated folder holds no other course after
  // "DESO2".
  for (; !alumnos->eof(); alumnos->next()) {
    const QString exped = alumnos->field("EXPED")->asString().trimmed();
    // The EXPED order keeps a pupil's rows together, so one seek and a walk until the number
    // changes reads them all. A pupil without pending subjects ends that walk at once.
    for (auto& h : hijas)
      for (h->findNearest(exped); !h->eof() && h->field("EXPED")->asString().trimmed() == exped;
           h->next())
        ++filas;
  }
  return filas;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Fewer than three runs are raised to three; an argument that is not a number reads as 0 and so
  // gives three too.
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
  new tav::ui::MessageSink(&app);

  // Declared before the context, so the folder is deleted only after the context has been
  // destroyed.
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::common::ContextoPrincipal p(raiz);
  p.PathPrograma = raiz.programFolder() + QLatin1Char('/');
  p.PathTerminal = dir.path() + QStringLiteral("/terminal");
  p.PathDatos = dir.path() + QStringLiteral("/datos");
  p.Ano = 2025;
  // QFile::copy does not make missing folders, so they must exist before the report is copied.
  for (const QString& d : {p.PathPrograma, p.PathTerminal, p.PathDatos}) QDir().mkpath(d);
  QFile::copy(tavtest::binaryDir() + "/programa/Actilla.TSE", p.PathPrograma + "Actilla.TSE");
  p.ApuntarBases();
  escribirCurso(p.PathDatos);
  std::printf("Evaluation minutes of a course: %d groups x %d pupils x %d subjects, 3 evaluations "
              "(the last chosen); %u hardware threads\n",
              kGrupos, kAlumnos, kAsignaturas, std::thread::hardware_concurrency());

  // The group stays empty here and is set by the loops below. The description must match the
  // DESCRIPCIO written for the third evaluation, since the evaluation is looked up by it.
  SeleccionActa s{"D", "ESO", "2", {}, QStringLiteral("EVALUACIÓN 3"), {}};
  s.eval = EligeEvaluacionActa(p.Bases, "ESO", "2", s.descripcion, p.Ano);
  const QStringList grupos = GruposActa(p.Bases, "D", "ESO", "2");
  std::vector<double> tablas, todo, suelo;
  int paginas = 0, filas = 0;
  for (int i = 0; i < runs; ++i) {
    // The three passes take turns within a round, so a slow spell of the machine does not fall on
    // one of them alone.
    suelo.push_back(mide([&] { filas = leerFuentes(p); }));
    tablas.push_back(mide([&] {
      for (const QString& g : grupos) {
        s.grupo = g;
        GeneraActa(p, s);
      }
    }));
    // The tables are built again here, so this time includes the work of the previous pass and the
    // difference is roughly the layout. The page count restarts each round, to end as the pages of
    // one course.
    todo.push_back(mide([&] {
      paginas = 0;
      for (const QString& g : grupos) {
        s.grupo = g;
        if (!GeneraActa(p, s).hecho()) std::printf("group %s not done\n", qPrintable(g));
        paginas += tav::common::GeneraInforme(p, p.PathPrograma + "Actilla.TSE").pageCount();
      }
    }));
  }
  std::printf("%lld groups, %d pages laid out, %d source rows in the floor\n",
              static_cast<long long>(grupos.size()), paginas, filas);
  // Only the whole job has a target, so the first two lines pass 0.
  informa("floor: read the course's source rows once", suelo, 0);
  informa("scratch tables of every group", tablas, 0);
  informa("every group: tables and the minute laid out", todo, 2000);
  std::printf("ratio to the floor: %.1f\n", cifras(todo).mediana / cifras(suelo).mediana);
  return 0;
}
