// The pre-enrolment forms on a small installation: the places and their keys, an application
// scored (the input rules of each criterion), its keys and DNI, the scoring grid's filter, the
// allocation with its draw and the transfer as the office runs them, the listings and the count;
// a picture of each form.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "FormTestSupport.h"
#include "Instalacion.h"
#include "pupils/matricula/Preinscripcion.h"
#include "pupils/matricula/TBaremacionForm.h"
#include "pupils/matricula/TConfirmarMatriculaForm.h"
#include "pupils/matricula/TListadosInscripcionForm.h"
#include "pupils/matricula/TPreinscripcionForm.h"
#include "pupils/matricula/TRecuentosPreinsForm.h"
#include "pupils/matricula/TVacantesForm.h"
#include "data/Errors.h"
#include "data/TableDataset.h"
#include "ui/DbEdit.h"
#include "ui/DbGrid.h"
#include "ui/FilterDialog.h"
#include "ui/MessageBox.h"

namespace {

using namespace tav::pupils;
using tav::ui::Button;
using formtest::rechazo;

// Drives the pre-enrolment forms over a small installation and compares what a form's dataset
// shows with what the stored rows hold afterwards. SetUp lays down the tables and the catalogues
// of levels, courses, schools and countries; a test then adds its applications and places and
// builds the form over them. Values go in through the form's datasets, boxes and buttons, so the
// rules under test are the forms' own. A question the form will ask needs its answer queued in
// sink->answers before the click, and the texts shown are read back from messages().
class PreinsForms : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    for (const char* t : {"PETICION", "VACANTES", "ALUMNOS", "EXPED", "NIVELES", "NIVCUR",
                          "COLEGIOS", "PAISES", "VIASTIPO", "CENTRO"})
      create(t);
    create("FOTOS", FolderKind::Photos);
    for (const char* n : {"BACH", "ESO"}) row("NIVELES", {{"NIVELES", n}});
    // ESO has two courses and BACH one, so changing the level in the scoring grid can leave a
    // chosen course that the new level does not have.
    for (const auto& [n, c] : {std::pair{"ESO", "2"}, std::pair{"ESO", "1"},
                               std::pair{"BACH", "1"}})
      row("NIVCUR", {{"NIVEL", n}, {"CURSO", c}, {"NIVCURSO", QString(n) + c}});
    for (const char* c : {"CEIP LUNA", "CEIP SOL"}) row("COLEGIOS", {{"NOMBRE", c}});
    row("PAISES", {{"PAIS", "ESPAÑA"}, {"CODIGO", "724"}});
    row("PAISES", {{"PAIS", "FRANCIA"}, {"CODIGO", "250"}});
    row("VIASTIPO", {{"CODIGO", "CL"}, {"VIATIPO", "CALLE"}});
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
  }
  // Writes an application straight into PETICION, past the forms and their input rules. tnc3 must
  // hold shift, level and course in that order. The key columns come from ClavesDePeticion over
  // the same values, so they agree with the fields. The DNI is the number followed by X: number 3
  // holds "3X", which the tests of repeated DNIs count on.
  void solicitud(int numero, const char* tnc3[3], const char* ap1, double total,
                 const char* admitido = "", const char* colegio = "") {
    const ClavesPeticion k = ClavesDePeticion(tnc3[0], tnc3[1], tnc3[2], ap1, "PEREZ", "LUIS");
    row("PETICION", {{"NUMERO", numero}, {"ANNO", 2026}, {"TURNO", tnc3[0]},
                     {"NIVEL", tnc3[1]}, {"CURSO", tnc3[2]}, {"TNC", k.TNC}, {"AAN", k.AAN},
                     {"TNCAAN", k.TNCAAN}, {"APELLIDO1", ap1}, {"APELLIDO2", "PEREZ"},
                     {"NOMBRE", "LUIS"}, {"TOTAL", total}, {"ADMITIDO", admitido},
                     {"PROCESO", "A"}, {"CENTROPROC", colegio},
                     {"DNI", QString("%1X").arg(numero)}});
  }
  // Walks the form's own dataset, so the result follows its current filter and order, whereas
  // column() is given a table name and reads the stored rows. Returning true from the callback
  // goes on to the next row.
  QStringList columna(tav::data::TableDataset& ds, const char* campo) {
    QStringList out;
    ds.forEachRow([&] {
      out << ds.field(campo)->asString().trimmed();
      return true;
    });
    return out;
  }
  static inline const char* kDeso1[3] = {"D", "ESO", "1"};
  static inline const char* kDeso2[3] = {"D", "ESO", "2"};
};

TEST_F(PreinsForms, VacantesKeysItsRowsAndVaciarEmptiesTheNumbers) {
  auto f = formtest::mostrar(new TVacantesForm(p));
  auto& v = *f->wwVacantesTable;
  v.append();
  // The refused post leaves the new row being edited: the lines below complete that same row
  // without another append.
  EXPECT_EQ(rechazo([&] { v.field("PLAZAS")->setValue(3); v.post(); }),
            "Turno-Nivel-Curso sin definir");
  v.field("TURNO")->setValue("D");
  v.field("NIVEL")->setValue("ESO");
  v.field("CURSO")->setValue("1");
  v.field("RESERVADAS")->setValue(2);
  v.field("DISPONIBLE")->setValue(30);
  v.field("PLAZAS")->setValue(28);
  v.post();
  v.append();
  // No shift is given here, and the key is then just level and course: "" + "BACH" + "1" gives
  // BACH1.
  v.field("NIVEL")->setValue("BACH");
  v.field("CURSO")->setValue("1");
  v.field("PLAZAS")->setValue(5);
  v.post();
  EXPECT_EQ(column("VACANTES", "TNC"), (QStringList{"DESO1", "BACH1"}));

  // A second row of an existing key is cancelled; an edit into another row's key is accepted.
  v.append();
  v.field("TURNO")->setValue("D");
  v.field("NIVEL")->setValue("ESO");
  v.field("CURSO")->setValue("1");
  EXPECT_EQ(rechazo([&] { v.post(); }), "Vacantes del Turno-Nivel-Curso ya definidas");
  EXPECT_FALSE(v.isEditing());
  EXPECT_EQ(rows("VACANTES").size(), 2);
  ASSERT_TRUE(v.locate("TNC", "BACH1"));
  v.edit();
  v.field("TURNO")->setValue("D");
  v.field("NIVEL")->setValue("ESO");
  // Saving works the key out afresh from the edited fields. Only shift and level were changed, as
  // both rows already have course 1, and BACH1 becomes DESO1.
  f->BotonGuardar->click();
  EXPECT_EQ(column("VACANTES", "TNC"), (QStringList{"DESO1", "DESO1"}));
  uitest::saveScreenshot(f.get(), "TVacantesForm");

  // The answer is queued before the click because the question is asked during it. Cancel must
  // leave the places at 28 and 5.
  sink->answers << Button::Cancel;
  f->BotonVaciar->click();
  EXPECT_EQ(column("VACANTES", "PLAZAS"), (QStringList{"28", "5"}));
  sink->answers << Button::Ok;
  f->BotonVaciar->click();
  EXPECT_EQ(sink->messages.last().caption, "Vacantes a cero");
  EXPECT_EQ(sink->messages.last().defaultButton, Button::Cancel);  // Enter empties nothing
  // The three numbers go to zero in each row, while the rows themselves stay, as the size below
  // confirms.
  for (const auto& r : rows("VACANTES"))
    for (const char* c : {"PLAZAS", "DISPONIBLE", "RESERVADAS"}) EXPECT_EQ(r[c].toInt(), 0);
  EXPECT_EQ(rows("VACANTES").size(), 2);
}

// The form shown with its first search answered: no values, all applications.
std::unique_ptr<TPreinscripcionForm> formularioSolicitudes(tav::common::ContextoPrincipal& p) {
  // The raw pointer is kept just long enough to set MostrarDialogo; mostrar then takes the form
  // and hands back its owner. The hook must be in place before the form is shown, since the first
  // search opens without any click.
  auto* f = new TPreinscripcionForm(p);
  // Takes the place of running the dialog: it applies the filter with no line set, which selects
  // all applications, and returns Accepted as if the user had confirmed.
  f->MostrarDialogo = [](QDialog& d) {
    static_cast<tav::ui::FilterDialog&>(d).apply();
    return int(QDialog::Accepted);
  };
  auto propio = formtest::mostrar(f);
  // The search is answered some time after the form appears. The identity panel becoming visible
  // is the sign that it is over and that the caller may use the dataset.
  uitest::waitFor([&] { return propio->PanelIdentidad->isVisible(); });
  return propio;
}

TEST_F(PreinsForms, AnApplicationIsScoredAndStoredWithItsKeys) {
  solicitud(3, kDeso1, "ZAPATA", 0);
  auto f = formularioSolicitudes(p);
  auto& s = *f->wwSolicitudesTable;
  EXPECT_TRUE(f->Paginas->isVisible());
  EXPECT_EQ(s.tagName(), "TNCAAN");

  // The input rules of the six criteria.
  const struct {
    // valor is a QVariant so that a case can give a number or a text; decimals are given as text
    // with a comma, as a user types them.
    const char* campo;
    QVariant valor;
    bool aceptado;
  } casos[] = {
      {"APTDO1", 2, true},    {"APTDO1", 3, false},   {"APTDO2", 4, true},
      {"APTDO2", 5, false},   {"APTDO3", 31, true},   {"APTDO3", 32, false},
      {"APTDO4", "1,5", true}, {"APTDO4", "1,6", false},
      {"APTDO5", "0,5", true}, {"APTDO5", 2, false},  {"APTDO6", 1, true},
      {"APTDO6", 2, false},   {"APTDO3", -1, false},
  };
  // One appended row serves for all the cases and is never posted. Most pairs stand on either side
  // of an upper limit, such as 31 accepted and 32 refused for APTDO3, and -1 tries the lower end.
  s.append();
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.valor.toString().toStdString());
    // The assignment and the mask check share one call, because a value may be refused by either;
    // an empty text means that both accepted it.
    const QString error = rechazo([&] {
      s.field(c.campo)->setValue(c.valor);
      s.field(c.campo)->checkMask();
    });
    EXPECT_EQ(error.isEmpty(), c.aceptado) << error.toStdString();
  }
  EXPECT_TRUE(rechazo([&] { s.field("APTDO1")->setValue(3); })
                  .contains("3 no es un valor permitido para el campo"));

  // Leaving a score box posts at once; the surnames are missing.
  s.cancel();
  // A fresh row, so that nothing left over from the cases above enters the total.
  s.append();
  for (const auto& [campo, valor] :
       {std::pair<const char*, QVariant>{"APTDO1", 2}, {"APTDO2", 4}, {"APTDO3", 3},
        {"APTDO4", 1.5}, {"APTDO5", 0}, {"APTDO6", 1}})
    s.field(campo)->setValue(valor);
  s.field("NUMERO")->setValue(15);
  s.field("TURNO")->setValue("D");
  s.field("NIVEL")->setValue("ESO");
  s.field("CURSO")->setValue("1");
  EXPECT_TRUE(rechazo([&] { f->wwDBEdit9Exit(); }).contains("debe contener un valor"));
  // The failed post keeps the row open, and the same row is completed and posted below.
  EXPECT_TRUE(s.isEditing());
  // Two surnames of 25 letters fill the 50 of AAN and leave no room for the name. TNCAAN is
  // longer: 5 of the key + 50 + 5 of the name make 60, cut to 59, so the last letter of the name
  // is lost.
  s.field("APELLIDO1")->setValue(QString(25, 'A'));
  s.field("APELLIDO2")->setValue(QString(25, 'B'));
  s.field("NOMBRE")->setValue("MARIA");
  s.field("NACION")->setValue("FRANCIA");
  f->wwDBEdit9Exit();
  EXPECT_FALSE(s.isEditing());
  const auto guardada = rows("PETICION").last();
  // 2 + 4 + 3 + 1.5 + 0 + 1 = 11.5, worked out by the form, as the test never sets TOTAL.
  EXPECT_DOUBLE_EQ(guardada["TOTAL"].toDouble(), 11.5);
  // No DNI was typed, so one is made from the key and the number: DESO1 followed by 15.
  EXPECT_EQ(guardada["DNI"], "DESO115");
  EXPECT_EQ(guardada["TNC"], "DESO1");
  EXPECT_EQ(guardada["AAN"], QString(25, 'A') + QString(25, 'B'));
  EXPECT_EQ(guardada["TNCAAN"].toString().size(), 59);
  // The code is looked up from the country's name through PAISES, where FRANCIA has 250.
  EXPECT_EQ(guardada["CODIGOPAIS"], "250");

  // A DNI already held, by another application or by this one, is refused as it is typed.
  s.edit();
  // "3X" belongs to the application stored at the start of the test and "DESO115" is the one just
  // generated for this row. The refusal comes from the assignment itself, with no post needed.
  for (const char* dni : {"3X", "DESO115"})
    EXPECT_EQ(rechazo([&] { s.field("DNI")->setValue(dni); }),
              "YA EXISTE OTRO SOLICITANTE CON IGUAL DNI");
  EXPECT_EQ(rechazo([&] { s.field("DNI")->setValue(""); }),
            "ES OBLIGATORIO INTRODUCIR UN VALOR DE DNI");
  f->BotonCancelar->click();
  f->Paginas->setCurrentIndex(1);
  uitest::saveScreenshot(f.get(), "TPreinscripcionForm");

  // "&Guardar" of an application that cannot be stored says why and keeps it being edited.
  s.append();
  s.field("NUMERO")->setValue(16);
  // Counting from here shows that the failure is told exactly once, not a second time by an outer
  // handler.
  const int antes = messages().size();
  f->BotonGuardar->click();
  EXPECT_TRUE(s.isEditing());
  EXPECT_EQ(messages().size(), antes + 1) << messages().join("|").toStdString();
  EXPECT_TRUE(f->isVisible());
  s.cancel();
}

TEST_F(PreinsForms, TheSearchFindsByValuesAndSaysNoEncontrado) {
  solicitud(3, kDeso1, "ZAPATA", 0);
  solicitud(4, kDeso1, "ABAD", 0);
  auto* f = new TPreinscripcionForm(p);
  // The hook captures this by reference, so changing it to 99 later alters the next search without
  // setting the hook again.
  QString valor = "4";
  f->MostrarDialogo = [&](QDialog& d) {
    auto& filtro = static_cast<tav::ui::FilterDialog&>(d);
    filtro.setLine("NUMERO", tav::data::CompareOp::Equal, valor);
    filtro.apply();
    return int(QDialog::Accepted);
  };
  // isVisible() is false for any child of a window not yet shown, so isVisibleTo asks whether the
  // panel would show along with the form.
  EXPECT_FALSE(f->PanelIdentidad->isVisibleTo(f));
  auto propio = formtest::mostrar(f);
  ASSERT_TRUE(uitest::waitFor([&] { return f->PanelIdentidad->isVisible(); }));
  EXPECT_EQ(f->wwSolicitudesTable->field("APELLIDO1")->asString().trimmed(), "ABAD");
  EXPECT_EQ(f->wwSolicitudesTable->recordCount(), 2);  // the filter is gone again
  valor = "99";
  f->BotonBuscarAlumno->click();
  // A search with no match is only reported: the two applications stay in the dataset, unfiltered.
  EXPECT_EQ(messages().last(), "No encontrado");
  EXPECT_EQ(f->wwSolicitudesTable->recordCount(), 2);
}

TEST_F(PreinsForms, TheScoringGridNarrowsByShiftLevelAndCourseAndKeepsTheTotal) {
  solicitud(1, kDeso1, "UNO", 0);
  solicitud(2, kDeso2, "DOS", 0);
  // An empty shift gives the key BACH1, and it is what makes the search by shift D further down
  // come back empty.
  const char* bach[3] = {"", "BACH", "1"};
  solicitud(3, bach, "TRES", 0);
  auto f = formtest::mostrar(new TBaremacionForm(p));
  auto& s = *f->wwSolicitudesTable;
  EXPECT_EQ(columna(s, "NUMERO").size(), 3);
  f->ComboBoxNiveles->setCurrentText("ESO");
  EXPECT_EQ(f->CursoBoxEdit->count(), 2);
  // Choosing a level narrows the grid at once through the box's own signal; numbers 1 and 2 are
  // the ESO applications of courses 1 and 2.
  EXPECT_EQ(columna(s, "NUMERO"), (QStringList{"1", "2"}));
  f->CursoBoxEdit->setCurrentText("2");
  EXPECT_EQ(columna(s, "NUMERO"), QStringList{"2"});
  f->ComboBoxNiveles->setCurrentText("BACH");  // course 2 is not a BACH course: cleared
  EXPECT_EQ(f->CursoBoxEdit->currentIndex(), -1);
  EXPECT_EQ(columna(s, "NUMERO"), QStringList{"3"});
  f->TurnoEdit->setText("D");
  // The test runs the handler itself after setting the shift. D with BACH matches nobody, because
  // number 3 has no shift.
  f->ComboBoxNivelesChange();
  EXPECT_TRUE(columna(s, "NUMERO").isEmpty());
  // A shift typed with quotes is a value, never filter text.
  f->TurnoEdit->setText("'");
  f->ComboBoxNiveles->setCurrentIndex(0);
  f->ComboBoxNivelesChange();
  EXPECT_TRUE(columna(s, "NUMERO").isEmpty());
  f->TurnoEdit->clear();
  // With the shift cleared and the level box at its first entry, all three rows are back: that
  // entry puts no limit on the level.
  f->filtra();
  EXPECT_EQ(columna(s, "NUMERO").size(), 3);

  ASSERT_TRUE(s.locate("NUMERO", 2));
  EXPECT_EQ(s.field("NomCompleto")->asString(), "DOS PEREZ, LUIS");
  s.edit();
  s.field("APTDO1")->setValue(2);
  s.field("APTDO3")->setValue(12);
  s.field("APTDO4")->setValue(1.5);
  // 2 + 12 + 1.5 = 15.5. The total is already right while the row is being edited, and criteria
  // without a value add nothing.
  EXPECT_DOUBLE_EQ(s.field("TOTAL")->asFloat(), 15.5);
  // A refused score must not disturb the total: the row saved next still holds 15.5.
  EXPECT_FALSE(rechazo([&] { s.field("APTDO2")->setValue(5); }).isEmpty());
  f->BotonGuardar->click();
  EXPECT_FALSE(s.isEditing());
  uitest::saveScreenshot(f.get(), "TBaremacionForm");
  EXPECT_EQ(rows("PETICION")[1]["TOTAL"].toDouble(), 15.5);
}

TEST_F(PreinsForms, AllocationWithATieCallsForTheDrawThenTransferGivesStoreNumbers) {
  row("VACANTES", {{"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"PLAZAS", 3},
                   {"TNC", "DESO1"}});
  // The row flagged ULTIMO holds the next number to give out, so the first pupil made gets 501.
  row("EXPED", {{"EXPED", "501"}, {"ULTIMO", true}});
  row("ALUMNOS", {{"EXPED", "500"}, {"DNI", "1X"}});  // the applicant of number 1
  solicitud(1, kDeso1, "ALBA", 7.5);
  solicitud(2, kDeso1, "BENITO", 7.5);
  solicitud(3, kDeso1, "CANO", 9);
  solicitud(4, kDeso1, "DIAZ", 3);
  auto f = formtest::mostrar(new TConfirmarMatriculaForm(p));
  EXPECT_FALSE(f->BotonAdjudicar->isEnabled());
  EXPECT_TRUE(f->Memo1->isVisible());
  f->ComboBoxTNC->setCurrentText("DESO1");
  EXPECT_TRUE(f->BotonAdjudicar->isEnabled());
  EXPECT_TRUE(f->Rejilla->isVisible());
  EXPECT_EQ(f->EditVacantes->text(), "3");
  EXPECT_EQ(f->EditSolicitudes->text(), "4");
  EXPECT_EQ(f->EditAdjudicadas->text(), "0");
  EXPECT_EQ(columna(*f->wwPeticionesTable, "NUMERO").first(), "3");  // by descending total
  EXPECT_EQ(f->wwPeticionesTable->field("Solicitante")->asString(), "CANO PEREZ, LUIS");

  // Four applications, three places, a tie at 7.5: the draw.
  const auto antes = rows("PETICION");
  f->BotonAdjudicar->click();
  EXPECT_EQ(messages().last(),
            "En DESO1 hay más solicitudes que plazas. Debe procederse al Sorteo ");
  EXPECT_EQ(rows("PETICION"), antes);
  EXPECT_EQ(f->EditAdjudicadas->text(), "0");

  // The draw made: the office marks the admitted in the grid.
  auto& s = *f->wwPeticionesTable;
  // Three marks for three places. Number 1 is among them on purpose, as its DNI already belongs to
  // a pupil and the transfer has to pass over it.
  for (int numero : {3, 2, 1}) {
    ASSERT_TRUE(s.locate("NUMERO", numero));
    s.edit();
    s.field("ADMITIDO")->setValue("A");
    s.post();
  }
  // Run by hand to have the counts read again after the marks were posted.
  f->ComboBoxTNCChange();
  EXPECT_EQ(f->EditAdjudicadas->text(), "3");
  uitest::saveScreenshot(f.get(), "TConfirmarMatriculaForm");

  sink->answers << Button::Cancel;
  f->BotonTransferir->click();
  EXPECT_EQ(sink->messages.last().caption, "Confirmación de Matrícula");
  EXPECT_EQ(rows("ALUMNOS").size(), 1);
  sink->answers << Button::Ok;
  f->BotonTransferir->click();
  // Only the last two texts matter here: the one about the repeated DNI, then the total, which
  // counts just the pupils made.
  EXPECT_EQ(messages().mid(messages().size() - 2),
            (QStringList{"Ya existe un alumno el DNI del Solicitante",
                         "Se han transferido 2 solicitudes"}));
  // Numbers go by descending total: number 3 with 9 points gets 501 and number 2 with 7.5 gets
  // 502. The applicant passed over uses up none.
  EXPECT_EQ(column("ALUMNOS", "EXPED"), (QStringList{"500", "501", "502"}));
  EXPECT_EQ(column("ALUMNOS", "APELLIDO1"), (QStringList{"", "CANO", "BENITO"}));
  // Shift, level, course, an empty group, then surnames and name, run together without blanks.
  EXPECT_EQ(rows("ALUMNOS")[1]["TNCGAAN"], "DESO1CANOPEREZLUIS");

  // Number 1 is left (its DNI is a pupil's) and 4 is not admitted: a run asks again and makes
  // nobody.
  sink->answers << Button::Ok;
  f->BotonTransferir->click();
  EXPECT_EQ(messages().last(), "Se han transferido 0 solicitudes");

  f->BotonPlazaReservada->click();
  f->BotonCertificados->click();
  // servicios.informes collects the template names the form asks for, in the order of the clicks.
  EXPECT_EQ(servicios.informes, (QStringList{"LISRESER.TLR", "CERT_RES.TLR"}));
}

TEST_F(PreinsForms, AllocationOnSomethingAlreadyTransferredAndReadOnlyAccess) {
  row("VACANTES", {{"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"}, {"PLAZAS", 3},
                   {"TNC", "DESO1"}});
  row("VACANTES", {{"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "2"}, {"PLAZAS", 0},
                   {"TNC", "DESO2"}});
  solicitud(1, kDeso1, "ALBA", 7.5, "A");
  auto f = formtest::mostrar(new TConfirmarMatriculaForm(p));
  f->ComboBoxTNC->setCurrentText("DESO2");
  f->BotonTransferir->click();
  // DESO2 has no applications, and the transfer says so without asking for confirmation: no answer
  // is queued for this click.
  EXPECT_EQ(messages().last(), "NO HAY SOLICITUDES QUE TRANSFERIR");
  f->BotonAdjudicar->click();
  EXPECT_EQ(messages().last(), "No hay plazas vacantes en DESO2");
  f->ComboBoxTNC->setCurrentText("DESO1");
  f->BotonAdjudicar->click();
  // One application for three places needs no draw, so it is given order number 1.
  EXPECT_EQ(column("PETICION", "NUM_ORDEN"), QStringList{"1"});
  sink->answers << Button::Ok;
  f->BotonTransferir->click();
  const int antes = int(sink->messages.size());
  f->BotonTransferir->click();  // no question this time
  // The check for an earlier transfer comes before the question, so this text is the only thing
  // added since antes.
  EXPECT_EQ(messages().mid(antes), QStringList{"Las Solicitudes han sido transferidas con anterioridad"});

  auto lectura = std::make_unique<TConfirmarMatriculaForm>(p);
  // Tag is set before the key is chosen, because choosing one is what would enable the buttons.
  lectura->setProperty("Tag", 2);
  lectura->ComboBoxTNC->setCurrentText("DESO1");
  EXPECT_FALSE(lectura->BotonTransferir->isEnabled());
  EXPECT_FALSE(lectura->PanelBotonesListados->isEnabled());
}

TEST_F(PreinsForms, WithoutPlacesTheAllocationFormSaysSo) {
  // The form is only constructed, never shown: the warning already comes from the constructor.
  auto f = std::make_unique<TConfirmarMatriculaForm>(p);
  EXPECT_EQ(messages(), QStringList{"NO existen vacantes en nigún Nivel-Curso"});
  EXPECT_EQ(f->ComboBoxTNC->count(), 0);
}

TEST_F(PreinsForms, TheListingsFormNeedsLevelAndCourseAndRunsTheKindsTemplate) {
  solicitud(1, kDeso1, "ALBA", 7.5, "A", "CEIP SOL");
  solicitud(2, kDeso1, "BENITO", 3, "", "CEIP LUNA");
  auto f = formtest::mostrar(new TListadosInscripcionForm(p));
  EXPECT_EQ(f->TipoBotones->checkedId(), 0);
  EXPECT_EQ(f->ComboBoxColegios->count(), 2);
  // Neither level nor course is chosen yet; the request must stop before any report is asked for.
  f->BotonElaborar->click();
  EXPECT_EQ(messages().last(),
            "Datos incompletos: Es obligado introducir, al menos, el NIVEL y el CURSO");
  EXPECT_TRUE(servicios.informes.isEmpty());
  f->TurnoEdit->setText("D");
  f->ComboBoxNiveles->setCurrentText("ESO");
  f->CursoBoxEdit->setCurrentText("1");
  // The button's id is the kind of listing. Kind 5 takes the applications not admitted, which
  // leaves number 2 alone, since number 1 has "A".
  f->TipoBotones->button(5)->click();
  f->ComboBoxColegios->setEditText("CEIP LUNA");
  uitest::saveScreenshot(f.get(), "TListadosInscripcionForm");
  f->BotonElaborar->click();
  EXPECT_EQ(servicios.informes, QStringList{"LisEsper.TLR"});
  EXPECT_EQ(tavtest::rowsOf(QDir(p.PathTerminal).filePath("TempPrei.DBF")).size(), 1);
  // A school typed with a quote selects nobody and breaks nothing.
  f->ComboBoxColegios->setEditText("CEIP' OR 'A'='A");
  f->BotonElaborar->click();
  EXPECT_TRUE(tavtest::rowsOf(QDir(p.PathTerminal).filePath("TempPrei.DBF")).isEmpty());
}

TEST_F(PreinsForms, TheCountShowsOneColumnPerShiftLevelCourseOrSaysThereAreNone) {
  {
    // The inner block destroys this form before applications are added, so the second one makes
    // its count from the new rows.
    auto f = formtest::mostrar(new TRecuentosPreinsForm(p));
    EXPECT_TRUE(f->LabelSinSolicitudes->isVisible());
    EXPECT_FALSE(f->Rejilla->isVisible());
  }
  solicitud(1, kDeso1, "ALBA", 7.5, "A", "CEIP SOL");
  solicitud(2, kDeso2, "BENITO", 3, "", "CEIP SOL");
  solicitud(3, kDeso2, "CANO", 3, "", "");
  auto f = formtest::mostrar(new TRecuentosPreinsForm(p));
  EXPECT_FALSE(f->LabelSinSolicitudes->isVisible());
  QStringList titulos;
  for (const auto& c : f->Rejilla->columns()) titulos << c.title;
  EXPECT_EQ(titulos, (QStringList{"Centro", "DESO1", "DESO2", "Total"}));
  EXPECT_EQ(columna(*f->RecuentoTable, "COLEGIO"), (QStringList{"???", "CEIP SOL"}));
  EXPECT_EQ(columna(*f->RecuentoTable, "TOTAL"), (QStringList{"1", "2"}));
  uitest::saveScreenshot(f.get(), "TRecuentosPreinsForm");
  f->BotonCancelar->click();
  // The count lives in a scratch table in the terminal's folder, and closing the form must take it
  // away.
  EXPECT_FALSE(tav::dbf::Table::exists(QDir(p.PathTerminal).filePath("RecPrein.DBF")));
}

}  // namespace
