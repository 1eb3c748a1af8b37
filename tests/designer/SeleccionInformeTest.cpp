// The selection dialogs of report cards and pupil labels, offscreen: the level, course and group
// lists, the evaluations of the level, the grade columns' captions, "Textos", and the round trip
// of a selection through the dialog and the runner.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "BuildFolders.h"
#include "EjecucionTestSupport.h"
#include "FormTestSupport.h"
#include "data/Databases.h"
#include "data/Rows.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/TListaInformesForm.h"
#include "designer/TSelBoletDlg.h"
#include "designer/TSelEtiqDlg.h"

namespace {

using namespace tav::designer;
namespace data = tav::data;

QStringList Elementos(const QComboBox* c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i)
    if (!c->itemText(i).isEmpty()) out << c->itemText(i);
  return out;
}

// Runs `paso` on the modal dialog of type D once it shows.
template <class D>
void CuandoAparezca(std::function<void(D&)> paso) {
  auto* reloj = new QTimer;
  QObject::connect(reloj, &QTimer::timeout, reloj, [reloj, paso] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
      reloj->stop();
      reloj->deleteLater();
      paso(*d);
    }
  });
  reloj->start(10);
}

class SeleccionDemo : public tavtest::EscuelaDemoTest {
 protected:
  static QStringList EvaluacionesEso() {
    QStringList c;
    for (const auto& e : tabla("EVALUACI"))
      if (e["NIVEL"].toString() == "ESO") c << e["CLAVE"].toString();
    c.sort();
    return c;
  }
};

TEST_F(SeleccionDemo, UnaSeleccionPasaPorElDialogoDeBoletinesYVuelveIgualConSusListas) {
  const QStringList evals = EvaluacionesEso();
  ASSERT_GE(evals.size(), 2);
  SeleccionInforme s;
  s.Turno = "D";
  s.Nivel = "ESO";
  s.Curso = "1";
  s.Grupo = "B";
  s.Apellido1 = "GARCÍA";
  s.Nombre = "ANA";
  s.Expediente = "112";
  s.Evaluaciones = {evals[0], "", evals[1], "", ""};
  s.Notas = {true, false, true, false, false};
  s.Recuperacion = true;
  s.ColumnaGrafico = 3;
  s.Imprimir = 2;
  s.FechaUltimaEval = "sin tocar";

  TSelBoletDlg dlg(p());
  EXPECT_EQ(dlg.windowTitle(), "Imprimir boletines de notas");
  dlg.PonerSeleccion(s);
  EXPECT_EQ(Elementos(dlg.CursoEdit), QStringList({"1", "2", "3", "4"}));
  EXPECT_EQ(Elementos(dlg.GrupoEdit), QStringList({"A", "B", "C"}));
  for (QComboBox* e : dlg.EvalEdit) {
    EXPECT_TRUE(e->isEnabled());
    EXPECT_EQ(Elementos(e), evals);
  }
  SeleccionInforme vuelta;
  vuelta.FechaUltimaEval = "sin tocar";
  dlg.TomarSeleccion(vuelta);
  EXPECT_EQ(vuelta.Turno, s.Turno);
  EXPECT_EQ(vuelta.Nivel, s.Nivel);
  EXPECT_EQ(vuelta.Curso, s.Curso);
  EXPECT_EQ(vuelta.Grupo, s.Grupo);
  EXPECT_EQ(vuelta.Apellido1, s.Apellido1);
  EXPECT_EQ(vuelta.Apellido2, s.Apellido2);
  EXPECT_EQ(vuelta.Nombre, s.Nombre);
  EXPECT_EQ(vuelta.Expediente, s.Expediente);
  EXPECT_EQ(vuelta.Evaluaciones, s.Evaluaciones);
  EXPECT_EQ(vuelta.Notas, s.Notas);
  EXPECT_EQ(vuelta.Recuperacion, s.Recuperacion);
  EXPECT_EQ(vuelta.Pendientes, s.Pendientes);
  EXPECT_EQ(vuelta.ColumnaGrafico, s.ColumnaGrafico);
  EXPECT_EQ(vuelta.Imprimir, s.Imprimir);
  EXPECT_EQ(vuelta.FechaUltimaEval, "sin tocar");

  // Typed values: names in capitals, texts cut to their widths, a chart column out of range.
  formtest::typeText(dlg.Apellido2Edit, "ruiz");
  dlg.NivelCombo->setCurrentText("NIVELMUYLARGO");
  dlg.EvalEdit[0]->setCurrentText("ABCDE");
  s.ColumnaGrafico = 9;
  SeleccionInforme otra;
  dlg.TomarSeleccion(otra);
  EXPECT_EQ(otra.Apellido2, "RUIZ");
  EXPECT_EQ(otra.Nivel, "NIVELMUYLA");
  EXPECT_EQ(otra.Evaluaciones[0], "ABC");
  // A level of no courses: nothing to offer, nothing typed kept.
  EXPECT_TRUE(Elementos(dlg.CursoEdit).isEmpty());
  EXPECT_TRUE(otra.Curso.isEmpty());
  dlg.PonerSeleccion(s);
  EXPECT_EQ(dlg.GraficosRB->checkedId(), 0);

  // No level: course, group and evaluations are closed.
  dlg.NivelCombo->setCurrentText("");
  EXPECT_FALSE(dlg.CursoEdit->isEnabled());
  EXPECT_FALSE(dlg.GrupoEdit->isEnabled());
  EXPECT_FALSE(dlg.EvalEdit[0]->isEnabled());
  uitest::saveScreenshot(&dlg, "TSelBoletDlg");
}

TEST_F(SeleccionDemo, LosTitulosDeLasNotasSonLosTextosDelCentroYTextosSoloSiHayEditor) {
  {
    auto textos = data::openTable(p().Bases, data::kTavDatos, "TEXTOS", "TEXTODEF",
                                  data::Access::Writable);
    while (!data::walk(*textos, "TEXTODEF", "NOTA2").empty()) textos->remove();
    textos->append();
    textos->field("TEXTODEF")->setValue("NOTA2");
    textos->field("TEXTO")->setValue("Final");
    textos->post();
  }
  auto c = contexto();
  TSelBoletDlg dlg(*c);
  EXPECT_EQ(dlg.NotaCh[0]->text(), "NOTA1");
  EXPECT_EQ(dlg.NotaCh[1]->text(), "Final");
  EXPECT_EQ(dlg.GraficosRB->button(1)->text(), "Final");
  EXPECT_FALSE(dlg.BTextos->isEnabled());

  int abiertos = 0;
  c->Formularios.formulario("TTextosimp", [&](tav::common::ContextoPrincipal&, QWidget* dueno) {
    ++abiertos;
    EXPECT_NE(dueno, nullptr);
    return static_cast<QDialog*>(nullptr);
  });
  TSelBoletDlg conEditor(*c);
  ASSERT_TRUE(conEditor.BTextos->isEnabled());
  conEditor.BTextos->click();
  EXPECT_EQ(abiertos, 1);
}

TEST_F(SeleccionDemo, UnNivelConComillaEncuentraSusEvaluacionesYCursos) {
  formtest::anadeFila(p().Bases, data::kTavDatos, "EVALUACI",
                     {{"CLAVE", "Q"}, {"NIVEL", "O'X"}, {"DESCRIPCIO", "Con comilla"}});
  formtest::anadeFila(p().Bases, data::kTavDatos, "NIVCUR", {{"NIVEL", "O'X"}, {"CURSO", "7"}});
  EXPECT_EQ(TSelBoletDlg::EvaluacionesNivel(p(), "O'X"), QStringList{"Q"});
  TSelBoletDlg dlg(p());
  dlg.NivelCombo->setCurrentText("O'X");
  EXPECT_EQ(Elementos(dlg.CursoEdit), QStringList{"7"});
  EXPECT_EQ(Elementos(dlg.EvalEdit[4]), QStringList{"Q"});
}

TEST_F(SeleccionDemo, PedirSeleccionGuardaLoAceptadoYBuscaLaUltimaEvaluacion) {
  const QStringList evals = EvaluacionesEso();
  ASSERT_FALSE(evals.isEmpty());
  QString descripcion;
  for (const auto& e : tabla("EVALUACI"))
    if (e["NIVEL"].toString() == "ESO" && e["CLAVE"].toString() == evals[0])
      descripcion = e["DESCRIPCIO"].toString();
  QDate fecha;
  for (const auto& e : tabla("EVALDATE"))
    if (e["NIVEVALCUR"].toString() == "ESO  " + evals[0].leftJustified(3, ' ') + "2")
      fecha = e["FECHA"].toDate();

  EjecucionInforme e(p(), kBoletin);
  CuandoAparezca<TSelBoletDlg>([&](TSelBoletDlg& d) {
    d.NivelCombo->setCurrentText("ESO");
    d.CursoEdit->setCurrentText("2");
    d.EvalEdit[1]->setCurrentText(evals[0]);
    d.accept();
  });
  EXPECT_TRUE(e.PedirSeleccion(nullptr));
  EXPECT_EQ(e.Seleccion.Nivel, "ESO");
  EXPECT_EQ(e.Seleccion.Curso, "2");
  EXPECT_EQ(e.Seleccion.UltimaEvaluacion(), evals[0]);
  EXPECT_EQ(e.Seleccion.NombreUltimaEval, descripcion.left(25));
  EXPECT_EQ(e.Seleccion.FechaUltimaEval,
            fecha.isValid() ? fecha.toString("dd/MM/yyyy") : QString());

  // Cancel: the selection stays; the next dialog starts from it.
  CuandoAparezca<TSelBoletDlg>([&](TSelBoletDlg& d) {
    EXPECT_EQ(d.NivelCombo->currentText(), "ESO");
    d.NivelCombo->setCurrentText("BACH");
    d.reject();
  });
  EXPECT_FALSE(e.PedirSeleccion(nullptr));
  EXPECT_EQ(e.Seleccion.Nivel, "ESO");

  // The label dialog takes the group back and drops the name criteria of report cards.
  EjecucionInforme etiquetas(p(), kEtiquetaAlumnos);
  etiquetas.Seleccion.Apellido1 = "GARCÍA";
  CuandoAparezca<TSelEtiqDlg>([&](TSelEtiqDlg& d) {
    EXPECT_EQ(d.windowTitle(), "Imprimir");
    d.TurnoEdit->setText("D");
    d.NivelCombo->setCurrentText("BACH");
    d.CursoEdit->setCurrentText("1");
    EXPECT_EQ(Elementos(d.GrupoEdit), QStringList({"A", "B", "C"}));
    d.GrupoEdit->setCurrentText("C");
    d.NExpEdit->setText("12345678901");
    d.accept();
  });
  EXPECT_TRUE(etiquetas.PedirSeleccion(nullptr));
  EXPECT_EQ(etiquetas.Seleccion.Grupo, "C");
  EXPECT_EQ(etiquetas.Seleccion.Expediente, "1234567890");
  EXPECT_TRUE(etiquetas.Seleccion.Apellido1.isEmpty());
}

// Previewing a report card or a label model from the list of models: the designer works hidden,
// and the selection opens in the middle of the list it was asked from, never about the corner of
// the hidden window. The tests' screen is hardly larger than the dialog, so the test runs itself
// again on a larger one, where a dialog placed anywhere else shows.
TEST_F(SeleccionDemo, LaSeleccionSeAbreEnMedioDeLaListaDeModelos) {
  QByteArray salida;
  if (const auto paso = uitest::enPantallaGrande(
          "SeleccionDemo.LaSeleccionSeAbreEnMedioDeLaListaDeModelos", &salida)) {
    EXPECT_TRUE(*paso) << salida.toStdString();
    return;
  }
  for (const char* tipo : {"TBN", "TEA"}) {
    SCOPED_TRACE(tipo);
    TListaInformesForm lista(
        p(), [](const QString& fichero, int t, const QString& accion, QWidget* padre) {
          return AbrirInforme(p(), fichero, t, accion, padre);
        });
    lista.setProperty("TipoInforme", QString::fromLatin1(tipo));
    lista.FormActivate();
    lista.setGeometry(1100, 500, 640, 420);
    lista.show();
    ASSERT_TRUE(uitest::waitFor([&] { return lista.isVisible(); }));
    QString clase;
    QRect dialogo;
    CuandoAparezca<QDialog>([&](QDialog& d) {
      clase = QString::fromLatin1(d.metaObject()->className());
      dialogo = d.frameGeometry();
      if (QString::fromLatin1(tipo) == "TBN") {  // the screen, with the list behind the dialog
        QApplication::processEvents();
        QDir().mkpath(tavtest::binaryDir() + "/screenshots");
        d.screen()->grabWindow(0).save(tavtest::binaryDir() +
                                       "/screenshots/boletines-seleccion-sobre-la-lista.png");
      }
      d.reject();
    });
    lista.PrevlBtn->click();
    EXPECT_EQ(clase, QString::fromLatin1(tipo) == "TBN" ? "tav::designer::TSelBoletDlg"
                                                        : "tav::designer::TSelEtiqDlg");
    const QRect ventana = lista.frameGeometry();
    EXPECT_LE((dialogo.center() - ventana.center()).manhattanLength(), 4)
        << dialogo.x() << "," << dialogo.y() << " " << dialogo.width() << "x" << dialogo.height()
        << " over " << ventana.x() << "," << ventana.y();
  }
}

}  // namespace
