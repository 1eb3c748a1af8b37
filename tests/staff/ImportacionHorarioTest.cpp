#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <functional>

#include "DemoHorarios.h"
#include "Instalacion.h"
#include "common/TrabajoPendiente.h"
#include "core/PlainFolder.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "staff/HorarioProfesor.h"
#include "staff/ImportacionHorario.h"
#include "staff/Staff.h"
#include "staff/TImportarProf2.h"
#include "staff/TImportarProf3.h"

namespace {

using tav::staff::ClaseHorvanta;
using tav::staff::ClaveDH;
using tav::staff::DatosHorvanta;
using tav::staff::EdicionHorvanta;

ClaseHorvanta clase(const char* prof, int dia, int hora, double ses, const char* asig,
                    const char* grupo) {
  ClaseHorvanta c;
  c.PROF = prof;
  c.DIA = dia;
  c.HORA = hora;
  c.SESIONES = ses;
  c.ASIG = asig;
  c.NIVEL = "ESO";
  c.CURSO = "1";
  c.GRUPO = grupo;
  c.AULA = "A1";
  return c;
}

// PROFESOR holds P1, P2 and P3 (whom the outside program does not list); the outside program
// lists P1, P2 and a new teacher N1. Breaks 4 and 7 in the school's numbering.
class Importacion : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"CLASPROF", "PROFASIG", "PROFESOR", "ASIGNOM", "GR_HORAS"}) create(t);
    for (const char* c : {"P1", "P2", "P3"})
      row("PROFESOR", {{"CLAVE", c}, {"NOMBRE", QString("PROF ") + c}, {"TOTALL", 5.0}});
    row("CLASPROF", {{"CLAVE", "P1"}, {"CLAVEDH", "P1 1 1"}, {"ASIGNATURA", "OLD"}});
    row("PROFASIG", {{"CLAVE", "P1"}, {"ASIGNATURA", "OLD"}});
    row("ASIGNOM", {{"COD", "MAT"}, {"TIPO", "L"}, {"GRUPO", "DD"}});
    row("ASIGNOM", {{"COD", "GUA"}, {"TIPO", "C"}, {"GRUPO", "GG"}});
    row("GR_HORAS", {{"GRUPO", "REU"}, {"TIPO", "C"}});
    datos.Profesores = {{"P1", "PROF P1"}, {"P2", "PROF P2"}, {"N1", "NUEVO, ANA"}};
    datos.Asignaturas = {"MAT", "LEN", "GUA", "XYZ"};
    datos.Clases = {clase("P1", 1, 3, 1, "MAT", "A"), clase("P1", 1, 4, 1, "MAT", "A"),
                    clase("P1", 1, 6, 1, "MAT", "A"), clase("P2", 2, 3, 2, "LEN", "A"),
                    clase("P2", 3, 1, 1, "MAT", "A"), clase("P2", 3, 1, 1, "LEN", "B"),
                    clase("ZZ", 1, 1, 1, "MAT", "A"), clase("N1", 2, 2, 1, "XYZ", "C"),
                    clase("P1", 2, 1, 1, "GUA", ""),  clase("P1", 2, 2, 1, "REU", "")};
  }
  QMap<QString, QVariantMap> celdas() {
    QMap<QString, QVariantMap> m;
    for (const auto& r : rows("CLASPROF")) m[r["CLAVEDH"].toString()] = r;
    return m;
  }
  QVariantMap profesor(const QString& c) {
    for (const auto& r : rows("PROFESOR"))
      if (r["CLAVE"] == c) return r;
    return {};
  }
  QList<QList<QVariantMap>> tablas() {
    return {rows("CLASPROF"), rows("PROFASIG"), rows("PROFESOR")};
  }
  DatosHorvanta datos;
  const tav::staff::Recreos recreos{4, 7, 0, 0, 0};
};

TEST_F(Importacion, BreaksMoveTheOutsideHoursAndStayFreeEverywhere) {
  const auto r = tav::staff::ImportaHorario(p, datos, recreos);
  EXPECT_EQ(r.Dias, 3);
  EXPECT_EQ(r.Horas, 8);  // last outside hour 6, two breaks
  const auto c = celdas();
  EXPECT_EQ(c.size(), 4 * 3 * 8);  // P1, P2, P3 and N1
  EXPECT_EQ(c["P1 1 3"]["ASIGNATURA"], "MAT");
  EXPECT_EQ(c["P1 1 5"]["ASIGNATURA"], "MAT");
  EXPECT_EQ(c["P1 1 8"]["ASIGNATURA"], "MAT");
  EXPECT_EQ(c["P1 1 1"]["ASIGNATURA"].toString(), "");  // the old timetable is gone
  for (const QString& k : c.keys()) {
    const int hora = k.right(2).trimmed().toInt();
    if (hora == 4 || hora == 7) {
      EXPECT_EQ(c[k]["ASIGNATURA"].toString(), "") << k.toStdString();
    }
  }
  // A two-hour class meeting the break keeps its first hour only.
  EXPECT_EQ(c["P2 2 3"]["ASIGNATURA"], "LEN");
  EXPECT_EQ(c["P2 2 5"]["ASIGNATURA"].toString(), "");
  EXPECT_EQ(r.HorasOmitidas, 2);  // that hour and the unknown teacher's
  EXPECT_EQ(r.HorasColocadas, 8);
  EXPECT_EQ(r.ProfesoresAnadidos, 1);
  EXPECT_EQ(r.Avisos.filter("ZZ").size(), 1);
}

TEST_F(Importacion, CellsTakeGroupsTypesAndActivitiesAndTheLoadFollows) {
  tav::staff::ImportaHorario(p, datos, recreos);
  const auto c = celdas();
  // Two groups at once: one cell, subject and type of the first row.
  EXPECT_EQ(c["P2 3 1"]["GRUPOS"], "A,B");
  EXPECT_EQ(c["P2 3 1"]["ASIGNATURA"], "MAT");
  // Type and activity from ASIGNOM, else GR_HORAS, else a teaching hour of direct teaching.
  EXPECT_EQ(c["P1 2 1"]["TIPO"], "C");
  EXPECT_EQ(c["P1 2 1"]["GRUPODOC"], "GG");
  EXPECT_EQ(c["P1 2 2"]["TIPO"], "C");
  EXPECT_EQ(c["P1 2 2"]["GRUPODOC"], "REU");
  EXPECT_EQ(c["N1 2 2"]["TIPO"], "L");
  EXPECT_EQ(c["N1 2 2"]["GRUPODOC"], "DD");

  QStringList carga;
  for (const auto& r : rows("PROFASIG"))
    carga << r["CLAVE"].toString() + ":" + r["ASIGNATURA"].toString() + r["GRUPO"].toString() +
                 "=" + r["SESIONES"].toString();
  EXPECT_EQ(carga, QStringList({"P1:MATA=111", "P1:GUA=1", "P1:REU=1", "P2:LENA=1", "P2:MATA=1",
                                "P2:MATB=1", "N1:XYZC=1"}));
  const auto p1 = profesor("P1");
  EXPECT_DOUBLE_EQ(p1["LUNESCL"].toDouble(), 3);
  EXPECT_DOUBLE_EQ(p1["MARTESCC"].toDouble(), 2);
  EXPECT_DOUBLE_EQ(p1["La"].toDouble(), 3);
  EXPECT_DOUBLE_EQ(p1["Ca"].toDouble(), 1);  // "GG" is the import's guard code
  // Listed by nobody: an empty timetable and every total 0.
  const auto p3 = profesor("P3");
  EXPECT_DOUBLE_EQ(p3["TOTALL"].toDouble(), 0);
  EXPECT_EQ(c["P3 3 8"]["ASIGNATURA"].toString(), "");
  const auto n1 = profesor("N1");
  EXPECT_EQ(n1["NOMBRE"], "NUEVO, ANA");
  EXPECT_EQ(n1["FECHANACIM"].toDate(), QDate(2001, 1, 1));
  EXPECT_DOUBLE_EQ(n1["TOTALL"].toDouble(), 1);
}

// A half-hour class takes its first hour with its own SESIONES; a timetable past the teacher
// form's 20 hours is imported with a warning.
TEST_F(Importacion, AHalfHourClassIsPlacedAndALongDayIsWarned) {
  datos.Clases << clase("P2", 4, 2, 0.5, "MAT", "C");
  auto r = tav::staff::ImportaHorario(p, datos, recreos);
  const auto media = celdas()["P2 4 2"];
  EXPECT_EQ(media["ASIGNATURA"], "MAT");
  EXPECT_DOUBLE_EQ(media["SESIONES"].toDouble(), 0.5);
  EXPECT_TRUE(r.Avisos.filter("20").isEmpty());

  datos.Clases << clase("P2", 1, 20, 1, "MAT", "A");
  r = tav::staff::ImportaHorario(p, datos, recreos);
  EXPECT_EQ(r.Horas, 22);
  EXPECT_EQ(r.Avisos.filter("las 20 primeras").size(), 1);
}

TEST_F(Importacion, OutsideHoursWithBreaks) {
  const struct { int horvanta, escuela; } casos[] = {{1, 1}, {3, 3}, {4, 5}, {5, 6}, {6, 8}};
  for (const auto& c : casos) EXPECT_EQ(tav::staff::HoraConRecreos(c.horvanta, recreos), c.escuela);
  EXPECT_EQ(tav::staff::HoraConRecreos(6, {0, 0, 0, 0, 0}), 6);
}

TEST_F(Importacion, ATableInUseElsewhereStopsItBeforeAnyChange) {
  const auto antes = tablas();
  {
    auto otra = tav::dbf::Table::open(path("PROFASIG"), {tav::dbf::OpenMode::Shared});
    EXPECT_THROW(tav::staff::ImportaHorario(p, datos, recreos), tav::dbf::DbfError);
  }
  EXPECT_EQ(tablas(), antes);
}

TEST_F(Importacion, AFailureWhileWritingAsideLeavesAllAsItWas) {
  const auto antes = tablas();
  EXPECT_THROW(tav::staff::ImportaHorario(p, datos, recreos, {},
                                          [](int paso) {
                                            if (paso == 0) throw std::runtime_error("corte");
                                          }),
               std::runtime_error);
  EXPECT_EQ(tablas(), antes);
  EXPECT_FALSE(QDir(p.PathDatos).exists("HORARIO.IMP"));
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

TEST_F(Importacion, AnImportCutShortDuringTheSwapIsFinishedAtTheNextStart) {
  tav::staff::registrarFormularios(p.Formularios);
  EXPECT_ANY_THROW(tav::staff::ImportaHorario(p, datos, recreos, {}, [](int paso) {
    if (paso == 1) throw std::runtime_error("muerto");
  }));
  // CLASPROF is the new one, PROFASIG and PROFESOR not yet.
  EXPECT_TRUE(celdas().contains("N1 1 1"));
  EXPECT_TRUE(profesor("N1").isEmpty());
  EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
  EXPECT_EQ(profesor("N1")["NOMBRE"], "NUEVO, ANA");
  EXPECT_EQ(rows("PROFASIG").size(), 7);
  EXPECT_FALSE(QDir(p.PathDatos).exists("HORARIO.IMP"));
}

// The folder aside (HORARIO.IMP) exchanged for a link to a folder outside, holding files of
// somebody else's, at the moment it has been checked: the import, and its finishing at the next
// start after a kill during the swap, write, read and remove only in the folder that was checked.
// The new tables come in whole and nothing outside changes.
TEST_F(Importacion, TheFolderAsideIsUsedOnlyThroughWhatWasChecked) {
  tav::staff::registrarFormularios(p.Formularios);
  const struct {
    const char* que;
    std::function<void()> antesDe, haz;
  } casos[] = {
      {"the import", [] {}, [&] { tav::staff::ImportaHorario(p, datos, recreos); }},
      {"its finishing at the next start",
       [&] {
         EXPECT_ANY_THROW(tav::staff::ImportaHorario(p, datos, recreos, {}, [](int paso) {
           if (paso == 1) throw std::runtime_error("muerto");
         }));
       },
       [&] { EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty()); }},
  };
  const QString apartado = QDir::cleanPath(QDir(p.PathDatos).filePath("HORARIO.IMP"));
  const QString movida = apartado + ".movida";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir fuera;
    const QStringList suyos{"CLASPROF.DBF", "suyo.txt"};
    for (const QString& f : suyos) {
      QFile suyo(fuera.filePath(f));
      ASSERT_TRUE(suyo.open(QIODevice::WriteOnly));
      suyo.write("de otro");
    }
    c.antesDe();
    bool cambiada = false;
    tav::core::setFolderCheckedHook([&](const QString& ruta) {
      if (ruta != apartado || cambiada) return;
      cambiada = true;
      ASSERT_TRUE(QDir().rename(ruta, movida));
      ASSERT_TRUE(QFile::link(fuera.path(), ruta));
    });
    {
      const auto sinGancho = qScopeGuard([] { tav::core::setFolderCheckedHook({}); });
      c.haz();
    }
    ASSERT_TRUE(cambiada);
    EXPECT_EQ(QDir(fuera.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              suyos);
    for (const QString& f : suyos) {
      QFile suyo(fuera.filePath(f));
      ASSERT_TRUE(suyo.open(QIODevice::ReadOnly));
      EXPECT_EQ(suyo.readAll(), "de otro") << f.toStdString();
    }
    EXPECT_TRUE(celdas().contains("N1 1 1"));
    EXPECT_EQ(profesor("N1")["NOMBRE"], "NUEVO, ANA");
    EXPECT_EQ(rows("PROFASIG").size(), 7);
    QFile::remove(apartado);
    ASSERT_TRUE(QDir(movida).removeRecursively());
  }
}

// A link at the name of the folder aside, or of the pending work's folder: the import refuses,
// naming the folder as the school knows it, before anything is replaced, and so does the
// finishing of an import at the next start; nothing where the link points changes.
TEST_F(Importacion, ALinkAtItsFoldersIsRefusedNamingThemAsTheSchoolKnowsThem) {
  const auto antes = tablas();
  for (const char* carpeta : {"HORARIO.IMP", "PENDIENTE"}) {
    SCOPED_TRACE(carpeta);
    QTemporaryDir fuera;
    const QString enlace = QDir(p.PathDatos).filePath(carpeta);
    QDir(enlace).removeRecursively();
    ASSERT_TRUE(QFile::link(fuera.path(), enlace));
    const QString dicho = QStringLiteral("No se usa la carpeta %1\\%2:").arg(kRutaDatos, carpeta);
    try {
      tav::staff::ImportaHorario(p, datos, recreos);
      ADD_FAILURE() << "imported";
    } catch (const tav::core::NotAPlainFolderError& e) {
      EXPECT_TRUE(e.message().contains(dicho)) << e.message().toStdString();
    }
    EXPECT_EQ(tablas(), antes);
    if (QString(carpeta) == "HORARIO.IMP") {
      try {
        tav::staff::TerminaImportacionHorario(p, {"HORARIO.IMP"});
        ADD_FAILURE() << "finished";
      } catch (const tav::common::TrabajoRechazado& e) {
        EXPECT_TRUE(e.message().contains(dicho)) << e.message().toStdString();
      }
    }
    EXPECT_TRUE(QDir(fuera.path()).isEmpty());
    ASSERT_TRUE(QFile::remove(enlace));
  }
}

// The two forms over the export tables as the outside program leaves them.
TEST_F(Importacion, TheNewEditionReadsTTempAndImportsAfterTheList) {
  tav::demo::EscribeExportacionHorvanta(
      p.Raiz.hostPath(tav::staff::kCarpetaTTemp, tav::core::InstallRoot::Parents::Create),
      EdicionHorvanta::Nueva, datos);
  tav::staff::TImportarProf3 f(p);
  f.BOK->click();
  EXPECT_EQ(messages().value(0),
            "Antes de importar debe seleccionar el directorio Export de "
            "Horvanta y mostrar las abreviaturas de las asignaturas.");
  f.BMostrarLista->click();
  f.BMostrarLista->click();  // shown twice: each code once
  EXPECT_TRUE(f.ListaMostrada());
  EXPECT_EQ(f.TempEquivAsig->recordCount(), 4);
  f.SpinRecreo[0]->setValue(4);
  f.SpinRecreo[1]->setValue(7);
  sink->answers << tav::ui::Button::Yes;
  f.BOK->click();
  EXPECT_TRUE(messages().last().startsWith("Proceso finalizado"))
      << messages().last().toStdString();
  EXPECT_EQ(celdas()["P1 1 8"]["ASIGNATURA"], "MAT");
  // A break set back to 0 is no break any more: the import takes the breaks as shown.
  f.SpinRecreo[1]->setValue(0);
  sink->answers << tav::ui::Button::Yes;
  f.BOK->click();
  EXPECT_EQ(f.RecreosActuales()[1], 0);
  EXPECT_EQ(celdas()["P1 1 7"]["ASIGNATURA"], "MAT");
  EXPECT_EQ(celdas()["P1 1 8"]["ASIGNATURA"].toString(), "");
}

TEST_F(Importacion, TheOldEditionReadsTheChosenFolderAndNamesWhatIsMissing) {
  const QString carpeta = QDir(raiz.path()).filePath("horvanta/EXPORT");
  tav::staff::TImportarProf2 f(p);
  f.DirectoriosChange(carpeta);
  f.BMostrarLista->click();
  EXPECT_EQ(messages().value(0),
            "En el directorio seleccionado no hay datos de: Nombres de "
            "asignaturas Profesores Soluciones ");
  EXPECT_FALSE(f.ListaMostrada());
  tav::demo::EscribeExportacionHorvanta(carpeta, EdicionHorvanta::Antigua, datos);
  f.BMostrarLista->click();
  ASSERT_TRUE(f.ListaMostrada());
  const auto antes = tablas();
  sink->answers << tav::ui::Button::No;  // asked first: No changes nothing
  f.BOK->click();
  EXPECT_EQ(tablas(), antes);
  sink->answers << tav::ui::Button::Yes;
  f.BOK->click();
  EXPECT_EQ(celdas()["P1 1 6"]["ASIGNATURA"], "MAT");  // no breaks: outside hour 6 stays 6
  // Another folder chosen: the list of the old one no longer lets the import run.
  f.DirectoriosChange(QDir(raiz.path()).filePath("horvanta"));
  EXPECT_FALSE(f.ListaMostrada());
  const auto importadas = tablas();
  f.BOK->click();
  EXPECT_EQ(messages().last(),
            "Antes de importar debe seleccionar el directorio Export de "
            "Horvanta y mostrar las abreviaturas de las asignaturas.");
  EXPECT_EQ(tablas(), importadas);
  uitest::saveScreenshot(&f, "TImportarProf2");
}

}  // namespace
