// The final results of a whole school: 1,500 pupils (ESO 1-4 and BACH 1-2, 250 per course), three
// evaluations and the ordinary final one ("F", type "O") with the extraordinary one ("E", type
// "E"). Measures, per level, the count by level (TEstEva8Form: ESO and Bachillerato) and by
// subject (TEstEva9Form), against the floor of merely reading the same rows (the level's pupils on
// NIVEL, each one's final grade rows on EXPEDEVAL); and the change of view that stands in for a
// step to the next group (the sex views of the first, the order by a title of the second).
//
//   ./esteva89_bench [runs]
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "common/Clipper.h"
#include "common/ContextoPrincipal.h"
#include "common/DocIni.h"
#include "common/TableSchema.h"
#include "core/Paths.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "statistics/EstadisticaEvaluacion.h"
#include "statistics/TEstEva8Form.h"
#include "statistics/TEstEva9Form.h"

namespace {

using tav::common::Clipper::PadR;
using tav::dbf::Table;

constexpr int kPorCurso = 250;
const char* kTablas[] = {"ALUMNOS", "ALUMNOT", "ALUMOBS", "NOTAS",  "ASIGNOM",
                         "NIVELES", "CENTRO",  "EVALUACI", "MODAL"};

struct Curso {
  QString nivel;
  int numero;
};
const Curso kCursos[] = {{"ESO", 1}, {"ESO", 2}, {"ESO", 3}, {"ESO", 4}, {"BACH", 1}, {"BACH", 2}};

class Escritor {
 public:
  explicit Escritor(const QString& carpeta) {
    static const auto tablas = tav::common::loadTableSchemas();
    for (const char* t : kTablas) {
      const QString ruta = QDir(carpeta).filePath(QLatin1String(t) + ".DBF");
      Table::create(ruta, tav::common::findTable(tablas, QLatin1String(t),
                                                 tav::common::FolderKind::Data)->def);
      abiertas_[t] = Table::open(ruta, {tav::dbf::OpenMode::Exclusive});
    }
  }
  void fila(const char* tabla, std::initializer_list<std::pair<const char*, QVariant>> v) {
    auto& t = abiertas_[tabla];
    auto r = t->blank();
    for (const auto& [campo, valor] : v) r.setValue(QLatin1String(campo), valor);
    t->append(r);
  }

 private:
  std::map<std::string, std::unique_ptr<Table>> abiertas_;
};

QString Asig(const Curso& c, int i) {
  return QStringLiteral("%1%2%3").arg(c.nivel.left(1)).arg(c.numero).arg(i);
}

void EscribeEscuela(const QString& carpeta) {
  Escritor e(carpeta);
  for (const char* nivel : {"ESO", "BACH"}) {
    e.fila("NIVELES", {{"NIVELES", nivel}});
    for (auto [clave, tipo] : {std::pair{"1", ""}, {"2", ""}, {"3", ""}, {"F", "O"}, {"E", "E"}})
      e.fila("EVALUACI", {{"NIVEL", nivel}, {"CLAVE", clave}, {"TIPO", tipo}});
    for (auto [clave, aprobada] : {std::pair{"I", false}, {"5", true}, {"6", true}, {"7", true},
                                   {"9", true}})
      e.fila("NOTAS", {{"NIVEL", nivel}, {"TIPO", "1"}, {"CLAVE", clave}, {"APROBADA", aprobada},
                       {"NIVTIP", QString(nivel) + "1"},
                       {"NIVTIPCLAV", QString(nivel) + "1" + clave}});
  }
  for (const Curso& c : kCursos)
    for (int i = 0; i < 9; ++i)
      e.fila("ASIGNOM", {{"COD", Asig(c, i)}, {"ASIGNATURA", "Asignatura " + Asig(c, i)}});
  for (int b = 1; b <= 2; ++b)
    for (const char* o : {"A", "B"})
      e.fila("MODAL", {{"NIVCUROPC", QStringLiteral("BACH%1%2").arg(b).arg(o)},
                       {"MODALIDAD", QStringLiteral("Modalidad %1").arg(o)}});
  const char* valores[] = {"5", "6", "7", "9"};
  const char* decisiones[] = {"S", "S", "L", "N", "S", "D", "S", "G"};
  for (int k = 0; k < 6; ++k)
    for (int n = 0; n < kPorCurso; ++n) {
      const Curso& c = kCursos[k];
      const int alumno = k * kPorCurso + n;
      const QString exped = QStringLiteral("%1").arg(alumno + 1, 6, 10, QLatin1Char('0'));
      e.fila("ALUMNOS", {{"EXPED", exped},
                         {"NIVEL", c.nivel},
                         {"CURSO", QString::number(c.numero)},
                         {"GRUPO", QString(QChar('A' + n % 8))},
                         {"OPCION", n % 2 ? "A" : "B"},
                         {"SEXO", n % 3 ? "H" : "M"},
                         {"TURNO", "D"},
                         {"BAJA", n % 50 == 7 ? "TRASL" : ""}});
      // Up to four failed subjects in June for one pupil in three, half recovered in September.
      const int suspensas = alumno % 3 == 0 ? 1 + alumno % 4 : 0;
      for (const char* eval : {"1", "2", "3", "F"})
        for (int i = 0; i < 9; ++i) {
          const bool falla = i < suspensas;
          e.fila("ALUMNOT", {{"EXPEDEVAL", PadR(exped, 6) + eval},
                             {"EXPED", exped},
                             {"ASIG", Asig(c, i)},
                             {"NOT1", falla ? "I" : valores[(alumno + i) % 4]}});
          if (falla && QLatin1String(eval) == QLatin1String("F"))
            e.fila("ALUMNOT", {{"EXPEDEVAL", PadR(exped, 6) + "E"},
                               {"EXPED", exped},
                               {"ASIG", Asig(c, i)},
                               {"NOT1", (alumno + i) % 2 ? "6" : "I"}});
        }
      e.fila("ALUMOBS", {{"EXPEDEVAL", PadR(exped, 6) + "F"},
                         {"EXPED", exped},
                         {"PROMO", decisiones[alumno % 8]}});
    }
}

// The rows the counts read, merely read: the level's pupils and each one's final grade rows.
int LeerFilas(const tav::data::Databases& bases, const QString& nivel) {
  tav::statistics::LectorNotas notas(bases);
  tav::statistics::Seleccion s;
  s.nivel = nivel;
  int filas = 0;
  tav::statistics::RecorreAlumnos(bases, s, [&](const tav::statistics::AlumnoSeleccionado& a) {
    filas += int(notas.Notas(a.exped, QStringLiteral("F")).size());
    filas += int(notas.Notas(a.exped, QStringLiteral("E")).size());
  });
  return filas;
}

struct Medida {
  std::vector<double> ms;
  void mide(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    ms.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  double mediana() const {
    auto v = ms;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  double mejor() const { return *std::min_element(ms.begin(), ms.end()); }
  double peor() const { return *std::max_element(ms.begin(), ms.end()); }
};

void Informa(const char* que, const Medida& m, double objetivo) {
  std::printf("%-34s median %8.2f ms (best %.2f, worst %.2f, %zu runs)", que, m.mediana(),
              m.mejor(), m.peor(), m.ms.size());
  if (objetivo > 0)
    std::printf("  target <= %.0f ms: %s", objetivo, m.mediana() <= objetivo ? "met" : "MISSED");
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(5, atoi(argv[1])) : 7;
  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::common::ContextoPrincipal p(raiz);
  p.PathTerminal =
      raiz.hostPath(QStringLiteral("C:\\TAV32P"), tav::core::InstallRoot::Parents::Create);
  p.PathDatos =
      raiz.hostPath(QStringLiteral("C:\\TAV\\A2026"), tav::core::InstallRoot::Parents::Create);
  QDir().mkpath(p.PathTerminal);
  QDir().mkpath(p.PathDatos);
  EscribeEscuela(p.PathDatos);
  {
    tav::common::DocIni doc(p.PathDatos);
    tav::common::DocIniValores v = doc.leer();
    for (auto e : {tav::common::Estudio::BachCN, tav::common::Estudio::BachCS,
                   tav::common::Estudio::BachAR, tav::common::Estudio::BachTE})
      v.estudios[std::size_t(e)] = QStringLiteral("BACH");
    doc.escribir(v);
  }
  p.Ano = 2026;
  p.IdCentro = QStringLiteral("A");
  p.ApuntarBases();

  tav::statistics::TEstEva8Form f8(p);
  tav::statistics::TEstEva9Form f9(p);
  Medida eso8, bach8, eso9, bach9, sueloEso, sueloBach, vista, orden;
  int filas = 0;
  for (int i = 0; i < runs; ++i) {
    f8.ComboBoxNiveles->setCurrentText(QStringLiteral("ESO"));
    eso8.mide([&] { f8.ContarESO(); });
    vista.mide([&] { f8.BotonHombresClick(); });
    f8.ComboBoxNiveles->setCurrentText(QStringLiteral("BACH"));
    bach8.mide([&] { f8.ContarBAC(); });
    vista.mide([&] { f8.BotonMujeresClick(); });
    f9.ComboBoxNiveles->setCurrentText(QStringLiteral("ESO"));
    eso9.mide([&] { f9.Contar(); });
    orden.mide([&] { f9.RecuentosDbGrid1TitleButtonClick(QStringLiteral("ASIGNATUR")); });
    f9.ComboBoxNiveles->setCurrentText(QStringLiteral("BACH"));
    bach9.mide([&] { f9.Contar(); });
    orden.mide([&] { f9.RecuentosDbGrid1TitleButtonClick(QStringLiteral("COD_ASIG")); });
    sueloEso.mide([&] { filas = LeerFilas(p.Bases, QStringLiteral("ESO")); });
    sueloBach.mide([&] { filas += LeerFilas(p.Bases, QStringLiteral("BACH")); });
  }
  std::printf("Final results, %d pupils, %d final grade rows read, %u hardware threads\n",
              6 * kPorCurso, filas, std::thread::hardware_concurrency());
  Informa("by level, ESO (1,000 pupils)", eso8, 1000);
  Informa("by level, BACH (500 pupils)", bach8, 1000);
  Informa("by subject, ESO", eso9, 1000);
  Informa("by subject, BACH", bach9, 1000);
  Informa("read floor, ESO", sueloEso, 0);
  Informa("read floor, BACH", sueloBach, 0);
  Informa("sex view (by level)", vista, 50);
  Informa("order by a title (by subject)", orden, 50);
  return 0;
}
