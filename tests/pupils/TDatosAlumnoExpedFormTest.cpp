// The record-book forms: the pages of each variant for each stage, the row typed into, a save
// that fails, the history pages, the read-only level and the printed pages of each template
// family.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "BuildFolders.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "common/Accesos.h"
#include "common/Listados.h"
#include "common/TableSchema.h"
#include "data/Errors.h"
#include "data/Helpers.h"
#include "data/TableDataset.h"
#include "pupils/expediente/PaginaNotasAno.h"
#include "pupils/expediente/PaginasExpediente.h"
#include "pupils/expediente/PlantillasExpediente.h"
#include "pupils/expediente/TDatosAlumnoExpedForm.h"
#include "pupils/expediente/TDatosAlumnoExpedForm_C.h"
#include "pupils/expediente/TDatosAlumnoExpedForm_M.h"
#include "pupils/expediente/TExpedAlumnListaCom.h"
#include "ui/DbEdit.h"
#include "ui/DbLink.h"

namespace {

using tav::common::FolderKind;
using tav::pupils::EtapaExpediente;
using tav::pupils::TDatosAlumnoExpedBase;
using tav::pupils::VarianteExpediente;
using V = VarianteExpediente;

// Three pupils, one for each kind of stage: "1" in ESO, "2" in Primaria and "3" in Bachillerato.
// The tests pick a stage by moving to one of these numbers in a form of the wanted variant.
class ExpedienteTest : public tavtest::Instalacion {
 protected:
  // ALUEXPED and ALUEXPED_HA start empty, so a test that needs stored data for the record book or
  // the history adds its own row.
  void SetUp() override {
    for (const char* t : {"ALUMNOS", "BAJAS", "ALUEXPED", "ALUEXPED_HA", "CENTRO"}) create(t);
    create("FOTOS", FolderKind::Photos);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}, {"CIUDAD", "ARANJUEZ"}});
    // Name order (AAN): the ESO pupil first.
    alumno("1", "ALONSO", "ANA", "ESO", "2", {{"ALFA5", "ID-0001"}, {"DISCAPACID", "9"}});
    alumno("2", "BLANCO", "LUIS", "PRIM", "5", {});
    alumno("3", "CANO", "PEDRO", "BCNS", "1", {});
  }
  // The fixed fields are written over otros, so a test can add fields through it but not change
  // these. The map is a copy, and the caller's one stays as it was.
  void alumno(const char* exped, const char* ap1, const char* nombre, const char* nivel,
              const char* curso, QVariantMap otros) {
    otros["EXPED"] = exped;
    otros["APELLIDO1"] = ap1;
    otros["APELLIDO2"] = "GIL";
    otros["NOMBRE"] = nombre;
    otros["NIVEL"] = nivel;
    otros["CURSO"] = curso;
    otros["ANO"] = 2025;
    otros["AAN"] = QString(ap1) + " GIL " + nombre;
    row("ALUMNOS", otros);
  }
  // Builds the form of a variant, shows it and hands its ownership to the caller. It must be shown
  // because the tests ask isVisible of its buttons and pages, which is false for any child of a
  // hidden window.
  std::unique_ptr<TDatosAlumnoExpedBase> forma(V v) {
    TDatosAlumnoExpedBase* f = nullptr;
    switch (v) {
      case V::Generica: f = new tav::pupils::TDatosAlumnoExpedForm(p); break;
      case V::Cantabria: f = new tav::pupils::TDatosAlumnoExpedForm_C(p); break;
      case V::Madrid: f = new tav::pupils::TDatosAlumnoExpedForm_M(p); break;
    }
    return formtest::mostrar(f);
  }
  // Moves the pupils' table, not the record book's; the form follows with its pages. The pending
  // events are run so that the pages are settled before a test looks at them. A failed ASSERT here
  // ends only this helper, not the test that called it.
  static void ir(TDatosAlumnoExpedBase& f, const char* exped) {
    ASSERT_TRUE(f.wwAlumnosTable->locate("EXPED", exped));
    QApplication::processEvents();
  }
  // Lists the tabs in view. A hidden tab keeps its index, so positions in this list need not match
  // the indexes of the tab widget.
  static QStringList pestanas(QTabWidget* t) {
    QStringList r;
    for (int i = 0; i < t->count(); ++i)
      if (t->isTabVisible(i)) r << t->tabText(i);
    return r;
  }
  // Every caption a page shows, in order.
  static QString textos(QWidget* pagina) {
    // findChildren gives the widgets in order of creation, so the order checked is the one in
    // which the page builds its captions. A missing page gives an empty text, which fails the
    // comparison instead of crashing.
    QStringList r;
    if (!pagina) return {};
    for (QWidget* w : pagina->findChildren<QWidget*>()) {
      if (auto* l = qobject_cast<QLabel*>(w)) r << l->text();
      if (auto* c = qobject_cast<QCheckBox*>(w)) r << c->text();
      if (auto* g = qobject_cast<QGroupBox*>(w)) r << g->title();
      if (auto* b = qobject_cast<QPushButton*>(w)) r << b->text();
    }
    return r.join('\n');
  }
  // TempAlum is the scratch row of the pupil being printed. If nothing was printed the map is
  // empty.
  QVariantMap tempAlum() const { return rows("TempAlum", FolderKind::Workstation).value(0); }
};

// ---- pages per variant and stage -------------------------------------------------------------

TEST_F(ExpedienteTest, EachVariantLaysOutThePagesOfThePupilsStage) {
  // One case is one variant with one pupil. A case with fewer than three pages leaves the other
  // caption lists empty.
  struct Caso {
    V variante;
    const char* exped;
    QStringList pestanas;
    QStringList captions[3];  // some captions of each page shown, in order
    int botones;              // page-print buttons shown
    QStringList plantillas;   // what each of them runs
  };
  const QString eso = "Antecedentes de escolarización en Educación Primaria y en Educación "
                      "Secundaria Obligatoria";
  // The number of the pupil chooses the stage. For example, Cantabria with "1" gives three pages,
  // three buttons and three templates, while with "3" it gives one of each. "Notas" closes every
  // list, as the grades page belongs to all stages.
  const Caso casos[] = {
      {V::Generica, "1", {"Página 1", "Página 2", "Notas"},
       {{eso, "Nombre del centro", "Datos médicos y psicopedagógicos relevantes",
         "Medidas de refuerzo - Curso primero", "- Curso cuarto"},
        {"Programa de Diversificación Curricular", "Música:", "Domicilio:", "Con fecha",
         "Fotocopia de la acreditación de la evaluación", "Programa de Garantía Social"}},
       2, {"FichErpaESO.TLA", "FichErpa2ESO.TLA"}},
      // The generic variant has no Primaria pages: a Primaria pupil gets the common page.
      {V::Generica, "2", {"Página 1", "Notas"},
       {{"Antecedentes de escolarización", "Cambios de domicilio", "Otras observaciones"}},
       1, {"FichErpaBAC.TLA"}},
      {V::Cantabria, "1", {"Página 1", "Página 2", "Página3", "Notas"},
       {{eso, "Adaptaciones curriculares significativas",
         "Flexibilización del periodo de ecolarización"},
        {"MÚSICA", "EDUCACIÓN FÍSICA", "MEDIDAS DE ATENCIÓN A LA DIVERSIDAD:",
         "MOG: Medidas ordinarias de carácter general", "Tipo de medida", "OTROS DATOS DE INTERÉS",
         "CAMBIOS DE DOMICILIO", "TRASLADO DE CENTRO", "El Informe personal por traslado"},
        {"Coletillas del Expediente del alumno/a"}},
       3, {"FichErpaESO_C.TLA", "FichErpa2ESO_C.TLA", "FichErpa3ESO_C.TLA"}},
      {V::Cantabria, "2", {"Página 1", "Página 2", "Notas"},
       {{"ANTECEDENTES DE ESCOLARIZACIÓN DE EDUCACIÓN INFANTIL Y PRIMARIA",
         "OTROS DATOS DE INTERÉS"},
        {"TRASLADO DE CENTRO", "MEDIDAS DE ATENCIÓN A LA DIVERSIDAD", "Curso en que se adopta"}},
       2, {"FichErpaPRI_C.TLA", "FichErpa2PRI_C.TLA"}},
      {V::Cantabria, "3", {"Página 1", "Notas"},
       {{"Antecedentes de escolarización", "Con fecha"}}, 1, {"FichErpaBAC_C.TLA"}},
      {V::Madrid, "1", {"Página 1", "Página 2", "Página3", "Notas"},
       {{eso, "Medidas de atención a la diversidad", "Medidas de Apoyo Ordinario"},
        {"altas capacidades intelectuales", "Convalidaciones", "Exenciones", "British Council"},
        {"Secciones Lingüísticas", "Cambios de domicilio", "Resultados en pruebas de evaluaciones "
         "externas", "Documentación adjunta", "Informe de aprendizaje de la Educación primaria."}},
       3, {"FichErpaESO_M.TLA", "FichErpa2ESO_M.TLA", "FichErpa3ESO_M.TLA"}},
      {V::Madrid, "2", {"Página 1", "Página 2", "Página3", "Notas"},
       {{"Antecedentes de escolarización en Educación Infantil y en Educación Primaria"},
        {"Medidas de refuerzo educativo en el primer ciclo",
         "Áreas con adaptaciones curriculares significativas"},
        {"bilingüe español-inglés", "Cuanta documentación oficial incida en la vida del alumno."}},
       3, {"FichErpaPRI_M.TLA", "FichErpa2PRI_M.TLA", "FichErpa3PRI_M.TLA"}},
      {V::Madrid, "3", {"Página 1", "Notas"}, {{"Antecedentes de escolarización"}}, 1,
       {"FichErpaBAC_M.TLA"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("variante ") + std::to_string(int(c.variante)) + " exped " + c.exped);
    // A new form for each case, destroyed at the end of the round, so that pages of one variant or
    // stage can't be left over for the next.
    auto f = forma(c.variante);
    ir(*f, c.exped);
    EXPECT_EQ(pestanas(f->PageControl1), c.pestanas);
    for (int i = 0; i < 3; ++i) {
      // An empty list means that the case expects no captions for this page, so the page is not
      // looked at.
      if (c.captions[i].isEmpty()) continue;
      EXPECT_TRUE(informetest::enOrden(textos(f->PaginaMostrada(i)), c.captions[i]));
    }
    QStringList visibles;
    for (QToolButton* b : f->BotonesImprimir)
      if (b->isVisible()) visibles << b->text();
    EXPECT_EQ(visibles.size(), c.botones);
    servicios.informes.clear();
    // The buttons shown must be the first ones of BotonesImprimir: button n is taken from position
    // n - 1, and the templates are expected in that order.
    for (int n = 1; n <= c.botones; ++n) f->BotonesImprimir[n - 1]->click();
    EXPECT_EQ(servicios.informes, c.plantillas);
    // TempAlum: the identification number only where the variant prints it.
    EXPECT_EQ(tempAlum().contains("N_IDENT_OF"), c.variante != V::Generica);

    // A picture of every page the stage shows.
    for (int i = 0; i < f->PageControl1->count() - 1; ++i) {
      if (!f->PageControl1->isTabVisible(i)) continue;
      f->PageControl1->setCurrentIndex(i);
      uitest::saveScreenshot(
          f.get(), QString("expediente_%1_%2_pag%3").arg(int(c.variante)).arg(c.exped).arg(i + 1));
    }
    // On the grades there is nothing of the record book to save or delete.
    EXPECT_TRUE(f->BotonGuardar->isVisible());
    // Visibility depends on the current page. The save button was just seen on a record-book page,
    // so its disappearance comes from this change of tab.
    f->PageControl1->setCurrentWidget(f->PaginaNotas);
    EXPECT_FALSE(f->BotonGuardar->isVisible());
    EXPECT_FALSE(f->BotonBorrarExped->isVisible());
  }
}

// Follows a pupil from ALUMNOS to the scratch row that the templates read, where some fields have
// other names: ALFA5 arrives as N_IDENT_OF and DISCAPACID as DISCAPA.
TEST_F(ExpedienteTest, TheRecordBookPrintsThePupilAsStored) {
  auto f = forma(V::Madrid);
  ir(*f, "1");
  f->BotonesImprimir[0]->click();
  const QVariantMap r = tempAlum();
  EXPECT_EQ(r.value("EXPED"), "1");
  EXPECT_EQ(r.value("N_IDENT_OF"), "ID-0001");
  EXPECT_EQ(r.value("DISCAPA"), "9");  // a code of no known kind prints as stored
  // The column is there but left empty, although ALUMNOS holds "ALONSO GIL ANA" for this pupil.
  EXPECT_EQ(r.value("AAN").toString(), "");
  // The flag tells the stages apart: "S" for the pupil in ESO and "N" for the one in Primaria.
  EXPECT_EQ(f->FlagEtapa(), "S");
  ir(*f, "2");
  EXPECT_EQ(f->FlagEtapa(), "N");
}

// The stage isn't read from the level's name but from the codes listed in DOC.INI, which each
// school can set.
TEST_F(ExpedienteTest, ALevelCodeOfDocIniDecidesTheStage) {
  QFile ini(p.PathDatos + "/DOC.INI");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Estudios]\nESO=  BCNS \n");  // the Bachillerato pupil counts as ESO here
  // Closed before the form is built, because QFile may still hold the text in its buffer.
  ini.close();
  auto f = forma(V::Generica);
  // BCNS is matched although the file has blanks around it, so the value is trimmed.
  ir(*f, "3");
  EXPECT_EQ(f->Etapa(), EtapaExpediente::ESO);
  // The value of the key replaces the usual code and doesn't add to it: with ESO=BCNS, a pupil
  // whose level is "ESO" no longer belongs to that stage.
  ir(*f, "1");
  EXPECT_EQ(f->Etapa(), EtapaExpediente::Otra);
}

// Every field a page names is a field of its table: a misspelt name would show nothing.
TEST_F(ExpedienteTest, EveryFieldOfThePagesIsInItsTable) {
  const auto tablas = tav::common::loadTableSchemas();
  // Takes the field names from the table definitions and not from files on disk, so no row or form
  // is needed.
  auto campos = [&](const char* tabla) {
    QStringList r;
    for (const auto& f :
         tav::common::findTable(tablas, tabla, FolderKind::Data)->def.fields)
      r << f.name;
    return r;
  };
  const QStringList expediente = campos("ALUEXPED"), historial = campos("ALUEXPED_HA");
  // Goes through all 27 combinations of variant, stage and page number, also those without a page,
  // such as page 2 of Primaria in the generic variant. These must name no unknown field either.
  for (V v : {V::Generica, V::Cantabria, V::Madrid})
    for (EtapaExpediente e : {EtapaExpediente::ESO, EtapaExpediente::Primaria, EtapaExpediente::Otra})
      for (int n = 1; n <= 3; ++n) {
        // The record-book pages are checked against ALUEXPED and the history pages against
        // ALUEXPED_HA. A field of one table named on a page of the other fails.
        for (const QString& c : tav::pupils::CamposDe(tav::pupils::PaginaExpediente(v, e, n)))
          EXPECT_TRUE(expediente.contains(c)) << c.toStdString();
        for (const QString& c : tav::pupils::CamposDe(tav::pupils::PaginaHistorial(v, e, n)))
          EXPECT_TRUE(historial.contains(c)) << c.toStdString();
      }
}

// ---- typing, saving, deleting ----------------------------------------------------------------

TEST_F(ExpedienteTest, TypingCreatesThePupilsRowAndAFailingSaveKeepsTheFormOpen) {
  auto f = forma(V::Generica);
  ir(*f, "1");
  // Editors are found by the name of their field. The cast gives null if there is none or if it
  // isn't a memo, so it is checked before use.
  auto* medicos = qobject_cast<tav::ui::DbMemo*>(f->Editor("DatosMed"));
  ASSERT_NE(medicos, nullptr);
  medicos->setPlainText("Asma leve");
  // Takes the text from the memo into the dataset's row. Until that row is saved, the file doesn't
  // have it.
  ASSERT_TRUE(tav::ui::commitEdits(f->AluExpedTable));

  // Moving to another pupil saves the row of the pupil left; the other shows empty pages.
  ir(*f, "2");
  auto filas = rows("ALUEXPED");
  // ALUEXPED was empty: the typing alone has created the row, and the form has filled in the
  // pupil's number.
  ASSERT_EQ(filas.size(), 1);
  EXPECT_EQ(filas[0].value("EXPED"), "1");
  EXPECT_EQ(filas[0].value("DatosMed"), "Asma leve");
  // The editor is looked up again after each move instead of keeping the first pointer, because a
  // pupil of another stage can have other pages.
  EXPECT_EQ(qobject_cast<tav::ui::DbMemo*>(f->Editor("DatosMed"))->toPlainText(), "");
  ir(*f, "1");

  // "&Cancelar" throws away what was typed since, and stays.
  qobject_cast<tav::ui::DbMemo*>(f->Editor("DatosMed"))->setPlainText("Otra cosa");
  ASSERT_TRUE(tav::ui::commitEdits(f->AluExpedTable));
  f->BotonCancelar->click();
  EXPECT_TRUE(f->isVisible());
  // Cancelling goes back to the saved row, so the first text returns and not an empty one.
  EXPECT_EQ(f->AluExpedTable->field("DatosMed")->asString(), "Asma leve");

  // The hook throws just as the row is about to be saved, which lets the test cause a failure
  // without touching the disk.
  f->AluExpedTable->beforePost = [](tav::data::TableDataset&) {
    throw tav::data::ValidationError("El disco está lleno");
  };
  // There is no commitEdits this time. The button takes the memo's text itself, as the value of
  // the field shows after the failed save.
  qobject_cast<tav::ui::DbMemo*>(f->Editor("DatosMed"))->setPlainText("Asma grave");
  f->BotonCerrar->click();
  EXPECT_TRUE(f->isVisible());                // still open
  EXPECT_EQ(f->result(), QDialog::Rejected);  // not accepted
  EXPECT_TRUE(messages().join("|").contains("El disco está lleno"));
  EXPECT_TRUE(f->AluExpedTable->isEditing());  // what was typed is kept
  EXPECT_EQ(f->AluExpedTable->field("DatosMed")->asString(), "Asma grave");
  // The file still has the earlier text: the failed save has written nothing.
  EXPECT_EQ(rows("ALUEXPED")[0].value("DatosMed"), "Asma leve");

  // Once the cause is gone the same button saves and closes.
  f->AluExpedTable->beforePost = nullptr;
  f->BotonCerrar->click();
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(rows("ALUEXPED")[0].value("DatosMed"), "Asma grave");
}

// Both pupils get a row, so the test can tell a deletion limited to the pupil shown from one that
// empties the table.
TEST_F(ExpedienteTest, DeletingTheRecordBookDataAsksAndLeavesThePupil) {
  row("ALUEXPED", {{"EXPED", "1"}, {"1Centro", "CEIP SAN JOSÉ"}});
  row("ALUEXPED", {{"EXPED", "2"}, {"1Centro", "CEIP LA PAZ"}});
  auto f = forma(V::Generica);
  ir(*f, "1");
  EXPECT_EQ(qobject_cast<QLineEdit*>(f->Editor("1Centro"))->text(), "CEIP SAN JOSÉ");
  f->BotonBorrarExped->click();  // Enter: "No"
  EXPECT_EQ(messages().last(), "¿Está seguro que desea borrar los Datos del Expediente?");
  // With no answer queued the question is taken as declined, and both rows must still be there.
  EXPECT_EQ(rows("ALUEXPED").size(), 2);
  // The answer is queued before the click, since the question is asked and answered while the
  // click is running.
  sink->answers << tav::ui::Button::Yes;
  f->BotonBorrarExped->click();
  EXPECT_EQ(column("ALUEXPED", "EXPED"), QStringList{"2"});
  EXPECT_EQ(rows("ALUMNOS").size(), 3);
}

// ---- the academic history --------------------------------------------------------------------

TEST_F(ExpedienteTest, TheHistoryPagesSwapInHoldTheirRowAndPrintTheirOwnTemplates) {
  // The history has its own key, EXPED_H. OTRO2 holds the number of the chosen formula as text, so
  // "2" must tick CheckBox2.
  row("ALUEXPED_HA", {{"EXPED_H", "1"}, {"OTRO2", "2"}, {"CENTRO1", "IES RIBERA"}});
  auto f = forma(V::Madrid);
  ir(*f, "1");
  EXPECT_FALSE(f->BitBtnExped->isVisible());
  f->BitBtnHistorial->click();
  EXPECT_TRUE(f->VistaHistorial());
  // The two sets of pages take turns in the window, and each brings its own delete button. This
  // matters because the two buttons delete from different tables.
  EXPECT_FALSE(f->PageControl1->isVisible());
  EXPECT_TRUE(f->PaginasHistorial->isVisible());
  EXPECT_FALSE(f->BotonBorrarExped->isVisible());
  EXPECT_TRUE(f->BotonBorrarHistorial->isVisible());
  EXPECT_EQ(pestanas(f->PaginasHistorial), (QStringList{"H. Página 1", "H. Página 2"}));
  EXPECT_TRUE(informetest::enOrden(
      textos(f->PaginaHistorialMostrada(0)),
      {"HISTORIAL ACADÉMICO DE EDUCACIÓN SECUNDARIA OBLIGATORIA", "Inscripción y cambio de centro",
       "Años de escolarización en la Educación secundaria obligatoria", "Año académico", "Curso",
       "Centro", "(Los siguientes datos se imprimirán en la Hoja 3ª del Historial Académico.)"}));
  for (const char* b : {"BotonImprHA_p1", "BotonImprHA_p2", "BotonImprHA_p3"})
    EXPECT_NE(f->PaginaHistorialMostrada(0)->findChild<QPushButton*>(b), nullptr) << b;
  // The history's rows: seven years of school, each of year, course and school.
  EXPECT_EQ(qobject_cast<QLineEdit*>(f->Editor("CENTRO1"))->text(), "IES RIBERA");
  for (const char* c : {"ACAD_DE7", "CURSOS7", "CENTRO7"}) EXPECT_NE(f->Editor(c), nullptr) << c;
  // Editor gives null for a field that no page shows, which marks the end of the seven rows.
  EXPECT_EQ(f->Editor("ACAD_DE8"), nullptr);

  // The final-page formula: the stored one ticked, another one replaces it.
  f->PaginasHistorial->setCurrentIndex(1);
  auto caja = [&](int n) {
    // The boxes are found by object name, and the number in the name is the value stored in OTRO2.
    return f->PaginaHistorialMostrada(1)->findChild<QCheckBox*>(QString("CheckBox%1").arg(n));
  };
  EXPECT_TRUE(caja(2)->isChecked());
  // Ticking 3 must untick 2, because a single field holds the choice; after the save it reads "3".
  caja(3)->click();
  EXPECT_FALSE(caja(2)->isChecked());
  formtest::typeText(f->Editor("ACAD_DE1"), "2022");
  uitest::saveScreenshot(f.get(), "expediente_historial_madrid_pag2");
  f->PaginasHistorial->setCurrentIndex(0);
  uitest::saveScreenshot(f.get(), "expediente_historial_madrid_pag1");
  // Called directly and not through a click because it returns whether the save succeeded, and the
  // checks on the file make sense only if it did.
  ASSERT_TRUE(f->BotonGuardarClick());
  const auto h = rows("ALUEXPED_HA");
  // Still one row: the save has changed the stored history and not added a second one for the
  // pupil.
  ASSERT_EQ(h.size(), 1);
  EXPECT_EQ(h[0].value("EXPED_H"), "1");
  EXPECT_EQ(h[0].value("OTRO2"), "3");
  EXPECT_EQ(h[0].value("ACAD_DE1"), "2022");

  // Printing: the history buttons run their own templates, the record-book ones none until the
  // record book is shown again.
  servicios.informes.clear();
  f->PaginaHistorialMostrada(0)->findChild<QPushButton*>("BotonImprHA_p2")->click();
  f->PaginaHistorialMostrada(1)->findChild<QPushButton*>("BotonImprHA_pFin")->click();
  // A click sent by code reaches this button although its page is hidden. The list keeps just the
  // two history templates, so the form itself has to turn the request down.
  f->BotonesImprimir[0]->click();
  EXPECT_EQ(servicios.informes, (QStringList{"FichHAcESO2_M.TLA", "FichHAcESOpF_M.TLA"}));
  // Back in the record book, the same button prints again.
  f->BitBtnExped->click();
  f->BotonesImprimir[0]->click();
  EXPECT_EQ(servicios.informes.last(), "FichErpaESO_M.TLA");
  EXPECT_TRUE(f->BotonBorrarExped->isVisible());

  // Deleting the history, after the question.
  f->BitBtnHistorial->click();
  // The count is taken first, so that the declined question can be compared with it and the
  // deletion is known to have had something to delete.
  const qsizetype historial = rows("ALUEXPED_HA").size();
  ASSERT_GT(historial, 0);
  f->BotonBorrarHistorial->click();  // Enter: "No"
  EXPECT_EQ(messages().last(), "¿Está seguro que desea borrar los Datos del Historial?");
  EXPECT_EQ(rows("ALUEXPED_HA").size(), historial);
  sink->answers << tav::ui::Button::Yes;
  f->BotonBorrarHistorial->click();
  EXPECT_TRUE(rows("ALUEXPED_HA").isEmpty());
}

TEST_F(ExpedienteTest, AStageWithoutHistoryPagesPerVariant) {
  // Madrid: no history pages for Bachillerato. Cantabria: the ESO layout, whose first page
  // prints nothing for such a pupil; Primaria has its own two pages.
  auto m = forma(V::Madrid);
  ir(*m, "3");
  m->BitBtnHistorial->click();
  // The history view can be opened for this pupil, but none of its tabs is in view.
  EXPECT_TRUE(pestanas(m->PaginasHistorial).isEmpty());
  m.reset();  // one record book at a time: its grades page holds the scratch tables

  auto c = forma(V::Cantabria);
  ir(*c, "3");
  c->BitBtnHistorial->click();
  EXPECT_TRUE(informetest::enOrden(textos(c->PaginaHistorialMostrada(0)),
                                   {"CENTROS DE ECOLARIZACIÓN en Educación Secundaria Obligatoria",
                                    "CÓDIGO DE CENTRO", "OBSERVACIONES SOBRE ESCOLARIDAD"}));
  servicios.informes.clear();
  // The button exists in the ESO layout and its click still fills TempAlum with the pupil, but no
  // template is run for this stage.
  c->PaginaHistorialMostrada(0)->findChild<QPushButton*>("BotonImprHA_p1")->click();
  EXPECT_TRUE(servicios.informes.isEmpty());
  EXPECT_EQ(tempAlum().value("EXPED"), "3");
  uitest::saveScreenshot(c.get(), "expediente_historial_cantabria_bachillerato");

  // The move is made while the history is in view, so its pages must change to those of Primaria
  // without going back to the record book.
  ir(*c, "2");
  EXPECT_TRUE(informetest::enOrden(textos(c->PaginaHistorialMostrada(0)),
                                   {"HISTORIAL ACADÉMICO DE EDUCACIÓN PRIMARIA",
                                    "INSCRIPCIONES Y CAMBIOS DE CENTRO", "Fecha de baja",
                                    "AÑOS DE ESCOLARIZACIÓN EN EDUCACIÓN PRIMARIA", "CICLO"}));
  EXPECT_NE(c->Editor("INSCR_FECBAJA3"), nullptr);
  uitest::saveScreenshot(c.get(), "expediente_historial_cantabria_primaria_pag1");
  c->PaginasHistorial->setCurrentIndex(1);
  uitest::saveScreenshot(c.get(), "expediente_historial_cantabria_primaria_pag2");
  c->PaginaHistorialMostrada(1)->findChild<QPushButton*>("BotonImprHA_p2_PRIM")->click();
  // Nothing else has been printed since the list was cleared, so this also confirms that the click
  // for the Bachillerato pupil added no template.
  EXPECT_EQ(servicios.informes, QStringList{"FichHAcPRIp2_C.TLA"});
}

// ---- the chooser and the user's level --------------------------------------------------------

TEST_F(ExpedienteTest, TheChooserOpensTheVariantWithTheUsersLevel) {
  // Level 0 may change data and level 2 may only read. The level is given to the chooser, and the
  // form it opens has to take it over.
  for (int nivel : {0, 2}) {
    SCOPED_TRACE(nivel);
    tav::pupils::TExpedAlumnListaCom elige(p);
    tav::common::SoloLectura(nivel, &elige);
    elige.show();
    elige.BotonEmitir->click();  // nothing chosen: nothing opens
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Entry 2 of the list opens the Madrid form, which is checked by its class name.
    elige.ComboBoxTipo->setCurrentIndex(2);
    QString clase, rechazo;
    bool guardar = false;
    // The click on BotonEmitir opens a modal form and doesn't return until that is closed. The
    // timer is therefore set beforehand: it runs inside the modal loop, waits for the form, notes
    // its state and closes it.
    QTimer::singleShot(0, [&] {
      uitest::waitFor([&] {
        auto* f = qobject_cast<TDatosAlumnoExpedBase*>(QApplication::activeModalWidget());
        if (!f) return false;
        clase = f->metaObject()->className();
        guardar = f->BotonGuardar->isEnabled();
        // The text of the refusal, or an empty one when the edit is allowed. The buttons alone
        // would not prove the level, so the table is asked too.
        rechazo = formtest::rechazo([&] { f->AluExpedTable->edit(); });
        // Without this the click would never return. Since the form is rejected, the edit begun at
        // level 0 leaves no row in ALUEXPED.
        f->reject();
        return true;
      });
    });
    elige.BotonEmitir->click();
    EXPECT_EQ(clase, "tav::pupils::TDatosAlumnoExpedForm_M");
    EXPECT_EQ(guardar, nivel == 0);
    // Empty exactly at level 0. At level 2 a text is required, which shows that the edit was
    // refused.
    EXPECT_EQ(rechazo.isEmpty(), nivel == 0);
  }
  EXPECT_TRUE(rows("ALUEXPED").isEmpty());
}

// ---- the printed pages -----------------------------------------------------------------------

class ExpedienteInformeTest : public ExpedienteTest {
 protected:
  // Renders a template with the scratch tables as they are at the moment, saves the PDF and gives
  // back its text. The caller must first have filled the tables through a print button.
  QString pdf(const QString& plantilla) {
    // QFile::copy doesn't replace an existing file, so an earlier copy is removed first.
    QFile::remove(p.PathPrograma + plantilla);
    EXPECT_TRUE(
        QFile::copy(tavtest::kProgramaConstruido + "/" + plantilla, p.PathPrograma + plantilla))
        << plantilla.toStdString();
    // Kept beside the pictures of the forms, to be looked at.
    const QString carpeta = tavtest::binaryDir() + "/screenshots";
    QDir().mkpath(carpeta);
    const QString fichero = carpeta + "/" + QString(plantilla).replace(".TLA", ".pdf");
    QString error;
    EXPECT_TRUE(tav::report::exportPdf(
        tav::common::GeneraInforme(p, p.PathPrograma + plantilla), fichero, &error))
        << error.toStdString();
    QProcess texto;
    // The external program pdftotext must be installed. -layout keeps the text placed as on the
    // page, and the final "-" sends it to standard output, where it is read.
    texto.start("pdftotext", {"-layout", "-enc", "UTF-8", fichero, "-"});
    // Also false if the program can't be started, so a missing pdftotext fails here and not just
    // in the text comparisons.
    EXPECT_TRUE(texto.waitForFinished(30000));
    return QString::fromUtf8(texto.readAllStandardOutput());
  }
};

// The forms ask for templates by name, so a name without its built file would show only on
// printing. This test looks at the names in both lists and needs no form.
TEST_F(ExpedienteInformeTest, EveryTemplateTheFormsNameIsBuilt) {
  QStringList nombres;
  for (const auto& t : tav::pupils::PlantillasFichasExpediente()) nombres << t.nombre;
  for (const auto& t : tav::pupils::PlantillasHistorial()) nombres << t.nombre;
  // The counts guard the lists themselves. A template dropped from a list would otherwise go
  // unnoticed, because the loop below checks only the names it finds. Adding one means changing
  // the number here.
  EXPECT_EQ(nombres.filter("FichErpa").size(), 16);
  EXPECT_EQ(nombres.filter("FichHAc").size(), 20);
  for (const QString& n : nombres)
    EXPECT_TRUE(QFile::exists(tavtest::kProgramaConstruido + "/" + n)) << n.toStdString();
}

// The row has a field of page 2 besides those of page 1, to show that each template prints just
// its own page.
TEST_F(ExpedienteInformeTest, ARecordBookPagePrintsThePupilAndTheRow) {
  row("ALUEXPED", {{"EXPED", "1"},
                   {"1Centro", "CEIP SAN JOSÉ"},
                   {"1Localidad", "ARANJUEZ"},
                   {"5Teléfono", "918000000"},
                   {"DatosMed", "Alergia a los frutos secos"},
                   {"2Refuerzo", "Apoyo en Matemáticas"}});
  auto f = forma(V::Madrid);
  ir(*f, "1");
  f->BotonesImprimir[0]->click();
  // The form is closed before the report is made. The scratch tables filled by the click stay in
  // the workstation folder, and the template reads them from there.
  f.reset();
  const QString texto = pdf("FichErpaESO_M.TLA");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"IES RIBERA DEL TAJO", "EXPEDIENTE ACADÉMICO DEL ALUMNO/A - Página 1",
              "ANA ALONSO GIL", "Nº de expediente: 1", "ID-0001",
              "Antecedentes de escolarización en Educación Primaria", "Nombre del centro",
              "CEIP SAN JOSÉ", "ARANJUEZ", "Datos médicos y psicopedagógicos relevantes",
              "Alergia a los frutos secos", "Medidas de Apoyo Ordinario"}));
  EXPECT_FALSE(texto.contains("Apoyo en Matemáticas"));  // page 2's field
  // pdftotext ends every page with a form feed, so one of them means that the record fits on a
  // single page.
  EXPECT_EQ(texto.count('\f'), 1);
}

TEST_F(ExpedienteInformeTest, AHistoryPagePrintsItsRows) {
  // The same school is stored in two fields, INSCR_CENT1 and CENTRO1. The text must show it twice,
  // once under the enrolments and once under the years of schooling.
  row("ALUEXPED_HA", {{"EXPED_H", "2"},
                      {"INSCR_CENT1", "CEIP SAN JOSÉ"},
                      {"INSCR_N_MATR1", "M-77"},
                      {"CURSOS1", "2019-2020"},
                      {"CENTRO1", "CEIP SAN JOSÉ"},
                      {"ACAD_DE1", "1º"},
                      {"ACAD_A1", "1º"}});
  auto f = forma(V::Cantabria);
  ir(*f, "2");
  f->BitBtnHistorial->click();
  f->PaginaHistorialMostrada(0)->findChild<QPushButton*>("BotonImprHA_p1")->click();
  f.reset();
  // For Primaria, the button of the first history page runs the Primaria template, whose text is
  // then checked.
  EXPECT_EQ(servicios.informes, QStringList{"FichHAcPRI_C.TLA"});
  const QString texto = pdf("FichHAcPRI_C.TLA");
  EXPECT_TRUE(informetest::enOrden(
      texto, {"HISTORIAL ACADÉMICO", "LUIS BLANCO GIL", "HISTORIAL ACADÉMICO DE EDUCACIÓN PRIMARIA",
              "INSCRIPCIONES Y CAMBIOS DE CENTRO", "CEIP SAN JOSÉ", "M-77",
              "AÑOS DE ESCOLARIZACIÓN EN EDUCACIÓN PRIMARIA", "2019-2020", "CEIP SAN JOSÉ"}));
}

}  // namespace
