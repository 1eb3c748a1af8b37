// Absence sheet pages read per second at 200 dpi, on one core, as the page loop reads them: each
// page image file decoded, then the frame located, the header read (month, model, kind or
// fortnight, subject) and every pupil row (record number and day cells) put in the page table;
// and the same pages read and written, their marked days stored into FALTASA of a scratch school
// year (the page's group found in ALUMNOS, its subjects, each row's pupil checked, the holidays of
// NOLECT kept out), starting each run from an empty FALTASA. Beside them, in the same run: the
// grades-like test sheet of the recognition engine's own bench (record number and three groups of
// mark cells per row), and the floor of decoding the files.
//
// The pages are the real sheets (monthly, fortnightly with letters, fortnightly with numbers)
// of 30 pupils, printed through the report engine, marked at random, turned 0.5° and written
// as one-bit BMP files, as the scanner window leaves them.
//
//   QT_QPA_PLATFORM=offscreen ./faltas_bench [runs] [--pdf DIR]
// With --pdf, the first sheet of each kind is also written to DIR as a PDF file, to look at.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "BenchFigures.h"
#include "EscenarioNotas.h"
#include "HojaPrueba.h"
#include "common/CalendarioLectivo.h"
#include "data/Databases.h"
#include "reader/GrabacionFaltas.h"
#include "reader/HojasFaltas.h"
#include "reader/LecturaFaltas.h"
#include "reader/MotorLectura.h"
#include "reader/TDM.h"
#include "report/Renderer.h"

using namespace tav::reader;

namespace {

constexpr int kPaginas = 12;
constexpr int kFilas = 30;
constexpr int kDpi = 200;
const char* const kAsignaturas[] = {"MATE", "LEN", "ING", "HIS", "BIO",
                                    "FYQ",  "EF",  "MUS", "TEC", "REL"};

int expediente(int fila) { return 1000 + 37 * fila; }

std::shared_ptr<DatosHojasFaltas> hoja(ModeloFaltas modelo, QuincenaHoja q) {
  auto d = std::make_shared<DatosHojasFaltas>();
  d->Modelo = modelo;
  d->Quincena = q;
  d->Seleccion = SheetSelection{"D", "ESO", "1", "A", "", ""};
  d->Medidas = MedidasMarco::desde(2, 5);
  d->Pagina.margins = tav::report::Margins{10, 10, 10, 10};
  auto asignaturas = std::make_shared<std::vector<int>>();
  for (const char* c : kAsignaturas) {
    asignaturas->push_back(int(d->CodigosCurso.size()));
    d->CodigosCurso.push_back(QString::fromLatin1(c));
  }
  for (int j = 0; j < kFilas; ++j) {
    PupilEntry p;
    p.Nombre = QStringLiteral("APELLIDO%1 SEGUNDO, NOMBRE").arg(j + 1);
    p.Grupo = QStringLiteral("A");
    p.Expediente = QString::number(expediente(j));
    d->Alumnos.push_back(p);
    d->AsignaturasGrupo.push_back(asignaturas);
  }
  return d;
}

// One page of `d` marked at random: month, subject, kind or fortnight, and about a quarter of
// the day cells.
QImage marcada(const DatosHojasFaltas& d, const tav::report::Document& doc,
               QRandomGenerator& azar) {
  namespace col = columnas_faltas;
  const bool mensual = d.Modelo == ModeloFaltas::Mensual;
  std::vector<QPoint> celdas{{col::kMes + 2 * azar.bounded(12), 1},
                             {col::kAsignatura + 2 * azar.bounded(10), 3}};
  if (mensual) celdas.push_back({col::kTipo + 2 * azar.bounded(4), 1});
  for (int j = 0; j < kFilas; ++j)
    for (int p = 0; p < (mensual ? 31 : 48); ++p)
      if (azar.bounded(4) == 0)
        celdas.push_back(
            {mensual ? ColumnaDiaMensual(p + 1) : col::kDias + p, kFilasCabeceraFaltas + j});
  hojaprueba::Distorsion dist;
  dist.giro = 0.5;
  return hojaprueba::escanearPagina(hojaprueba::rellenarHoja(doc, 0, kDpi, d.Medidas, celdas, azar),
                                    dist, azar);
}

QStringList escribirFaltas(const QString& carpeta, const QString& pdfs) {
  QRandomGenerator azar(11);
  const std::pair<ModeloFaltas, QuincenaHoja> tipos[] = {
      {ModeloFaltas::Mensual, QuincenaHoja::Primera},
      {ModeloFaltas::Letras, QuincenaHoja::Primera},
      {ModeloFaltas::Numerico, QuincenaHoja::Indefinida}};
  const char* nombres[] = {"mensual", "letras", "numerico"};
  QStringList ficheros;
  for (int t = 0; t < 3; ++t) {
    const auto d = hoja(tipos[t].first, tipos[t].second);
    const tav::report::Document doc = PaginasHojasFaltas(d);
    if (!pdfs.isEmpty())
      tav::report::exportPdf(doc, pdfs + QStringLiteral("/faltas-%1.pdf").arg(nombres[t]));
    for (int n = t; n < kPaginas; n += 3) {
      const QString f = carpeta + QStringLiteral("/hoja%1.bmp").arg(n + 1);
      marcada(*d, doc, azar).save(f, "BMP");
      ficheros << f;
    }
  }
  return ficheros;
}

QStringList escribirNotas(const QString& carpeta) {
  QRandomGenerator azar(7);
  QStringList ficheros;
  for (int n = 1; n <= kPaginas; ++n) {
    hojaprueba::Distorsion d;
    d.giro = 0.5;
    d.semilla = azar.generate();
    const QString f = carpeta + QStringLiteral("/hoja%1.bmp").arg(n);
    hojaprueba::escanear(hojaprueba::hojaAleatoria(azar, kFilas), kDpi, d).save(f, "BMP");
    ficheros << f;
  }
  return ficheros;
}

// The school year of the sheets' group: ESO 1 A, its 30 pupils taking the ten subjects, the
// Christmas holidays, and FALTASA empty.
void escribirCurso(const QString& carpeta) {
  QList<QVariantMap> alumnos, asg, cur;
  for (int j = 0; j < kFilas; ++j) {
    const QString exped = QString::number(expediente(j)), tncg = QStringLiteral("DESO  1  A ");
    alumnos << QVariantMap{
        {"EXPED", exped},  {"TURNO", "D"}, {"NIVEL", "ESO"},
        {"CURSO", "1"},    {"GRUPO", "A"}, {"APELLIDO1", "APELLIDO" + exped},
        {"NOMBRE", "ANA"}, {"TNCG", tncg}, {"TNCGAAN", tncg + "APELLIDO" + exped + "ANA"}};
    for (const char* a : kAsignaturas) asg << QVariantMap{{"EXPED", exped}, {"ASIG", a}};
  }
  for (const char* a : kAsignaturas) cur << QVariantMap{{"NIV_CUR", "ESO1"}, {"CODASIG", a}};
  benchlector::tabla(carpeta, QStringLiteral("ALUMNOS"), alumnos);
  benchlector::tabla(carpeta, QStringLiteral("ALUMASG"), asg);
  benchlector::tabla(carpeta, QStringLiteral("ASIGCUR"), cur);
  benchlector::tabla(
      carpeta, QStringLiteral("NOLECT"),
      {QVariantMap{{"DESDENL", QDate(2026, 12, 23)}, {"HASTANL", QDate(2027, 1, 7)}}});
  for (const char* t : {"ASIGNOM", "ALUMNOT", "NOTAS", "FALTASA"})
    benchlector::tabla(carpeta, QString::fromLatin1(t), {});
}

AjustesMotor ajustes() {
  AjustesMotor a;
  a.anchoCelda = MedidasMarco::desde(2, 5).W;
  a.trazo = MedidasMarco::desde(2, 5).p2;
  return a;
}

int dudosas = 0;  // rows read with a doubt, over every run

// Pages not read, or rows missing, over the pages (none expected on these pages).
int leerFaltas(const QStringList& ficheros) {
  MotorLectura motor(ajustes());
  int fallos = 0;
  for (const QString& f : ficheros) {
    motor.setPage(QImage(f));
    HojaFaltasLeida h;
    fallos += DecodeAbsenceSheet(motor, h).Fallo != FalloFaltas::Ninguno;
    fallos += h.Filas.size() != size_t(kFilas);
    for (const AbsencePageRow& f : h.Filas) dudosas += f.Expediente < 0 || !f.Dudosas.empty();
  }
  return fallos;
}

// The same pages read and written into FALTASA; the days written are added to `dias`.
int leerYGrabarFaltas(const QStringList& ficheros, TDM& dm, const CursoFaltas& curso, long& dias) {
  MotorLectura motor(ajustes());
  int fallos = 0;
  for (const QString& f : ficheros) {
    motor.setPage(QImage(f));
    HojaFaltasLeida h;
    if (DecodeAbsenceSheet(motor, h).Fallo != FalloFaltas::Ninguno) {
      ++fallos;
      continue;
    }
    const ResumenFaltas r = SaveAbsenceRows(dm, h, curso);
    dias += r.DiasGrabados;
    fallos += r.FilasGrabadas == 0;
  }
  return fallos;
}

int leerNotas(const QStringList& ficheros) {
  MotorLectura motor(ajustes());
  int fallos = 0;
  for (const QString& f : ficheros)
    fallos += hojaprueba::leer(motor, QImage(f), kFilas).resultadoCabecera != 0;
  return fallos;
}

long decodificar(const QStringList& ficheros) {
  long pixeles = 0;
  for (const QString& f : ficheros) pixeles += QImage(f).width();
  return pixeles;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int runs = 7;
  QString pdfs;
  for (int i = 1; i < argc; ++i) {
    if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--pdf") && i + 1 < argc)
      pdfs = QString::fromLocal8Bit(argv[++i]);
    else
      runs = std::max(3, atoi(argv[i]));
  }
  if (!pdfs.isEmpty()) QDir().mkpath(pdfs);
  QTemporaryDir faltas, notas, datos, paginasNotas, datosNotas;
  escribirCurso(datos.path());
  tav::data::Databases bases;
  bases.setPath(tav::data::kTavDatos, datos.path());
  TDM dm(&bases);
  const CursoFaltas curso{2026, tav::common::CalendarioLectivo(false, false, datos.path())};
  long diasGrabados = 0;
  const QStringList deFaltas = escribirFaltas(faltas.path(), pdfs);
  const QStringList deNotas = escribirNotas(notas.path());
  // The grades sheets of notas_bench, read and written the same way in their own school year.
  benchlector::escribirCursoNotas(datosNotas.path());
  tav::data::Databases basesNotas;
  basesNotas.setPath(tav::data::kTavDatos, datosNotas.path());
  TDM dmNotas(&basesNotas);
  const QStringList hojasNotas =
      benchlector::escribirPaginasNotas(dmNotas, paginasNotas.path(), kPaginas, kDpi);
  MotorLectura motorNotas(ajustes());
  int lineasNotas = 0, rechazadasNotas = 0;
  std::printf(
      "Absence sheets, %d pages (monthly, letters, numbers) of %d pupil rows at %d dpi (one-bit "
      "BMP, 0.5 deg askew), one thread, beside %d grades sheets of 30 lines; nproc %u; %d runs\n",
      kPaginas, kFilas, kDpi, kPaginas, tav::bench::cores(), runs);
  int fallos = 0;
  long suma = 0;
  const auto figuras = tav::bench::interleaved(
      runs, {[&] { return tav::bench::timeMs([&] { suma += decodificar(deFaltas); }); },
             [&] { return tav::bench::timeMs([&] { fallos += leerNotas(deNotas); }); },
             [&] {
               return tav::bench::timeMs([&] {
                 benchlector::leerPaginasNotas(motorNotas, dmNotas, hojasNotas, false, lineasNotas,
                                               rechazadasNotas);
               });
             },
             [&] {
               // Every run writes into empty tables, so that each adds the same rows.
               for (const char* t : {"ALUMNOT", "ALUMOBS"})
                 benchlector::tabla(datosNotas.path(), QString::fromLatin1(t), {});
               return tav::bench::timeMs([&] {
                 benchlector::leerPaginasNotas(motorNotas, dmNotas, hojasNotas, true, lineasNotas,
                                               rechazadasNotas);
               });
             },
             [&] { return tav::bench::timeMs([&] { fallos += leerFaltas(deFaltas); }); },
             [&] {
               benchlector::tabla(datos.path(), QStringLiteral("FALTASA"), {});
               return tav::bench::timeMs(
                   [&] { fallos += leerYGrabarFaltas(deFaltas, dm, curso, diasGrabados); });
             }});
  const char* nombres[] = {"decode files only (floor)",  "grades test sheet, recognised",
                           "grades sheets, read",        "grades sheets, read + ALUMNOT",
                           "absence sheets, page table", "absence sheets, read + FALTASA"};
  const tav::bench::Spread suelo = tav::bench::spread(figuras[0]);
  std::vector<double> medianas;
  for (size_t i = 0; i < figuras.size(); ++i) {
    std::vector<double> paginasPorSegundo;
    for (double ms : figuras[i]) paginasPorSegundo.push_back(kPaginas * 1000.0 / ms);
    const tav::bench::Spread s = tav::bench::spread(paginasPorSegundo);
    medianas.push_back(s.median);
    std::printf("  %-32s pages/s per core ", nombres[i]);
    tav::bench::printSpread(s, 1, "%.1f");
    std::printf("   time vs floor x%.2f\n", tav::bench::spread(figuras[i]).median / suelo.median);
  }
  std::printf(
      "absence pages per second against grades pages (medians): read x%.2f, read + write x%.2f\n",
      medianas[4] / medianas[2], medianas[5] / medianas[3]);
  std::printf(
      "pages not read or rows missing over all runs: %d; absence rows with a doubt: %d of "
      "%d; rows written per run: FALTASA %ld, grades lines %d (kept out %d) (checksum %ld)\n",
      fallos, dudosas, runs * kPaginas * kFilas, diasGrabados / runs, lineasNotas / (2 * runs),
      rechazadasNotas / runs, suma);
  return fallos == 0 ? 0 : 1;
}
