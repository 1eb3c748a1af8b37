// The organisation document of the generated school (../EscuelaGenerada.h, 1,500 pupils, and the
// same school as the previous year): every page of the list built as "&Elaborar" builds it and
// laid out through its template, round after round, beside the floor of reading once every row
// of the tables the pages read. Pages whose build is not in the program yet count their template
// only; the program says which.
//
//   ./doc_bench [runs]
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cstdio>
#include <algorithm>
#include <exception>

#include "BenchFigures.h"
#include "BuildFolders.h"
#include "EscuelaGenerada.h"
#include "common/Listados.h"
#include "core/IniFile.h"
#include "orgdoc/ContextoDoc.h"
#include "orgdoc/TDocForm.h"
#include "common/ClaveHorario.h"
#include "dbf/Table.h"
#include "ui/MessageBox.h"

namespace {

using tav::orgdoc::ContextoDoc;

// What the pages read, of this year and of the previous one.
const QStringList kTablas{"ALUMNOS", "ALUMNOT", "ALUMOBS", "ALUMASG", "ASIGCUR", "ASIGNOM",
                          "PROFESOR", "PROFASIG", "CARGOS", "CLASPROF", "CESCOLAR", "CENTRO",
                          "NIVELES", "CURSOS"};

QStringList existentes(const QString& carpeta) {
  QStringList r;
  for (const QString& t : kTablas)
    if (QFileInfo::exists(QDir(carpeta).filePath(t + QStringLiteral(".DBF")))) r << t;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(3, atoi(argv[1])) : 5;
  // The messages the pages show (a modality without pupils, a level without groups) are
  // answered and counted instead of waiting for a user.
  tav::ui::MessageSink mensajes;

  tav::bench::Instalacion instalacion(QStringLiteral("C:\\TAV\\A2026"));
  tav::common::ContextoPrincipal& p = instalacion.p;
  p.IdCentro = QStringLiteral("A");
  p.Ano = 2026;
  const tav::bench::EscuelaGenerada escuela = tav::bench::escribirEscuela(p.PathDatos);
  // The previous year: the same school a year earlier, registered for this centre.
  const QString anterior =
      p.Raiz.hostPath(QStringLiteral("C:\\TAV\\A2025"), tav::core::InstallRoot::Parents::Create);
  QDir().mkpath(anterior);
  tav::bench::escribirEscuela(anterior, {2025});
  {
    tav::bench::Carpeta puesto(p.PathTerminal, true);
    puesto.fila("CONFIGUR", {{"ANO", 2025}, {"ID_CENTRO", "A"}, {"ANO_CENTRO", "2025A"},
                             {"PATHDATOS", "C:\\TAV\\A2025"}});
    puesto.fila("CONFIGUR", {{"ANO", 2026}, {"ID_CENTRO", "A"}, {"ANO_CENTRO", "2026A"},
                             {"PATHDATOS", "C:\\TAV\\A2026"}, {"ACTUAL", true}});
  }
  for (const QString& carpeta : {p.PathDatos, anterior}) {
    tav::core::IniFile ini(carpeta + QStringLiteral("/DOC.INI"));
    ini.writeString("Estudios", "ESO", "ESO");
    ini.writeString("Estudios", "BachCS", "BACH");
    ini.writeString("Estudios", "BachCN", "BACH");
    ini.writeString("OpcionesBach", "OpcCS", "A");
    ini.writeString("OpcionesBach", "OpcCN", "B");
    ini.writeString("Turnos", "Diurno", "D");
  }
  // What the generated school lacks for the staff pages: a few posts and members of the school
  // council, and the teachers' timetables: each teaching assignment's hours laid one after
  // another over the teacher's week (five days of six periods).
  {
    tav::bench::Carpeta datos(p.PathDatos);
    for (const char* cargo : {"DIR", "JES", "SEC", "JDE", "TUT", "CTI"})
      datos.fila("CARGOS", {{"CODIGO", cargo}, {"CARGO", QStringLiteral("Cargo %1").arg(cargo)}});
    for (int i = 0; i < 12; ++i)
      datos.fila("CESCOLAR", {{"TIPO", QString::number(1 + i % 5)},
                              {"NOMBRE", QStringLiteral("Miembro %1").arg(i + 1)},
                              {"SEXO", i % 2 ? "M" : "V"}});
    auto asignaciones = tav::dbf::Table::open(QDir(p.PathDatos).filePath("PROFASIG.DBF"),
                                              {tav::dbf::OpenMode::ReadOnly});
    QMap<QString, int> ocupadas;  // periods already given to each teacher
    for (std::uint32_t n = 1; n <= asignaciones->recordCount(); ++n) {
      const auto r = asignaciones->read(n);
      if (r.isDeleted()) continue;
      const QString clave = r.value(QStringLiteral("CLAVE")).toString().trimmed();
      const int horas = std::max(1, r.value(QStringLiteral("HORAS")).toInt());
      for (int h = 0; h < horas && ocupadas[clave] < 30; ++h) {
        const int hueco = ocupadas[clave]++;
        datos.fila("CLASPROF",
                   {{"CLAVE", clave},
                    {"CLAVEDH", tav::common::ComponeClaveDH(clave, 1 + hueco / 6, 1 + hueco % 6)},
                    {"ASIGNATURA", r.value(QStringLiteral("ASIGNATURA"))},
                    {"TURNO", r.value(QStringLiteral("TURNO"))},
                    {"NIVEL", r.value(QStringLiteral("NIVEL"))},
                    {"CURSO", r.value(QStringLiteral("CURSO"))},
                    {"GRUPOS", r.value(QStringLiteral("GRUPO"))},
                    {"SESIONES", 1},
                    {"TIPO", "L"}});
      }
    }
  }
  // The templates of the build.
  for (const QString& f :
       QDir(tavtest::binaryDir() + "/programa").entryList({"DOC*.TDO"}, QDir::Files))
    QFile::copy(tavtest::binaryDir() + "/programa/" + f, p.PathPrograma + f);

  // The window's settings and variables, as "&Elaborar" has them.
  tav::orgdoc::TDocForm ventana(p);
  ContextoDoc& contexto = ventana.Contexto();
  const tav::orgdoc::TablaPaginas& builds = tav::orgdoc::PaginasDoc();

  QStringList sinBuild, fallidas;
  long paginasImpresas = 0;
  auto documento = [&] {
    paginasImpresas = 0;
    fallidas.clear();
    sinBuild.clear();
    for (const tav::orgdoc::PaginaDoc& pagina : tav::orgdoc::PaginasDelDoc()) {
      contexto.Pagina = pagina.codigo;
      contexto.Rechazada = false;
      try {
        const auto it = builds.find(pagina.codigo);
        if (it != builds.end())
          it->second(contexto);
        else
          sinBuild << pagina.codigo;
        if (contexto.Rechazada) continue;
        const QString plantilla =
            p.PathPrograma + QStringLiteral("DOC") + pagina.codigo + QStringLiteral(".TDO");
        if (!QFileInfo::exists(plantilla)) {
          fallidas << pagina.codigo + QStringLiteral(" (sin plantilla)");
          continue;
        }
        paginasImpresas += tav::common::GeneraInforme(p, plantilla).pageCount();
      } catch (const std::exception& e) {
        fallidas << pagina.codigo + QStringLiteral(": ") + QString::fromUtf8(e.what());
      }
    }
  };
  const QStringList tablasAno = existentes(p.PathDatos), tablasAnterior = existentes(anterior);
  long filas = 0;
  auto suelo = [&] {
    filas = tav::bench::leerFilas(p.PathDatos, tablasAno) +
            tav::bench::leerFilas(anterior, tablasAnterior);
  };

  documento();  // once before timing: the first run opens the fonts
  const auto figuras = tav::bench::interleaved(
      runs, {[&] { return tav::bench::timeMs(documento); }, [&] { return tav::bench::timeMs(suelo); }});
  const auto doc = tav::bench::spread(figuras[0]);
  const auto piso = tav::bench::spread(figuras[1]);

  std::printf("Organisation document, generated school: %d pupils, %d grade rows (and a previous "
              "year alike); nproc %u; %d runs each, interleaved\n",
              escuela.alumnos, escuela.notas, tav::bench::cores(), runs);
  std::printf("  pages with a build: %lld of %lld; sheets laid out: %ld\n",
              static_cast<long long>(tav::orgdoc::PaginasDelDoc().size() - sinBuild.size()),
              static_cast<long long>(tav::orgdoc::PaginasDelDoc().size()), paginasImpresas);
  std::printf("  whole document (build + layout): median %.1f ms (min %.1f, max %.1f)\n", doc.median,
              doc.min, doc.max);
  std::printf("  floor, reading every row of %s (%ld rows, both years): median %.1f ms (min %.1f, "
              "max %.1f)\n",
              qPrintable(tablasAno.join(QLatin1Char(','))), filas, piso.median, piso.min,
              piso.max);
  std::printf("  ratio document / floor (medians): %.1f\n",
              piso.median > 0 ? doc.median / piso.median : 0.0);
  if (!sinBuild.isEmpty())
    std::printf("  template only (no build in the program): %s\n",
                qPrintable(sinBuild.join(QLatin1Char(' '))));
  for (const QString& f : fallidas) std::printf("  not printed: %s\n", qPrintable(f));
  QStringList textos;
  for (const auto& m : mensajes.messages)
    if (!textos.contains(m.text)) textos << m.text;
  for (const QString& t : textos)
    std::printf("  message shown: %s\n", qPrintable(QString(t).replace(QLatin1Char('\n'), QLatin1Char(' '))));
  return fallidas.isEmpty() ? 0 : 1;
}
