// "Listados de faltas": the lists of the selection boxes, the refusals of an incomplete or
// doubled selection, the template of each listing, a selection with nothing to list said
// instead of printed, and the three listings printed over the school.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include "InformeTestSupport.h"
#include "TablasFaltasFixture.h"
#include "absences/TListFaltDlg.h"
#include "common/Listados.h"
#include "ui/DbDateEdit.h"

namespace {

using tav::absences::TListFaltDlg;

// Adds to the school of EscuelaFaltas what these tests need to drive the window: a dialog on known
// dates, a way to fill in a group, and a reader of drop-down lists. The tests press OKBtn and then
// judge the outcome by servicios.informes, the templates asked for, and messages(), the texts
// shown to the user.
class ListadosFaltas : public cartastest::EscuelaFaltas {
 protected:
  // The dialog over October 2026.
  std::unique_ptr<TListFaltDlg> dialogo() {
    auto d = std::make_unique<TListFaltDlg>(p);
    // The constructor starts the range at the first of the current month and ends it today, so
    // without these two dates the October 2026 absences would be in or out of range depending on
    // the day of the run.
    d->DesdeEditDate->setDate(cartastest::kDesde);
    d->HastaEditDate->setDate(cartastest::kHasta);
    return d;
  }
  // Fills the boxes from the outside in. The order matters: a change of level refills the course
  // list and drops a course the new level lacks, and the group list depends on the shift, level
  // and course before it.
  static void grupo(TListFaltDlg& d, const QString& turno, const QString& nivel,
                    const QString& curso, const QString& grupo) {
    d.TurnoEdit->setText(turno);
    d.NivelBoxEdit->setCurrentText(nivel);
    elige(d.CursoBoxEdit, curso);
    elige(d.GrupoBoxEdit, grupo);
  }
  // A drop-down list set to `texto`, offered first when the list lacks it.
  static void elige(QComboBox* lista, const QString& texto) {
    // Lets a test choose a value the dialog does not offer, such as group "Z", and so reach the
    // checks behind OK. An empty text is not added, so the list gains no blank entry of its own.
    if (!texto.isEmpty() && lista->findText(texto) < 0) lista->addItem(texto);
    lista->setCurrentText(texto);
  }
  // The entries in list order, blank ones included, so that a comparison also checks the sorting.
  static QStringList elementos(const QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    return out;
  }
};

TEST_F(ListadosFaltas, TheBoxesOfferTheLevelsTheirCoursesAndTheGroupsOfTheShift) {
  auto d = dialogo();
  EXPECT_EQ(d->windowTitle(), "Listados de faltas");
  EXPECT_EQ(elementos(d->NivelBoxEdit), (QStringList{"BACH", "ESO"}));
  EXPECT_EQ(d->RadioGroup1->checkedId(), 0);
  const QDate hoy = QDate::currentDate();
  // Built without dialogo(), which would overwrite the default dates checked here.
  auto d2 = std::make_unique<TListFaltDlg>(p);
  EXPECT_EQ(d2->DesdeEditDate->date(), QDate(hoy.year(), hoy.month(), 1));
  EXPECT_EQ(d2->HastaEditDate->date(), hoy);

  d->TurnoEdit->setText("D");
  d->NivelBoxEdit->setCurrentText("ESO");
  // The fixture stores ESO course 2 before course 1, so this expects a sorted list and not the
  // order of the table.
  EXPECT_EQ(elementos(d->CursoBoxEdit), (QStringList{"1", "2"}));
  d->CursoBoxEdit->setCurrentText("2");
  // The blank entry comes first and lets the user take a chosen group back. C is there through
  // pupil 201 alone.
  EXPECT_EQ(elementos(d->GrupoBoxEdit), (QStringList{"", "B", "C"}));
  d->GrupoBoxEdit->setCurrentText("C");
  // Another level keeps neither the course nor the group it does not have.
  d->NivelBoxEdit->setCurrentText("BACH");
  EXPECT_EQ(elementos(d->CursoBoxEdit), QStringList{"1"});
  EXPECT_EQ(d->CursoBoxEdit->currentText(), "");
  // With no course chosen, not even the blank entry is left.
  EXPECT_TRUE(elementos(d->GrupoBoxEdit).isEmpty());
  d->NivelBoxEdit->setCurrentText("XX");
  EXPECT_TRUE(elementos(d->CursoBoxEdit).isEmpty());
}

TEST_F(ListadosFaltas, AnIncompleteOrDoubledSelectionIsRefusedAndNothingIsWritten) {
  const QString incompletos =
      "¡DATOS INCOMPLETOS!\nIntroduzca el nº de Expediente del alumno\no los Datos de "
      "Identificación del Grupo";
  const QString duplicados =
      "¡DATOS DUPLICADOS!\nIndique los Datos de Identificación del Grupo\no el Número de "
      "Expediente del Alumno";
  struct Caso {
    const char *turno, *nivel, *curso, *grupo, *exped;
    QString mensaje;
  };
  // The first three cases lack both a whole group and a record number; a number made of blanks
  // counts as none. The last two give a number beside group data, and there the shift alone is
  // enough to make the selection doubled.
  const Caso casos[] = {{"", "", "", "", "", incompletos},
                        {"D", "ESO", "2", "", "", incompletos},
                        {"D", "", "", "", "  ", incompletos},
                        {"D", "", "", "", "101", duplicados},
                        {"", "ESO", "2", "B", "101", duplicados}};
  for (const Caso& c : casos) {
    auto d = dialogo();
    grupo(*d, c.turno, c.nivel, c.curso, c.grupo);
    d->NExpEdit->setText(c.exped);
    sink->messages.clear();
    d->OKBtn->click();
    // Compares the whole list, so a second message after the refusal would fail too.
    EXPECT_EQ(messages(), QStringList{c.mensaje}) << c.turno << c.nivel << c.exped;
  }
  EXPECT_TRUE(servicios.informes.isEmpty());
  // The fixture makes no TEMPFA1, so finding one would mean that a refused selection had still
  // gone on to build the work tables.
  EXPECT_FALSE(QFileInfo::exists(path("TEMPFA1", FolderKind::Workstation)));
}

TEST_F(ListadosFaltas, EachListingRunsItsTemplateAndNothingToListIsSaidInstead) {
  struct Caso {
    const char *nivel, *grupo, *exped;
    int listado;
    QString informe, mensaje;
  };
  // `listado` is the button id in RadioGroup1, and each case fills in either `informe` or
  // `mensaje`. Pupil 103 has only rows of FALTA 0, which give him no line even in the totals; as
  // those cover the whole course, the message names no dates. An unknown number and a group
  // without pupils have messages of their own.
  const Caso casos[] = {
      {"ESO", "B", "", 0, "LISTFAL1.TLF", ""},
      {"ESO", "B", "", 1, "LISTFAL2.TLF", ""},
      {"ESO", "B", "", 2, "LISTFAL3.TLF", ""},
      {"", "", " 104 ", 0, "LISTFAL1.TLF", ""},  // blanks around the number are dropped
      // 102 was absent in November only: his totals list, his detail has nothing.
      {"", "", "102", 1, "LISTFAL2.TLF", ""},
      {"", "", "102", 0, "",
       "Ningún alumno de la selección tiene faltas entre el 01/10/2026 y el 31/10/2026."},
      {"", "", "102", 2, "",
       "Ningún alumno de la selección tiene faltas entre el 01/10/2026 y el 31/10/2026."},
      {"", "", "103", 1, "", "Ningún alumno de la selección tiene faltas registradas."},
      {"", "", "999", 1, "", "No hay ningún alumno con el nº de Expediente 999."},
      {"ESO", "Z", "", 0, "", "El grupo indicado no tiene alumnos."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(
        QStringLiteral("%1%2 %3 %4").arg(c.nivel, c.grupo, c.exped).arg(c.listado).toStdString());
    auto d = dialogo();
    // Skipped for the cases by record number, where any group text would have the selection
    // refused as doubled.
    if (*c.nivel) grupo(*d, "D", c.nivel, "2", c.grupo);
    d->NExpEdit->setText(c.exped);
    d->RadioGroup1->button(c.listado)->click();
    servicios.informes.clear();
    sink->messages.clear();
    d->OKBtn->click();
    EXPECT_EQ(servicios.informes, c.informe.isEmpty() ? QStringList{} : QStringList{c.informe});
    EXPECT_EQ(messages(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
  }
}

// A user with a group list lists only those groups, and a pupil only when his group is among them.
TEST_F(ListadosFaltas, OnlyTheGroupsTheUserMayOpenAreListed) {
  copiarPlantillas({"LISTFAL1.TLF"});
  // Entries read G(shift,level,course,group), and the second case shows that letter case and
  // blanks do not matter. Pupil 104 belongs to D ESO 2 B, so a list holding only group C refuses
  // him although his number is typed without a group.
  const struct {
    const char* grupos;
    const char* exped;
    bool permitido;
  } casos[] = {
      {"G(D,ESO,2,C)", "", false},
      {"g(d, eso, 2, b)", "", true},
      {"G(D,ESO,2,C)", "104", false},
      {"G(D,ESO,2,B)", "104", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.grupos) + " / " + c.exped);
    // Set before the dialog is built, so that the restriction is already in force when the
    // constructor runs.
    p.Grupos = QString::fromLatin1(c.grupos);
    auto d = dialogo();
    // elige adds group B should the box not offer it, so the refusal is tested at OK and does not
    // rest on what the lists show.
    if (!*c.exped) grupo(*d, "D", "ESO", "2", "B");
    d->NExpEdit->setText(QString::fromLatin1(c.exped));
    servicios.informes.clear();
    sink->messages.clear();
    d->OKBtn->click();
    EXPECT_EQ(servicios.informes, c.permitido ? QStringList{"LISTFAL1.TLF"} : QStringList{});
    if (!c.permitido) {
      EXPECT_EQ(messages(),
                QStringList{"El usuario actual no tiene permitido el acceso a este grupo"});
    }
  }
}

TEST_F(ListadosFaltas, TheThreeListingsPrintTheGroup) {
  copiarPlantillas({"LISTFAL1.TLF", "LISTFAL2.TLF", "LISTFAL3.TLF"});
  auto d = dialogo();
  grupo(*d, "D", "ESO", "2", "B");
  // This one click fills the work tables for all three printouts below; LISTFAL2 and LISTFAL3 are
  // laid out over the same tables without going through the dialog again.
  d->OKBtn->click();
  ASSERT_EQ(servicios.informes, QStringList{"LISTFAL1.TLF"});
  auto texto = [&](const char* plantilla) { return imprimir(QString::fromLatin1(plantilla)); };
  const QString detalle = texto("LISTFAL1.TLF");
  // Ana's 7 periods are 1 ING, 3 LEN and three single MAT rows, the late and the expelled one
  // included. Luis is number 3 because 102 keeps number 2 in the totals while 103 gets none. The
  // final 6 counts rows, not periods: five of Ana's and one of Luis's.
  EXPECT_TRUE(informetest::enOrden(detalle, {"IES RIBERA DEL TAJO",
                                             "Faltas de asistencia: detalle",
                                             "Grupo: D ESO 2 B",
                                             "Del 01/10/2026 al 31/10/2026",
                                             "1. GARCÍA LÓPEZ, ANA",
                                             "Periodos: 7",
                                             "Justificados: 3",
                                             "Retrasos: 1",
                                             "Expulsiones: 1",
                                             "01/10/2026",
                                             "ING - Inglés",
                                             "Falta",
                                             "06/10/2026",
                                             "LEN - Lengua Castellana y Literatura",
                                             "Falta(3)",
                                             "Justificada",
                                             "07/10/2026",
                                             "Retraso",
                                             "31/10/2026",
                                             "Expulsión",
                                             "3. TORRES VIDAL, LUIS",
                                             "Periodos: 5",
                                             "Justificados: 0",
                                             "10/10/2026",
                                             "FIS - Física y Química",
                                             "Falta(5)",
                                             "Total de faltas listadas: 6"}));
  EXPECT_FALSE(detalle.contains("O'BRIEN"));  // nothing inside the range
  EXPECT_FALSE(detalle.contains("20/09/2026"));

  const QString totales = texto("LISTFAL2.TLF");
  // Ana's 10 for the course adds 2 periods of 20/09 and 1 of 01/11 to the 7 in range. The closing
  // 12 is the range total, 7 + 0 + 5.
  EXPECT_TRUE(informetest::enOrden(
      totales, {"Faltas de asistencia: totales por alumno", "En el intervalo", "En todo el curso",
                "GARCÍA LÓPEZ, ANA", "7", "3", "1", "1", "10", "O'BRIEN PÉREZ, JUAN", "0", "2",
                "TORRES VIDAL, LUIS", "5", "Alumnos: 3", "12"}));

  const QString asignaturas = texto("LISTFAL3.TLF");
  // Ana's subjects add up to her total: ING 1, MAT 3 and LEN 3, the last all justified, make 7.
  EXPECT_TRUE(informetest::enOrden(
      asignaturas, {"Faltas de asistencia: totales por asignatura", "1. GARCÍA LÓPEZ, ANA",
                    "ING - Inglés", "MAT - Matemáticas", "3", "LEN", "3", "3", "Total del alumno/a",
                    "7", "3. TORRES VIDAL, LUIS", "FIS", "5"}));

  d->resize(d->sizeHint());
  d->show();
  uitest::saveScreenshot(d.get(), "TListFaltDlg");
}

}  // namespace
