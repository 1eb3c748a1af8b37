// The absence work tables: what GenerarTablasFaltas writes for a group and for a pupil, how
// rows are counted (range limits, marks, rows of FALTA 0), that the four tables are replaced as
// one piece even when the run is cut short, and the packing of a scratch table.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

#include "TablasFaltasFixture.h"
#include "absences/TablasFaltas.h"
#include "common/Reconstruccion.h"
#include "dbf/Errors.h"
#include "dbf/Table.h"

namespace {

using namespace tav::absences;
using cartastest::kDesde;
using cartastest::kHasta;
using tav::common::FolderKind;

const QStringList kCamposFa1 = {"ORDEN", "EXPED", "NOMBRE", "NOMBREPADR", "FALT", "FALTJUST",
                                "RET",   "EXP",   "FALTT",  "FALTJUSTT",  "RETT", "EXPT"};
const QStringList kCamposFa2 = {"ORDEN",   "NOMBRE",    "DIA",   "ASIG",
                                "FALTA",   "RETRASO",   "EXPULSION", "JUSTIF"};
const QStringList kCamposFa4 = {"ORDEN", "NOMBRE", "ORDENASIG", "ASIG",
                                "FALT",  "FALTJUST", "RET",     "EXP"};

class TablasFaltas : public cartastest::EscuelaFaltas {};

TEST_F(TablasFaltas, AGroupGetsItsPupilsNumberedTheirRangeLinesAndTheirSubjectTotals) {
  const ResultadoTablasFaltas r =
      GenerarTablasFaltas(p, "D", "ESO", "2", "B", "", kDesde, kHasta);
  EXPECT_EQ(r.Alumnos, 4);
  EXPECT_EQ(r.LineasTotales, 3);

  EXPECT_EQ(lineas(kTempFa0, {"TURNO", "NIVEL", "CURSO", "GRUPO", "EXPED", "DESDE", "HASTA"}),
            QStringList{"TURNO=D|NIVEL=ESO|CURSO=2|GRUPO=B|EXPED=|DESDE=01/10/2026|HASTA=31/10/2026"});
  // 103's rows all have FALTA 0: no line and no number; 104 takes number 3. 102 has absences
  // outside the range only: zero range counters beside his year's.
  EXPECT_EQ(
      lineas(kTempFa1, kCamposFa1),
      (QStringList{"ORDEN=1|EXPED=101|NOMBRE=GARCÍA LÓPEZ, ANA|NOMBREPADR=JOSÉ GARCÍA MORA|FALT=7|"
                   "FALTJUST=3|RET=1|EXP=1|FALTT=10|FALTJUSTT=3|RETT=1|EXPT=1",
                   "ORDEN=2|EXPED=102|NOMBRE=O'BRIEN PÉREZ, JUAN|NOMBREPADR=|FALT=0|FALTJUST=0|"
                   "RET=0|EXP=0|FALTT=2|FALTJUSTT=0|RETT=0|EXPT=0",
                   "ORDEN=3|EXPED=104|NOMBRE=TORRES VIDAL, LUIS|NOMBREPADR=ROSA VIDAL SOTO|FALT=5|"
                   "FALTJUST=0|RET=0|EXP=0|FALTT=5|FALTJUSTT=0|RETT=0|EXPT=0"}));
  // Day by day; the first and the last day of the range are inside it.
  EXPECT_EQ(lineas(kTempFa2, kCamposFa2),
            (QStringList{
                "ORDEN=1|NOMBRE=GARCÍA LÓPEZ, ANA|DIA=01/10/2026|ASIG=ING|FALTA=Falta|RETRASO=|"
                "EXPULSION=|JUSTIF=",
                "ORDEN=1|NOMBRE=GARCÍA LÓPEZ, ANA|DIA=05/10/2026|ASIG=MAT|FALTA=Falta|RETRASO=|"
                "EXPULSION=|JUSTIF=",
                "ORDEN=1|NOMBRE=GARCÍA LÓPEZ, ANA|DIA=06/10/2026|ASIG=LEN|FALTA=Falta(3)|RETRASO=|"
                "EXPULSION=|JUSTIF=Justificada",
                "ORDEN=1|NOMBRE=GARCÍA LÓPEZ, ANA|DIA=07/10/2026|ASIG=MAT|FALTA=Falta|"
                "RETRASO=Retraso|EXPULSION=|JUSTIF=",
                "ORDEN=1|NOMBRE=GARCÍA LÓPEZ, ANA|DIA=31/10/2026|ASIG=MAT|FALTA=Falta|RETRASO=|"
                "EXPULSION=Expulsión|JUSTIF=",
                "ORDEN=3|NOMBRE=TORRES VIDAL, LUIS|DIA=10/10/2026|ASIG=FIS|FALTA=Falta(5)|"
                "RETRASO=|EXPULSION=|JUSTIF="}));
  // Subjects in the order they first show; the late and the expelled periods count as absence
  // as well.
  EXPECT_EQ(lineas(kTempFa4, kCamposFa4),
            (QStringList{"ORDEN=1|NOMBRE=GARCÍA LÓPEZ, ANA|ORDENASIG=1ING|ASIG=ING|FALT=1|"
                         "FALTJUST=0|RET=0|EXP=0",
                         "ORDEN=1|NOMBRE=GARCÍA LÓPEZ, ANA|ORDENASIG=1MAT|ASIG=MAT|FALT=3|"
                         "FALTJUST=0|RET=1|EXP=1",
                         "ORDEN=1|NOMBRE=GARCÍA LÓPEZ, ANA|ORDENASIG=1LEN|ASIG=LEN|FALT=3|"
                         "FALTJUST=3|RET=0|EXP=0",
                         "ORDEN=3|NOMBRE=TORRES VIDAL, LUIS|ORDENASIG=3FIS|ASIG=FIS|FALT=5|"
                         "FALTJUST=0|RET=0|EXP=0"}));

  // The tags the templates and the letters open them by.
  for (const auto& [tabla, tags] :
       {std::pair{kTempFa1, QStringList{"ORDEN", "EXPED", "NOMBRE"}},
        std::pair{kTempFa2, QStringList{"ORDEN", "NOMBRE"}},
        std::pair{kTempFa4, QStringList{"ORDEN", "ORDENASIG", "NOMBRE"}}})
    EXPECT_EQ(tav::dbf::Table::open(path(tabla, FolderKind::Workstation),
                                    {tav::dbf::OpenMode::ReadOnly})
                  ->tagNames(),
              tags)
        << tabla.toStdString();
}

TEST_F(TablasFaltas, TheSelectionDecidesBetweenGroupAndPupilAndMatchesTheGroupWhole) {
  struct Caso {
    const char *turno, *nivel, *curso, *grupo, *exped;
    QStringList expedientes;  // TEMPFA1
    QString seleccion;        // TEMPFA0
  };
  const Caso casos[] = {
      // A record number wins over the group texts; the pupil's own group is recorded.
      {"X", "BACH", "1", "A", "104", {"104"}, "D|ESO|2|B|104"},
      {"", "", "", "", "101", {"101"}, "D|ESO|2|B|101"},
      // The shift left out: only the pupil stored without one.
      {"", "ESO", "2", "B", "", {"105"}, "|ESO|2|B|"},
      {"D", "ESO", "2", "C", "", {"201"}, "D|ESO|2|C|"},
      // Nobody: every table empty.
      {"", "", "", "", "999", {}, ""},
      {"", "", "", "", "10", {}, ""},  // no prefix match on 101..105
      {"D", "ESO", "2", "Z", "", {}, ""},
      {"", "", "", "", "", {}, ""},
      // Typed quotes are values, never part of a condition.
      {"D", "ESO' OR NIVEL <> '", "2", "B", "", {}, ""},
      {"", "", "", "", "1' OR '1'='1", {}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1/%2/%3/%4/%5")
                     .arg(c.turno, c.nivel, c.curso, c.grupo, c.exped)
                     .toStdString());
    GenerarTablasFaltas(p, c.turno, c.nivel, c.curso, c.grupo, c.exped, kDesde, kHasta);
    QStringList expedientes;
    for (const QVariantMap& f : temporal(kTempFa1)) expedientes << f.value("EXPED").toString();
    EXPECT_EQ(expedientes, c.expedientes);
    const QStringList seleccion = lineas(kTempFa0, {"TURNO", "NIVEL", "CURSO", "GRUPO", "EXPED"});
    EXPECT_EQ(seleccion.value(0).remove(QRegularExpression("[A-Z]+=")), c.seleccion);
    if (c.expedientes.isEmpty()) {
      for (const QString& t : {kTempFa0, kTempFa2, kTempFa4}) EXPECT_TRUE(temporal(t).isEmpty());
    }
  }
}

// A pupil who has left ("TRASL" in BAJA) is no longer one of his group: the group's tables, which
// the listings, the letters and the report cards read, leave him out, and the pupils after him
// keep their numbers in a row. Asked for by his record number, his absences are still there.
TEST_F(TablasFaltas, APupilWhoHasLeftIsOutOfHisGroupButNotOfHisOwnRecord) {
  alumno("100", "D", "B", "ALONSO", "BRAVO", "SARA", "PEDRO ALONSO", "TRASL");
  falta("100", {2026, 10, 2}, "MAT", 3);
  const ResultadoTablasFaltas r = GenerarTablasFaltas(p, "D", "ESO", "2", "B", "", kDesde, kHasta);
  EXPECT_EQ(r.Alumnos, 4);
  EXPECT_EQ(lineas(kTempFa1, {"ORDEN", "EXPED"}),
            (QStringList{"ORDEN=1|EXPED=101", "ORDEN=2|EXPED=102", "ORDEN=3|EXPED=104"}));
  for (const QString& t : {kTempFa2, kTempFa4})
    for (const QVariantMap& f : temporal(t))
      EXPECT_NE(f.value("NOMBRE").toString(), "ALONSO BRAVO, SARA") << t.toStdString();

  GenerarTablasFaltas(p, "", "", "", "", "100", kDesde, kHasta);
  EXPECT_EQ(lineas(kTempFa1, {"ORDEN", "EXPED", "FALT"}), QStringList{"ORDEN=1|EXPED=100|FALT=3"});
}

TEST_F(TablasFaltas, ARowCountsItsPeriodsOnceForEachOfItsMarksAndNothingWithoutPeriods) {
  // The reader program's shapes: several marks on one row, lateness stored with FALTA 0, an
  // empty FALTA, a negative one.
  falta("104", {2026, 10, 12}, "MAT", 2, "J");
  row("FALTASA", {{"EXPED", "104"},
                  {"DIA", QDate(2026, 10, 13)},
                  {"EXPEDDIA", ClaveExpedDia("104", {2026, 10, 13})},
                  {"ASIG", "LEN"},
                  {"FALTA", 1},
                  {"RETRASO", true},
                  {"JUSTIFICAD", true}});
  row("FALTASA", {{"EXPED", "104"},
                  {"DIA", QDate(2026, 10, 14)},
                  {"EXPEDDIA", ClaveExpedDia("104", {2026, 10, 14})},
                  {"ASIG", "LEN"},
                  {"RETRASO", true}});
  falta("104", {2026, 10, 15}, "LEN", -1, "E");
  GenerarTablasFaltas(p, "", "", "", "", "104", kDesde, kHasta);
  EXPECT_EQ(lineas(kTempFa1, {"FALT", "FALTJUST", "RET", "EXP", "FALTT"}),
            QStringList{"FALT=8|FALTJUST=3|RET=1|EXP=0|FALTT=8"});
  EXPECT_EQ(lineas(kTempFa2, {"DIA", "FALTA", "RETRASO", "JUSTIF"}),
            (QStringList{"DIA=10/10/2026|FALTA=Falta(5)|RETRASO=|JUSTIF=",
                         "DIA=12/10/2026|FALTA=Falta(2)|RETRASO=|JUSTIF=Justificada",
                         "DIA=13/10/2026|FALTA=Falta|RETRASO=Retraso|JUSTIF=Justificada"}));
  EXPECT_EQ(lineas(kTempFa4, {"ASIG", "FALT", "FALTJUST", "RET"}),
            (QStringList{"ASIG=FIS|FALT=5|FALTJUST=0|RET=0", "ASIG=MAT|FALT=2|FALTJUST=2|RET=0",
                         "ASIG=LEN|FALT=1|FALTJUST=1|RET=1"}));
}

TEST_F(TablasFaltas, CrearTempFaLeavesEachTableEmptyWithItsFields) {
  GenerarTablasFaltas(p, "D", "ESO", "2", "B", "", kDesde, kHasta);
  CrearTempFa0(p);
  CrearTempFa1(p);
  CrearTempFa2(p);
  CrearTempFa4(p);
  for (const auto& [tabla, campos] :
       {std::pair{kTempFa0, QStringList{"TURNO", "NIVEL", "CURSO", "GRUPO", "EXPED", "DESDE",
                                        "HASTA"}},
        std::pair{kTempFa1, kCamposFa1}, std::pair{kTempFa2, kCamposFa2},
        std::pair{kTempFa4, kCamposFa4}}) {
    auto t = tav::dbf::Table::open(path(tabla, FolderKind::Workstation),
                                   {tav::dbf::OpenMode::ReadOnly});
    EXPECT_EQ(t->recordCount(), 0u) << tabla.toStdString();
    QStringList nombres;
    for (const auto& f : t->fields()) nombres << f.name;
    EXPECT_EQ(nombres, campos);
  }
}

TEST_F(TablasFaltas, CrearTempFaMakesTheTablesOnAWorkstationThatHasNone) {
  for (const QString& tabla : {kTempFa0, kTempFa1, kTempFa2, kTempFa4}) {
    const QString ruta = path(tabla, FolderKind::Workstation);
    if (tav::dbf::Table::exists(ruta)) tav::dbf::Table::remove(ruta);
  }
  CrearTempFa0(p);
  CrearTempFa1(p);
  CrearTempFa2(p);
  CrearTempFa4(p);
  for (const QString& tabla : {kTempFa0, kTempFa1, kTempFa2, kTempFa4})
    EXPECT_EQ(tav::dbf::Table::open(path(tabla, FolderKind::Workstation),
                                    {tav::dbf::OpenMode::ReadOnly})
                  ->recordCount(),
              0u)
        << tabla.toStdString();
}

// The four tables as one run left them: which selection, and how many lines of each.
QString firma(const cartastest::EscuelaFaltas& e) {
  auto cuenta = [&](const QString& t) { return QString::number(e.rows(t, FolderKind::Workstation).size()); };
  const QString exped = e.rows(kTempFa0, FolderKind::Workstation).value(0).value("EXPED").toString();
  return exped + '/' + cuenta(kTempFa1) + '/' + cuenta(kTempFa2) + '/' + cuenta(kTempFa4);
}

TEST_F(TablasFaltas, ARunCutShortAtAnyStepLeavesTheFourTablesOfOneRunOnly) {
  GenerarTablasFaltas(p, "D", "ESO", "2", "B", "", kDesde, kHasta);
  const QString grupo = firma(*this);
  GenerarTablasFaltas(p, "", "", "", "", "104", kDesde, kHasta);
  const QString alumno = firma(*this);
  ASSERT_EQ(grupo, "/3/6/4");
  ASSERT_EQ(alumno, "104/1/1/1");

  // A kill after step k: the run stops there, and the next start finishes or drops the swap.
  struct Corte {};
  bool terminada = false;
  QStringList vistas;
  for (int k = 1; !terminada && k < 60; ++k) {
    GenerarTablasFaltas(p, "D", "ESO", "2", "B", "", kDesde, kHasta);
    try {
      GenerarTablasFaltas(p, "", "", "", "", "104", kDesde, kHasta, [&](int paso) {
        if (paso == k) throw Corte{};
      });
      terminada = true;
    } catch (const Corte&) {
    }
    tav::common::CompletaReconstrucciones(p.PathTerminal);
    const QString ahora = firma(*this);
    EXPECT_TRUE(ahora == grupo || ahora == alumno) << k << ": " << ahora.toStdString();
    vistas << ahora;
    EXPECT_TRUE(QDir(p.PathTerminal).entryList({"TEMPFA.*"}, QDir::Dirs).isEmpty()) << k;
  }
  EXPECT_TRUE(terminada);
  EXPECT_TRUE(vistas.contains(grupo) && vistas.contains(alumno));  // both sides were reached

  // A run that fails leaves the old tables as they were.
  ASSERT_EQ(firma(*this), alumno);
  auto faltasa = tav::dbf::Table::open(path("FALTASA"), {tav::dbf::OpenMode::Exclusive});
  EXPECT_THROW(GenerarTablasFaltas(p, "D", "ESO", "2", "B", "", kDesde, kHasta),
               tav::dbf::DbfError);
  faltasa.reset();
  EXPECT_EQ(firma(*this), alumno);
}

TEST_F(TablasFaltas, CompactarTablaDropsTheDeletedRowsAndNeedsTheTableToItself) {
  GenerarTablasFaltas(p, "D", "ESO", "2", "B", "", kDesde, kHasta);
  {
    auto t = tav::dbf::Table::open(path(kTempFa2, FolderKind::Workstation));
    t->setDeleted(1, true);
    t->setDeleted(3, true);
  }
  CompactarTabla(p, "TEMPFA2.DBF");
  auto t = tav::dbf::Table::open(path(kTempFa2, FolderKind::Workstation),
                                 {tav::dbf::OpenMode::ReadOnly});
  EXPECT_EQ(t->recordCount(), 4u);
  EXPECT_TRUE(messages().isEmpty());

  // Held open by another user: the exclusive open fails with the engine's error.
  EXPECT_THROW(CompactarTabla(p, "TEMPFA2.DBF"), tav::dbf::DbfError);
  t.reset();
}

}  // namespace
