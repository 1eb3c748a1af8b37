// "Datos Profesor/a": a new teacher with his history and photograph rows, the code and birth-date
// checks, the delete cascade (kill-safe), the substitution panel, the current-year filter, the
// photograph's size, the teacher sheet and its template, the read-only level, and the pictures of
// every page on the demo school.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "BuildFolders.h"
#include "CapturaMensaje.h"
#include "EscuelaDemo.h"
#include "FormTestSupport.h"
#include "InformeTestSupport.h"
#include "UiTestSupport.h"
#include "common/Accesos.h"
#include "common/ContextoPrincipal.h"
#include "common/Listados.h"
#include "common/TrabajoPendiente.h"
#include "data/TableDataset.h"
#include "staff/PaginaHorario.h"
#include "staff/Staff.h"
#include "staff/TDatosProfeForm.h"
#include "ui/DbChoice.h"
#include "ui/DbDateEdit.h"
#include "ui/DbImage.h"
#include "ui/DbNavigator.h"
#include "ui/MessageBox.h"

using namespace tav::staff;
using tav::common::FolderKind;
using tav::data::DatasetState;
using tav::data::Field;
using tav::ui::Button;
using tav::ui::NavButton;

namespace {

// ---- rules that do not need the form ----

TEST(PanelSustitucion, FollowsTheSituationAndTheKindOfAppointment) {
  struct Caso {
    const char *altaBaja, *titularSust;
    PanelSustitucion esperado;
  };
  // CambiaPanel, Panel, CambiaDentro, SustituyeA (with "Impor. Horario"), SustituidoPor, Fechas.
  const Caso casos[] = {
      {"B", "T", {true, true, true, false, true, true}},
      {"B", "S", {false, false, true, true, false, true}},  // the panel itself stays as it was
      {"A", "T", {true, false, false, false, false, false}},  // hidden, its inside as it was
      {"A", "S", {true, true, true, true, false, true}},
      {"", "T", {}},
      {"X", "S", {}},
      {"A", "", {}},  // neither titular nor substitute: nothing changes
  };
  for (const Caso& c : casos)
    EXPECT_EQ(VistaSustitucion(c.altaBaja, c.titularSust), c.esperado)
        << c.altaBaja << "/" << c.titularSust;
}

TEST(FechaNacimiento, TheZeroDateTextsAreRefused) {
  for (const char* t : {"0/00/00", "00/00/00", "0/00/0000", "00/00/0000", " 00/00/0000 "})
    EXPECT_TRUE(EsFechaCero(t)) << t;
  for (const char* t : {"", "01/01/1970", "0/00/000", "00/00/00000"}) EXPECT_FALSE(EsFechaCero(t)) << t;
}

// ---- the form ----

class DatosProfeTest : public tavtest::Instalacion {
 protected:
  void SetUp() override {
    Instalacion::SetUp();
    p.MostrarFotos = true;
    for (const char* t : {"PROFESOR", "PROF_HIS", "PROFASIG", "CLASPROF", "NIVELES", "CARGOS",
                          "DPTOS", "FAM_FP", "CATEGOR", "ESPECIAL", "NIVCUR", "ALUMNOS",
                          "ASIGNOM", "GR_HORAS", "CENTRO"})
      create(t);
    create("FOTOSPRO", FolderKind::Photos);
    row("CENTRO", {{"NOMBRE", "IES RIBERA DEL TAJO"}});
    row("CATEGOR", {{"CODIGO", "PES"}, {"CATEGORIA", "Profesor de Enseñanza Secundaria"}});
    row("CATEGOR", {{"CODIGO", "PT"}, {"CATEGORIA", "Profesor Técnico de F.P."}});
    row("ESPECIAL", {{"CODIGO", "MAT"}, {"ESPECIALID", "Matemáticas"}});
    row("CARGOS", {{"CODIGO", "DIR"}, {"CARGO", "Director"}});
    row("CARGOS", {{"CODIGO", "CTIC"}, {"CARGO", "Coordinador TIC"}});
    row("DPTOS", {{"CODIGO", "MAT"}, {"DPTO", "Matemáticas"}});
    row("NIVELES", {{"NIVELES", "ESO"}});
    row("NIVELES", {{"NIVELES", "BACH"}});
    for (const char* c : {"2", "1", "3"}) row("NIVCUR", {{"NIVEL", "ESO"}, {"CURSO", c}});
    row("NIVCUR", {{"NIVEL", "BACH"}, {"CURSO", "1"}});
    for (const char* g : {"B", "A", "B", "C"})
      row("ALUMNOS", {{"EXPED", g}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "1"},
                      {"GRUPO", g}, {"TNCG", QStringLiteral("DESO1") + g}});
    row("ALUMNOS", {{"EXPED", "9"}, {"TURNO", "D"}, {"NIVEL", "ESO"}, {"CURSO", "2"},
                    {"GRUPO", "D"}, {"TNCG", "DESO2D"}});
    profesor("AB", "GARCÍA LÓPEZ, ANA", true);
    profesor("AB1", "GARCÍA LÓPEZ, ANA", false);  // the same name: told apart by the code
    profesor("CD", "RUIZ SOTO, LUIS", true);
  }

  void profesor(const QString& clave, const QString& nombre, bool actual) {
    row("PROFESOR", {{"CLAVE", clave},
                     {"NOMBRE", nombre},
                     {"PROFACTUAL", actual},
                     {"TITULAR_SUST", "T"},
                     {"ALTA_BAJA", "A"},
                     {"CATEGORIA", "PES"},
                     {"DEPARTAMEN", "MAT"},
                     {"PROF_DE", "MAT"},
                     {"FECHANACIM", QDate(1970, 5, 3)}});
  }

  std::unique_ptr<TDatosProfeForm> abrir() {
    auto f = formtest::mostrar(new TDatosProfeForm(p));
    uitest::waitFor([&] { return f->isActiveWindow(); }, 300);
    return f;
  }
  void ir(TDatosProfeForm& f, const QString& clave) {
    ASSERT_TRUE(f.wwProfesTable->locate(QStringLiteral("CLAVE"), clave));
  }
  void pon(TDatosProfeForm& f, const char* campo, const QVariant& v) {
    f.wwProfesTable->field(QLatin1String(campo))->setValue(v);
  }
  int filasDe(const QString& tabla, const QString& clave, FolderKind kind = FolderKind::Data) {
    int n = 0;
    for (const QVariantMap& r : rows(tabla, kind)) n += r.value("CLAVE").toString() == clave;
    return n;
  }
  QVariantMap filaDe(const QString& tabla, const QString& clave) {
    for (const QVariantMap& r : rows(tabla))
      if (r.value("CLAVE").toString() == clave) return r;
    return {};
  }
  // Load, timetable, history and photograph rows of a teacher.
  void filasPropias(const QString& clave) {
    row("PROFASIG", {{"CLAVE", clave}, {"ASIGNATURA", "MAT"}, {"GRUPO", "A"}, {"HORAS", 4}});
    row("PROFASIG", {{"CLAVE", clave}, {"ASIGNATURA", "MAT"}, {"GRUPO", "B"}, {"HORAS", 4}});
    for (int h = 1; h <= 2; ++h)
      row("CLASPROF", {{"CLAVE", clave},
                       {"CLAVEDH", clave + QStringLiteral(" 1%1").arg(h, 2)},
                       {"ASIGNATURA", "MAT"}});
    row("PROF_HIS", {{"CLAVE", clave}, {"NOMBRAMIEN", "Funcionario"}});
    row("FOTOSPRO", {{"CLAVE", clave}}, FolderKind::Photos);
  }
};

TEST_F(DatosProfeTest, NewTeacherGetsHisHistoryAndPhotographRowsAndJoinsTheListAtItsEnd) {
  struct Caso {
    const char *clave, *titularSust, *sustA;
    QDate desde;
    const char* observacio;
    QDate alta;
  };
  const QDate hoy = QDate::currentDate();
  const Caso casos[] = {
      {"N1", "T", "", {}, "", hoy},
      {"N2", "S", "CD", QDate(2025, 10, 6), "Sustitución de RUIZ SOTO, LUIS", QDate(2025, 10, 6)},
      // A substitute of nobody yet, without a start: an open history row.
      {"N3", "S", "", {}, "Sustitución", {}},
  };
  auto f = abrir();
  const int antes = f->ListaProfesores().size();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    sink->messages.clear();
    f->wwDBNavigator1->click(NavButton::Insert);
    ASSERT_EQ(f->wwProfesTable->state(), DatasetState::Insert);
    for (const char* logico : {"EDIRECTIVO", "CATEDRA", "JDEPARTAM", "OTR_CARGO", "PROFACTUAL"})
      EXPECT_FALSE(f->wwProfesTable->field(logico)->isNull()) << logico;
    pon(*f, "CLAVE", c.clave);
    pon(*f, "NOMBRE", QStringLiteral("NUEVO ") + c.clave);
    pon(*f, "CATEGORIA", "PES");
    pon(*f, "TITULAR_SUST", c.titularSust);
    pon(*f, "SUST_A", c.sustA);
    if (c.desde.isValid()) pon(*f, "SUST_DESDE", c.desde);
    pon(*f, "TURNOTUT", "D");
    pon(*f, "NIVELTUT", "ESO");
    pon(*f, "CURSOTUT", "1");
    pon(*f, "GRUPOTUT", "A");
    pon(*f, "OTR_COORD", "CTIC");
    f->BotonGuardar->click();

    const QVariantMap r = filaDe("PROFESOR", c.clave);
    ASSERT_FALSE(r.isEmpty()) << messages().join("|").toStdString();
    EXPECT_EQ(r.value("TNCG").toString(), "DESO1A");
    EXPECT_TRUE(r.value("OTR_CARGO").toBool());
    EXPECT_EQ(filasDe("FOTOSPRO", c.clave, FolderKind::Photos), 1);
    const QVariantMap h = filaDe("PROF_HIS", c.clave);
    ASSERT_FALSE(h.isEmpty());
    // The category as the combo shows it, cut to the field's 25 characters.
    EXPECT_EQ(h.value("NOMBRAMIEN").toString(), "Profesor de Enseñanza Sec");
    EXPECT_EQ(h.value("OBSERVACIO").toString(), QString::fromUtf8(c.observacio));
    EXPECT_EQ(h.value("ALTA").toDate(), c.alta);
    EXPECT_EQ(messages(),
              QStringList{"Se ha creado un registro en el Archivo Histórico de profesores. "
                          "Complete los datos."});
    EXPECT_EQ(f->ListaProfesores().last(),
              qMakePair(QStringLiteral("NUEVO ") + c.clave, QString::fromLatin1(c.clave)));
  }
  EXPECT_EQ(f->ListaProfesores().size(), antes + 3);
  // The list was made in the order of the names; both combos offer the newcomers, with codes.
  EXPECT_EQ(f->ListaProfesores().first().second, "AB");
  EXPECT_GE(f->ComboSustPor->findText("NUEVO N3 (N3)"), 0);
  EXPECT_GE(f->ComboSustA->findText("GARCÍA LÓPEZ, ANA (AB1)"), 0);
  EXPECT_GE(f->ComboSustA->findText("GARCÍA LÓPEZ, ANA (AB)"), 0);
}

TEST_F(DatosProfeTest, AnotherTeachersCodeIsRefusedAndTheOwnCodeAccepted) {
  auto f = abrir();
  ir(*f, "CD");
  f->wwProfesTable->edit();
  Field* clave = f->wwProfesTable->field("CLAVE");
  EXPECT_EQ(formtest::rechazo([&] { clave->setValue("AB"); }), kClaveRepetida);
  EXPECT_EQ(clave->asString().trimmed(), "CD");  // keeps the previous value
  EXPECT_EQ(formtest::rechazo([&] { clave->setValue("CD"); }), "");
  EXPECT_EQ(formtest::rechazo([&] { clave->setValue("AB1"); }), kClaveRepetida);
  // A free code is no clash ("AB" does not hold "A"), but a saved teacher keeps his code.
  EXPECT_EQ(formtest::rechazo([&] { clave->setValue("A"); }), kClaveFija);
  EXPECT_EQ(clave->asString().trimmed(), "CD");
  f->wwProfesTable->cancel();

  f->wwDBNavigator1->click(NavButton::Insert);
  EXPECT_EQ(formtest::rechazo([&] { f->wwProfesTable->field("CLAVE")->setValue("CD"); }),
            kClaveRepetida);
}

TEST_F(DatosProfeTest, TheEmptyTimetableComesWithTheFirstSaveAndACancelledNewTeacherLeavesNone) {
  filasPropias("AB");  // the timetables are 1 day of 2 hours
  auto f = abrir();
  f->wwDBNavigator1->click(NavButton::Insert);
  pon(*f, "CLAVE", "N9");
  pon(*f, "NOMBRE", "NUEVO N9");
  f->wwProfesTable->cancel();
  EXPECT_EQ(filasDe("CLASPROF", "N9"), 0);

  f->wwDBNavigator1->click(NavButton::Insert);
  pon(*f, "CLAVE", "N8");
  pon(*f, "NOMBRE", "NUEVO N8");
  pon(*f, "CATEGORIA", "PES");
  EXPECT_EQ(filasDe("CLASPROF", "N8"), 0);
  f->BotonGuardar->click();
  ASSERT_FALSE(filaDe("PROFESOR", "N8").isEmpty()) << messages().join("|").toStdString();
  EXPECT_EQ(filasDe("CLASPROF", "N8"), 2);
}

TEST_F(DatosProfeTest, TheZeroBirthDateIsRefusedAndAGoodOneShowsTheAge) {
  auto f = abrir();
  ir(*f, "AB");
  f->wwProfesTable->edit();
  Field* fecha = f->wwProfesTable->field("FECHANACIM");
  EXPECT_EQ(formtest::rechazo([&] { fecha->setValue(QDate(1899, 12, 30)); }), kFechaNoValida);
  EXPECT_EQ(fecha->asDate(), QDate(1970, 5, 3));

  // Typed in its box as zeros: refused with the same words, the stored date shown again.
  f->Paginas->setCurrentIndex(TDatosProfeForm::PaginaFiliacion);
  f->FechaNacimiento->setText("00/00/0000");
  QFocusEvent sale(QEvent::FocusOut);
  QApplication::sendEvent(f->FechaNacimiento, &sale);
  EXPECT_TRUE(messages().contains(kFechaNoValida)) << messages().join("|").toStdString();
  EXPECT_EQ(fecha->asDate(), QDate(1970, 5, 3));
  EXPECT_EQ(f->FechaNacimiento->text(), "03/05/1970");

  const QDate nacimiento = QDate::currentDate().addYears(-40).addMonths(-3);
  fecha->setValue(nacimiento);
  EXPECT_EQ(f->EdadEdit->text(), "40a 3m");
}

TEST_F(DatosProfeTest, DeletingATeacherTakesHisLoadTimetableAndHistoryAndKeepsHisPhotograph) {
  for (const QString c : {"AB", "AB1"}) filasPropias(c);
  auto f = abrir();
  ir(*f, "AB");
  sink->messages.clear();
  sink->answers << Button::Cancel;
  f->wwDBNavigator1->button(NavButton::Delete)->click();
  EXPECT_EQ(sink->messages.first().text,
            "¿Está seguro de querer borrar a GARCÍA LÓPEZ, ANA\nSus faltas de asistencia se "
            "conservan para los partes e informes.");
  EXPECT_EQ(sink->messages.first().caption, "Borrar Profesor");
  EXPECT_EQ(sink->messages.first().defaultButton, Button::Cancel);  // Enter deletes nothing
  EXPECT_TRUE(messages().contains(kBorradoAnulado));
  EXPECT_EQ(filasDe("PROFESOR", "AB"), 1);
  EXPECT_EQ(filasDe("CLASPROF", "AB"), 2);

  sink->answers << Button::Ok << Button::No;  // the photograph stays
  f->wwDBNavigator1->button(NavButton::Delete)->click();
  EXPECT_EQ(sink->messages.last().text, "¿Borrar también su fotografía?");
  EXPECT_EQ(filasDe("PROFESOR", "AB"), 0) << messages().join("|").toStdString();
  for (const char* t : {"PROFASIG", "CLASPROF", "PROF_HIS"}) {
    EXPECT_EQ(filasDe(t, "AB"), 0) << t;
    EXPECT_GT(filasDe(t, "AB1"), 0) << t;  // a code that starts the same is another teacher
  }
  EXPECT_EQ(filasDe("FOTOSPRO", "AB", FolderKind::Photos), 1);
  EXPECT_EQ(f->wwProfesTable->field("CLAVE")->asString().trimmed(), "AB1");
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());

  // Asked to, the photograph goes with the teacher (and only his).
  sink->answers << Button::Ok << Button::Yes;
  f->wwDBNavigator1->button(NavButton::Delete)->click();
  EXPECT_EQ(filasDe("PROFESOR", "AB1"), 0) << messages().join("|").toStdString();
  EXPECT_EQ(filasDe("FOTOSPRO", "AB1", FolderKind::Photos), 0);
  EXPECT_EQ(filasDe("FOTOSPRO", "AB", FolderKind::Photos), 1);
}

// The question about the photograph as the user meets it, the box really shown: a hasty Enter
// answers No, and the photograph stays while the teacher goes.
TEST_F(DatosProfeTest, EnterOnThePhotographQuestionKeepsThePhotograph) {
  filasPropias("AB");
  auto f = abrir();
  ir(*f, "AB");
  const QList<uitest::EnterAnswer> respuestas = uitest::answerWithEnter(
      sink, [&] { f->wwDBNavigator1->button(NavButton::Delete)->click(); }, {Button::Ok});
  ASSERT_EQ(respuestas.size(), 2);
  EXPECT_EQ(respuestas[0].pressed, "Aceptar");
  EXPECT_EQ(respuestas[1].text, "¿Borrar también su fotografía?");
  EXPECT_EQ(respuestas[1].pressed, "&No");
  EXPECT_EQ(filasDe("PROFESOR", "AB"), 0);
  EXPECT_EQ(filasDe("FOTOSPRO", "AB", FolderKind::Photos), 1);
}

TEST_F(DatosProfeTest, ADeletionCutShortIsFinishedAtTheNextStart) {
  filasPropias("CD");
  filasPropias("AB1");
  {
    // The work recorded and never finished: as a kill right after its first write leaves it.
    tav::common::TrabajoPendiente trabajo(p.PathDatos, "BorraProfesor", {"CD"});
    tav::common::TrabajoPendiente conFoto(p.PathDatos, "BorraProfesor", {"AB1", "FOTO"});
  }
  ASSERT_EQ(filasDe("PROFESOR", "CD"), 1);
  tav::staff::registrarFormularios(p.Formularios);
  EXPECT_TRUE(tav::common::CompletaTrabajosPendientes(p).isEmpty());
  for (const char* t : {"PROFESOR", "PROFASIG", "CLASPROF", "PROF_HIS"}) EXPECT_EQ(filasDe(t, "CD"), 0) << t;
  EXPECT_EQ(filasDe("FOTOSPRO", "CD", FolderKind::Photos), 1);
  EXPECT_EQ(filasDe("PROFESOR", "AB1"), 0);
  EXPECT_EQ(filasDe("FOTOSPRO", "AB1", FolderKind::Photos), 0);
  EXPECT_EQ(filasDe("PROFESOR", "AB"), 1);
}

TEST_F(DatosProfeTest, TheSubstitutionPanelAndTheSeniorityFollowTheRow) {
  auto f = abrir();
  ir(*f, "AB");
  EXPECT_TRUE(f->PanelSustitucion_->isHidden());  // an active titular
  EXPECT_FALSE(f->GrupoAntiguedad->isHidden());
  f->wwProfesTable->edit();
  pon(*f, "ALTA_BAJA", "B");  // on leave: who replaces him and since when
  EXPECT_FALSE(f->PanelSustitucion_->isHidden());
  EXPECT_FALSE(f->SustituidoPor->isHidden());
  EXPECT_FALSE(f->Fechas->isHidden());
  EXPECT_TRUE(f->SustituyeA->isHidden());
  EXPECT_TRUE(f->BotonImportarHorario->isHidden());
  pon(*f, "TITULAR_SUST", "S");  // a substitute on leave: the panel stays as it was, shown
  EXPECT_FALSE(f->PanelSustitucion_->isHidden());
  EXPECT_FALSE(f->SustituyeA->isHidden());
  EXPECT_FALSE(f->BotonImportarHorario->isHidden());
  EXPECT_TRUE(f->SustituidoPor->isHidden());
  EXPECT_TRUE(f->GrupoAntiguedad->isHidden());
  pon(*f, "ALTA_BAJA", "A");  // an active substitute
  EXPECT_FALSE(f->PanelSustitucion_->isHidden());
  f->BotonGuardar->click();
  EXPECT_FALSE(f->PanelSustitucion_->isHidden());
  ir(*f, "CD");
  EXPECT_TRUE(f->PanelSustitucion_->isHidden());
  EXPECT_TRUE(f->ControlesIngreso.first()->isHidden());
  f->wwProfesTable->edit();
  pon(*f, "CATEDRA", true);
  EXPECT_FALSE(f->ControlesIngreso.first()->isHidden());
}

TEST_F(DatosProfeTest, OnlyTheCurrentYearsTeachersWhenTicked) {
  auto f = abrir();
  auto claves = [&] {
    QStringList c;
    for (int i = 0; i < f->wwProfesTable->rowCount(); ++i)
      c << f->wwProfesTable->valueAt(i, f->wwProfesTable->field("CLAVE")->index()).toString().trimmed();
    return c;
  };
  EXPECT_EQ(claves(), (QStringList{"AB", "AB1", "CD"}));
  f->CheckBox1->click();
  EXPECT_EQ(claves(), (QStringList{"AB", "CD"}));
  f->OrdenarPor("NOMBRE");
  EXPECT_EQ(claves(), (QStringList{"AB", "CD"}));
  f->CheckBox1->click();
  EXPECT_EQ(claves().size(), 3);
}

TEST_F(DatosProfeTest, ThePhotographIsFittedIntoItsBox) {
  row("FOTOSPRO", {{"CLAVE", "AB"}, {"FOTO", uitest::encodedPicture(Qt::red, "BMP", {154, 112})}},
      FolderKind::Photos);
  row("FOTOSPRO", {{"CLAVE", "CD"}, {"FOTO", uitest::encodedPicture(Qt::blue, "BMP", {60, 80})}},
      FolderKind::Photos);
  auto f = abrir();
  ir(*f, "AB");
  EXPECT_EQ(f->FotoDBImage->size(), QSize(77, 56));
  ir(*f, "CD");
  EXPECT_EQ(f->FotoDBImage->size(), QSize(60, 80));
  EXPECT_EQ(f->PanelFoto->size(), QSize(81, 116));

  // Loading one from a file, and taking it away: the row stays.
  QTemporaryDir dir;
  const QString bmp = dir.filePath("foto.bmp");
  QFile fichero(bmp);
  ASSERT_TRUE(fichero.open(QIODevice::WriteOnly));
  fichero.write(uitest::encodedPicture(Qt::green, "BMP", {231, 112}));
  fichero.close();
  ir(*f, "AB1");
  servicios.ficheros << bmp;
  f->BotonPonFotoClick();
  EXPECT_EQ(servicios.filtros.last(), "Bitmaps (*.bmp)|*.bmp");
  EXPECT_EQ(f->FotoDBImage->size(), QSize(77, 37));
  EXPECT_EQ(filasDe("FOTOSPRO", "AB1", FolderKind::Photos), 1);
  sink->answers << Button::Yes;
  f->BotonQuitaFotoClick();
  EXPECT_EQ(sink->messages.last().text, "¿Está seguro que desea quitar la Foto del Profesor?");
  EXPECT_EQ(sink->messages.last().defaultButton, Button::No);
  EXPECT_FALSE(f->FotoDBImage->hasPicture());
  EXPECT_EQ(filasDe("FOTOSPRO", "AB1", FolderKind::Photos), 1);
}

TEST_F(DatosProfeTest, TheTutorshipListsFollowTheLevelAndTheCourse) {
  auto f = abrir();
  ir(*f, "CD");
  f->wwProfesTable->edit();
  pon(*f, "TURNOTUT", "D");
  pon(*f, "NIVELTUT", "ESO");
  auto items = [](QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
  };
  EXPECT_EQ(items(f->wwDBComboBoxCurso), (QStringList{"", "1", "2", "3"}));
  pon(*f, "CURSOTUT", "1");
  EXPECT_EQ(items(f->wwDBComboBoxGrupo), (QStringList{"", "A", "B", "C"}));
  pon(*f, "GRUPOTUT", "C");
  pon(*f, "CURSOTUT", "2");  // ESO 2 has only group D: C goes
  EXPECT_EQ(items(f->wwDBComboBoxGrupo), (QStringList{"", "D"}));
  EXPECT_TRUE(f->wwProfesTable->field("GRUPOTUT")->isNull());
  pon(*f, "NIVELTUT", "BACH");  // no course 2 in BACH: it goes, and the groups with it
  EXPECT_EQ(items(f->wwDBComboBoxCurso), (QStringList{"", "1"}));
  EXPECT_TRUE(f->wwProfesTable->field("CURSOTUT")->isNull());
  EXPECT_EQ(items(f->wwDBComboBoxGrupo), QStringList{""});
}

TEST_F(DatosProfeTest, TheSheetPrintsTheTeacherAsShownWithDescriptionsInPlaceOfCodes) {
  ASSERT_TRUE(QFile::copy(tavtest::kProgramaConstruido + "/" + kPlantillaFichaProfesor,
                          p.PathPrograma + kPlantillaFichaProfesor));
  auto f = abrir();
  ir(*f, "CD");
  f->wwProfesTable->edit();
  pon(*f, "NOMBRE", "RUIZ SOTO, LUIS MARÍA");  // not saved
  pon(*f, "CARGO", "DIR");
  pon(*f, "DIRECCIO1", "CALLE MAYOR");
  pon(*f, "LOCALIDAD1", "TOLEDO");
  f->BotonImprimirFichaProfeClick();
  EXPECT_EQ(servicios.informes, QStringList{kPlantillaFichaProfesor});
  EXPECT_EQ(filaDe("PROFESOR", "CD").value("NOMBRE").toString(), "RUIZ SOTO, LUIS");

  const auto temp = rows("TempPro", FolderKind::Workstation);
  ASSERT_EQ(temp.size(), 1);
  const QVariantMap t = temp.first();
  EXPECT_EQ(t.value("CLAVE").toString(), "CD");
  EXPECT_EQ(t.value("NOMBRE").toString(), "RUIZ SOTO, LUIS MARÍA");
  EXPECT_EQ(t.value("CARGO").toString(), "Director");
  EXPECT_EQ(t.value("CATEGORIA").toString(), "Profesor de Enseñanza Secundaria");
  EXPECT_EQ(t.value("DEPARTAMEN").toString(), "Matemáticas");
  EXPECT_EQ(t.value("PROF_DE").toString(), "Matemáticas");
  EXPECT_EQ(t.value("OTR_COORD").toString(), "");
  EXPECT_EQ(t.value("FECHANACIM").toDate(), QDate(1970, 5, 3));
  EXPECT_TRUE(t.value("TOTALL").isNull());

  const QString pdf = informetest::textoPdf(
      tav::common::GeneraInforme(p, p.PathPrograma + kPlantillaFichaProfesor));
  EXPECT_TRUE(informetest::enOrden(
      pdf, {"IES RIBERA DEL TAJO", "Ficha del Profesor/a", "RUIZ SOTO, LUIS MARÍA", "CD",
            "03/05/1970", "CALLE MAYOR", "TOLEDO", "Profesor de Enseñanza Secundaria",
            "Matemáticas", "Director"}));
  EXPECT_EQ(pdf.count('\f'), 1);  // one page

  // The next printout holds only its own teacher; one without a post prints none.
  f->wwProfesTable->cancel();
  ir(*f, "AB");
  f->BotonImprimirFichaProfeClick();
  const auto otra = rows("TempPro", FolderKind::Workstation);
  ASSERT_EQ(otra.size(), 1);
  EXPECT_EQ(otra.first().value("CLAVE").toString(), "AB");
  EXPECT_EQ(otra.first().value("CARGO").toString(), "");
}

TEST_F(DatosProfeTest, ReadOnlyLevelRefusesEveryWrite) {
  filasPropias("AB");
  // As the main window opens it: the level applied between creating and showing the form.
  auto* form = new TDatosProfeForm(p);
  tav::common::SoloLectura(2, form);
  auto f = formtest::mostrar(form);
  f->FormActivate();
  ir(*f, "AB");
  EXPECT_FALSE(f->BotonGuardar->isEnabled());
  EXPECT_FALSE(f->BotonImportarHorario->isEnabled());
  EXPECT_FALSE(f->PaginaHorario_->BHoraMas->isEnabled());
  EXPECT_NE(formtest::rechazo([&] { f->BotonImportarHorarioClick(); }), "");
  EXPECT_NE(formtest::rechazo([&] { f->wwProfesTable->edit(); }), "");
  EXPECT_NE(formtest::rechazo([&] { f->wwProfHisTable->append(); }), "");
  EXPECT_FALSE(f->wwDBNavigator1->button(NavButton::Delete)->isEnabled());
  sink->answers << Button::Ok;
  EXPECT_EQ(formtest::rechazo([&] { f->BorrarProfesor(); }),
            "Sólo tiene permiso de consulta: estos datos no se pueden modificar");
  EXPECT_EQ(filasDe("PROFESOR", "AB"), 1);
  EXPECT_EQ(filasDe("CLASPROF", "AB"), 2);
  EXPECT_EQ(filasDe("PROF_HIS", "AB"), 1);
  // Printing writes only the workstation's scratch table: a reader may print.
  EXPECT_EQ(formtest::rechazo([&] { f->BotonImprimirFichaProfeClick(); }), "");
  EXPECT_EQ(servicios.informes, QStringList{kPlantillaFichaProfesor});
  EXPECT_TRUE(tav::common::TrabajosAbandonados(p.PathDatos).isEmpty());
}

TEST_F(DatosProfeTest, RecalculatingTheHoursFillsTheLoadAndTheDaySummaryShown) {
  auto celda = [&](int dia, int hora, const char* grupos, const char* tipo, const char* doc) {
    row("CLASPROF", {{"CLAVE", "CD"},
                     {"CLAVEDH", QStringLiteral("CD%1%2").arg(dia, 2).arg(hora, 2)},
                     {"ASIGNATURA", "MAT"},
                     {"TURNO", "D"},
                     {"NIVEL", "ESO"},
                     {"CURSO", "1"},
                     {"GRUPOS", grupos},
                     {"SESIONES", 1},
                     {"TIPO", tipo},
                     {"GRUPODOC", doc}});
  };
  celda(1, 1, "A,B", "L", "DD");
  celda(1, 2, "A", "L", "DD");
  celda(2, 1, "A", "C", "G");
  auto f = abrir();
  ir(*f, "CD");
  sink->messages.clear();
  sink->answers << Button::No;
  f->findChild<QPushButton*>("BotonCalcularHoras")->click();
  EXPECT_EQ(sink->messages.first().caption, "Advertencia IMPORTANTE");
  EXPECT_EQ(sink->messages.first().defaultButton, Button::No);  // it may delete the summary
  EXPECT_EQ(filasDe("PROFASIG", "CD"), 0);
  sink->answers << Button::Yes;
  f->findChild<QPushButton*>("BotonCalcularHoras2")->click();
  EXPECT_EQ(filasDe("PROFASIG", "CD"), 2) << messages().join("|").toStdString();
  EXPECT_EQ(f->wwProfAsigTable->rowCount(), 2);
  auto caja = [&](const char* campo) {
    return f->findChild<QLineEdit*>(QStringLiteral("Horas") + campo)->text();
  };
  EXPECT_EQ(caja("LUNESCL"), f->wwProfesTable->field("LUNESCL")->asString());
  EXPECT_DOUBLE_EQ(f->wwProfesTable->field("LUNESCL")->asFloat(), 2);
  EXPECT_DOUBLE_EQ(f->wwProfesTable->field("TOTALC")->asFloat(), 1);
  EXPECT_DOUBLE_EQ(f->wwProfesTable->field("LectivasTotales")->asFloat(), 2);
  EXPECT_EQ(caja("LectivasTotales"), f->wwProfesTable->field("LectivasTotales")->asString());
}

TEST_F(DatosProfeTest, DockedInAnotherWindowWithoutCancel) {
  QWidget anfitrion;
  new QVBoxLayout(&anfitrion);
  auto* f = new TDatosProfeForm(p);
  f->Incrustar(&anfitrion);
  EXPECT_EQ(f->parentWidget(), &anfitrion);
  EXPECT_FALSE(f->isWindow());
  EXPECT_TRUE(f->BotonCancelar->isHidden());
  EXPECT_EQ(f->Paginas->currentIndex(), TDatosProfeForm::PaginaAcademicos);
}

TEST_F(DatosProfeTest, SevenPagesInOrder) {
  auto f = abrir();
  QStringList tabs;
  for (int i = 0; i < f->Paginas->count(); ++i) tabs << f->Paginas->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Filiación", "Titulación", "D.académicos", "Actividad", " Horario",
                               "Resumen", "Histórico"}));
  EXPECT_EQ(f->windowTitle(), "Datos Profesor/a");
}

// ---- the demo school ----

class DemoProfesores : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::ensureApplication();
    dir_ = new QTemporaryDir;
    tav::demo::OpcionesDemo opciones;
    opciones.programa = tavtest::binaryDir() + "/programa";
    datos_ = new QString(
        tavtest::instalarDemo(tav::core::InstallRoot(dir_->path()), opciones).carpetaDatos);
  }
  static void TearDownTestSuite() {
    delete datos_;
    delete dir_;
  }
  std::unique_ptr<tav::common::ContextoPrincipal> contexto() {
    tav::core::InstallRoot raiz(dir_->path());
    auto p = std::make_unique<tav::common::ContextoPrincipal>(raiz);
    p->PathDatos = *datos_;
    p->PathTerminal = raiz.hostPath(tav::demo::kRutaTerminal);
    p->PathPrograma = raiz.programFolder() + QLatin1Char('/');
    p->PathFotos = QDir(*datos_).filePath(QStringLiteral("Fotos"));
    p->PathRegistro = p->PathPrograma + QStringLiteral("Registro");
    p->Ano = tav::demo::kAno;
    p->IdCentro = QStringLiteral("C");
    p->MostrarFotos = true;
    p->ApuntarBases();
    tavtest::ServiciosGrabados::en(*p);
    return p;
  }
  static QTemporaryDir* dir_;
  static QString* datos_;
  tav::ui::MessageSink sink;
};
QTemporaryDir* DemoProfesores::dir_ = nullptr;
QString* DemoProfesores::datos_ = nullptr;

TEST_F(DemoProfesores, PicturesOfEveryPageOfTheRecordAndTheSheetOfATutor) {
  auto p = contexto();
  TDatosProfeForm f(*p);
  f.resize(1000, 680);
  f.show();
  // A tutor: the tutorship lists and the history show something.
  ASSERT_TRUE(f.wwProfesTable->locate(QStringLiteral("CLAVE"), QStringLiteral("001")));
  f.FormActivate();
  EXPECT_FALSE(f.EdadEdit->text().isEmpty());
  EXPECT_GT(f.wwProfAsigTable->rowCount(), 0);
  for (int i = 0; i < f.Paginas->count(); ++i) {
    f.Paginas->setCurrentIndex(i);
    QApplication::processEvents();
    uitest::saveScreenshot(&f, QStringLiteral("TDatosProfeForm-%1").arg(i + 1));
  }
  f.BotonImprimirFichaProfeClick();
  const QString pdf = informetest::textoPdf(
      tav::common::GeneraInforme(*p, p->PathPrograma + kPlantillaFichaProfesor));
  EXPECT_TRUE(informetest::enOrden(pdf, {"IES Miguel de Cervantes", "Ficha del Profesor/a",
                                         f.wwProfesTable->field("NOMBRE")->asString().trimmed()}));
}

// The photographs folder replaced by a link to a folder outside: the teacher's record opens
// without the photographs, its photo buttons disabled, and a new teacher is saved without his
// empty photo row; nothing is written outside.
TEST_F(DatosProfeTest, WithThePhotographsFolderInTheWayTheRecordWorksWithoutThem) {
  QTemporaryDir fuera;
  ASSERT_TRUE(QDir(p.PathFotos).removeRecursively());
  ASSERT_TRUE(QFile::link(fuera.path(), p.PathFotos));
  auto f = abrir();
  for (const char* boton : {"BotonPonFoto", "BotonQuitaFoto"})
    EXPECT_FALSE(f->findChild<QToolButton*>(boton)->isEnabled()) << boton;
  f->wwDBNavigator1->click(NavButton::Insert);
  pon(*f, "CLAVE", "N9");
  pon(*f, "NOMBRE", "PÉREZ GIL, EVA");
  pon(*f, "CATEGORIA", "PES");
  f->BotonGuardar->click();
  EXPECT_EQ(filasDe("PROFESOR", "N9"), 1);
  EXPECT_EQ(filasDe("PROF_HIS", "N9"), 1);
  EXPECT_TRUE(QDir(fuera.path()).isEmpty());
}

}  // namespace
