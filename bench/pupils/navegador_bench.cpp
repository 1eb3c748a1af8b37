// The name search of the pupil browser on a generated school: the whole search (the dialog made,
// answered in code and freed, the positioning rule, the group order, the hand-over fields), so
// only the dialog's painting and the user's typing are left out. Target: 5 ms on 1,500 pupils.
//
//   navegador_bench [pupils] [searches]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "common/ContextoPrincipal.h"
#include "common/TableSchema.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/Pupils.h"
#include "pupils/TBuscaNomAlumnoForm.h"

using namespace tav;

namespace {

const char* const kApellidos[] = {"GARCIA", "LOPEZ",     "MARTIN",  "SANCHEZ", "PEREZ",  "GOMEZ",
                                  "RUIZ",   "DIAZ",      "MORENO",  "ALONSO",  "ROMERO", "NAVARRO",
                                  "TORRES", "DOMINGUEZ", "VAZQUEZ", "RAMOS",   "GIL",    "SERRANO"};
const char* const kNombres[] = {"ANA",   "LUIS",  "EVA",   "CARLOS", "MARIA", "JAVIER",
                                "LUCIA", "PABLO", "SOFIA", "DIEGO",  "PAULA", "HUGO"};

struct Nombre {
  QString a1, a2, n;
};

// The multipliers 7 and 11 share no factor with the 18 surnames, nor 5 with the 12 first names, so
// each list is gone through whole before it repeats. Pupil 1 takes entries 7, 14 and 5: DIAZ
// VAZQUEZ JAVIER. The three together repeat every 36 pupils, so a larger school has many
// namesakes. The result depends on the number alone, which lets the searches rebuild the name of a
// stored pupil.
Nombre nombreDe(int i) {
  constexpr int na = int(std::size(kApellidos)), nn = int(std::size(kNombres));
  return {QString::fromLatin1(kApellidos[(i * 7) % na]),
          QString::fromLatin1(kApellidos[(i * 11 + 3) % na]),
          QString::fromLatin1(kNombres[(i * 5) % nn])};
}

void crearAlumnos(const QString& carpeta, int alumnos) {
  static const auto tablas = common::loadTableSchemas();
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("ALUMNOS.DBF"));
  dbf::Table::create(
      ruta, common::findTable(tablas, QStringLiteral("ALUMNOS"), common::FolderKind::Data)->def);
  // The exclusive handle lasts until the function returns, before main opens the same table for
  // the search.
  auto t = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
  for (int i = 0; i < alumnos; ++i) {
    const Nombre nom = nombreDe(i);
    // The joined keys are written here by hand and must agree with the separate name fields. Pupil
    // 6 gets M3ESO3B as group key and M3ESO3BRUIZ RAMOS LUCIA as the key with the name.
    const QString aan = nom.a1 + u' ' + nom.a2 + u' ' + nom.n;
    const QString tncg =
        QStringLiteral("M%1ESO%2%3").arg(1 + i % 4).arg(1 + i % 4).arg(QChar('A' + i % 5));
    auto r = t->blank();
    r.setValue(QStringLiteral("EXPED"), QString::number(1 + i));
    r.setValue(QStringLiteral("APELLIDO1"), nom.a1);
    r.setValue(QStringLiteral("APELLIDO2"), nom.a2);
    r.setValue(QStringLiteral("NOMBRE"), nom.n);
    r.setValue(QStringLiteral("AAN"), aan);
    r.setValue(QStringLiteral("TNCG"), tncg);
    r.setValue(QStringLiteral("TNCGAAN"), tncg + aan);
    t->append(r);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The platform is read when QApplication is constructed, so it is set before; a value given by
  // the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Text that is not a number gives 0 and is raised to 1, which keeps the remainders by the number
  // of pupils valid.
  const int alumnos = argc > 1 ? std::max(1, atoi(argv[1])) : 1500;
  const int busquedas = argc > 2 ? std::max(1, atoi(argv[2])) : 201;

  QTemporaryDir raiz;
  common::ContextoPrincipal p{core::InstallRoot(raiz.path())};
  p.PathDatos = raiz.filePath(QStringLiteral("datos"));
  QDir().mkpath(p.PathDatos);
  p.ApuntarBases();
  crearAlumnos(p.PathDatos, alumnos);

  std::unique_ptr<data::TableDataset> tabla(data::TableDataset::openOn(
      &p.Bases, nullptr, data::kTavDatos, QStringLiteral("ALUMNOS"), QStringLiteral("EXPED")));
  pupils::NavegadorAlumnos navegador(p, *tabla, nullptr);

  std::vector<double> ms;
  int encontrados = 0;
  for (int i = 0; i < busquedas; ++i) {
    // Steps of 37 spread the searches over the table: search 41 asks for the name of pupil 1517 %
    // 1500 = 17.
    const Nombre buscado = nombreDe((i * 37) % alumnos);
    const bool conSegundo = i % 3 != 2;  // a third of the searches by first surname only
    // Set anew in each pass, because it refers to the name and the flag of this pass.
    navegador.MostrarDialogo = [&](QDialog& d) {
      auto& f = dynamic_cast<pupils::TBuscaNomAlumnoForm&>(d);
      f.Apellido1Edit->setText(buscado.a1);
      f.Apellido2Edit->setText(conSegundo ? buscado.a2 : QString());
      f.NombreEdit->setText(conSegundo ? buscado.n : QString());
      f.OKBtn->click();
      return d.result();
    };
    // Back to record-number order and on to another row before the clock starts, so that neither
    // is timed.
    tabla->setTagName(QStringLiteral("EXPED"));
    tabla->moveBy(i % alumnos);
    QElapsedTimer reloj;
    reloj.start();
    navegador.BuscarPorNombre();
    const double total = reloj.nsecsElapsed() / 1e6;
    ms.push_back(total);
    if (p.Apellido1Buscado == buscado.a1) ++encontrados;
  }
  // The figures below are read by position: of 201 sorted times, the median is number 100 and the
  // p90 number 180, counting from 0.
  std::sort(ms.begin(), ms.end());
  std::printf("navegador_bench: %d pupils, %d name searches, %u cores\n", alumnos, busquedas,
              std::thread::hardware_concurrency());
  std::printf(
      "  name search (dialog answered, positioning, group order, hand-over): median %.3f ms"
      " (best %.3f, p90 %.3f, worst %.3f); %d of %d landed on the surname asked for\n",
      ms[ms.size() / 2], ms.front(), ms[ms.size() * 9 / 10], ms.back(), encontrados, busquedas);
  // The median alone decides the exit code; the count of surnames found is only printed.
  const bool ok = ms[ms.size() / 2] <= 5.0;
  std::printf("  target 5 ms: %s\n", ok ? "met" : "NOT met");
  return ok ? 0 : 1;
}
