// The grades of a whole group: the columns of the group, typing with the cell rules, saving into
// ALUMNOT or ALUMOBS, the closed evaluation, the teacher restriction, the extraordinary evaluation
// and two teachers saving the same group.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "EscuelaNotas.h"
#include "evaluation/TEvaluacionRejillaForm.h"
#include "common/RegistroFormularios.h"
#include "evaluation/Evaluation.h"
#include "core/FileLock.h"
#include "data/TableDataset.h"
#include "dbf/Table.h"
#include "ui/DbGrid.h"
#include "ui/GridModel.h"

using namespace tav::evaluation;
using formtest::rechazo;
using tav::ui::Button;

namespace {

class EvaluacionGrupo : public notastest::EscuelaNotas {
 protected:
  std::unique_ptr<TEvaluacionRejillaForm> abrir(int nivel = 0) { return abrir(p, nivel); }
  static std::unique_ptr<TEvaluacionRejillaForm> abrir(tav::common::ContextoPrincipal& c,
                                                        int nivel = 0) {
    auto f = formtest::mostrar(new TEvaluacionRejillaForm(c, DefinicionEvaluacionPorGrupo()));
    f->setProperty("Tag", nivel);
    return f;
  }
  // Chooses the selection as the user does and presses "Mostrar Notas".
  static void mostrar(TEvaluacionRejillaForm& f, const QString& evaluacion, int contenido,
                      const QString& grupo = "A", const QString& curso = "2") {
    f.TurnoEdit->setText("D");
    f.ComboBoxNiveles->setCurrentText("ESO");
    f.ComboBoxNivelesChange();
    f.CursoBoxEdit->setCurrentText(curso);
    f.CursoBoxEdit->setCurrentIndex(f.CursoBoxEdit->findText(curso));
    f.CursoBoxEditChange();
    f.GrupoBoxEdit->setCurrentIndex(f.GrupoBoxEdit->findText(grupo));
    f.ComboBoxEvaluaciones->setCurrentIndex(f.ComboBoxEvaluaciones->findText(evaluacion));
    f.ComboBoxEvaluacionesChange();
    f.ContEvaluacionComboBox->setCurrentIndex(contenido - 1);
    f.BotonBuscarClick();
  }
  // Writes a value into a cell of the pupil's row as the grid does; the refusal's text, if any.
  static QString pon(TEvaluacionRejillaForm& f, const QString& exped, const QString& campo,
                     const QString& valor) {
    tav::data::TableDataset* t = f.Rejilla.Temporal();
    if (!t->locate("EXPED", exped)) return "no row";
    return rechazo([&] {
      t->edit();
      t->field(campo)->setValue(valor);
    });
  }
  static QStringList columnas(const TEvaluacionRejillaForm& f) {
    QStringList out;
    for (const auto& c : f.Controles.rejilla->columns()) out << c.field;
    return out;
  }
  // The text and style of a pupil's cell as the grid draws it.
  static QModelIndex celda(const TEvaluacionRejillaForm& f, const QString& exped,
                           const QString& campo) {
    const tav::data::TableDataset* t = f.Rejilla.Temporal();
    for (int r = 0; r < t->rowCount(); ++r)
      if (t->valueAt(r, t->field("EXPED")->index()).toString().trimmed() == exped)
        return f.Controles.rejilla->model()->index(r, f.Controles.rejilla->columnOf(campo));
    return {};
  }
  static QColor gris() { return QGuiApplication::palette().color(QPalette::Button); }
};

// A code is in a string of 4-character codes only as a whole code, the last one included although
// the string lost its trailing blanks.
TEST(ListaAsignaturas, ACodeIsFoundOnlyAsAWholeCode) {
  struct Caso {
    const char *codigo, *cadena;
    bool esta;
  };
  for (const Caso& c : {Caso{"MAT", "MAT LCL GH  ", true}, {"GH", "MAT LCL GH", true},
                        {"ING", "LCL ING", true}, {"LCL", "MAT LCL ", true},
                        {"MA", "MAT LCL ", false}, {"AT", "MAT ", false}, {"EF", "", false},
                        {"A", "MA  LCL ", false}, {"MAT", "  MAT", true}}) {
    SCOPED_TRACE(std::string(c.codigo) + " in '" + c.cadena + "'");
    EXPECT_EQ(AsigEnCadena(c.codigo, c.cadena), c.esta);
  }
}

TEST_F(EvaluacionGrupo, EachNameTheMenuOpensMakesItsOwnMember) {
  tav::common::RegistroFormularios registro;
  registrarFormularios(registro);
  struct Caso {
    const char *clase, *titulo, *cuarto, *otro;
    int contenidos;
  };
  for (const Caso& c :
       {Caso{"TEvaluacionPorGrupoForm", "Evaluación de un Grupo", "GrupoBoxEdit",
             "CursoAnteriorBoxEdit", 8},
        Caso{"TEvaluacionPendientesForm", "Evaluación de Asignaturas Pendientes",
             "CursoAnteriorBoxEdit", "GrupoBoxEdit", 7}}) {
    ASSERT_TRUE(registro.hayFormulario(c.clase)) << c.clase;
    std::unique_ptr<QDialog> f(registro.fabrica(c.clase)(p, nullptr));
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8(c.titulo));
    EXPECT_NE(f->findChild<QComboBox*>(c.cuarto), nullptr) << c.clase;
    EXPECT_EQ(f->findChild<QComboBox*>(c.otro), nullptr) << c.clase;
    EXPECT_EQ(f->findChild<QComboBox*>("ContEvaluacionComboBox")->count(), c.contenidos);
  }
}

TEST_F(EvaluacionGrupo, ColumnsAreThePlanSubjectsSomePupilTakesInOrderOfTheLastTwoDigits) {
  auto f = abrir();
  mostrar(*f, "PRIMERA", 1);
  EXPECT_EQ(messages(), QStringList());
  EXPECT_EQ(f->GrupoBoxEdit->count(), 2);  // A and B of ESO 2
  // GH (103) and ING (3) sort together, by code; FR is taken by nobody.
  EXPECT_EQ(f->AsignaturasGrupo, QStringList({"MAT", "LCL", "GH", "ING", "EF"}));
  EXPECT_EQ(columnas(*f), QStringList({"NOMBRE", "OPC", "MAT", "LCL", "GH", "ING", "EF"}));
  EXPECT_EQ(f->Controles.rejilla->fixedColumns(), 2);
  EXPECT_EQ(f->Rejilla.Temporal()->recordCount(), 3);  // group A only
  EXPECT_EQ(f->findChild<QLabel*>("Label3")->text(), "Evaluando Nota: EVALUACIÓN ORDINARIA");
  EXPECT_TRUE(f->Controles.BotonGuardar->isVisible());
  EXPECT_FALSE(f->ComboBoxNiveles->isEnabled());
  // The scratch table is in the workstation folder, ordered by name.
  EXPECT_EQ(column("TempNotG", "EXPED", FolderKind::Workstation).size(), 3);

  // EF is grey for the pupils who do not take it (and for the one who is exempt).
  auto* modelo = f->Controles.rejilla->model();
  EXPECT_EQ(modelo->data(celda(*f, "1001", "EF"), Qt::BackgroundRole).value<QColor>(), gris());
  EXPECT_EQ(modelo->data(celda(*f, "1002", "EF"), Qt::BackgroundRole).value<QColor>(), gris());
  EXPECT_EQ(modelo->data(celda(*f, "1003", "ING"), Qt::BackgroundRole).value<QColor>(), gris())
      << "cancelled";
  EXPECT_FALSE(modelo->data(celda(*f, "1001", "MAT"), Qt::BackgroundRole).isValid());
}

TEST_F(EvaluacionGrupo, RefusedSearchesSayWhy) {
  struct Caso {
    const char* curso;
    const char* grupo;
    const char* grupos;  // the user's allowed groups
    const char* mensaje;
  };
  const Caso casos[] = {
      {"2", "", "", "Datos incompletos"},
      {"2", "A", "G(D,ESO,2,B),", "El usuario actual no tiene permitido el acceso a este grupo"},
      {"3", "A", "", "No se han definido Asignaturas para este Nivel/Curso"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensaje);
    sink->messages.clear();
    p.Grupos = c.grupos;
    auto f = abrir();
    mostrar(*f, "PRIMERA", 1, c.grupo, c.curso);
    EXPECT_TRUE(messages().contains(c.mensaje)) << messages().join("|").toStdString();
    EXPECT_EQ(f->Rejilla.Temporal(), nullptr);
    EXPECT_TRUE(f->ComboBoxNiveles->isEnabled());
  }
}

TEST_F(EvaluacionGrupo, TypedGradesAreCheckedShownAndSavedIntoEveryTakenSubject) {
  nota("1001", "1", "MAT", "NOT1", "S");
  nota("1002", "1", "MAT", "NOT1", "Z");  // a code the scale does not hold
  fila("ALUMASG", {{"EXPED", "1003"}, {"ASIG", "FR"}, {"EXENTA", "C"}});
  auto f = abrir();
  mostrar(*f, "PRIMERA", 1);
  auto* rejilla = f->Controles.rejilla;
  auto* modelo = rejilla->model();
  EXPECT_EQ(modelo->data(celda(*f, "1001", "MAT"), Qt::DisplayRole).toString(), "SU");
  EXPECT_EQ(modelo->data(celda(*f, "1002", "MAT"), Qt::DisplayRole).toString(), "ERR");

  // Typed in the grid: upper-cased, shown by its abbreviation, a failing one in red.
  const QModelIndex lcl = celda(*f, "1001", "LCL");
  formtest::typeInCell(rejilla, lcl.row(), lcl.column(), "i");
  EXPECT_EQ(modelo->data(lcl, Qt::DisplayRole).toString(), "IN");
  EXPECT_EQ(modelo->data(lcl, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));

  struct Caso {
    const char *exped, *asig, *valor, *rechazo;
  };
  for (const Caso& c : {Caso{"1001", "EF", "S", "Asignatura no evaluable para este alumno"},
                        Caso{"1001", "GH", "Z", "Z: Código de Calificación NO válido"},
                        Caso{"1002", "EF", "O", "Asignatura con EXENCIÓN"},
                        Caso{"1002", "EF", " ", ""},   // a blank is taken
                        Caso{"1003", "ING", "N", ""},  // cancelled: the grades of one pupil take it
                        Caso{"1003", "FR", "S", "Asignatura CONVALIDADA"},
                        Caso{"1001", "EF", " ", ""},   // a blank is always taken
                        Caso{"1002", "MAT", "", ""}, Caso{"1003", "GH", "O", ""}}) {
    SCOPED_TRACE(std::string(c.exped) + " " + c.asig + " " + c.valor);
    EXPECT_EQ(pon(*f, c.exped, c.asig, c.valor), c.rechazo);
  }
  f->Controles.BotonGuardar->click();
  // It says what it wrote: the cells changed, of how many pupils, of which group and evaluation.
  EXPECT_EQ(messages(), QStringList({"Se han guardado 4 calificaciones (Nota Actas) de 3 alumnos "
                                     "de 2º ESO A, PRIMERA."}));
  EXPECT_FALSE(f->Controles.rejilla->isVisible());
  EXPECT_TRUE(f->ComboBoxNiveles->isEnabled());

  // Only the cells changed are written: no row is made for a subject nobody typed in.
  EXPECT_EQ(notas("ALUMNOT", "1001", "1"), QStringList({"MAT=S", "LCL=I"}));
  EXPECT_EQ(notas("ALUMNOT", "1002", "1"), QStringList({"MAT="}));
  EXPECT_EQ(notas("ALUMNOT", "1003", "1"), QStringList({"GH=O", "ING=N"}));
  EXPECT_TRUE(notas("ALUMNOT", "1004", "1").isEmpty()) << "another group";
  for (const auto& r : rows("ALUMNOT")) EXPECT_EQ(r.value("EXPED").toString().size(), 4);
}

TEST_F(EvaluacionGrupo, GeneralObservationsGoToTheCardOfEachPupil) {
  fila("ALUMOBS", {{"EXPEDEVAL", ClaveExpedEval("1001", "1")},
                   {"EXPED", "1001"},
                   {"OBS1", "FAL"},
                   {"NOTAMEDIA", "6,5"}});
  p.ListaProfAsig = {"DESO2AMAT"};  // a teacher: the card is not restricted
  auto f = abrir();
  mostrar(*f, "PRIMERA", 8);
  EXPECT_EQ(f->findChild<QLabel*>("Label3")->text(), "OBSERVACIONES Y COMENTARIOS GENERALES");
  EXPECT_EQ(columnas(*f), QStringList({"NOMBRE", "OPC", "OBS1", "OBS2", "OBS3", "COM1", "COM2",
                                       "COM3", "PROM", "CONS"}));
  struct Caso {
    const char *exped, *campo, *valor, *rechazo;
  };
  for (const Caso& c : {Caso{"1001", "COM1", "XX", "COM1: Código de Calificación NO válido"},
                        Caso{"1001", "CONS", "Z", "CONS: Código de Calificación NO válido"},
                        Caso{"1001", "OBS1", "", ""}, Caso{"1001", "OBS2", "AB", ""},
                        Caso{"1001", "PROM", "N", ""}, Caso{"1002", "COM1", "C1", ""},
                        Caso{"1002", "CONS", "B", ""}}) {
    SCOPED_TRACE(std::string(c.campo) + " " + c.valor);
    EXPECT_EQ(pon(*f, c.exped, c.campo, c.valor), c.rechazo);
  }
  EXPECT_EQ(f->Controles.rejilla->model()
                ->data(celda(*f, "1001", "PROM"), Qt::ForegroundRole)
                .value<QColor>(),
            QColor(Qt::red));
  f->BotonGuardarClick();

  const auto fichas = rows("ALUMOBS");
  ASSERT_EQ(fichas.size(), 2);  // the one there, and a new one for the pupil typed in only
  EXPECT_EQ(fichas[0].value("OBS1").toString(), "");
  EXPECT_EQ(fichas[0].value("OBS2"), "AB");
  EXPECT_EQ(fichas[0].value("PROMO"), "N");
  EXPECT_EQ(fichas[0].value("NOTAMEDIA"), "6,5") << "the rest of the card is carried along";
  EXPECT_EQ(fichas[1].value("EXPEDEVAL"), ClaveExpedEval("1002", "1").trimmed());
  EXPECT_EQ(fichas[1].value("COM1"), "C1");
  EXPECT_EQ(fichas[1].value("CONSEJO"), "B");
  EXPECT_EQ(fichas[1].value("FECHA").toDate(), QDate(2026, 12, 18));
  EXPECT_TRUE(rows("ALUMNOT").isEmpty());
}

TEST_F(EvaluacionGrupo, AClosedEvaluationShowsTheGradesButTakesNone) {
  nota("1001", "2", "MAT", "NOT1", "S");
  auto f = abrir();
  mostrar(*f, "SEGUNDA", 1);  // grades closed
  EXPECT_TRUE(f->Rejilla.SoloLectura());
  EXPECT_FALSE(f->Controles.BotonGuardar->isVisible());
  EXPECT_TRUE(f->Controles.BotonCancelar->isVisible());
  EXPECT_FALSE(f->Controles.rejilla->model()->flags(celda(*f, "1001", "LCL")).testFlag(Qt::ItemIsEditable));
  EXPECT_NE(pon(*f, "1001", "LCL", "S"), "");
  EXPECT_FALSE(f->Rejilla.Guardar(f.get()));
  EXPECT_EQ(notas("ALUMNOT", "1001", "2"), QStringList({"MAT=S"}));

  // Its recovery is open: content 6 may be typed and saved.
  f->BotonCancelarClick();
  EXPECT_TRUE(messages().isEmpty()) << "a read-only grid is left without asking";
  mostrar(*f, "SEGUNDA", 6);
  EXPECT_FALSE(f->Rejilla.SoloLectura());
  EXPECT_EQ(f->findChild<QLabel*>("Label3")->text(), "Evaluando Nota: RECUPERACIÓN");
  EXPECT_EQ(pon(*f, "1001", "LCL", "X"), "");
  EXPECT_EQ(pon(*f, "1001", "MAT", "S"), "S: Código de Calificación NO válido");

  // Closed by the office while the grid was open: nothing is written, and the user is told.
  {
    std::unique_ptr<tav::data::TableDataset> fechas(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, "EVALDATE", "NIVEVALCUR"));
    ASSERT_TRUE(fechas->findKey("ESO  2  2"));
    fechas->edit();
    fechas->field("ABRERECUP")->setValue(false);
    fechas->post();
  }
  f->BotonGuardarClick();
  EXPECT_TRUE(f->Controles.rejilla->isVisible());
  EXPECT_EQ(messages().size(), 1);
  EXPECT_EQ(notas("ALUMNOT", "1001", "2", "NOT6"), QStringList({"MAT="}));
}

// A closed evaluation says so in the form, with the evaluation and the course the data give and
// where it is opened again; its grid is read-only and looks it, every cell as a locked column,
// and typing in it answers with the same words. The open recovery of that evaluation shows none
// of it; a save with nothing changed says so.
TEST_F(EvaluacionGrupo, AClosedEvaluationSaysWhyAndItsGridLooksReadOnly) {
  {
    std::unique_ptr<tav::data::TableDataset> evaluaciones(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, "EVALUACI", ""));
    ASSERT_TRUE(evaluaciones->locate("NIVELCLAVE", "ESO  2"));
    evaluaciones->edit();
    evaluaciones->field("DESCRIPCIO")->setValue(QString("SEGUNDA EVALUACIÓN"));
    evaluaciones->post();
  }
  nota("1001", "2", "MAT", "NOT1", "S");
  auto f = abrir();
  QApplication::setActiveWindow(f.get());
  auto* aviso = f->findChild<QLabel*>("AvisoSoloLectura");
  ASSERT_NE(aviso, nullptr);
  const QString cerrada =
      "La SEGUNDA EVALUACIÓN está cerrada para 2º ESO: ábrala en Definiciones › Evaluaciones";
  mostrar(*f, "SEGUNDA EVALUACIÓN", 1);
  EXPECT_TRUE(aviso->isVisible());
  EXPECT_EQ(aviso->text(), cerrada);
  // Each search binds the grid to a model of its own.
  auto modelo = [&] { return f->Controles.rejilla->model(); };
  for (const char* asig : {"MAT", "LCL", "GH", "ING"}) {
    SCOPED_TRACE(asig);
    const QModelIndex i = celda(*f, "1001", asig);
    EXPECT_EQ(modelo()->data(i, Qt::BackgroundRole).value<QColor>(), gris());
    EXPECT_FALSE(modelo()->flags(i).testFlag(Qt::ItemIsEditable));
  }
  EXPECT_EQ(modelo()->data(celda(*f, "1001", "MAT"), Qt::DisplayRole).toString(), "SU");
  const QModelIndex lcl = celda(*f, "1001", "LCL");
  f->Controles.rejilla->setFocus();
  f->Controles.rejilla->setCurrentIndex(lcl);
  QTest::keyClicks(f->Controles.rejilla, "S");
  EXPECT_EQ(messages(), QStringList({cerrada}));
  f->BotonCancelarClick();
  EXPECT_FALSE(aviso->isVisible());

  // The general observations follow the grades' flag: closed too, and said alike.
  sink->messages.clear();
  mostrar(*f, "SEGUNDA EVALUACIÓN", 8);
  EXPECT_EQ(aviso->text(), cerrada);
  EXPECT_EQ(modelo()->data(celda(*f, "1001", "OBS1"), Qt::BackgroundRole).value<QColor>(), gris());
  f->BotonCancelarClick();

  // Its recovery is open: nothing to say, nothing grey that the pupil takes.
  mostrar(*f, "SEGUNDA EVALUACIÓN", 6);
  EXPECT_FALSE(aviso->isVisible());
  EXPECT_NE(modelo()->data(celda(*f, "1001", "LCL"), Qt::BackgroundRole).value<QColor>(), gris());
  EXPECT_TRUE(modelo()->flags(celda(*f, "1001", "LCL")).testFlag(Qt::ItemIsEditable));
  f->BotonGuardarClick();
  EXPECT_EQ(messages(),
            QStringList({"No había ningún cambio que guardar en 2º ESO A, SEGUNDA EVALUACIÓN."}));

  // Its recovery closed as well: the recovery is named.
  {
    std::unique_ptr<tav::data::TableDataset> fechas(tav::data::TableDataset::openOn(
        &p.Bases, nullptr, tav::data::kTavDatos, "EVALDATE", "NIVEVALCUR"));
    ASSERT_TRUE(fechas->findKey("ESO  2  2"));
    fechas->edit();
    fechas->field("ABRERECUP")->setValue(false);
    fechas->post();
  }
  mostrar(*f, "SEGUNDA EVALUACIÓN", 6);
  EXPECT_EQ(aviso->text(), "La recuperación de la SEGUNDA EVALUACIÓN está cerrada para 2º ESO: "
                           "ábrala en Definiciones › Evaluaciones");
}

TEST_F(EvaluacionGrupo, ATeacherTypesOnlyTheSubjectsOfHisListAndTheRestKeepTheirGrades) {
  nota("1001", "1", "LCL", "NOT1", "N");
  p.ListaProfAsig = {"DESO2AMAT", "DESO2BLCL"};
  auto f = abrir();
  mostrar(*f, "PRIMERA", 1);
  auto* modelo = f->Controles.rejilla->model();
  EXPECT_TRUE(modelo->flags(celda(*f, "1001", "MAT")).testFlag(Qt::ItemIsEditable));
  EXPECT_FALSE(modelo->flags(celda(*f, "1001", "LCL")).testFlag(Qt::ItemIsEditable));
  EXPECT_EQ(modelo->data(celda(*f, "1001", "LCL"), Qt::BackgroundRole).value<QColor>(), gris());
  // Refused as it is typed, with the restriction's own message.
  EXPECT_EQ(pon(*f, "1001", "LCL", "I"), kNoAutorizadoEditar);
  EXPECT_EQ(pon(*f, "1001", "MAT", "O"), "");
  f->BotonGuardarClick();
  EXPECT_EQ(messages(), QStringList({"Se ha guardado 1 calificación (Nota Actas) de 1 alumno de "
                                     "2º ESO A, PRIMERA."}));
  EXPECT_EQ(notas("ALUMNOT", "1001", "1"), QStringList({"LCL=N", "MAT=O"}));
}

TEST_F(EvaluacionGrupo, InTheExtraordinaryEvaluationSubjectsPassedInJuneAreNeitherTypedNorWritten) {
  nota("1001", "F", "MAT", "NOT1", "S");  // passed in June
  nota("1001", "F", "LCL", "NOT1", "I");  // failed
  nota("1002", "F", "MAT", "NOT6", "R");  // passed, but in another column
  auto f = abrir();
  mostrar(*f, "EXTRAORDINARIA", 1);
  EXPECT_EQ(pon(*f, "1001", "MAT", "N"), "Asignatura Aprobada en Junio");
  EXPECT_EQ(pon(*f, "1001", "MAT", ""), "");
  EXPECT_EQ(pon(*f, "1001", "LCL", "S"), "");
  EXPECT_EQ(pon(*f, "1002", "MAT", "S"), "");
  auto* modelo = f->Controles.rejilla->model();
  EXPECT_EQ(modelo->data(celda(*f, "1001", "MAT"), Qt::BackgroundRole).value<QColor>(), gris());
  EXPECT_FALSE(modelo->data(celda(*f, "1001", "LCL"), Qt::BackgroundRole).isValid());
  f->BotonGuardarClick();
  EXPECT_EQ(notas("ALUMNOT", "1001", "E"), QStringList({"LCL=S"}));
  EXPECT_EQ(notas("ALUMNOT", "1002", "E"), QStringList({"MAT=S"}));
}

TEST_F(EvaluacionGrupo, CancellingAndClosingAskUnlessTheFormIsReadOnly) {
  nota("1001", "1", "MAT", "NOT1", "S");
  auto f = abrir();
  mostrar(*f, "PRIMERA", 1);
  // Nothing changed, or a cell typed back to what it showed: nothing to ask.
  EXPECT_EQ(pon(*f, "1001", "MAT", "O"), "");
  EXPECT_EQ(pon(*f, "1001", "MAT", "S"), "");
  f->Rejilla.Temporal()->post();
  EXPECT_FALSE(f->Rejilla.HayCambios());
  f->BotonCancelarClick();
  EXPECT_EQ(messages(), QStringList());
  EXPECT_FALSE(f->Controles.rejilla->isVisible());
  mostrar(*f, "PRIMERA", 1);
  // A cell really changed, still being typed: asked.
  EXPECT_EQ(pon(*f, "1002", "LCL", "N"), "");
  EXPECT_TRUE(f->Rejilla.HayCambios());
  sink->answers = {Button::No};
  f->BotonCancelarClick();
  EXPECT_EQ(messages().value(0), "¿CANCELAR sin Guardar las Modificaciones?");
  EXPECT_TRUE(f->Controles.rejilla->isVisible());
  sink->answers = {Button::No};
  f->reject();
  EXPECT_EQ(messages().value(1), "¿SALIR sin Guardar las Modificaciones?");
  EXPECT_TRUE(f->isVisible());
  // A hasty Enter keeps what was typed.
  for (const tav::ui::Message& m : sink->messages) EXPECT_EQ(m.defaultButton, Button::No);
  sink->answers = {Button::Yes};
  f->BotonCancelarClick();
  EXPECT_FALSE(f->Controles.rejilla->isVisible());
  EXPECT_TRUE(f->ComboBoxNiveles->isEnabled());
  EXPECT_EQ(rows("ALUMNOT").size(), 1);  // the grade stored before, nothing more

  // Opened read-only: no Guardar, and leaving asks nothing.
  sink->messages.clear();
  auto g = abrir(2);
  mostrar(*g, "PRIMERA", 1);
  EXPECT_FALSE(g->Controles.BotonGuardar->isVisible());
  g->BotonCancelarClick();
  g->reject();
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_FALSE(g->isVisible());
}

// Grades typed key by key into the grid as a teacher types them: a code is stored as typed, an
// abbreviation or any other text is refused with the code check's message and the cell keeps
// its grade; "Guardar" writes exactly what the cells hold.
TEST_F(EvaluacionGrupo, ACodeTypedKeyByKeyIsStoredAsTypedOrRefusedNeverAnotherCode) {
  nota("1001", "1", "MAT", "NOT1", "I");
  auto f = abrir();
  f->resize(900, 400);
  mostrar(*f, "PRIMERA", 1);
  auto* rejilla = f->Controles.rejilla;
  QApplication::setActiveWindow(f.get());
  struct Caso {
    const char *exped, *asig, *tecleado, *guardado, *rechazo;
  };
  const Caso casos[] = {
      {"1001", "MAT", "SB", "I", "SB: Código de Calificación NO válido"},
      {"1001", "LCL", "O", "O", ""},
      {"1002", "MAT", "nt", "", "NT: Código de Calificación NO válido"},
      {"1002", "LCL", "n", "N", ""},
      {"1003", "MAT", "S", "S", ""},
      {"1003", "LCL", "IN", "", "IN: Código de Calificación NO válido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exped) + " " + c.asig + " " + c.tecleado);
    sink->messages.clear();
    const QModelIndex celdaNota = celda(*f, c.exped, c.asig);
    rejilla->setFocus();
    rejilla->setCurrentIndex(celdaNota);
    for (QChar k : QString::fromLatin1(c.tecleado))
      QTest::keyClicks(QApplication::focusWidget() ? QApplication::focusWidget() : rejilla,
                       QString(k));
    if (QString::fromLatin1(c.tecleado) == "SB")
      uitest::saveScreenshot(f.get(), "rejilla_notas_SB_tecleado");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(messages().join("|"), QString::fromUtf8(c.rechazo));
  }
  uitest::saveScreenshot(f.get(), "rejilla_notas_SB_rechazado");
  sink->messages.clear();
  f->Controles.BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList({"Se han guardado 3 calificaciones (Nota Actas) de 3 alumnos "
                                     "de 2º ESO A, PRIMERA."}));
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.exped) + " " + c.asig);
    const QStringList filas = notas("ALUMNOT", c.exped, "1");
    const QString esperada = QString::fromLatin1(c.asig) + "=" + c.guardado;
    if (QString::fromLatin1(c.guardado).isEmpty()) {
      EXPECT_FALSE(filas.contains(esperada)) << filas.join(",").toStdString();
    } else {
      EXPECT_TRUE(filas.contains(esperada)) << filas.join(",").toStdString();
    }
  }
}

// An exempt subject greys its own column only, never another whose code begins alike.
TEST_F(EvaluacionGrupo, AnExemptionGreysOnlyTheColumnOfThatWholeCode) {
  auto f = abrir();
  mostrar(*f, "PRIMERA", 1);
  AlumnoRejilla a;
  a.asignaturas = "MAT LCL ";
  a.exentas = "MAT ,";
  EXPECT_TRUE(f->Rejilla.ColorDe("MAT", "", a, false).fondoBoton);
  EXPECT_FALSE(f->Rejilla.ColorDe("MA", "", a, false).fondoBoton);
  EXPECT_FALSE(f->Rejilla.ColorDe("LCL", "", a, false).fondoBoton);
}

// A teacher who types in the column of a subject that is not his is told why.
TEST_F(EvaluacionGrupo, ATeacherTypingInAnotherSubjectIsToldWhy) {
  p.ListaProfAsig = {"DESO2AMAT"};
  auto f = abrir();
  mostrar(*f, "PRIMERA", 1);
  auto* rejilla = f->Controles.rejilla;
  QApplication::setActiveWindow(f.get());
  const QModelIndex lcl = celda(*f, "1001", "LCL");
  rejilla->setFocus();
  rejilla->setCurrentIndex(lcl);
  QTest::keyClicks(rejilla, "N");
  EXPECT_EQ(messages(), QStringList({kNoAutorizadoEditar}));
  EXPECT_EQ(rejilla->currentIndex(), lcl);
  EXPECT_FALSE(f->Rejilla.HayCambios());
}

// Two teachers with the same group open on one installation.
TEST_F(EvaluacionGrupo, TwoTeachersSavingOneGroupKeepEachOthersGradesAndMakeEveryRowOnce) {
  nota("1001", "1", "MAT", "NOT1", "I");
  // Another workstation: the same data folder, a workstation folder of its own.
  tav::common::ContextoPrincipal puesto2{tav::core::InstallRoot(raiz.path())};
  apuntar(puesto2);
  puesto2.PathTerminal =
      puesto2.Raiz.hostPath("C:\\PUESTO2", tav::core::InstallRoot::Parents::Create);
  QDir().mkpath(puesto2.PathTerminal);
  puesto2.ApuntarBases();
  auto a = abrir();
  auto b = abrir(puesto2);
  mostrar(*a, "PRIMERA", 1);
  mostrar(*b, "PRIMERA", 1);

  EXPECT_EQ(pon(*a, "1001", "MAT", "S"), "");
  EXPECT_EQ(pon(*a, "1002", "LCL", "N"), "");
  a->BotonGuardarClick();
  EXPECT_EQ(messages(), QStringList({"Se han guardado 2 calificaciones (Nota Actas) de 2 alumnos "
                                     "de 2º ESO A, PRIMERA."}));
  sink->messages.clear();

  // B changed another cell and, unaware, one that A saved meanwhile: the latter is named and,
  // told "No", A's grade stays; the cell B did not touch keeps A's value without a question.
  EXPECT_EQ(pon(*b, "1001", "LCL", "O"), "");
  EXPECT_EQ(pon(*b, "1001", "MAT", "N"), "");
  sink->answers = {Button::No};
  b->BotonGuardarClick();
  ASSERT_EQ(messages().size(), 2);
  EXPECT_TRUE(messages()[0].contains("GARCÍA X, ANA - MAT: \"S\" por \"N\"")) << messages()[0].toStdString();
  EXPECT_FALSE(messages()[0].contains("LÓPEZ"));
  // The summary counts the cell written and the one left as the other workstation saved it.
  EXPECT_EQ(messages()[1],
            "Se ha guardado 1 calificación (Nota Actas) de 1 alumno de 2º ESO A, PRIMERA.\n"
            "Se ha dejado 1 valor como se guardó en otro puesto.");
  EXPECT_EQ(notas("ALUMNOT", "1001", "1"), QStringList({"MAT=S", "LCL=O"}));
  EXPECT_EQ(notas("ALUMNOT", "1002", "1"), QStringList({"LCL=N"}));
  // No row made twice, though both grids found them missing; none for a cell nobody typed in.
  EXPECT_EQ(rows("ALUMNOT").size(), 3);

  // Answered "Sí", the grid's value replaces the other one; "Cancelar" writes nothing at all.
  mostrar(*a, "PRIMERA", 1);
  mostrar(*b, "PRIMERA", 1);
  EXPECT_EQ(pon(*a, "1003", "GH", "I"), "");
  a->BotonGuardarClick();
  EXPECT_EQ(pon(*b, "1003", "GH", "O"), "");
  EXPECT_EQ(pon(*b, "1003", "LCL", "O"), "");
  sink->messages.clear();
  sink->answers = {Button::Cancel};
  b->BotonGuardarClick();
  EXPECT_EQ(messages().size(), 1);  // the question; nothing was saved to tell of
  EXPECT_TRUE(b->Controles.rejilla->isVisible());
  EXPECT_EQ(notas("ALUMNOT", "1003", "1"), QStringList({"GH=I"}));
  sink->answers = {Button::Yes};
  b->BotonGuardarClick();
  EXPECT_EQ(notas("ALUMNOT", "1003", "1"), QStringList({"GH=O", "LCL=O"}));
  EXPECT_EQ(rows("ALUMNOT").size(), 5);
}

TEST_F(EvaluacionGrupo, TheGradeTableLockIsHeldByOneWorkstationAtATime) {
  auto primero = BloqueaTablaNotas(p.Bases, "ALUMNOT");
  EXPECT_EQ(rechazo([&] { BloqueaTablaNotas(p.Bases, "alumnot", 0); }),
            "Las calificaciones se están guardando en otro puesto. Inténtelo de nuevo.");
  EXPECT_EQ(rechazo([&] { BloqueaTablaNotas(p.Bases, "ALUMOBS", 0); }), "") << "another table";
  primero.reset();
  EXPECT_EQ(rechazo([&] { BloqueaTablaNotas(p.Bases, "ALUMNOT", 0); }), "");
}

// A row held by another workstation stops the save before any grade is written: the grades of
// the pupils before it are not stored alone.
TEST_F(EvaluacionGrupo, ARowLockedElsewhereStopsTheSaveBeforeAnyGradeIsWritten) {
  nota("1001", "1", "MAT", "NOT1", "I");
  nota("1003", "1", "GH", "NOT1", "I");
  auto f = abrir();
  mostrar(*f, "PRIMERA", 1);
  ASSERT_NE(f->Rejilla.Temporal(), nullptr);
  EXPECT_EQ(pon(*f, "1001", "MAT", "S"), "");  // an edited row
  EXPECT_EQ(pon(*f, "1002", "LCL", "N"), "");  // a row to append
  EXPECT_EQ(pon(*f, "1003", "GH", "O"), "");   // the row held elsewhere
  auto guardadas = [&] {
    QStringList out;
    for (const auto& r : rows("ALUMNOT"))
      out << r["EXPED"].toString() + "/" + r["ASIG"].toString() + "=" + r["NOT1"].toString();
    return out;
  };
  const QStringList antes = guardadas();

  auto otro = tav::dbf::Table::open(path("ALUMNOT"), {tav::dbf::OpenMode::Shared});
  std::uint32_t retenida = 0;
  for (std::uint32_t n = 1; n <= otro->recordCount(); ++n)
    if (otro->read(n).value("EXPED").toString().trimmed() == "1003" &&
        otro->read(n).value("ASIG").toString().trimmed() == "GH")
      retenida = n;
  ASSERT_NE(retenida, 0u);
  otro->lockRecord(retenida);
  sink->messages.clear();
  f->Controles.BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList{"El registro está bloqueado por otro usuario"});
  EXPECT_EQ(guardadas(), antes) << "nothing written";
  EXPECT_TRUE(f->Controles.rejilla->isVisible()) << "the grid stays, to save once it is free";

  otro->unlockRecord(retenida);
  sink->messages.clear();
  f->Controles.BotonGuardar->click();
  EXPECT_EQ(messages(), QStringList({"Se han guardado 3 calificaciones (Nota Actas) de 3 alumnos "
                                     "de 2º ESO A, PRIMERA."}));
  EXPECT_TRUE(notas("ALUMNOT", "1001", "1").contains("MAT=S"));
  EXPECT_TRUE(notas("ALUMNOT", "1002", "1").contains("LCL=N"));
  EXPECT_TRUE(notas("ALUMNOT", "1003", "1").contains("GH=O"));
}

}  // namespace
