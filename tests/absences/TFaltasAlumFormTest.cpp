// "Faltas por Alumno": the pupil's rows edited in the grid with their keys, the refusals of a
// row, the totals per subject, the teacher's and the group's restrictions, and the printed list.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "CapturaMensaje.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "absences/TFaltasAlumForm.h"
#include "common/Listados.h"
#include "data/TableDataset.h"
#include "pupils/Pupils.h"
#include "ui/DbGrid.h"
#include "ui/DbNavigator.h"

namespace {

using tav::absences::TFaltasAlumForm;
using tav::common::FolderKind;
using tav::data::TableDataset;

// Monday 6 October 2025 and the days around it; Sunday 12 October is a holiday as well as a
// Sunday, so the bridge of Monday 13 is the holiday that matters.
const QDate kLunes(2025, 10, 6);

// The fixture stores two pupils in different groups, their subjects, a one-day holiday and absence
// rows chosen so that each mark and each subject gives a different total. Tests open the form on
// pupil 12 through p.ExpedActual, change rows by way of the grid, the navigator or the dataset,
// and compare what reached FALTASA with compact text lines. Refusals are caught as the text of
// their message, while notices gather in a sink that has to be emptied before the next ones are
// compared. The printing test goes on from the filled temporary tables to the text of the finished
// PDF.
class FaltasAlumTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ASIGNOM", "FALTASA", "NOLECT", "CENTRO"})
      create(t);
    create("FOTOS", FolderKind::Photos);
    registrarCurso(2025, "A", kRutaDatos, true);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "TOLEDO"}});
    row("NOLECT", {{"DESDENL", QDate(2025, 10, 13)},
                   {"HASTANL", QDate(2025, 10, 13)},
                   {"TEXTONL", "Puente del Pilar"}});
    for (const auto& [cod, nombre] : {std::pair{"LEN", "Lengua Castellana y Literatura"},
                                      std::pair{"MAT", "Matemáticas"}, std::pair{"ING", "Inglés"}})
      row("ASIGNOM", {{"COD", cod}, {"ASIGNATURA", nombre}});
    // Pupil 7 is in group A and pupil 12 in group B. This decides their order, 7 before 12, and
    // lets a permission for group A shut out pupil 12.
    alumno("7", "OTRO", "ALUMNO", "LUIS", "A");
    alumno("12", "GARCÍA", "LÓPEZ", "ANA", "B");
    for (const char* a : {"MAT", "LEN", "ING"}) row("ALUMASG", {{"EXPED", "12"}, {"ASIG", a}});
    row("ALUMASG", {{"EXPED", "7"}, {"ASIG", "LEN"}});
    // Six rows for pupil 12 whose periods add up to 2+1+0+3+4+1 = 11. The form splits them by mark
    // and subject, while the printed list gives the full sum.
    falta("12", kLunes, "MAT", 2);
    falta("12", kLunes.addDays(1), "LEN", 1, {{"RETRASO", true}});
    falta("12", kLunes.addDays(2), "LEN", 0, {{"RETRASO", true}});  // late, no period missed
    falta("12", kLunes.addDays(2), "ING", 3, {{"JUSTIFICAD", true}, {"DOCUMENTO", true}});
    falta("12", kLunes.addDays(3), "FIS", 4);  // a subject the pupil does not take
    falta("12", kLunes.addDays(3), "MAT", 1, {{"EXPULSION", true}});
    falta("7", kLunes, "LEN", 5);
  }
  // The derived keys have to agree with the single fields: pupil 12 gets TNCG "ESO2B" and TNCGAAN
  // "ESO2BGARCÍALÓPEZANA", here without blanks between the names.
  void alumno(const char* exped, const char* a1, const char* a2, const char* nombre,
              const char* grupo) {
    row("ALUMNOS", {{"EXPED", exped},
                    {"APELLIDO1", a1},
                    {"APELLIDO2", a2},
                    {"NOMBRE", nombre},
                    {"NIVEL", "ESO"},
                    {"CURSO", "2"},
                    {"GRUPO", grupo},
                    {"DNI", QStringLiteral("0000%1X").arg(exped)},
                    {"REPITE", true},
                    {"TNCG", QStringLiteral("ESO2") + grupo},
                    {"AAN", QStringLiteral("%1 %2 %3").arg(a1, a2, nombre)},
                    {"TNCGAAN", QStringLiteral("ESO2%1%2%3%4").arg(grupo, a1, a2, nombre)}});
  }
  // Writes the row straight to the table, past the form's checks, which is how a subject the pupil
  // does not take can be there. The marks are passed by value, so the map can be completed here;
  // marks not named stay out of the row.
  void falta(const char* exped, const QDate& dia, const char* asig, int n,
             QVariantMap marcas = {}) {
    marcas["EXPED"] = exped;
    marcas["DIA"] = dia;
    // The pupil's number is padded on the right to six places and followed by the day, so 12 on 6
    // October 2025 gives "12    20251006". The blanks are part of the key, and searches must
    // include them.
    marcas["EXPEDDIA"] = QStringLiteral("%1%2").arg(exped, -6).arg(dia.toString("yyyyMMdd"));
    marcas["ASIG"] = asig;
    marcas["FALTA"] = n;
    row("FALTASA", marcas);
  }
  // The form opened on pupil 12, as the pupil record opens it.
  std::unique_ptr<TFaltasAlumForm> abrirEnAna() {
    p.ExpedActual = "12";
    auto f = std::make_unique<TFaltasAlumForm>(p);
    f->FormActivate();
    return f;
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
  static QString celda(const QTableWidget* g, int fila, int columna) {
    // A cell that was never filled has no item, so it reads as empty text, like a blank one.
    const QTableWidgetItem* i = g->item(fila, columna);
    return i ? i->text() : QString();
  }
};

TEST_F(FaltasAlumTest, OpensOnTheHandedOverPupilWithItsRowsInDateOrderAndItsTotals) {
  auto f = abrirEnAna();
  EXPECT_EQ(f->windowTitle(), "Faltas por Alumno");
  EXPECT_EQ(f->NombreLabel->text(), "GARCÍA LÓPEZ, ANA");
  // The subjects are in alphabetical order and the totals below follow it: position 0 is ING, 1 is
  // LEN and 2 is MAT.
  EXPECT_EQ(f->ListaAsignaturas(), (QStringList{"ING", "LEN", "MAT"}));
  QStringList filas;
  // Returning true goes on to the next row. Rows of the same day keep their stored order, so LEN
  // stays before ING on the 8th and FIS before MAT on the 9th.
  f->wwFaltasAlumTable->forEachRow([&] {
    filas << f->wwFaltasAlumTable->field("ASIG")->asString().trimmed();
    return true;
  });
  EXPECT_EQ(filas, (QStringList{"MAT", "LEN", "LEN", "ING", "FIS", "MAT"}));

  // Plain periods missed; and per mark the periods of the rows carrying it, apart from the plain
  // ones. FIS is shown, not counted; the late row without periods adds nothing.
  const auto& t = f->Totales();
  // MAT has 2 plain periods and 1 in a row marked as expulsion, which goes to its own list and is
  // not added here. In the same way the 3 justified periods of ING leave its plain count at 0.
  EXPECT_EQ(t.faltas, (QList<int>{0, 0, 2}));
  EXPECT_EQ(t.retrasos, (QList<int>{0, 1, 0}));
  EXPECT_EQ(t.expulsiones, (QList<int>{0, 0, 1}));
  EXPECT_EQ(t.justificadas, (QList<int>{3, 0, 0}));
  EXPECT_EQ(f->FalTotLabel->text(), "2");
  EXPECT_EQ(f->ExpTotLabel->text(), "1");  // under " Retr."
  EXPECT_EQ(f->RetTotLabel->text(), "1");  // under "Expul."
  EXPECT_EQ(f->JusTotLabel->text(), "3");

  const QTableWidget* g = f->DrawGrid1;
  EXPECT_EQ(
      QStringList({celda(g, 0, 0), celda(g, 0, 1), celda(g, 0, 2), celda(g, 0, 3), celda(g, 0, 4)}),
      (QStringList{"Asig.", "Faltas", " Retr.", "Expul.", " Just."}));
  // Row 0 holds the headings and the subjects start at row 1. A total of zero is left blank, so
  // ING shows nothing but its 3 justified periods.
  EXPECT_EQ(QStringList({celda(g, 1, 0), celda(g, 1, 1), celda(g, 1, 2), celda(g, 1, 4)}),
            (QStringList{"ING", "", "", "3"}));
  EXPECT_EQ(QStringList({celda(g, 3, 0), celda(g, 3, 1), celda(g, 3, 3)}),
            (QStringList{"MAT", "2", "1"}));
  // With three subjects the fourth line has to stay empty.
  EXPECT_EQ(celda(g, 4, 0), "");
  EXPECT_TRUE(messages().isEmpty());
}

// A cancelled name search moves nobody: the pupil shown keeps his rows on screen, though the
// last search found another one, and nothing is handed over.
TEST_F(FaltasAlumTest, ACancelledNameSearchLeavesThePupilShown) {
  auto f = std::make_unique<TFaltasAlumForm>(p);
  f->FormActivate();
  // In this form the replaceable dialog call belongs to the object that Navegador() returns, not
  // to the form itself.
  f->Navegador().MostrarDialogo = [this](QDialog&) {
    p.Apellido1Buscado = "OTRO";
    return int(QDialog::Accepted);
  };
  f->BotonBuscarPorNombre->click();
  ASSERT_EQ(f->NombreLabel->text(), "OTRO ALUMNO, LUIS");
  // Group A sorts before group B, so the next pupil after OTRO is GARCÍA, while the searched text
  // still names OTRO.
  f->wwDBNavigator1->click(tav::ui::NavButton::Next);
  ASSERT_EQ(f->NombreLabel->text(), "GARCÍA LÓPEZ, ANA");
  // Emptied so that a pupil handed over by the cancelled search would be seen.
  p.ExpedActual.clear();

  f->Navegador().MostrarDialogo = [](QDialog&) { return int(QDialog::Rejected); };
  f->BotonBuscarPorNombre->click();
  EXPECT_EQ(f->NombreLabel->text(), "GARCÍA LÓPEZ, ANA");
  EXPECT_EQ(f->wwFaltasAlumTable->recordCount(), 6);
  EXPECT_EQ(p.ExpedActual, "");
}

TEST_F(FaltasAlumTest, RowsTypedChangedAndDeletedAreStoredWithThePupilsKey) {
  auto f = abrirEnAna();
  TableDataset* t = f->wwFaltasAlumTable;
  auto* grid = f->wwDBGrid1;

  // A new row through the grid's navigator and cells; the keys come from the pupil and the day.
  f->DBNavigator2->click(tav::ui::NavButton::Insert);
  ASSERT_EQ(t->state(), tav::data::DatasetState::Insert);
  // The inserted row is the last one in the grid, whatever date it is going to have.
  const int nueva = grid->model()->rowCount() - 1;
  formtest::typeInCell(grid, nueva, grid->columnOf("DIA"), "09/10/2025");
  // Written through the grid's model, as picking from the drop-down list would do; the date above
  // is typed into the cell as a user would.
  ASSERT_TRUE(grid->gridModel()->writeValue(nueva, grid->columnOf("ASIG"), "ING"));  // the list
  ASSERT_TRUE(grid->gridModel()->writeValue(nueva, grid->columnOf("FALTA"), 2));
  f->BotonGuardar->click();
  EXPECT_FALSE(t->isEditing()) << messages().join("|").toStdString();
  EXPECT_TRUE(faltasa().contains("12    20251009|ING|2|----")) << faltasa().join(" ").toStdString();
  EXPECT_EQ(messages(), QStringList{"Se ha guardado 1 falta de 1 alumno (GARCÍA LÓPEZ, ANA)."});
  // messages() keeps everything since the last clearing, so without this the comparisons further
  // down would also find this notice.
  sink->messages.clear();

  // A day changed moves the row's key with it.
  ASSERT_TRUE(t->locate("EXPEDDIA", "12    20251006"));
  t->edit();
  t->field("DIA")->setValue(QDate(2025, 10, 10));
  t->field("JUSTIFICAD")->setValue(true);
  t->post();
  // A row deleted is gone, the other pupil's rows untouched.
  ASSERT_TRUE(t->locate(QStringList{"EXPEDDIA", "ASIG"}, {"12    20251009", "ING"}));
  f->DBNavigator2->setConfirmDelete(false);
  f->DBNavigator2->click(tav::ui::NavButton::Delete);

  // The moved row keeps first place although its day is now the latest: this is stored order, not
  // date order. Its old key has gone, so the row was changed and not copied.
  EXPECT_EQ(faltasa(), (QStringList{"12    20251010|MAT|2|--J-", "12    20251007|LEN|1|R---",
                                    "12    20251008|LEN|0|R---", "12    20251008|ING|3|--JD",
                                    "12    20251009|FIS|4|----", "12    20251009|MAT|1|-E--",
                                    "7     20251006|LEN|5|----"}));
  // Posting and deleting store at once but say nothing; the notice is left to the save button.
  EXPECT_TRUE(messages().isEmpty()) << messages().join("|").toStdString();
  // "Guardar" tells what was stored since the last one: the row moved, and the row of the
  // previous save deleted.
  f->BotonGuardar->click();
  // The counts start again at each save: the moved row is the one stored and the ING row the one
  // removed. The press after it finds nothing new and says so.
  ASSERT_EQ(messages(), QStringList{"Se ha guardado 1 falta de 1 alumno y se ha quitado 1 falta de "
                                    "1 alumno (GARCÍA LÓPEZ, ANA)."});
  uitest::saveMessageScreenshot(sink->messages.last(), "TFaltasAlumForm-guardado");
  sink->messages.clear();
  f->BotonGuardar->click();
  EXPECT_EQ(messages(),
            QStringList{"No había ningún cambio que guardar (GARCÍA LÓPEZ, ANA)."});

  // "&Totales" counts again what was changed.
  f->BotonTotales->click();
  // The 2 periods of MAT are now justified and join the 3 of ING. Without the click the totals
  // would not be known to include the change.
  EXPECT_EQ(f->Totales().justificadas, (QList<int>{3, 0, 2}));
}

TEST_F(FaltasAlumTest, ARowIsRefusedOnAHolidayAWeekendAnUnknownSubjectOrWhenIncomplete) {
  auto f = abrirEnAna();
  TableDataset* t = f->wwFaltasAlumTable;
  const QString noLectivo = "Ha seleccionado un Día NO LECTIVO";
  struct Caso {
    QDate dia;
    QString asig, mensaje;
  };
  // The 11th and 12th are refused as weekend days and the 13th by the NOLECT row, whose first and
  // last day are the same. The last two cases lack the subject and the date in turn.
  const Caso casos[] = {
      {QDate(2025, 10, 11), "MAT", noLectivo},  // Saturday
      {QDate(2025, 10, 12), "MAT", noLectivo},  // Sunday
      {QDate(2025, 10, 13), "MAT", noLectivo},  // the holiday, its first and last day
      {QDate(2025, 10, 14), "FIS", "Código de Asignatura NO VÁLIDO"},
      {QDate(2025, 10, 14), "", "Datos incompletos"},
      {QDate(), "MAT", "Datos incompletos"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje.toStdString() + " " + c.dia.toString().toStdString());
    t->append();
    // The field values are set inside the check too, so a refusal is caught whether it comes from
    // setting a value or from the post.
    const QString rechazo = formtest::rechazo([&] {
      if (c.dia.isValid()) t->field("DIA")->setValue(c.dia);
      if (!c.asig.isEmpty()) t->field("ASIG")->setValue(c.asig);
      t->field("FALTA")->setValue(1);
      t->post();
    });
    EXPECT_EQ(rechazo, c.mensaje);
    // Ends the refused row, if it is still being edited, so that the next case starts with a fresh
    // one.
    t->cancel();
  }
  // The day after the holiday is a school day again.
  t->append();
  t->field("DIA")->setValue(QDate(2025, 10, 14));
  t->field("ASIG")->setValue("MAT");
  // The number of periods is not set here and the row is still accepted, stored with 0. Only the
  // day and the subject are asked for among the missing values tried above.
  t->post();
  EXPECT_TRUE(faltasa().contains("12    20251014|MAT|0|----"));
}

TEST_F(FaltasAlumTest, ATeacherChangesOnlyHisSubjectsAndAGroupNotAllowedShowsNothing) {
  // An entry is the group's key followed by the subject, "ESO2B" and "MAT". The form then lists
  // and totals that subject alone, although the rows of the others can still be reached, as the
  // next steps show.
  p.ListaProfAsig = {"ESO2BMAT"};
  auto f = abrirEnAna();
  TableDataset* t = f->wwFaltasAlumTable;
  EXPECT_EQ(f->ListaAsignaturas(), QStringList{"MAT"});
  EXPECT_EQ(f->Totales().faltas, QList<int>{2});  // the expelled period apart

  ASSERT_TRUE(t->locate("EXPEDDIA", "12    20251007"));  // LEN
  // Changing and deleting are refused before anything happens, each with its own message.
  EXPECT_EQ(formtest::rechazo([&] { t->edit(); }),
            "No está autorizado a Modificar Faltas de esta Asignatura");
  EXPECT_EQ(formtest::rechazo([&] { t->remove(); }),
            "No está autorizado a borrar Faltas de esta Asignatura");
  // Appending is allowed, as the subject is not known yet; the refusal comes at the post. The
  // subject is left blank, and the teacher's restriction answers before the check for incomplete
  // data does.
  t->append();
  t->field("DIA")->setValue(QDate(2025, 10, 14));
  EXPECT_EQ(formtest::rechazo([&] { t->post(); }),
            "No está autorizado para crear/modificar las Faltas de esta Asignatura");
  EXPECT_FALSE(t->isEditing());                          // the row's changes were dropped
  ASSERT_TRUE(t->locate("EXPEDDIA", "12    20251006"));  // MAT
  t->edit();
  t->field("FALTA")->setValue(3);
  t->post();
  EXPECT_TRUE(faltasa().contains("12    20251006|MAT|3|----"));

  // The teacher's list is emptied so that the group's restriction alone is at work. The permission
  // covers ESO, 2, A, while the pupil shown is in group B.
  p.ListaProfAsig.clear();
  p.Grupos = "G(,ESO,2,A),";
  // Called directly because the pupil has not changed: it runs the check again with the new
  // permissions.
  f->CambioDePosicion();
  // value(0) gives an empty text when there is no message, so a missing notice fails the
  // comparison and does not read past the list.
  EXPECT_EQ(messages().value(0), "El usuario actual no tiene permitido el acceso a este grupo");
  EXPECT_TRUE(f->wwDBGrid1->isHidden());
  EXPECT_TRUE(f->CajaTotales->isHidden());
}

TEST_F(FaltasAlumTest, PrintsThePupilsListOfAbsencesWithTheSubjectNames) {
  auto f = abrirEnAna();
  f->BotonImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"FaltAlum.TLF"});
  // The print button fills two temporary tables, one row for the pupil and one for each absence,
  // and asks for the report by name. The report itself is not produced until the end of this test.
  const auto alumno = rows("TemFAlu0", FolderKind::Workstation);
  ASSERT_EQ(alumno.size(), 1);
  EXPECT_EQ(alumno[0].value("NOMBRE"), "GARCÍA LÓPEZ, ANA");
  EXPECT_EQ(alumno[0].value("REPITE"), true);
  QStringList lineas;
  for (const QVariantMap& r : rows("TemFAlu1", FolderKind::Workstation))
    lineas << r.value("ASIG").toString() + "|" + r.value("ASIGNATURA").toString();
  EXPECT_EQ(lineas, (QStringList{"MAT|Matemáticas", "LEN|Lengua Castellana y Literatura",
                                 "LEN|Lengua Castellana y Literatura", "ING|Inglés", "FIS|???",
                                 "MAT|Matemáticas"}));

  // The report's design is taken from the built program and put in the test's own program folder,
  // where the next step opens it.
  ASSERT_TRUE(
      QFile::copy(tavtest::kProgramaConstruido + "/FaltAlum.TLF", p.PathPrograma + "FaltAlum.TLF"));
  const QString pdf =
      informetest::textoPdf(tav::common::GeneraInforme(p, p.PathPrograma + "FaltAlum.TLF"));
  // The texts must appear in this order. The sum of 11 covers all periods, marked ones and FIS
  // included, unlike the 2 plain ones on the form. "Días anotados" is 6 because it follows the
  // rows; the different days are four.
  EXPECT_TRUE(informetest::enOrden(pdf, {"IES RIBERA DEL TAJO",
                                         "Relación de Faltas de Asistencia",
                                         "GARCÍA LÓPEZ, ANA",
                                         "12",
                                         "ESO",
                                         "Repite curso",
                                         "Fecha",
                                         "Asignatura",
                                         "Justificada",
                                         "06/10/2025",
                                         "Matemáticas",
                                         "07/10/2025",
                                         "Lengua Castellana y Literatura",
                                         "Sí",
                                         "08/10/2025",
                                         "Inglés",
                                         "09/10/2025",
                                         "???",
                                         "Faltas: 11",
                                         "Retrasos: 1",
                                         "Expulsiones: 1",
                                         "Justificadas: 3",
                                         "Días anotados: 6",
                                         "El/La Tutor/a"}));
  // A single form feed in the text, so the list takes one page.
  EXPECT_EQ(pdf.count('\f'), 1);
}

}  // namespace
