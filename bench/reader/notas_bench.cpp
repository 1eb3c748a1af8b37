// Grades sheets read per second at 200 dpi, on one core, as the grades reading takes them: each
// page image file decoded, the sheet decoded (identity, subject columns, 30 pupil lines of two
// grade columns for four subjects), and its lines written into ALUMNOT and ALUMOBS of a data
// folder. Beside it, the floor of the same run: decoding the same files and nothing else.
//
// The pages are printed by the grades sheet's own report, marked at random and written as
// one-bit BMP files, as the scanner window leaves them.
//
//   QT_QPA_PLATFORM=offscreen ./notas_bench [runs]
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchFigures.h"
#include "common/TableSchema.h"
#include "data/Databases.h"
#include "dbf/Table.h"
#include "reader/HojasNotas.h"
#include "reader/LecturaNotas.h"
#include "reader/MotorLectura.h"
#include "reader/TDM.h"
#include "report/Renderer.h"

using namespace tav::reader;

namespace {

constexpr int kPaginas = 12;
constexpr int kDpi = 200;
const QStringList kAsignaturas{"MAT", "LEN", "ING", "HIS"};

void tabla(const QString& carpeta, const QString& nombre, const QList<QVariantMap>& filas) {
  static const auto esquemas = tav::common::loadTableSchemas();
  const auto* e = tav::common::findTable(esquemas, nombre, tav::common::FolderKind::Data);
  const QString ruta = QDir(carpeta).filePath(nombre + QStringLiteral(".DBF"));
  tav::dbf::Table::create(ruta, e->def);
  auto t = tav::dbf::Table::open(ruta);
  for (const QVariantMap& f : filas) {
    auto r = t->blank();
    for (auto it = f.begin(); it != f.end(); ++it) r.setValue(it.key(), it.value());
    t->append(r);
  }
}

void escribirCurso(const QString& carpeta) {
  QList<QVariantMap> alumnos, asg, cur;
  for (int i = 0; i < 30; ++i) {
    const QString exped = QString::number(1001 + i), tncg = QStringLiteral("DESO  1  A ");
    alumnos << QVariantMap{
        {"EXPED", exped},  {"TURNO", "D"}, {"NIVEL", "ESO"},
        {"CURSO", "1"},    {"GRUPO", "A"}, {"APELLIDO1", "APELLIDO" + exped},
        {"NOMBRE", "ANA"}, {"TNCG", tncg}, {"TNCGAAN", tncg + "APELLIDO" + exped + "ANA"}};
    for (const QString& a : kAsignaturas) asg << QVariantMap{{"EXPED", exped}, {"ASIG", a}};
  }
  for (const QString& a : kAsignaturas) cur << QVariantMap{{"NIV_CUR", "ESO1"}, {"CODASIG", a}};
  tabla(carpeta, QStringLiteral("ALUMNOS"), alumnos);
  tabla(carpeta, QStringLiteral("ALUMASG"), asg);
  tabla(carpeta, QStringLiteral("ASIGCUR"), cur);
  tabla(carpeta, QStringLiteral("NOTSCAN"),
        {QVariantMap{{"NIVEL", "ESO"}, {"NOTA1", "12345"}, {"NOTA2", "ABC"}}});
  for (const char* t : {"ASIGNOM", "ALUMNOT", "ALUMOBS", "NOTAS", "OBSERVAC", "COMENTAR"})
    tabla(carpeta, QString::fromLatin1(t), {});
}

QStringList escribirPaginas(TDM& dm, const QString& carpeta) {
  dm.Seleccion = SheetSelection{"D", "ESO", "1", "A", "1", QString()};
  dm.LoadCourseSubjects();
  dm.LoadGroupPupils(true);
  OpcionesHojaNotas op;
  op.N1 = op.N2 = true;
  tav::report::PageSetup pagina;
  pagina.margins = tav::report::Margins{10, 15, 10, 10};
  const auto d = PrepararHojasNotas(dm, op, pagina, MedidasMarco::desde(2, 5));
  const tav::report::Document doc = PaginasHojasNotas(d);
  const MedidasMarco& m = d->Medidas;
  QRandomGenerator azar(7);
  QStringList ficheros;
  for (int n = 1; n <= kPaginas; ++n) {
    QImage img = tav::report::renderPageImage(doc, 0, kDpi);
    {
      QPainter p(&img);
      p.scale(kDpi / 25.4, kDpi / 25.4);
      for (int j = 0; j < 30; ++j)
        for (int col = 0; col < 4; ++col) {
          int s = 14 + d->Plan.K * col;
          for (int k = 0; k < 2; ++k) {
            const int v = azar.bounded(d->Claves.ancho(k));
            if (v < d->Claves.ancho(k) - 1)
              p.fillRect(QRectF(pagina.margins.left + m.columna(s + v),
                                pagina.margins.top + (6 + j) * m.paso() + m.H / 2, m.W, m.H / 2)
                             .adjusted(0.2, 0.2, -0.2, -0.2),
                         Qt::black);
            s += d->Claves.ancho(k);
          }
        }
    }
    const QString f = carpeta + QStringLiteral("/hoja%1.bmp").arg(n);
    img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither).save(f, "BMP");
    ficheros << f;
  }
  return ficheros;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
  QTemporaryDir datos, paginas;
  escribirCurso(datos.path());
  tav::data::Databases bases;
  bases.setPath(tav::data::kTavDatos, datos.path());
  TDM dm(&bases);
  const QStringList ficheros = escribirPaginas(dm, paginas.path());
  AjustesMotor a;
  a.anchoCelda = MedidasMarco::desde(2, 5).W;
  a.trazo = MedidasMarco::desde(2, 5).p2;
  MotorLectura motor(a);
  std::printf(
      "Grades sheets, %d pages of 30 pupil lines at %d dpi (one-bit BMP), one thread; "
      "nproc %u; %d runs\n",
      kPaginas, kDpi, tav::bench::cores(), runs);
  long suma = 0;
  int lineas = 0, rechazadas = 0;
  const auto leer = [&](bool grabar) {
    for (const QString& f : ficheros) {
      motor.setPage(QImage(f));
      HojaNotasLeida hoja;
      if (DecodeGradesSheet(motor, dm, hoja).Fallo != FalloHoja::Ninguno) continue;
      lineas += int(hoja.Lineas.size());
      if (grabar)
        rechazadas += int(SaveGradesRows(dm, hoja, QStringLiteral("1"), {}).Rechazadas.size());
    }
  };
  const auto figuras =
      tav::bench::interleaved(runs, {[&] {
                                       return tav::bench::timeMs([&] {
                                         for (const QString& f : ficheros)
                                           suma += QImage(f).width();
                                       });
                                     },
                                     [&] { return tav::bench::timeMs([&] { leer(false); }); },
                                     [&] { return tav::bench::timeMs([&] { leer(true); }); }});
  const char* nombres[] = {"decode only (floor)", "decode + read the sheet",
                           "decode + read + write the rows"};
  const tav::bench::Spread suelo = tav::bench::spread(figuras[0]);
  for (size_t i = 0; i < figuras.size(); ++i) {
    std::vector<double> porSegundo;
    for (double ms : figuras[i]) porSegundo.push_back(kPaginas * 1000.0 / ms);
    std::printf("  %-34s pages/s per core ", nombres[i]);
    tav::bench::printSpread(tav::bench::spread(porSegundo), 1, "%.1f");
    std::printf("   time vs floor x%.2f\n", tav::bench::spread(figuras[i]).median / suelo.median);
  }
  std::printf("lines read %d, kept out %d (checksum %ld)\n", lineas, rechazadas, suma);
  return 0;
}
