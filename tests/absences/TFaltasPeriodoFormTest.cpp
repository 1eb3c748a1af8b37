// "Faltas por intervalo temporal": fifteen days of one group in one subject, across a weekend and
// a holiday: the columns, the codes loaded, the cells refused, and what the save writes to
// FALTASA (and what it leaves alone).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "CapturaMensaje.h"
#include "FormTestSupport.h"
#include "absences/NucleoFaltas.h"
#include "absences/TFaltasPeriodoForm.h"
#include "data/TableDataset.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

namespace {

using tav::absences::TFaltasPeriodoForm;
using tav::data::TableDataset;

// Thursday 9 October 2025: the fifteen days run to Thursday 23, across two weekends and the
// holiday of Monday 13.
const QDate kJueves(2025, 10, 9);

class FaltasPeriodoTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t :
         {"ALUMNOS", "ALUMASG", "ASIGCUR", "NIVELES", "NIVCUR", "FALTASA", "NOLECT"})
      create(t);
    registrarCurso(2025, "A", kRutaDatos, true);
    row("NOLECT", {{"DESDENL", QDate(2025, 10, 13)},
                   {"HASTANL", QDate(2025, 10, 13)},
                   {"TEXTONL", "Puente del Pilar"}});
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "2"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}});
    for (const char* a : {"MAT", "LEN"}) row("ASIGCUR", {{"NIV_CUR", "ESO2"}, {"CODASIG", a}});
    alumno("12", "GARCÍA", "LÓPEZ", "ANA", "B", {"LEN", "MAT"});
    alumno("15", "ROMERO", "SANZ", "PEDRO", "B", {"LEN"});  // does not take MAT
    alumno("7", "OTRO", "ALUMNO", "LUIS", "A", {"MAT"});
    falta("12", kJueves, "MAT", 2);
    falta("12", kJueves.addDays(1), "MAT", 0, {{"RETRASO", true}, {"JUSTIFICAD", true}});
    falta("12", kJueves.addDays(1), "LEN", 1);  // another subject: neither shown nor touched
    falta("12", kJueves.addDays(6), "MAT", 1, {{"EXPULSION", true}, {"DOCUMENTO", true}});
    falta("7", kJueves, "MAT", 4);  // another group
  }
  void alumno(const char* exped, const char* a1, const char* a2, const char* nombre,
              const char* grupo, const QStringList& asignaturas) {
    row("ALUMNOS", {{"EXPED", exped},
                    {"APELLIDO1", a1},
                    {"APELLIDO2", a2},
                    {"NOMBRE", nombre},
                    {"NIVEL", "ESO"},
                    {"CURSO", "2"},
                    {"GRUPO", grupo},
                    {"TNCG", QStringLiteral("ESO2") + grupo}});
    for (const QString& a : asignaturas) row("ALUMASG", {{"EXPED", exped}, {"ASIG", a}});
  }
  void falta(const char* exped, const QDate& dia, const char* asig, int n,
             QVariantMap marcas = {}) {
    marcas["EXPED"] = exped;
    marcas["DIA"] = dia;
    marcas["EXPEDDIA"] = QStringLiteral("%1%2").arg(exped, -6).arg(dia.toString("yyyyMMdd"));
    marcas["ASIG"] = asig;
    marcas["FALTA"] = n;
    row("FALTASA", marcas);
  }
  void elegir(TFaltasPeriodoForm& f, const QString& asig = "MAT") {
    f.ComboBoxNiveles->setCurrentText("ESO");
    f.CursoBoxEdit->setCurrentText("2");
    f.GrupoBoxEdit->setCurrentText("B");
    f.ComboBoxAsigEnter();
    f.ComboBoxAsig->setCurrentText(asig);
    f.EditDate1->setDate(kJueves);
  }
  // FALTASA as "EXPEDDIA|ASIG|FALTA|marks" lines, in stored order.
  QStringList faltasa() const {
    QStringList out;
    for (const QVariantMap& r : rows("FALTASA")) {
      QString marcas;
      for (const char* m : {"RETRASO", "EXPULSION", "JUSTIFICAD", "DOCUMENTO"})
        marcas += r.value(m).toBool() ? QString(QLatin1Char(m[0])) : QStringLiteral("-");
      out << QStringLiteral("%1|%2|%3|%4")
                 .arg(r.value("EXPEDDIA").toString(), r.value("ASIG").toString())
                 .arg(r.value("FALTA").toInt())
                 .arg(marcas);
    }
    return out;
  }
  // The text a cell shows and whether it is greyed out.
  static std::pair<QString, bool> celda(TFaltasPeriodoForm& f, int fila, const QString& campo) {
    const QModelIndex i = f.wwDBGrid1->model()->index(fila, f.wwDBGrid1->columnOf(campo));
    const QVariant fondo = i.data(Qt::BackgroundRole);
    const bool gris =
        fondo.isValid() && fondo.value<QBrush>().color() == f.palette().button().color();
    return {i.data(Qt::DisplayRole).toString(), gris};
  }
};

TEST_F(FaltasPeriodoTest, FifteenDayColumnsFromTheChosenDayWithWeekendsAndHolidaysGreyed) {
  TFaltasPeriodoForm f(p);
  EXPECT_EQ(f.windowTitle(), "Faltas por intervalo temporal");
  elegir(f);
  EXPECT_EQ(f.GrupoBoxEdit->count(), 3);  // the empty entry, A and B
  f.BotonBuscarClick();
  ASSERT_NE(f.wwTable1, nullptr) << messages().join("|").toStdString();
  ASSERT_EQ(f.Dias().size(), 15);
  EXPECT_EQ(f.Dias().front().etiqueta, "Jue. 9");
  EXPECT_EQ(f.Dias().back().campo, "d20251023");
  QStringList noLectivos;
  for (const auto& d : f.Dias())
    if (!d.lectivo) noLectivos << d.etiqueta;
  EXPECT_EQ(noLectivos, (QStringList{"Sáb. 11", "Dom. 12", "Lun. 13", "Sáb. 18", "Dom. 19"}));
  EXPECT_EQ(f.wwDBGrid1->fixedColumns(), 2);

  // The rows in name order; the pupil's codes of the subject only.
  EXPECT_EQ(f.wwTable1->recordCount(), 2);
  EXPECT_EQ(celda(f, 0, "NOMBRE").first, "GARCÍA LÓPEZ, ANA");
  EXPECT_EQ(celda(f, 0, "d20251009"), std::pair(QString("2 F"), false));
  EXPECT_EQ(celda(f, 0, "d20251010"), std::pair(QString("Jus"), false));  // FALTA 0: last mark
  EXPECT_EQ(celda(f, 0, "d20251015"), std::pair(QString("Exp"), false));
  EXPECT_EQ(celda(f, 0, "d20251013").second, true);  // holiday
  EXPECT_EQ(celda(f, 0, "d20251018").second, true);  // Saturday
  EXPECT_EQ(celda(f, 1, "d20251014").second, true);  // PEDRO does not take MAT
  EXPECT_FALSE(f.BotonBuscar->isVisibleTo(&f));
  EXPECT_FALSE(f.ComboBoxNiveles->isEnabled());
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(FaltasPeriodoTest, CellsAreRefusedOnNonSchoolDaysForOtherSubjectsAndOutsideTheCodes) {
  TFaltasPeriodoForm f(p);
  elegir(f);
  f.BotonBuscarClick();
  ASSERT_NE(f.wwTable1, nullptr);
  TableDataset* t = f.wwTable1;
  struct Caso {
    int fila;
    const char* campo;
    const char* valor;
    QString mensaje;
  };
  const Caso casos[] = {
      {0, "d20251013", "1", "día no lectivo"},
      {0, "d20251011", "R", "día no lectivo"},
      {1, "d20251014", "1", "El alumno/a no cursa esta Asignatura"},
      {0, "d20251014", "X", "Código de Asistencia NO válido"},
      {0, "d20251014", "6", "Código de Asistencia NO válido"},
      {0, "d20251014", "J", ""},
      {0, "d20251014", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.campo, c.valor).toStdString());
    t->moveToRow(c.fila);
    t->edit();
    EXPECT_EQ(formtest::rechazo([&] { t->field(c.campo)->setValue(c.valor); }), c.mensaje);
    t->cancel();
  }
  // Typed through the grid: upper-cased by the mask, shown with its text.
  EXPECT_EQ(formtest::typeInCell(f.wwDBGrid1, 0, f.wwDBGrid1->columnOf("d20251016"), "r"), "R");
  EXPECT_EQ(celda(f, 0, "d20251016").first, "Ret");
}

TEST_F(FaltasPeriodoTest, SavingWritesTheSchoolDaysOfTheSubjectAndLeavesEverythingElse) {
  TFaltasPeriodoForm f(p);
  elegir(f);
  // Saving an unchanged grid writes nothing: the reader's late and justified row without
  // periods keeps both marks.
  const QStringList antes = faltasa();
  f.BotonBuscarClick();
  f.BotonGuardarClick();
  EXPECT_EQ(faltasa(), antes);
  EXPECT_EQ(faltasa().value(1), "12    20251010|MAT|0|R-J-");

  f.BotonBuscarClick();
  ASSERT_NE(f.wwTable1, nullptr);
  TableDataset* t = f.wwTable1;
  t->first();
  t->edit();
  t->field("d20251009")->setValue("");   // deleted
  t->field("d20251010")->setValue("R");  // changed
  t->field("d20251014")->setValue("3");  // new
  t->post();
  f.BotonGuardar->click();

  EXPECT_EQ(faltasa(), (QStringList{"12    20251010|MAT|1|R---", "12    20251010|LEN|1|----",
                                    "12    20251015|MAT|1|-E-D", "7     20251009|MAT|4|----",
                                    "12    20251014|MAT|3|----"}));
  EXPECT_EQ(f.wwTable1, nullptr);
  EXPECT_TRUE(f.BotonBuscar->isVisibleTo(&f));
  EXPECT_TRUE(f.ComboBoxNiveles->isEnabled());
  // Each save says what it did, the first that there was nothing to save.
  const QString donde = "(2º ESO B, MAT, del 09/10/2025 al 23/10/2025).";
  ASSERT_EQ(messages(), (QStringList{"No había ningún cambio que guardar " + donde,
                                     "Se han guardado 2 faltas de 1 alumno y se ha quitado 1 "
                                     "falta de 1 alumno " + donde}));
  uitest::saveMessageScreenshot(sink->messages.last(), "TFaltasPeriodoForm-guardado");
}

TEST_F(FaltasPeriodoTest, TheLoadStopsOnMissingChoicesARowOnAHolidayAndReadOnlyHidesSave) {
  {
    TFaltasPeriodoForm f(p);
    f.ComboBoxAsigEnter();
    f.ComboBoxNiveles->setCurrentText("ESO");
    f.CursoBoxEdit->setCurrentText("2");
    f.BotonBuscarClick();
    elegir(f);
    f.GrupoBoxEdit->setCurrentText("");
    f.BotonBuscarClick();
    EXPECT_EQ(messages(), (QStringList{"ATENCIÓN: Nivel y/o Curso sin seleccionar",
                                       "Datos incompletos", "Datos incompletos"}));
    EXPECT_EQ(f.wwTable1, nullptr);
  }
  sink->messages.clear();
  {
    falta("12", QDate(2025, 10, 13), "MAT", 1);  // a row of the subject on the holiday
    TFaltasPeriodoForm f(p);
    elegir(f);
    f.BotonBuscar->click();
    EXPECT_EQ(f.wwTable1, nullptr);
    EXPECT_EQ(messages(), QStringList{"día no lectivo"});
    EXPECT_TRUE(f.ComboBoxNiveles->isEnabled());
  }
  {
    TFaltasPeriodoForm f(p);
    f.setProperty("Tag", 2);
    elegir(f);
    f.EditDate1->setDate(QDate(2025, 10, 14));
    f.BotonBuscarClick();
    ASSERT_NE(f.wwTable1, nullptr);
    EXPECT_TRUE(f.wwDBGrid1->isVisibleTo(&f));
    EXPECT_FALSE(f.BotonGuardar->isVisibleTo(&f));
  }
}

// More than five periods load as a marker that stays; a cell the grid did not change keeps what
// another workstation saved meanwhile; leaving with changed cells asks first.
TEST_F(FaltasPeriodoTest, TheGridWritesOnlyItsChangesKeepsRowsAboveFiveAndAsksBeforeLeaving) {
  falta("12", kJueves.addDays(5), "MAT", 7);  // Tuesday 14
  TFaltasPeriodoForm f(p);
  elegir(f);
  f.BotonBuscarClick();
  ASSERT_NE(f.wwTable1, nullptr) << messages().join("|").toStdString();
  EXPECT_EQ(celda(f, 0, "d20251014").first, ">5 F");
  TableDataset* t = f.wwTable1;
  t->first();
  t->edit();
  EXPECT_EQ(formtest::rechazo([&] { t->field("d20251014")->setValue("1"); }),
            "Más de 5 faltas en esta asignatura y día: modifíquelas en \"Faltas por Alumno\"");
  t->field("d20251016")->setValue("2");
  t->post();

  // Another workstation writes ANA's Thursday 9 meanwhile, a cell this grid left as it was.
  {
    auto faltas = tav::absences::AbreFaltasa(p.Bases, false);
    ASSERT_TRUE(tav::absences::BuscaFaltaAsignatura(*faltas, "12", kJueves, "MAT"));
    faltas->edit();
    tav::absences::PonCodigoEnFila(*faltas, "J");
    faltas->post();
  }

  sink->answers = {tav::ui::Button::No};
  f.BotonCancelar->click();
  EXPECT_EQ(messages(), QStringList{"¿CANCELAR sin Guardar las Modificaciones?"});
  ASSERT_NE(f.wwTable1, nullptr) << "kept";
  sink->messages.clear();
  f.BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList{"Se ha guardado 1 falta de 1 alumno (2º ESO B, MAT, del "
                                    "09/10/2025 al 23/10/2025)."});
  const QStringList filas = faltasa();
  EXPECT_TRUE(filas.contains("12    20251009|MAT|1|--J-")) << "the other workstation's code";
  EXPECT_TRUE(filas.contains("12    20251014|MAT|7|----"));
  EXPECT_TRUE(filas.contains("12    20251016|MAT|2|----"));
}

}  // namespace
