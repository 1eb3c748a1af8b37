// The grade-label dialog on the small school: what each kind shows, the lists of courses, groups
// and evaluations, the checks before anything prints, and the hand-over to the label form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QTableWidget>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "EscuelaEtiquetas.h"
#include "common/AjustesPrograma.h"
#include "labels/TEtiqBase.h"
#include "labels/TEtiqNotas.h"
#include "report/PreviewWindow.h"

namespace etiquetastest {
namespace {

using tav::labels::TEtiqNotas;

class TEtiqNotasTest : public EscuelaEtiquetas {
 protected:
  // The dialog with a kind and the group D ESO 3 A chosen, the Final (F) as June evaluation.
  std::unique_ptr<TEtiqNotas> dialogo(int tipo, const QString& grupo = "A") {
    auto d = std::make_unique<TEtiqNotas>(p);
    d->ComboBoxTipo->setCurrentIndex(tipo - 1);
    d->TurnoEdit->setText("D");
    d->ComboBoxNiveles->setCurrentText("ESO");
    d->CursoBoxEdit->setCurrentText("3");
    d->GrupoBoxEdit->setCurrentText(grupo);
    d->DBLookUpEvalJunio->setCurrentIndex(1);
    return d;
  }
  QString tav32(const QString& seccion, const QString& clave) const {
    return tav::common::AjustesPrograma::de(p, tav::common::kTav32Ini).readString(seccion, clave);
  }
};

TEST_F(TEtiqNotasTest, EachKindShowsItsControls) {
  TEtiqNotas d(p);
  const auto visibles = [&] {
    QStringList out;
    const std::pair<const char*, QWidget*> controles[] = {
        {"tipo", d.ComboBoxTipo},           {"turno", d.TurnoEdit},
        {"junio", d.DBLookUpEvalJunio},     {"septiembre", d.DBLookUpEvalSeptiembre},
        {"exped", d.NExpEdit},              {"aprobados", d.ImprimirRG},
        {"areas", d.AreasDiverRG},          {"anteriores", d.CursosAntGB},
        {"media", d.MediaRG},               {"ciclo", d.CicloFEdit},
        {"de", d.DeEdit},                   {"pendientes", d.CBIncluirPend},
        {"ocultar", d.CBOcultaSuspJunio},   {"hoja", d.HojaGB},
        {"imprimir", d.BotonImprimir},      {"textos", d.BotonTextos},
        {"salir", d.BotonCancelar}};
    for (const auto& [nombre, c] : controles)
      if (!c->isHidden()) out << QString::fromLatin1(nombre);
    return out.join(' ');
  };
  // It opens usable: a kind is chosen (that of the school's ESO), with its controls and the
  // buttons that print.
  EXPECT_EQ(d.ComboBoxTipo->currentIndex(), 1);
  EXPECT_EQ(visibles(), "tipo turno junio exped hoja imprimir textos salir");
  EXPECT_FALSE(d.BotonVistaPrevia->isHidden());
  struct Caso {
    int tipo;
    const char* visibles;
    bool pendientes;
  } casos[] = {
      {3, "tipo turno junio exped areas hoja imprimir textos salir", false},
      {7, "tipo turno junio septiembre exped aprobados hoja imprimir textos salir", false},
      {8, "tipo turno junio septiembre exped aprobados media ciclo de hoja imprimir textos salir",
       false},
      {22, "tipo turno junio septiembre exped aprobados pendientes ocultar hoja imprimir textos "
           "salir", true},
      {21, "tipo turno junio septiembre exped aprobados ocultar hoja imprimir textos salir", false},
      {23, "tipo turno exped ciclo hoja imprimir textos salir", false},
      {25, "tipo turno junio septiembre exped anteriores hoja imprimir textos salir", false},
  };
  for (const Caso& c : casos) {
    d.CBOcultaSuspJunio->setChecked(true);
    d.ComboBoxTipo->setCurrentIndex(c.tipo - 1);
    EXPECT_EQ(visibles(), c.visibles) << c.tipo;
    EXPECT_EQ(d.CBIncluirPend->isChecked(), c.pendientes) << c.tipo;
    EXPECT_FALSE(d.CBOcultaSuspJunio->isChecked()) << c.tipo;
  }
}

// The dialog opens on a kind of a stage the school keeps, never on the old BUP because it comes
// first: the first time, the level with most pupils (this school keeps BUP and BACH as well, with
// fewer pupils) and the first kind that speaks of it; later in the same run, the labels printed
// last.
TEST_F(TEtiqNotasTest, OpensOnTheKindAndLevelInUse) {
  struct Caso {
    int tipoAntes;
    const char* nivelAntes;
    int tipo;
    const char* nivel;
  };
  alumno("9001", "A", "B", "C", "D", {}, "BUP", "1");
  for (const Caso& c : {Caso{0, "", 2, "ESO"}, Caso{7, "BACH", 7, "BACH"}, Caso{1, "BUP", 1, "BUP"}}) {
    SCOPED_TRACE(c.tipoAntes);
    p.Estado<tav::labels::SeleccionEtiquetas>().Tipo = c.tipoAntes;
    p.Estado<tav::labels::SeleccionEtiquetas>().Nivel = c.nivelAntes;
    TEtiqNotas d(p);
    EXPECT_EQ(d.ComboBoxTipo->currentIndex(), c.tipo - 1);
    EXPECT_EQ(d.ComboBoxNiveles->currentText(), c.nivel);
    EXPECT_TRUE(d.CursoBoxEdit->isEnabled());  // the level's courses are there to choose
  }
}

TEST_F(TEtiqNotasTest, ListsFollowTheLevelAndCourseAndTheEvaluationIsTheRowChosen) {
  auto d = dialogo(3);
  QStringList cursos, grupos, evaluaciones;
  for (int i = 0; i < d->CursoBoxEdit->count(); ++i) cursos << d->CursoBoxEdit->itemText(i);
  for (int i = 0; i < d->GrupoBoxEdit->count(); ++i) grupos << d->GrupoBoxEdit->itemText(i);
  for (int i = 0; i < d->DBLookUpEvalJunio->count(); ++i)
    evaluaciones << d->DBLookUpEvalJunio->itemText(i);
  EXPECT_EQ(cursos, (QStringList{"1", "3"}));
  EXPECT_EQ(grupos, (QStringList{"A", "B"}));
  EXPECT_EQ(evaluaciones, (QStringList{"", "Final", "Final", "Extraordinaria"}));
  // Two evaluations of one description: the one chosen, with its own date.
  for (auto [indice, clave, fecha] :
       {std::tuple{1, "F  ", QDate(2026, 6, 20)}, {2, "G  ", QDate(2026, 6, 27)}}) {
    d->DBLookUpEvalJunio->setCurrentIndex(indice);
    ASSERT_TRUE(d->RecogeSeleccion());
    EXPECT_EQ(d->Seleccion().EvalJunio, clave);
    EXPECT_EQ(d->Seleccion().FechaJunio, fecha);
  }
  EXPECT_EQ(d->Seleccion().EvalSept, "");
  EXPECT_FALSE(d->Seleccion().FechaSept.isValid());
  // The shift must be the pupils' own: no group in the evening.
  d->TurnoEdit->setText("N");
  EXPECT_EQ(d->GrupoBoxEdit->count(), 0);
}

TEST_F(TEtiqNotasTest, ChecksBeforePrinting) {
  struct Caso {
    const char* nombre;
    std::function<void(TEtiqNotas&)> cambio;
    const char* mensaje;
    bool ajustesEscritos;
  } casos[] = {
      {"ancho", [](TEtiqNotas& d) { d.AnchoPag->setText("12x"); },
       "«12x» no es un número válido para el ancho (milímetros, sin letras).", false},
      {"margen", [](TEtiqNotas& d) { d.MIzq->setText(""); },
       "«» no es un número válido para el margen izquierdo (milímetros, sin letras).", false},
      {"columnas", [](TEtiqNotas& d) { d.NumCol->setText("1,5"); },
       "El número de columnas ha de ser un número entero mayor que cero.", false},
      {"grupo", [](TEtiqNotas& d) { d.GrupoBoxEdit->setCurrentIndex(-1); }, "Datos incompletos",
       true},
      {"permiso", [this](TEtiqNotas&) { p.Grupos = "G(D,ESO,3,B),"; },
       "No tiene permiso para imprimir las etiquetas de ese grupo.", true},
  };
  for (const Caso& c : casos) {
    QFile::remove(p.PathTerminal + "/TAV32.INI");
    p.Grupos.clear();
    sink->messages.clear();
    auto d = dialogo(3);
    d->AreasDiverEdit->setText("ACN");
    c.cambio(*d);
    EXPECT_EQ(d->PreparaFormulario(), nullptr) << c.nombre;
    EXPECT_TRUE(d->Seleccion().Cancelado) << c.nombre;
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.mensaje)}) << c.nombre;
    EXPECT_EQ(tav32("ActasESO", "AreasDiver") == "ACN", c.ajustesEscritos) << c.nombre;
  }
  // A decimal comma is a number.
  p.Grupos.clear();
  sink->messages.clear();
  auto d = dialogo(3);
  d->MSup->setText("2,5");
  ASSERT_TRUE(d->RecogeSeleccion());
  EXPECT_DOUBLE_EQ(d->Seleccion().MargenSup, 2.5);
}

TEST_F(TEtiqNotasTest, PrintsTheKindsFormWithTheDialogsChoicesAndNamesUnknownGrades) {
  auto d = dialogo(3);
  d->AreasDiverGrupo->button(2)->setChecked(true);
  d->AreasDiverEdit->setText("ACN,ACS");
  d->NExpEdit->setText("112,12");
  auto form = d->PreparaFormulario();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(expedientes(*form), QStringList{"112"});  // the only one with an area
  EXPECT_EQ(tav32("ActasEso", "AreasDiver"), "ACN,ACS");

  d = dialogo(3);
  d->BotonImprimir->click();
  ASSERT_EQ(servicios.documentos.size(), 1);
  EXPECT_EQ(servicios.documentos[0].pages.size(), 3u);
  EXPECT_EQ(messages(),
            QStringList{"Estas calificaciones no están en la escala del nivel: se han impreso con "
                        "su código y cuentan como aprobadas.\nZ (MAT, 212)"});

  // A kind whose form is not in the program yet.
  sink->messages.clear();
  d = dialogo(5);
  d->PonFormularios({});
  d->BotonImprimir->click();
  EXPECT_EQ(servicios.documentos.size(), 1);
  EXPECT_EQ(messages(), QStringList{"No disponible en esta versión"});
}

// The window that a click opens modally, looked at and closed as soon as it shows.
QString alAbrirse(const std::function<void()>& clic, const std::function<QString(QWidget*)>& mirar) {
  QString visto = "nada se abrió";
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      visto = mirar(w);
      w->close();
    }
  });
  clic();
  return visto;
}

TEST_F(TEtiqNotasTest, PreviewAndTextsEditorOpenOnTheKindsLabelsAndTexts) {
  auto d = dialogo(3);
  EXPECT_EQ(alAbrirse([&] { d->BotonVistaPrevia->click(); },
                      [](QWidget* w) {
                        auto* vista = qobject_cast<tav::report::PreviewWindow*>(w);
                        return vista ? QString::number(vista->pages().pageCount()) + " / " +
                                           vista->windowTitle()
                                     : w->objectName();
                      }),
            "3 / Etiquetas de notas");  // titled as the office knows it, not by the model's name
  // The section of the kind, under the kind's title.
  d->ComboBoxTipo->setCurrentIndex(6);
  EXPECT_EQ(alAbrirse([&] { d->BotonTextos->click(); },
                      [](QWidget* w) {
                        auto* rejilla = w->findChild<QTableWidget*>();
                        return w->windowTitle() + " / " +
                               (rejilla && rejilla->item(0, 0) ? rejilla->item(0, 0)->text() : "");
                      }),
            "Textos de etiquetas de Bachillerato / bch-T1");
}

TEST_F(TEtiqNotasTest, FitsTheScreenWithTheMostControlsShown) {
  for (int tipo : {8, 22, 25}) {
    auto d = dialogo(tipo);
    d->show();
    d->adjustSize();
    EXPECT_LE(d->height(), 728) << tipo;
    EXPECT_LE(d->width(), 1366) << tipo;
    if (tipo == 8) uitest::saveScreenshot(d.get(), "etiquetas_notas_ciclos");
  }
}

// The dialog opens with the first kind's controls; one placed low on the screen that grows with a
// kind of more controls moves up, so that its buttons stay in sight.
TEST_F(TEtiqNotasTest, GrowingWithTheKindKeepsItOnTheScreen) {
  TEtiqNotas d(p);
  d.show();
  QApplication::processEvents();
  const QRect area = d.screen()->availableGeometry();
  const int antes = d.frameGeometry().height();
  d.move(area.left() + 20, area.bottom() - antes - 10);
  QApplication::processEvents();
  d.ComboBoxTipo->setCurrentIndex(7);  // kind 8: cycle, grade and mean as well
  QApplication::processEvents();
  EXPECT_GT(d.frameGeometry().height(), antes + 10);
  EXPECT_TRUE(area.contains(d.frameGeometry())) << d.frameGeometry().y() << "+"
                                                << d.frameGeometry().height();
}

}  // namespace
}  // namespace etiquetastest
