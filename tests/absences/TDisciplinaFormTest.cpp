// The discipline form, the catalogue of standard descriptions and the disciplinary-files form on a
// small school: incidents saved with their summary, descriptions picked, documents prepared, files
// started and numbered, and the pupil record's "Disciplina" button.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "FormTestSupport.h"
#include "absences/Absences.h"
#include "absences/Disciplina.h"
#include "absences/TDisciplinaForm.h"
#include "absences/TExpedientesDisciplinariosForm.h"
#include "absences/TMotivosFaltasForm.h"
#include "common/Accesos.h"
#include "pupils/ficha/TDatosAlumnoForm.h"
#include "ui/DbNavigator.h"

namespace {

using tav::absences::TDisciplinaForm;
using tav::absences::TExpedientesDisciplinariosForm;
using tav::absences::TMotivosFaltasForm;
using tav::ui::NavButton;

// Each test starts from a small stored school of two pupils, opens a form on the shared context p,
// drives it by clicks and field values, and then reads the tables back from storage. The pupil to
// show travels in p.ExpedActual or in the searched-name texts, so these must be set before
// FormActivate. Modal dialogs are answered by the lambda a test puts in MostrarDialogo, which
// plays the user and returns the dialog's result code. Messages and the names of the reports asked
// for are collected by the base fixture and compared afterwards.
class DisciplinaForms : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "ALUMASG", "ASIGNOM", "DISCIPLI", "EXPEDIEN", "MOTIVOS",
                          "PROFESOR", "CENTRO"})
      create(t);
    create("FOTOS", FolderKind::Photos);
    alumno("12", "RUIZ", "SOTO", "LUIS", QDate(2011, 2, 1));
    alumno("13", "PÉREZ", "GÓMEZ", "ANA", QDate(2012, 6, 9));
    // Pupil 12 takes one subject named in ASIGNOM, one code missing from it and one blank code, so
    // the subject list meets all three cases. Pupil 13 takes none.
    row("ALUMASG", {{"EXPED", "12"}, {"ASIG", "MAT"}});
    row("ALUMASG", {{"EXPED", "12"}, {"ASIG", "XYZ"}});
    row("ALUMASG", {{"EXPED", "12"}, {"ASIG", ""}});
    row("ASIGNOM", {{"COD", "MAT"}, {"ASIGNATURA", "Matemáticas"}});
    row("PROFESOR", {{"CLAVE", "P01"}, {"NOMBRE", "GARCÍA LÓPEZ, MARTA"}});
    row("PROFESOR", {{"CLAVE", "P02"}, {"NOMBRE", "ALONSO RUIZ, PEDRO"}});
    // Registered before the test body runs, so a test can still put its own maker under one of
    // these names, as the pupil record's test does.
    tav::absences::registrarFormularios(p.Formularios);
  }
  // Stores one pupil with the derived keys the tables carry: for pupil 12, AAN is "RUIZ SOTO LUIS"
  // and TNCGAAN is "MESO2BRUIZ SOTO LUIS". Both pupils share the group, so the surname alone
  // decides their order and PÉREZ comes before RUIZ. SEXO is "H" for everyone.
  void alumno(const QString& exped, const QString& a1, const QString& a2, const QString& n,
              const QDate& nacimiento) {
    const QString aan = a1 + " " + a2 + " " + n;
    row("ALUMNOS", {{"EXPED", exped}, {"DNI", exped + "X"}, {"APELLIDO1", a1}, {"APELLIDO2", a2}, {"NOMBRE", n},
                    {"AAN", aan}, {"TNCG", "MESO2B"}, {"TNCGAAN", "MESO2B" + aan},
                    {"TURNO", "M"}, {"NIVEL", "ESO"}, {"CURSO", "2"}, {"GRUPO", "B"},
                    {"SEXO", "H"}, {"FENAC", nacimiento}});
  }
  // The form opened from the pupil record on pupil `exped`, activated.
  std::unique_ptr<TDisciplinaForm> disciplina(const QString& exped) {
    // Has to be set before FormActivate, which picks the pupil from it; left empty, the form would
    // turn to the name search instead.
    p.ExpedActual = exped;
    auto f = std::make_unique<TDisciplinaForm>(p);
    f->FormActivate();
    return f;
  }
  // Reads the table again on each call, so a list taken earlier does not follow later saves and
  // must be fetched anew. Rows keep their stored order, which lets tests take the newest with
  // last() or by index.
  QList<QVariantMap> de(const QString& tabla, const QString& exped,
                        FolderKind kind = FolderKind::Data) const {
    QList<QVariantMap> out;
    for (const QVariantMap& r : rows(tabla, kind))
      if (r.value("EXPED").toString() == exped) out << r;
    return out;
  }
  QStringList mensajes() const { return messages(); }
};

TEST_F(DisciplinaForms, IncidentsAreSavedForTheHandedOverPupilAndTheSummaryFollows) {
  auto f = disciplina("12");
  EXPECT_EQ(f->NombreLabel->text(), "RUIZ SOTO, LUIS");
  EXPECT_FALSE(f->BotonBuscarPorNombre->isEnabled());  // the form stays on this pupil
  EXPECT_FALSE(f->BotonIniciarExpediente->isEnabled());
  // isHidden reads the panel's own state, which is meaningful although the test never shows the
  // window; isVisible would be false for any child of an unshown form.
  EXPECT_FALSE(f->PanelIncidencias->isHidden());
  // The subjects of the pupil, a missing name as "???", blank codes left out.
  ASSERT_EQ(f->wwDBAsigComboBox->findData("XYZ"), f->wwDBAsigComboBox->findText("???\tXYZ"));
  // Entries are the name, a tab and the code, so the search text needs both parts; findText gives
  // -1 when there is no such entry.
  EXPECT_GE(f->wwDBAsigComboBox->findText("Matemáticas\tMAT"), 0);
  EXPECT_GE(f->wwDBProfesComboBox->findText("ALONSO RUIZ, PEDRO\tP02"), 0);

  // "&Guardar" with no incident stores one dated today.
  f->BotonGuardar->click();
  auto filas = de("DISCIPLI", "12");
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].value("FECHA").toDate(), QDate::currentDate());
  EXPECT_FALSE(filas[0].value("EXPEDIENTE").toBool());
  EXPECT_TRUE(f->BotonIniciarExpediente->isEnabled());
  // No gravity was entered, yet the new incident already counts among the slight ones.
  EXPECT_EQ(f->LevesLabel->text(), "1");

  // The incident made grave and marked for a file; then a second one through the navigator.
  f->wwDisciplinaTable->edit();
  f->wwDisciplinaTable->field("GRAVEDAD")->setValue("3");
  f->wwDisciplinaTable->field("EXPEDIENTE")->setValue(true);
  f->BotonGuardar->click();
  // In this form DBNavigator2 works on the incidents, while DBNavigator1 moves between pupils.
  f->DBNavigator2->click(NavButton::Insert);
  f->wwDisciplinaTable->field("FECHA")->setValue(QDate(2025, 11, 3));
  f->wwDisciplinaTable->field("HORA")->setValue("10:20");
  f->wwDisciplinaTable->field("PROFESOR")->setValue("P01");
  f->wwDisciplinaTable->field("GRAVEDAD")->setValue("2");
  f->DBNavigator2->click(NavButton::Post);
  // The size is asserted before indexing, so a missing row ends the test instead of reading past
  // the list. Index 0 is still the first incident saved, whatever the two dates are.
  filas = de("DISCIPLI", "12");
  ASSERT_EQ(filas.size(), 2);
  EXPECT_EQ(filas[0].value("GRAVEDAD").toString(), "3");
  EXPECT_TRUE(filas[0].value("EXPEDIENTE").toBool());
  EXPECT_EQ(filas[1].value("HORA").toString(), "10:20");
  EXPECT_EQ(filas[1].value("PROFESOR").toString(), "P01");
  // Gravity "2" falls on the slight side and "3" on the grave one, giving one of each. The first
  // incident has moved from slight to grave, so the summary is worked out again after a save and
  // not just added to.
  EXPECT_EQ(f->Resumen().Leves, 1);
  EXPECT_EQ(f->Resumen().Graves, 1);
  EXPECT_EQ(f->Resumen().Expedientes, 1);
  EXPECT_EQ(f->GravesLabel->text(), "1");
  EXPECT_EQ(f->ExpedientesLabel->text(), "1");
  EXPECT_TRUE(de("DISCIPLI", "13").isEmpty());

  // An incident without a date is refused and stays being edited.
  f->wwDisciplinaTable->edit();
  f->wwDisciplinaTable->field("FECHA")->clear();
  f->BotonGuardar->click();
  EXPECT_TRUE(f->wwDisciplinaTable->isEditing());
  EXPECT_FALSE(mensajes().isEmpty());
}

TEST_F(DisciplinaForms, AStandardDescriptionChosenInTheCatalogueBecomesANewIncidentsText) {
  row("MOTIVOS", {{"ID", 1}, {"DESCRIPCIO", "Falta de respeto a un compañero/a."}});
  row("MOTIVOS", {{"ID", 2}, {"DESCRIPCIO", "Uso del móvil en clase."}});
  auto f = disciplina("13");
  bool seleccion = false;
  // Stands in for the user at the catalogue: any other dialog is rejected, and the result handed
  // back is the one SeleccionarClick left in the form. The captured references are locals that
  // outlive the click below.
  f->MostrarDialogo = [&](QDialog& d) {
    auto* m = qobject_cast<TMotivosFaltasForm*>(&d);
    if (!m) return int(QDialog::Rejected);
    // isVisibleTo tells whether the widget would show if the catalogue were shown, which is needed
    // because the catalogue never appears here. Choosing mode shows the note and takes away the
    // print button.
    seleccion = m->NotaSeleccionar->isVisibleTo(m) && !m->BotonImprimir->isVisibleTo(m);
    m->Tabla->findKey(2);
    m->SeleccionarClick();
    return m->result();
  };
  // Pupil 13 has no incident yet, so choosing a description has to create one, dated today, to
  // hold the text.
  f->BitBtn1->click();
  EXPECT_TRUE(seleccion);
  auto filas = de("DISCIPLI", "13");
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].value("FECHA").toDate(), QDate::currentDate());
  EXPECT_EQ(filas[0].value("DESCRIPCIO").toString(), "Uso del móvil en clase.");

  // Closing the catalogue with "&Cerrar" leaves the incident as it was.
  f->MostrarDialogo = [](QDialog& d) {
    auto* m = qobject_cast<TMotivosFaltasForm*>(&d);
    // The catalogue is moved to the other description before it is closed, so a form that looked
    // at the current row and ignored the dialog's result would be caught.
    m->Tabla->findKey(1);
    m->BotonCancelar->click();
    return m->result();
  };
  f->BitBtn1->click();
  EXPECT_EQ(de("DISCIPLI", "13")[0].value("DESCRIPCIO").toString(), "Uso del móvil en clase.");
}

TEST_F(DisciplinaForms, PrintingFillsTheIncidentsToPrintAndRunsTheChosenDocument) {
  // The first incident has codes that can all be turned into text; the second has a teacher, a
  // subject and a gravity that match nothing, to show what is printed then.
  row("DISCIPLI", {{"EXPED", "12"}, {"FECHA", QDate(2025, 10, 6)}, {"PROFESOR", "P01"},
                   {"ASIGNATUR", "MAT"}, {"GRAVEDAD", "4"}, {"DESCRIPCIO", "Rompe una mesa."}});
  row("DISCIPLI", {{"EXPED", "12"}, {"FECHA", QDate(2025, 11, 3)}, {"PROFESOR", "P77"},
                   {"ASIGNATUR", "ZZ"}, {"GRAVEDAD", "9"}});
  auto f = disciplina("12");
  EXPECT_EQ(f->wwDisciplinaTable->field("FECHA")->asDate(), QDate(2025, 11, 3));  // the last one
  // The form opens on the latest incident, so it is moved back to the one of 6 October, whose
  // codes have names.
  f->wwDisciplinaTable->first();

  // Nothing chosen: the message, and the current incident ready anyway.
  f->BotonImprimir->click();
  EXPECT_EQ(mensajes().last(), "Seleccione previamente el documento a imprimir");
  EXPECT_TRUE(servicios.informes.isEmpty());
  // The documents read their data from TempDis in the workstation folder, not from DISCIPLI. It
  // holds one row here because the current incident alone was prepared.
  auto temp = rows("TempDis", FolderKind::Workstation);
  ASSERT_EQ(temp.size(), 1);
  EXPECT_EQ(temp[0].value("ALUMNO").toString(), "RUIZ SOTO, LUIS");
  EXPECT_EQ(temp[0].value("PROFESOR").toString(), "GARCÍA LÓPEZ, MARTA");
  EXPECT_EQ(temp[0].value("ASIGNATUR").toString(), "Matemáticas");
  // The code "4" is written out as its full text, since the document prints what the table holds.
  EXPECT_EQ(temp[0].value("GRAVEDAD").toString(), "Grave. Medidas preventivas");
  EXPECT_EQ(temp[0].value("GRUPO").toString(), "B");

  f->ComboBoxImpresion->setCurrentIndex(0);
  f->BotonImprimir->click();
  // The position in the list is part of the document's name, so entry 0 asks for Inf_Dis0.TLF and
  // entry 6 for Inf_Dis6.TLF. Reordering the list would therefore change what is printed.
  f->ComboBoxImpresion->setCurrentIndex(6);
  f->BotonImprimir->click();
  EXPECT_EQ(servicios.informes, (QStringList{"Inf_Dis0.TLF", "Inf_Dis6.TLF"}));
  temp = rows("TempDis", FolderKind::Workstation);
  // Two rows and not four: what the two earlier clicks left in the table does not pile up.
  ASSERT_EQ(temp.size(), 2);  // every incident of the pupil
  EXPECT_EQ(temp[1].value("PROFESOR").toString(), "P77");  // no such teacher: the code
  EXPECT_EQ(temp[1].value("ASIGNATUR").toString(), "ZZ");
  EXPECT_EQ(temp[1].value("GRAVEDAD").toString(), "");

  // A pupil without incidents gets a message instead of an empty page.
  auto g = disciplina("13");
  g->ComboBoxImpresion->setCurrentIndex(6);
  g->BotonImprimir->click();
  EXPECT_EQ(mensajes().last(), "El alumno/a no tiene incidencias que imprimir");
  // Still the two reports of pupil 12, so the message replaced the printing.
  EXPECT_EQ(servicios.informes.size(), 2);
}

TEST_F(DisciplinaForms, StartingAFileNumbersItAfterThePupilsFilesAndOpensTheFilesFormOnIt) {
  // Numbers 1 and 3 leave a gap on purpose. The next must be 4, one above the highest; counting
  // the files would give 3 again and filling the gap would give 2.
  for (int n : {1, 3})
    row("EXPEDIEN", {{"EXPED", "12"}, {"NUMERO", n},
                     {"EXPED_NUM", tav::absences::ClaveExpediente("12", n)},
                     {"DIA_INCIDE", QDate(2025, 9, 30)}});
  // Born on 1 February 2011, the pupil is more than half a year past the fourteenth birthday on 21
  // August 2025, so a rounded age would come out as 15 and not 14.
  row("DISCIPLI", {{"EXPED", "12"}, {"FECHA", QDate(2025, 8, 21)}, {"GRAVEDAD", "4"},
                   {"DESCRIPCIO", "Agresión a un compañero."}, {"SANCION", "Tres días."}});
  auto f = disciplina("12");
  QString mostrado, cuenta;
  bool desdeDisciplina = false;
  // The handover and the form's contents are read while the dialog is open, because the flag is
  // cleared once the files form is gone. FormActivate is called by hand, since the dialog is never
  // shown here.
  f->MostrarDialogo = [&](QDialog& d) {
    auto* e = qobject_cast<TExpedientesDisciplinariosForm*>(&d);
    if (!e) return int(QDialog::Rejected);
    desdeDisciplina = p.Estado<tav::absences::EntregaExpedientes>().DesdeDisciplina;
    e->FormActivate();
    mostrado = e->wwExpedientesTable->field("EXPED_NUM")->asString().trimmed();
    cuenta = e->Label6->text();
    return int(QDialog::Accepted);
  };
  f->BotonIniciarExpediente->click();
  EXPECT_TRUE(desdeDisciplina);
  // The key is the pupil's number followed by the file's number in three digits: 12 and 4 give
  // "12004". The count of three covers files 1, 3 and the new 4.
  EXPECT_EQ(mostrado, "12004");
  EXPECT_EQ(cuenta, "3 Expedientes");
  // The new file was appended after the two stored at the start, so it is the last of the pupil's
  // rows.
  const QVariantMap nuevo = de("EXPEDIEN", "12").last();
  EXPECT_EQ(nuevo.value("NUMERO").toInt(), 4);
  EXPECT_EQ(nuevo.value("ALUMNO").toString(), "RUIZ SOTO, LUIS");
  EXPECT_EQ(nuevo.value("EDAD").toInt(), 14);  // 14 years and 200 days on the incident's day
  EXPECT_EQ(nuevo.value("DIA_INCIDE").toDate(), QDate(2025, 8, 21));
  // The incident's SANCION is carried into the file as MED_PROV, just as its date becomes
  // DIA_INCIDE.
  EXPECT_EQ(nuevo.value("MED_PROV").toString(), "Tres días.");
  EXPECT_EQ(nuevo.value("FECHA_INI").toDate(), QDate::currentDate());
  // The handover is used up on return: with a pupil, flag or file number left behind, the next
  // form opened on this context would start on them.
  EXPECT_TRUE(p.ExpedActual.isEmpty());
  EXPECT_FALSE(p.Estado<tav::absences::EntregaExpedientes>().DesdeDisciplina);
  EXPECT_TRUE(p.Estado<tav::absences::EntregaExpedientes>().NumeroExpediente.isEmpty());
}

TEST_F(DisciplinaForms, FilesFormCountsSearchesNumbersAndPrintsTheCurrentFile) {
  for (int n : {1, 2})
    row("EXPEDIEN", {{"EXPED", "12"}, {"NUMERO", n},
                     {"EXPED_NUM", tav::absences::ClaveExpediente("12", n)},
                     {"DIA_INCIDE", QDate(2025, 9, 30)}, {"INSTRUCTOR", "P02"}});
  TExpedientesDisciplinariosForm f(p);
  // Opened from the menu with the name search cancelled: the pupil the shared context holds (the
  // one the last search handed over); a cancel never searches again with old texts.
  f.MostrarDialogo = [](QDialog&) { return int(QDialog::Rejected); };
  // The three texts together name one pupil, who is then shown despite the cancel. With just the
  // first surname, as in the test of cancelled searches, nobody is shown.
  p.Apellido1Buscado = "RUIZ";
  p.Apellido2Buscado = "SOTO";
  p.NombreBuscado = "LUIS";
  f.FormActivate();
  EXPECT_EQ(f.NombreLabel->text(), "RUIZ SOTO, LUIS");
  EXPECT_EQ(f.Label6->text(), "2 Expedientes");
  EXPECT_FALSE(f.Draw3D3->isHidden());

  f.DocumentosExpedienteComboBox->setCurrentIndex(-1);
  f.BotonImprimir->click();
  EXPECT_EQ(mensajes().last(), "Seleccione previamente el documento que desea Ver/Editar/imprimir");
  f.DocumentosExpedienteComboBox->setCurrentIndex(12);
  f.BotonImprimir->click();
  EXPECT_EQ(servicios.informes, QStringList{"Exped_12.TLF"});
  const auto temp = rows("Temp_Exp", FolderKind::Workstation);
  // The pupil has two files, but the table for the document gets one row, the current file, with
  // the instructor's code P02 turned into a name and the pupil's data added.
  ASSERT_EQ(temp.size(), 1);
  EXPECT_EQ(temp[0].value("INSTRUCTOR").toString(), "ALONSO RUIZ, PEDRO");
  EXPECT_EQ(temp[0].value("ALUMNO").toString(), "RUIZ SOTO, LUIS");
  EXPECT_EQ(temp[0].value("SEXO").toString(), "H");

  // Another pupil: none yet, then one entered here, numbered when saved.
  f.MostrarDialogo = [this](QDialog&) {
    p.Apellido1Buscado = "PÉREZ";
    p.Apellido2Buscado.clear();
    p.NombreBuscado.clear();
    return int(QDialog::Accepted);
  };
  f.BotonBuscarPorNombreClick();
  EXPECT_EQ(f.Label6->text(), "sin Expedientes");
  EXPECT_EQ(mensajes().last(), "Alumno sin Expedientes Disciplinarios");
  EXPECT_TRUE(f.Draw3D3->isHidden());
  f.DBNavigator1->click(NavButton::Insert);
  EXPECT_FALSE(f.Draw3D3->isHidden());
  // The row being entered already counts, although nothing is stored until it is saved.
  EXPECT_EQ(f.Label6->text(), "1 Expedientes");
  f.BotonGuardar->click();  // without the day of the incident: refused
  EXPECT_TRUE(de("EXPEDIEN", "13").isEmpty());
  f.wwExpedientesTable->field("DIA_INCIDE")->setValue(QDate(2025, 12, 1));
  f.BotonGuardar->click();
  const auto nuevo = de("EXPEDIEN", "13");
  ASSERT_EQ(nuevo.size(), 1);
  // The first file of a pupil gets number 1, here "13001". The age is 13 because the pupil, born
  // on 9 June 2012, has had that birthday by 1 December 2025.
  EXPECT_EQ(nuevo[0].value("EXPED_NUM").toString(), "13001");
  EXPECT_EQ(nuevo[0].value("EDAD").toInt(), 13);
  // Otherwise the navigator would ask before deleting, and nobody is there to answer.
  f.DBNavigator1->setConfirmDelete(false);
  f.DBNavigator1->click(NavButton::Delete);
  EXPECT_EQ(f.Label6->text(), "sin Expedientes");

  // The form f is still alive and g is never activated, so the end of g alone has to clear the
  // flag.
  p.Estado<tav::absences::EntregaExpedientes>().DesdeDisciplina = true;
  {
    TExpedientesDisciplinariosForm g(p);
  }
  // cleared when the form is freed
  EXPECT_FALSE(p.Estado<tav::absences::EntregaExpedientes>().DesdeDisciplina);
}

// A cancelled name search moves nobody. Opened from the menu with only a search's texts in the
// shared context, both forms show nobody and say so; later the pupil shown stays, though the
// last search found another one.
TEST_F(DisciplinaForms, ACancelledNameSearchLeavesThePupilShownOrNobody) {
  const auto rechaza = [](QDialog&) { return int(QDialog::Rejected); };
  const auto buscaRuiz = [this](QDialog&) {
    p.Apellido1Buscado = "RUIZ";
    return int(QDialog::Accepted);
  };
  {
    p.Apellido1Buscado = "RUIZ";
    TDisciplinaForm f(p);
    f.MostrarDialogo = rechaza;
    f.FormActivate();
    EXPECT_FALSE(f.SinAlumnoLabel->isHidden());
    EXPECT_TRUE(f.PanelIncidencias->isHidden());
    EXPECT_EQ(p.ExpedActual, "");

    f.MostrarDialogo = buscaRuiz;
    f.BotonBuscarPorNombre->click();
    ASSERT_EQ(f.NombreLabel->text(), "RUIZ SOTO, LUIS");
    EXPECT_TRUE(f.SinAlumnoLabel->isHidden());
    // PÉREZ comes before RUIZ in the shared group, so Prior leaves the pupil that was found while
    // the searched text still says RUIZ. A cancel that searched again would jump back to him.
    f.DBNavigator1->click(NavButton::Prior);
    ASSERT_EQ(f.NombreLabel->text(), "PÉREZ GÓMEZ, ANA");
    f.MostrarDialogo = rechaza;
    f.BotonBuscarPorNombre->click();
    EXPECT_EQ(f.NombreLabel->text(), "PÉREZ GÓMEZ, ANA");
    EXPECT_EQ(f.wwAlumnosTable->field("EXPED")->asString().trimmed(), "13");
    EXPECT_EQ(p.ExpedActual, "13");  // the pupil shown, as this form always hands over
  }
  {
    // The first form left 13 here; without clearing it, the files form would open on that pupil
    // and not face an empty start.
    p.ExpedActual.clear();
    p.Apellido1Buscado = "RUIZ";
    p.Apellido2Buscado.clear();
    p.NombreBuscado.clear();
    TExpedientesDisciplinariosForm f(p);
    f.MostrarDialogo = rechaza;
    f.FormActivate();
    EXPECT_FALSE(f.SinAlumnoLabel->isHidden());
    EXPECT_TRUE(f.PanelAlumno->isHidden());

    f.MostrarDialogo = buscaRuiz;
    f.BotonBuscarPorNombre->click();
    ASSERT_EQ(f.NombreLabel->text(), "RUIZ SOTO, LUIS");
    p.Apellido1Buscado = "PÉREZ";  // another form's search since
    f.MostrarDialogo = rechaza;
    f.BotonBuscarPorNombre->click();
    EXPECT_EQ(f.NombreLabel->text(), "RUIZ SOTO, LUIS");
    // The table's position is checked as well as the label, since a label left unrefreshed could
    // hide that the record had moved.
    EXPECT_EQ(f.wwAlumnosTable->field("EXPED")->asString().trimmed(), "12");
  }
}

TEST_F(DisciplinaForms, CatalogueNumbersNewDescriptionsAndSaysWhenThereIsNothingToPrint) {
  TMotivosFaltasForm f(p);
  f.ImprimirClick();
  EXPECT_EQ(mensajes().last(), "No hay descripciones de faltas que imprimir");
  EXPECT_TRUE(servicios.informes.isEmpty());
  // The numbers are not typed: each new description gets the next one when posted, so an empty
  // catalogue starts at 1.
  for (const char* texto : {"Retrasos reiterados.", "Uso del móvil en clase."}) {
    f.Navegador->click(NavButton::Insert);
    f.Tabla->field("DESCRIPCIO")->setValue(QString::fromUtf8(texto));
    f.Navegador->click(NavButton::Post);
  }
  EXPECT_EQ(column("MOTIVOS", "ID"), (QStringList{"1", "2"}));
  f.ImprimirClick();
  EXPECT_EQ(servicios.informes, QStringList{"MOTIVOSF.TLD"});
  EXPECT_TRUE(f.NotaSeleccionar->isHidden());
  f.SeleccionarClick();  // maintenance: closes without choosing
  // Zero means nothing was chosen. Outside choosing mode the same click just closes the form,
  // whatever row is current.
  EXPECT_EQ(f.NumeroElegido, 0);
}

TEST_F(DisciplinaForms, ReadOnlyLevelRefusesChangesToIncidents) {
  row("DISCIPLI", {{"EXPED", "12"}, {"FECHA", QDate(2025, 10, 6)}});
  p.ExpedActual = "12";
  TDisciplinaForm f(p);
  // Applied before FormActivate, so the test also shows that activating the form does not enable
  // saving again.
  tav::common::SoloLectura(2, &f);
  f.FormActivate();
  EXPECT_FALSE(f.BotonGuardar->isEnabled());
  // The refusal is looked for at edit() itself: with the button disabled, the table must still
  // turn down changes that come by another way, such as the grid.
  EXPECT_FALSE(formtest::rechazo([&] { f.wwDisciplinaTable->edit(); }).isEmpty());
  EXPECT_EQ(de("DISCIPLI", "12").size(), 1);
}

TEST_F(DisciplinaForms, ThePupilRecordsDisciplinaButtonOpensTheFormOnItsPupil) {
  // The pupil record opens many more tables than the discipline form, so they must exist, even
  // empty, before it is created.
  for (const char* t : {"ALUMASGP", "FACTURAC", "EXPED",    "ASIGCUR",  "MODAL",    "NIVELES",
                        "BAJAS",    "PAISES",   "VIASTIPO", "RUTAS",    "PARADAS",  "TARIFAS",
                        "COLEGIOS", "T_MATRIC", "BECAS",    "FALTASA",  "ALUMNOT",  "ALUMNOTP",
                        "ALUMOBS",  "PAGADOR",  "LIBROS_2", "VISITAS",  "ASISTENT", "EVALUACI",
                        "NOTAS"})
    create(t);
  row("DISCIPLI", {{"EXPED", "13"}, {"FECHA", QDate(2025, 10, 6)}, {"GRAVEDAD", "3"}});
  // The registered form, watched: once it shows its pupil it is read and closed.
  QString nombre, expediente;
  // Minus one cannot be a count, so a form that was never read is told apart from one that found
  // no incidents.
  int leves = -1, graves = -1;
  // Takes the place of the maker registered in SetUp, so the record's button opens a form that
  // reads and closes itself; the click would otherwise wait for a user.
  p.Formularios.formulario(
      "TDisciplinaForm", [&](tav::common::ContextoPrincipal& c, QWidget* w) -> QDialog* {
        auto* f = new TDisciplinaForm(c, w);
        auto* reloj = new QTimer(f);
        auto vueltas = std::make_shared<int>(0);
        // The form and the counter are captured by value because they are locals of the maker,
        // which has returned before the first tick. The results are captured by reference and
        // belong to the test, which is still waiting in the click.
        QObject::connect(reloj, &QTimer::timeout, f, [&, f, vueltas] {
          // Waits for the name to appear, up to 150 ticks of 20 ms, about three seconds. After
          // that it goes on and closes the form anyway, so a failure ends in a failed comparison
          // and not in a test that hangs.
          if (f->NombreLabel->text().isEmpty() && ++*vueltas < 150) return;
          nombre = f->NombreLabel->text();
          expediente = f->wwAlumnosTable->field("EXPED")->asString().trimmed();
          leves = f->Resumen().Leves;
          graves = f->Resumen().Graves;
          f->reject();
        });
        reloj->start(20);
        return f;
      });
  auto ficha = formtest::mostrar(new tav::pupils::TDatosAlumnoForm(p));
  uitest::waitFor([&] { return ficha->isActiveWindow(); }, 300);
  ASSERT_TRUE(ficha->wwAlumnosTable->locate("EXPED", "13"));
  auto* boton = ficha->findChild<QPushButton*>("BotonDisciplina");
  ASSERT_TRUE(boton && boton->isEnabled());
  // Returns after the watched form has closed, so the values can be compared straight away.
  boton->click();
  EXPECT_EQ(nombre, "PÉREZ GÓMEZ, ANA");
  EXPECT_EQ(expediente, "13");
  EXPECT_EQ(leves, 0);
  EXPECT_EQ(graves, 1);
  EXPECT_EQ(p.ExpedActual, "13");  // left set, as the record's button leaves it
}

}  // namespace
