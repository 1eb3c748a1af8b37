// The pupil record on a generated school: the demonstration installation grown to 1,500 pupils
// (each with the subjects of the pupil it was copied from). Measures, offscreen:
//   - opening the record until its first paint               target <= 200 ms
//   - moving to the next pupil with every tab redrawn        target <=  20 ms
//   - a name search (positioning, order, refresh)            target <=   5 ms
//   - saving a change of a pupil, and saving a new pupil     target <=  30 ms
// and, with --png DIR, writes a picture of every tab of the record on the demo school.
//
//   QT_QPA_PLATFORM=offscreen ./ficha_bench [runs] [--png DIR]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "../BenchFigures.h"
#include "BuildFolders.h"
#include "DemoInstalacion.h"
#include "common/ClavesAlumno.h"
#include "common/ContextoPrincipal.h"
#include "common/Expedientes.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "pupils/Pupils.h"
#include "pupils/TBuscaNomAlumnoForm.h"
#include "pupils/ficha/TDatosAlumnoForm.h"
#include "ui/DbNavigator.h"
#include "ui/MessageBox.h"

using tav::pupils::TDatosAlumnoForm;

using tav::bench::printLine;
using tav::bench::timeMs;

namespace {

constexpr int kAlumnos = 1500;

// Copies of the demo's pupils, with names mixed from three of them, up to kAlumnos; each copy
// takes the subjects of the pupil it was made from. The store's next number follows them.
void crecer(const QString& datos) {
  auto alumnos =
      tav::dbf::Table::open(QDir(datos).filePath("ALUMNOS.DBF"), {tav::dbf::OpenMode::Exclusive});
  auto asignaturas =
      tav::dbf::Table::open(QDir(datos).filePath("ALUMASG.DBF"), {tav::dbf::OpenMode::Exclusive});
  QList<tav::dbf::Record> originales;
  qint64 mayor = 0;
  for (std::uint32_t n = 1; n <= alumnos->recordCount(); ++n) {
    const auto r = alumnos->read(n);
    if (r.isDeleted()) continue;
    originales << r;
    mayor = std::max(mayor, r.value("EXPED").toString().trimmed().toLongLong());
  }
  QHash<QString, QList<tav::dbf::Record>> materias;
  for (std::uint32_t n = 1; n <= asignaturas->recordCount(); ++n) {
    const auto r = asignaturas->read(n);
    if (!r.isDeleted()) materias[r.value("EXPED").toString().trimmed()] << r;
  }
  const int base = int(originales.size());
  for (int i = 0; base + i < kAlumnos; ++i) {
    tav::dbf::Record r = originales[i % base];
    const QString origen = r.value("EXPED").toString().trimmed();
    const QString exped = QString::number(mayor + 1 + i);
    r.setValue("EXPED", exped);
    r.setValue("APELLIDO2", originales[(i * 7 + 3) % base].value("APELLIDO2"));
    r.setValue("NOMBRE", originales[(i * 13 + 5) % base].value("NOMBRE"));
    r.setValue("DNI", QString());
    tav::common::EscribeClavesAlumno(r);
    alumnos->append(r);
    for (tav::dbf::Record m : materias.value(origen)) {
      m.setValue("EXPED", exped);
      asignaturas->append(m);
    }
  }
  alumnos.reset();
  asignaturas.reset();
  tav::common::CreaAlmacenExpedientes(datos, mayor + kAlumnos - base + 1);
}

// The shared context as the start-up leaves it for the demo's current year.
void apuntar(tav::common::ContextoPrincipal& p, const QString& datos) {
  p.PathPrograma = p.Raiz.programFolder() + QLatin1Char('/');
  p.PathTerminal = p.Raiz.hostPath(tav::demo::kRutaTerminal);
  p.PathDatos = datos;
  p.PathFotos = datos + QStringLiteral("/Fotos");
  p.PathRegistro = p.PathPrograma + QStringLiteral("Registro");
  p.ApuntarBases();
  p.Ano = tav::demo::kAno;
  p.MostrarFotos = true;
  auto configur = tav::dbf::Table::open(QDir(p.PathTerminal).filePath("CONFIGUR.DBF"),
                                        {tav::dbf::OpenMode::ReadOnly});
  for (std::uint32_t n = 1; n <= configur->recordCount(); ++n) {
    const auto r = configur->read(n);
    if (!r.isDeleted() && r.value("ACTUAL").toBool())
      p.IdCentro = r.value("ID_CENTRO").toString().trimmed();
  }
}

void fotografias(TDatosAlumnoForm& f, const QString& carpeta) {
  QDir().mkpath(carpeta);
  // A pupil with subjects and school transport, so that those tabs show them.
  f.wwAlumnosTable->first();
  while ((f.wwAlumAsigTable->isEmpty() ||
          !f.wwAlumnosTable->field(QStringLiteral("TRANSPORTE"))->asBoolean()) &&
         f.wwAlumnosTable->next()) {
  }
  if (f.wwAlumnosTable->eof()) f.wwAlumnosTable->first();
  for (int i = 0; i < f.Paginas->count(); ++i) {
    f.Paginas->setCurrentIndex(i);
    QApplication::processEvents();
    const QString nombre = QStringLiteral("%1/ficha-alumno-%2.png").arg(carpeta).arg(i + 1);
    f.grab().save(nombre);
    std::printf("  %s  (%s)\n", qPrintable(nombre), qPrintable(f.Paginas->tabText(i)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int runs = 15;
  QString png;
  for (int i = 1; i < argc; ++i) {
    if (QString::fromLatin1(argv[i]) == QLatin1String("--png") && i + 1 < argc)
      png = QString::fromLocal8Bit(argv[++i]);
    else
      runs = std::max(3, atoi(argv[i]));
  }
  // Questions are answered with their default button instead of waiting for a user.
  new tav::ui::MessageSink(&app);

  QTemporaryDir dir;
  const tav::core::InstallRoot raiz(dir.path());
  tav::demo::OpcionesDemo opciones;
  opciones.programa = tavtest::binaryDir() + "/programa";
  const auto demo = tav::demo::InstalarDemo(raiz, opciones);
  tav::common::ContextoPrincipal p(raiz);
  apuntar(p, demo.carpetaDatos);
  tav::pupils::registrarFormularios(p.Formularios);

  if (!png.isEmpty()) {
    std::printf("Pictures of the pupil record on the demo school:\n");
    TDatosAlumnoForm f(p);
    f.show();
    std::printf("  size shown %dx%d, smallest it lays out in %dx%d\n", f.width(), f.height(),
                f.minimumSizeHint().width(), f.minimumSizeHint().height());
    fotografias(f, png);
  }

  crecer(demo.carpetaDatos);
  std::printf("Pupil record on a generated school of %d pupils, %u hardware threads\n", kAlumnos,
              tav::bench::cores());

  std::vector<double> abrir;
  for (int i = 0; i < runs; ++i)
    abrir.push_back(timeMs([&] {
      TDatosAlumnoForm f(p);
      f.show();
      f.grab();
    }));
  printLine("open to first paint", abrir, 200);

  TDatosAlumnoForm f(p);
  f.show();
  f.grab();
  std::vector<double> mover;
  for (int i = 0; i < runs * 10; ++i) {
    f.Paginas->setCurrentIndex(i % f.Paginas->count());
    mover.push_back(timeMs([&] {
      f.wwDBNavigator1->click(tav::ui::NavButton::Next);
      f.grab();
    }));
  }
  printLine("next pupil, every tab redrawn (the one shown painted)", mover, 20);

  // Names to look for: a spread of the pupils, each searched by the three parts of its name.
  QList<QStringList> nombres;
  f.wwAlumnosTable->first();
  for (int i = 0; i < runs * 10; ++i) {
    auto texto = [&](const char* c) { return f.wwAlumnosTable->field(c)->asString().trimmed(); };
    nombres << QStringList{texto("APELLIDO1"), texto("APELLIDO2"), texto("NOMBRE")};
    f.wwAlumnosTable->moveBy(kAlumnos / (runs * 10));
  }
  // The search as the button runs it, its dialog answered at once with the name.
  std::vector<double> buscar;
  for (const QStringList& n : nombres) {
    f.Navegador().MostrarDialogo = [&n](QDialog& d) {
      auto& busca = dynamic_cast<tav::pupils::TBuscaNomAlumnoForm&>(d);
      busca.Apellido1Edit->setText(n[0]);
      busca.Apellido2Edit->setText(n[1]);
      busca.NombreEdit->setText(n[2]);
      busca.OKBtnClick();
      return int(QDialog::Accepted);
    };
    buscar.push_back(timeMs([&] { f.BuscarPorNombreClick(); }));
  }
  printLine("name search (dialog, position, order, refresh)", buscar, 5);
  // Where that time goes: the search in the index alone, and the refresh of the pupil alone.
  std::vector<double> posicionar, refrescar;
  for (const QStringList& n : nombres) {
    f.wwAlumnosTable->disableControls();
    posicionar.push_back(timeMs([&] {
      tav::pupils::PosicionarPorNombre(*f.wwAlumnosTable, n[0], n[1], n[2]);
      f.wwAlumnosTable->setTagName(QStringLiteral("TNCGAAN"));
    }));
    f.wwAlumnosTable->enableControls();
    refrescar.push_back(timeMs([&] {
      f.RefrescoContexto();
      f.RedibujarTrasMover();
    }));
  }
  printLine("  of which the positioning and order", posicionar, 5);
  printLine("  of which the refresh of the pupil found", refrescar, 20);

  std::vector<double> guardar;
  for (int i = 0; i < runs * 2; ++i) {
    f.wwAlumnosTable->moveBy(7);
    f.wwAlumnosTable->edit();
    f.wwAlumnosTable->field("OBS1")->setValue(QStringLiteral("Observación %1").arg(i));
    guardar.push_back(timeMs([&] { f.GuardarCambios(); }));
  }
  printLine("save a changed pupil", guardar, 30);

  std::vector<double> alta;
  for (int i = 0; i < runs; ++i) {
    f.NuevoAlumno();
    for (const auto& [c, v] : {std::pair{"APELLIDO1", "NUEVO"},
                               {"APELLIDO2", "ALUMNO"},
                               {"TURNO", "M"},
                               {"NIVEL", "ESO"},
                               {"CURSO", "1"},
                               {"GRUPO", "A"}})
      f.wwAlumnosTable->field(c)->setValue(QString::fromLatin1(v));
    f.wwAlumnosTable->field("NOMBRE")->setValue(QStringLiteral("N%1").arg(i));
    alta.push_back(timeMs([&] { f.GuardarCambios(); }));
  }
  printLine("save a new pupil (number from the store, locked)", alta, 30);
  return 0;
}
