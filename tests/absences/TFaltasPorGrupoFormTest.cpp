// "Faltas por Grupo" on a small school: group ESO 1 A without a shift (three pupils), a pupil of
// ESO 1 B, the course's subjects LEN, MAT, ING, FR and MUS (which nobody takes), and a few rows
// of FALTASA on Monday 6 October 2025 and around it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

#include "CapturaMensaje.h"
#include "FormTestSupport.h"
#include "Instalacion.h"
#include "absences/NucleoFaltas.h"
#include "absences/TFaltasPorGrupoForm.h"
#include "dbf/Table.h"
#include "ui/DbDateEdit.h"
#include "ui/DbGrid.h"

using namespace tav::absences;
namespace ui = tav::ui;

namespace {

const QDate kLunes(2025, 10, 6);

class FaltasPorGrupo : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ASIGCUR", "NIVELES", "NIVCUR", "FALTASA",
                          "NOLECT", "PROFASIG", "CLASPROF"})
      create(t);
    registrarCurso(2025, "A", kRutaDatos, true);
    row("NOLECT", {{"DESDENL", QDate(2025, 10, 13)}, {"HASTANL", QDate(2025, 10, 13)}});
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", "1"}, {"NIVCURSO", "ESO1"}});
    for (const char* a : {"LEN", "MAT", "ING", "FR", "MUS"})
      row("ASIGCUR", {{"NIV_CUR", "ESO1"}, {"CODASIG", a}, {"NIVCURASIG", QString("ESO1") + a}});
    alumno("3", "SANZ", "GIL", "EVA", "A", {"MAT", "LEN", "ING"});
    alumno("1", "GARCIA", "LOPEZ", "ANA", "A", {"MAT", "LEN", "ING"});
    alumno("2", "PEREZ", "RUIZ", "LUIS", "A", {"MAT", "LEN", "FR"});
    alumno("4", "ABAD", "ROS", "JUAN", "B", {"MAT", "MUS"});
    falta("1", kLunes, "MAT", 2);
    falta("2", kLunes, "LEN", 0, true);                 // the reader's late arrival
    falta("3", kLunes, "ING", 1, false, false, true, true);  // justified, document handed in
    falta("1", kLunes.addDays(1), "MAT", 1);            // another day
    falta("1", kLunes, "XX", 1);                        // a subject without a column
  }

  void alumno(const char* exped, const char* ap1, const char* ap2, const char* nombre,
              const char* grupo, QStringList asignaturas) {
    row("ALUMNOS", {{"EXPED", exped}, {"APELLIDO1", ap1}, {"APELLIDO2", ap2}, {"NOMBRE", nombre},
                    {"NIVEL", "ESO"}, {"CURSO", "1"}, {"GRUPO", grupo}, {"OPCION", "A"},
                    {"TNCG", QString("ESO1") + grupo}});
    for (const QString& a : asignaturas) row("ALUMASG", {{"EXPED", exped}, {"ASIG", a}});
  }
  void falta(const char* exped, const QDate& dia, const char* asig, int n, bool r = false,
             bool e = false, bool j = false, bool documento = false) {
    row("FALTASA", {{"EXPED", exped}, {"DIA", dia}, {"EXPEDDIA", ClaveExpedDia(exped, dia)},
                    {"ASIG", asig}, {"FALTA", n}, {"RETRASO", r}, {"EXPULSION", e},
                    {"JUSTIFICAD", j}, {"DOCUMENTO", documento}});
  }

  // A second workstation on the same data folder: a context with a workstation folder of its
  // own (the grid's scratch table lives there), holding the same school years.
  std::unique_ptr<tav::common::ContextoPrincipal> otroPuesto() {
    auto q = std::make_unique<tav::common::ContextoPrincipal>(p.Raiz);
    apuntar(*q);
    q->PathTerminal = p.PathTerminal + QStringLiteral("_2");
    QDir().mkpath(q->PathTerminal);
    for (const QString& f : QDir(p.PathTerminal).entryList({"CONFIGUR.*"}, QDir::Files)) {
      QFile::remove(QDir(q->PathTerminal).filePath(f));
      QFile::copy(QDir(p.PathTerminal).filePath(f), QDir(q->PathTerminal).filePath(f));
    }
    q->IdCentro = p.IdCentro;
    q->Ano = p.Ano;
    q->ApuntarBases();
    return q;
  }

  // The form with ESO 1 A of the day chosen and "Mostrar Faltas" pressed.
  std::unique_ptr<TFaltasPorGrupoForm> abre(const QDate& dia = kLunes, int tag = 0) {
    return abreEn(p, dia, tag);
  }
  std::unique_ptr<TFaltasPorGrupoForm> abreEn(tav::common::ContextoPrincipal& ctx,
                                              const QDate& dia = kLunes, int tag = 0) {
    auto f = formtest::mostrar(new TFaltasPorGrupoForm(ctx));
    f->setProperty("Tag", tag);
    f->ComboBoxNiveles->setCurrentText("ESO");
    f->CursoBoxEdit->setCurrentText("1");
    f->GrupoBoxEdit->setCurrentText("A");
    f->EditDate1->setDate(dia);
    f->BotonBuscar->click();
    return f;
  }

  // Cell of the pupil's row (in name order) and the subject's column, as stored and as shown.
  static QString celda(TFaltasPorGrupoForm& f, int fila, const char* asig) {
    return f.wwTable1->valueAt(fila, f.wwTable1->field(f.CampoDeAsignatura(asig))->index())
        .toString()
        .trimmed();
  }
  static QString mostrado(TFaltasPorGrupoForm& f, int fila, const char* asig) {
    auto* m = f.wwDBGrid1->model();
    return m->data(m->index(fila, f.wwDBGrid1->columnOf(f.CampoDeAsignatura(asig))))
        .toString()
        .trimmed();
  }
  static QVariant color(TFaltasPorGrupoForm& f, int fila, const char* asig, int rol) {
    auto* m = f.wwDBGrid1->model();
    return m->data(m->index(fila, f.wwDBGrid1->columnOf(f.CampoDeAsignatura(asig))), rol);
  }
  static QString teclea(TFaltasPorGrupoForm& f, int fila, const char* asig, const QString& t) {
    return formtest::typeInCell(f.wwDBGrid1, fila, f.wwDBGrid1->columnOf(f.CampoDeAsignatura(asig)),
                                t);
  }
  // Empties a cell with the backspace key.
  static void vacia(TFaltasPorGrupoForm& f, int fila, const char* asig) {
    ui::DbGrid* grid = f.wwDBGrid1;
    const QModelIndex cell =
        grid->model()->index(fila, grid->columnOf(f.CampoDeAsignatura(asig)));
    grid->setFocus();
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    formtest::sendKey(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), "");
    grid->commitEdit();
    QApplication::processEvents();
  }

  // FALTASA as "EXPED yyyymmdd ASIG FALTA R E J D", marks as 0/1, in stored order.
  QStringList filas() const {
    QStringList out;
    for (const auto& r : rows("FALTASA"))
      out << QStringLiteral("%1 %2 %3 %4 %5%6%7%8")
                 .arg(r["EXPED"].toString(), r["DIA"].toDate().toString("yyyyMMdd"),
                      r["ASIG"].toString(), r["FALTA"].toString())
                 .arg(int(r["RETRASO"].toBool()))
                 .arg(int(r["EXPULSION"].toBool()))
                 .arg(int(r["JUSTIFICAD"].toBool()))
                 .arg(int(r["DOCUMENTO"].toBool()));
    return out;
  }
};

TEST_F(FaltasPorGrupo, LoadsTheGroupsDayWithAColumnPerSubjectSomePupilTakes) {
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr) << messages().join("|").toStdString();
  EXPECT_EQ(f->Asignaturas(), QStringList({"LEN", "MAT", "ING", "FR"}));
  ASSERT_EQ(f->wwTable1->recordCount(), 3);  // ESO 1 B's pupil is not there
  QStringList nombres;
  for (int i = 0; i < 3; ++i) nombres << f->wwTable1->valueAt(i, 2).toString().trimmed();
  EXPECT_EQ(nombres, QStringList({"GARCIA LOPEZ, ANA", "PEREZ RUIZ, LUIS", "SANZ GIL, EVA"}));
  EXPECT_EQ(celda(*f, 0, "MAT"), "2");
  EXPECT_EQ(celda(*f, 1, "LEN"), "R");
  EXPECT_EQ(celda(*f, 2, "ING"), "J");
  EXPECT_EQ(celda(*f, 0, "LEN"), "");
  EXPECT_EQ(mostrado(*f, 0, "MAT"), "2 F");
  EXPECT_EQ(mostrado(*f, 1, "LEN"), "Ret");
  EXPECT_EQ(mostrado(*f, 2, "ING"), "Jus");
  // A subject the pupil does not take looks empty: grey on grey.
  const QColor cara = f->palette().color(QPalette::Button);
  EXPECT_EQ(color(*f, 0, "FR", Qt::BackgroundRole).value<QColor>(), cara);
  EXPECT_EQ(color(*f, 0, "FR", Qt::ForegroundRole).value<QColor>(), cara);
  EXPECT_FALSE(color(*f, 1, "FR", Qt::BackgroundRole).isValid());
  // The editing state.
  EXPECT_TRUE(f->wwDBGrid1->isVisible());
  EXPECT_TRUE(f->BotonGuardar->isVisible());
  EXPECT_TRUE(f->BotonDiaCompleto->isVisible());
  EXPECT_FALSE(f->BotonBuscar->isVisible());
  EXPECT_FALSE(f->ComboBoxNiveles->isEnabled());
  EXPECT_FALSE(f->EditDate1->isEnabled());
  uitest::saveScreenshot(f.get(), "TFaltasPorGrupoForm_pequeno");
}

TEST_F(FaltasPorGrupo, SavingWritesNewChangedAndClearedCellsAndLeavesTheRestAlone) {
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr);
  EXPECT_EQ(teclea(*f, 0, "ING", "3"), "3");  // new
  teclea(*f, 0, "MAT", "e");                  // changed (the mask upper-cases it)
  vacia(*f, 2, "ING");                        // cleared
  EXPECT_EQ(celda(*f, 2, "ING"), "");
  EXPECT_EQ(celda(*f, 0, "MAT"), "E");
  EXPECT_EQ(color(*f, 0, "MAT", Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(color(*f, 0, "ING", Qt::ForegroundRole).isValid());
  // Nothing reaches FALTASA before "Guardar".
  EXPECT_EQ(rows("FALTASA").size(), 5);
  f->BotonGuardar->click();
  EXPECT_EQ(filas(), QStringList({"1 20251006 MAT 1 0100",     // "2" became an expulsion
                                  "2 20251006 LEN 0 1000",     // not changed: not written
                                  "1 20251007 MAT 1 0000",     // another day: untouched
                                  "1 20251006 XX 1 0000",      // no column: untouched
                                  "1 20251006 ING 3 0000"}));  // appended
  EXPECT_EQ(rows("FALTASA").last()["EXPEDDIA"].toString(), "1     20251006");
  // Back to the selection.
  EXPECT_EQ(f->wwTable1, nullptr);
  EXPECT_TRUE(f->BotonBuscar->isVisible());
  EXPECT_TRUE(f->ComboBoxNiveles->isEnabled());
  EXPECT_FALSE(f->wwDBGrid1->isVisible());
  // The save says what it did: two cells of Ana written, one of Eva emptied.
  ASSERT_EQ(messages(), QStringList{"Se han guardado 2 faltas de 1 alumno y se ha quitado 1 falta "
                                    "de 1 alumno (1º ESO A, 06/10/2025)."});
  uitest::saveMessageScreenshot(sink->messages.last(), "TFaltasPorGrupoForm-guardado");
}

TEST_F(FaltasPorGrupo, ACellTakesOnlyACodeOfASubjectThePupilTakes) {
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr);
  teclea(*f, 0, "LEN", "X");
  EXPECT_EQ(celda(*f, 0, "LEN"), "");
  teclea(*f, 0, "LEN", "7");
  EXPECT_EQ(celda(*f, 0, "LEN"), "");
  teclea(*f, 0, "FR", "1");  // ANA does not take French
  EXPECT_EQ(celda(*f, 0, "FR"), "");
  const QStringList m = messages();
  ASSERT_GE(m.size(), 4) << m.join("|").toStdString();
  EXPECT_EQ(m[0], kCodigoAsistenciaNoValido);
  EXPECT_EQ(m[1], kCodigoAsistenciaNoValido);
  EXPECT_TRUE(m[2].startsWith("GARCIA LOPEZ, ANA tiene Faltas en FR")) << m[2].toStdString();
  EXPECT_EQ(m[3], "Utilice la Detección de Errores del menú Utilidades");
  teclea(*f, 0, "LEN", "j");
  EXPECT_EQ(celda(*f, 0, "LEN"), "J");
  // Two codes typed into one cell are refused whole, with the same message, and the cell keeps
  // its code: never a code cut to the cell's width.
  const auto antes = messages().size();
  teclea(*f, 0, "LEN", "RJ");
  EXPECT_EQ(celda(*f, 0, "LEN"), "J");
  ASSERT_EQ(messages().size(), antes + 1) << messages().join("|").toStdString();
  EXPECT_EQ(messages().last(), kCodigoAsistenciaNoValido);
}

TEST_F(FaltasPorGrupo, ARowOfASubjectThePupilDoesNotTakeStopsTheLoad) {
  falta("1", kLunes, "FR", 1);
  auto f = abre();
  EXPECT_EQ(f->wwTable1, nullptr);
  EXPECT_FALSE(f->wwDBGrid1->isVisible());
  EXPECT_TRUE(f->ComboBoxNiveles->isEnabled());
  const QStringList m = messages();
  ASSERT_EQ(m.size(), 2);
  EXPECT_TRUE(m[0].contains("tiene Faltas en FR"));
  EXPECT_EQ(m[1], "Utilice la Detección de Errores del menú Utilidades");
}

TEST_F(FaltasPorGrupo, DiaCompletoMarksTheLessonsOfTheTimetableOnce) {
  struct Profesor {
    const char *clave, *asig, *grupo;
  };
  for (const Profesor& pr : {Profesor{"P1", "MAT", "A"}, {"P2", "LEN", "A"}, {"P3", "ING", "A"},
                             {"P4", "FR", "A"}, {"P9", "MAT", "B"}})
    row("PROFASIG", {{"CLAVE", pr.clave}, {"ASIGNATURA", pr.asig}, {"NIVEL", "ESO"},
                     {"CURSO", "1"}, {"GRUPO", pr.grupo}});
  struct Hora {
    const char* clave;
    int dia, hora;
    const char *asig, *grupos;
  };
  for (const Hora& h : {Hora{"P1", 1, 1, "MAT", "A,B"}, {"P1", 1, 2, "MAT", "A"},  // two hours
                        {"P2", 1, 3, "LEN", "B"},                                   // other group
                        {"P3", 2, 1, "ING", "A"},                                   // Tuesday
                        {"P4", 1, 4, "FR", "A"}, {"P9", 1, 5, "MAT", "A"}})
    row("CLASPROF", {{"CLAVE", h.clave},
                     {"CLAVEDH", QString("%1%2%3").arg(h.clave).arg(h.dia, 2).arg(h.hora, 2)},
                     {"ASIGNATURA", h.asig}, {"NIVEL", "ESO"}, {"CURSO", "1"},
                     {"GRUPOS", h.grupos}});
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr);
  f->wwTable1->moveToRow(0);  // ANA: MAT, LEN, ING
  f->BotonDiaCompleto->click();
  EXPECT_EQ(celda(*f, 0, "MAT"), "1");
  EXPECT_EQ(celda(*f, 0, "LEN"), "");
  EXPECT_EQ(celda(*f, 0, "ING"), "");
  f->wwTable1->moveToRow(1);  // LUIS takes French, given on Monday
  f->BotonDiaCompleto->click();
  EXPECT_EQ(celda(*f, 1, "FR"), "1");
  EXPECT_EQ(celda(*f, 1, "MAT"), "1");
  EXPECT_EQ(rows("FALTASA").size(), 5);  // not saved yet
  f->BotonGuardar->click();
  EXPECT_TRUE(filas().contains("1 20251006 MAT 1 0000"));
  EXPECT_TRUE(filas().contains("2 20251006 FR 1 0000"));
  EXPECT_TRUE(filas().contains("2 20251006 MAT 1 0000"));
  EXPECT_EQ(rows("FALTASA").size(), 7);
}

TEST_F(FaltasPorGrupo, TheLoadRefusesMissingSelectionsForbiddenGroupsAndDaysWithoutLessons) {
  struct Caso {
    const char* nombre;
    QDate dia;
    const char* grupo;
    const char* grupos;  // the user's allowed groups
    const char* mensaje;
  };
  const Caso casos[] = {
      {"holiday", QDate(2025, 10, 13), "A", "", "El 13/10/2025 es día no lectivo"},
      {"Saturday", QDate(2025, 10, 11), "A", "", "El 11/10/2025 es día no lectivo"},
      {"no group", kLunes, "", "", "Es obligado indicar Nivel, Curso y Grupo"},
      {"forbidden", kLunes, "A", "G(,ESO,1,B),",
       "El usuario actual no tiene permitido el acceso a este grupo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    sink->messages.clear();
    p.Grupos = c.grupos;
    auto f = formtest::mostrar(new TFaltasPorGrupoForm(p));
    f->ComboBoxNiveles->setCurrentText("ESO");
    f->CursoBoxEdit->setCurrentText("1");
    f->GrupoBoxEdit->setCurrentText(c.grupo);
    f->EditDate1->setDate(c.dia);
    f->BotonBuscar->click();
    EXPECT_EQ(f->wwTable1, nullptr);
    EXPECT_FALSE(f->wwDBGrid1->isVisible());
    EXPECT_TRUE(f->BotonBuscar->isVisible());
    EXPECT_EQ(messages(), QStringList({QString::fromUtf8(c.mensaje)}));
  }
}

TEST_F(FaltasPorGrupo, ReadOnlyHidesSaveAndATeacherChangesOnlyHisSubjects) {
  {
    auto f = abre(kLunes, 2);
    ASSERT_NE(f->wwTable1, nullptr);
    EXPECT_FALSE(f->BotonGuardar->isVisible());
    EXPECT_TRUE(f->BotonDiaCompleto->isVisible());
  }
  p.ListaProfAsig = {"ESO1AMAT"};
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr);
  EXPECT_EQ(color(*f, 0, "LEN", Qt::BackgroundRole).value<QColor>(),
            f->palette().color(QPalette::Button));
  EXPECT_FALSE(color(*f, 0, "MAT", Qt::BackgroundRole).isValid());
  teclea(*f, 0, "LEN", "1");
  EXPECT_EQ(celda(*f, 0, "LEN"), "");
  teclea(*f, 0, "MAT", "R");
  EXPECT_EQ(celda(*f, 0, "MAT"), "R");
  f->BotonGuardar->click();
  EXPECT_TRUE(filas().contains("1 20251006 MAT 1 1000"));
}

TEST_F(FaltasPorGrupo, CancelDropsTheCellsAndTheSelectorsComeBack) {
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr);
  teclea(*f, 1, "MAT", "4");
  sink->answers = {ui::Button::Yes};  // "¿CANCELAR sin Guardar ...?"
  f->BotonCancelar->click();
  EXPECT_EQ(f->wwTable1, nullptr);
  EXPECT_TRUE(f->GrupoBoxEdit->isEnabled());
  EXPECT_EQ(rows("FALTASA").size(), 5);
  EXPECT_FALSE(filas().join(" ").contains("2 20251006 MAT"));
  // Pressed with nothing loaded, "Día completo" changes nothing.
  f->BotonDiaCompleto->click();
  EXPECT_EQ(rows("FALTASA").size(), 5);
}

TEST_F(FaltasPorGrupo, OnlyTheCellsChangedAreWrittenAndACellChangedElsewhereIsAskedAbout) {
  // Each answer to the question, with what FALTASA holds afterwards for the two cells that both
  // workstations changed (ANA's MAT, EVA's LEN).
  struct Caso {
    const char* nombre;
    ui::Button respuesta;
    const char *mat, *len;
    bool guardado;
    const char* resumen;  // what the user is told after the question
  };
  const Caso casos[] = {
      {"keep theirs", ui::Button::No, "1 20251006 MAT 4 0000", "3 20251006 LEN 1 0010", true,
       "Se ha guardado 1 falta de 1 alumno (1º ESO A, 06/10/2025).\nSe han dejado 2 celdas como "
       "se guardaron en otro puesto."},
      {"put ours", ui::Button::Yes, "1 20251006 MAT 1 0100", "3 20251006 LEN 5 0000", true,
       "Se han guardado 3 faltas de 2 alumnos (1º ESO A, 06/10/2025)."},
      {"cancel", ui::Button::Cancel, "1 20251006 MAT 4 0000", "3 20251006 LEN 1 0010", false,
       nullptr},
  };
  auto q = otroPuesto();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    SetUp();                       // the school afresh
    falta("2", kLunes, "MAT", 0);  // the reader's row without a mark: an empty cell
    sink->messages.clear();
    auto f = abre();
    ASSERT_NE(f->wwTable1, nullptr);
    teclea(*f, 0, "MAT", "E");  // was "2"
    teclea(*f, 2, "LEN", "5");  // was empty
    teclea(*f, 2, "MAT", "3");  // a cell only this grid changes
    // Meanwhile the other workstation saves ANA's MAT as "4", EVA's LEN as "J" and LUIS's LEN,
    // a cell this grid leaves alone, as "E".
    {
      auto otra = abreEn(*q);
      ASSERT_NE(otra->wwTable1, nullptr);
      teclea(*otra, 0, "MAT", "4");
      teclea(*otra, 2, "LEN", "J");
      teclea(*otra, 1, "LEN", "E");
      otra->BotonGuardar->click();
      ASSERT_EQ(otra->wwTable1, nullptr) << messages().join("|").toStdString();
    }
    sink->messages.clear();
    sink->answers = {c.respuesta};
    f->BotonGuardar->click();
    const QStringList m = messages();
    ASSERT_EQ(m.size(), c.guardado ? 2 : 1) << m.join("|").toStdString();
    if (c.guardado) {
      EXPECT_EQ(m[1], QString::fromUtf8(c.resumen));
    }
    EXPECT_TRUE(m[0].startsWith("Otro usuario ha modificado estas faltas después de mostrarlas"));
    EXPECT_TRUE(m[0].contains("GARCIA LOPEZ, ANA - MAT (06/10/2025): \"4 F\" por \"Exp\""))
        << m[0].toStdString();
    EXPECT_TRUE(m[0].contains("SANZ GIL, EVA - LEN (06/10/2025): \"Jus\" por \"5 F\""))
        << m[0].toStdString();
    EXPECT_FALSE(m[0].contains("PEREZ")) << "a cell this grid did not change is no question";
    const QStringList todas = filas();
    EXPECT_TRUE(todas.contains(c.mat)) << todas.join(" | ").toStdString();
    EXPECT_TRUE(todas.contains(c.len)) << todas.join(" | ").toStdString();
    EXPECT_TRUE(todas.contains("2 20251006 LEN 1 0100")) << "the other's cell stays";
    EXPECT_TRUE(todas.contains("2 20251006 MAT 0 0000")) << "an unchanged cell is not written";
    EXPECT_EQ(todas.contains("3 20251006 MAT 3 0000"), c.guardado);
    EXPECT_EQ(f->wwTable1 == nullptr, c.guardado) << "cancelled, the grid stays to save again";
  }
}

TEST_F(FaltasPorGrupo, ARowLockedByAnotherWorkstationStopsTheSaveBeforeAnythingIsWritten) {
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr);
  teclea(*f, 0, "ING", "2");  // ANA: a new row, first in the save
  teclea(*f, 0, "MAT", "-");  // ANA: her MAT row emptied (refused: not a code)
  vacia(*f, 0, "MAT");
  teclea(*f, 2, "ING", "R");  // EVA: her row, held by another workstation
  sink->messages.clear();
  const QStringList antes = filas();

  // The other workstation holds EVA's ING row (record 3), as a form editing it does.
  auto otra = tav::dbf::Table::open(path("FALTASA"), {tav::dbf::OpenMode::Shared});
  otra->lockRecord(3);
  f->BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList{"El registro está bloqueado por otro usuario"});
  EXPECT_EQ(filas(), antes) << "nothing written";
  ASSERT_NE(f->wwTable1, nullptr) << "the grid stays, to save once the row is free";
  EXPECT_EQ(celda(*f, 2, "ING"), "R");

  otra->unlockRecord(3);
  sink->messages.clear();
  f->BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList{"Se han guardado 2 faltas de 2 alumnos y se ha quitado 1 falta "
                                    "de 1 alumno (1º ESO A, 06/10/2025)."});
  EXPECT_EQ(f->wwTable1, nullptr);
  const QStringList despues = filas();
  EXPECT_TRUE(despues.contains("1 20251006 ING 2 0000"));
  EXPECT_FALSE(despues.join(" ").contains("1 20251006 MAT"));
  EXPECT_TRUE(despues.contains("3 20251006 ING 1 1001")) << "DOCUMENTO kept";
}

TEST_F(FaltasPorGrupo, MoreThanFivePeriodsShowAMarkerThatCannotBeChangedAndStayAsStored) {
  falta("2", kLunes, "MAT", 7);
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr) << messages().join("|").toStdString();
  EXPECT_EQ(celda(*f, 1, "MAT"), "+");
  EXPECT_EQ(mostrado(*f, 1, "MAT"), ">5 F");
  teclea(*f, 1, "MAT", "1");
  EXPECT_EQ(celda(*f, 1, "MAT"), "+");
  EXPECT_EQ(messages(), QStringList{"Más de 5 faltas en esta asignatura y día: modifíquelas en "
                                    "\"Faltas por Alumno\""});
  teclea(*f, 1, "LEN", "3");  // the same pupil's other cells take codes as ever
  sink->messages.clear();
  f->BotonGuardar->click();
  // Only the cell that took a code is counted: the one above five is left as it was.
  EXPECT_EQ(messages(), QStringList{"Se ha guardado 1 falta de 1 alumno (1º ESO A, 06/10/2025)."});
  EXPECT_TRUE(filas().contains("2 20251006 MAT 7 0000"));
  EXPECT_TRUE(filas().contains("2 20251006 LEN 3 0000"));
}

TEST_F(FaltasPorGrupo, ClosingOrCancellingWithChangedCellsAsksFirst) {
  {
    auto f = abre();
    ASSERT_NE(f->wwTable1, nullptr);
    static_cast<QDialog*>(f.get())->reject();  // nothing changed: no question
    EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  }
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr);
  teclea(*f, 1, "MAT", "4");
  sink->answers = {ui::Button::No};
  f->BotonCancelar->click();
  EXPECT_EQ(messages(), QStringList{"¿CANCELAR sin Guardar las Modificaciones?"});
  ASSERT_NE(f->wwTable1, nullptr) << "kept";
  sink->messages.clear();
  sink->answers = {ui::Button::No};
  static_cast<QDialog*>(f.get())->reject();
  EXPECT_EQ(messages(), QStringList{"¿SALIR sin Guardar las Modificaciones?"});
  ASSERT_NE(f->wwTable1, nullptr) << "kept";
  EXPECT_EQ(celda(*f, 1, "MAT"), "4");
  sink->answers = {ui::Button::Yes};
  static_cast<QDialog*>(f.get())->reject();
  EXPECT_EQ(f->wwTable1, nullptr);
  EXPECT_EQ(rows("FALTASA").size(), 5);
}

// The questions as the user meets them: a hasty Enter on "¿CANCELAR/SALIR sin Guardar ...?"
// answers No, and the typed cell stays in the grid, still to be saved.
TEST_F(FaltasPorGrupo, EnterOnTheQuestionKeepsWhatWasTyped) {
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr);
  teclea(*f, 1, "MAT", "4");
  const QList<uitest::EnterAnswer> respuestas = uitest::answerWithEnter(sink, [&] {
    f->BotonCancelar->click();
    static_cast<QDialog*>(f.get())->reject();
  });
  ASSERT_EQ(respuestas.size(), 2);
  EXPECT_EQ(respuestas[0].text, "¿CANCELAR sin Guardar las Modificaciones?");
  EXPECT_EQ(respuestas[1].text, "¿SALIR sin Guardar las Modificaciones?");
  for (const uitest::EnterAnswer& r : respuestas) EXPECT_EQ(r.pressed, "&No");
  ASSERT_NE(f->wwTable1, nullptr) << "the grid was dropped";
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(celda(*f, 1, "MAT"), "4");
  f->BotonGuardar->click();
  EXPECT_TRUE(filas().contains("2 20251006 MAT 4 0000"));
}

TEST_F(FaltasPorGrupo, ASubjectIsTakenOnlyWhenItFillsAWholeSlot) {
  row("ALUMASG", {{"EXPED", "3"}, {"ASIG", "XXFR"}});  // EVA: a code that ends in "FR"
  auto f = abre();
  ASSERT_NE(f->wwTable1, nullptr);
  const QColor cara = f->palette().color(QPalette::Button);
  EXPECT_EQ(color(*f, 2, "FR", Qt::ForegroundRole).value<QColor>(), cara) << "EVA: grey";
  EXPECT_FALSE(color(*f, 1, "FR", Qt::ForegroundRole).isValid()) << "LUIS takes French";
}

}  // namespace
