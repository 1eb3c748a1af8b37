// The two grade grids on the demonstration school, as a user first meets them: the first
// evaluation of a group and of the pending subjects of a course, failed grades in red. Pictures go
// to <build>/screenshots (evaluacion-grupo.png, evaluacion-pendientes.png).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <memory>

#include "EscuelaDemo.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "evaluation/TEvaluacionRejillaForm.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

using namespace tav::evaluation;

namespace {

class DemoRejillas : public tavtest::EscuelaDemoTest {
 protected:
  // The failed grades the grid draws in red.
  static int enRojo(const tav::ui::DbGrid& rejilla) {
    int rojos = 0;
    const QAbstractItemModel* m = rejilla.model();
    for (int r = 0; r < m->rowCount(); ++r)
      for (int c = 0; c < m->columnCount(); ++c)
        if (m->data(m->index(r, c), Qt::ForegroundRole).value<QColor>() == QColor(Qt::red))
          ++rojos;
    return rojos;
  }
  static void elegir(QComboBox* c, const QString& texto) {
    c->setCurrentIndex(c->findText(texto));
    ASSERT_GE(c->currentIndex(), 0) << texto.toStdString();
  }
};

TEST_F(DemoRejillas, AGroupsFirstEvaluation) {
  TEvaluacionRejillaForm f(p(), DefinicionEvaluacionPorGrupo());
  f.show();
  f.TurnoEdit->setText("D");
  elegir(f.ComboBoxNiveles, "ESO");
  f.ComboBoxNivelesChange();
  elegir(f.CursoBoxEdit, "2");
  f.CursoBoxEditChange();
  elegir(f.GrupoBoxEdit, "A");
  elegir(f.ComboBoxEvaluaciones, QString::fromUtf8("PRIMERA EVALUACIÓN"));
  f.ComboBoxEvaluacionesChange();
  f.ContEvaluacionComboBox->setCurrentIndex(0);
  f.BotonBuscarClick();
  ASSERT_NE(f.Rejilla.Temporal(), nullptr);
  EXPECT_GE(f.Rejilla.Temporal()->recordCount(), 15);
  EXPECT_GE(f.AsignaturasGrupo.size(), 8);
  EXPECT_GT(enRojo(*f.Controles.rejilla), 0);
  uitest::saveScreenshot(&f, "evaluacion-grupo");
}

// The school's second evaluation is still closed: the form says so, in the office's words, and
// shows the grades read-only.
TEST_F(DemoRejillas, AClosedEvaluationSaysWhereToOpenIt) {
  TEvaluacionRejillaForm f(p(), DefinicionEvaluacionPorGrupo());
  f.show();
  f.TurnoEdit->setText("D");
  elegir(f.ComboBoxNiveles, "ESO");
  f.ComboBoxNivelesChange();
  elegir(f.CursoBoxEdit, "1");
  f.CursoBoxEditChange();
  elegir(f.GrupoBoxEdit, "A");
  elegir(f.ComboBoxEvaluaciones, QString::fromUtf8("SEGUNDA EVALUACIÓN"));
  f.ComboBoxEvaluacionesChange();
  f.ContEvaluacionComboBox->setCurrentIndex(0);
  f.BotonBuscarClick();
  ASSERT_NE(f.Rejilla.Temporal(), nullptr);
  EXPECT_TRUE(f.Rejilla.SoloLectura());
  const QLabel* aviso = f.findChild<QLabel*>("AvisoSoloLectura");
  ASSERT_NE(aviso, nullptr);
  EXPECT_TRUE(aviso->isVisible());
  EXPECT_EQ(aviso->text(), QString::fromUtf8("La SEGUNDA EVALUACIÓN está cerrada para 1º ESO: "
                                             "ábrala en Definiciones › Evaluaciones"));
  uitest::saveScreenshot(&f, "evaluacion-grupo-cerrada");
}

TEST_F(DemoRejillas, ThePendingSubjectsOfACourse) {
  TEvaluacionRejillaForm f(p(), DefinicionEvaluacionPendientes());
  f.show();
  f.TurnoEdit->setText("D");
  elegir(f.ComboBoxNiveles, "ESO");
  f.ComboBoxNivelesChange();
  elegir(f.CursoBoxEdit, "2");
  elegir(f.CursoAnteriorBoxEdit, "1");
  elegir(f.ComboBoxEvaluaciones, QString::fromUtf8("PRIMERA EVALUACIÓN"));
  f.ComboBoxEvaluacionesChange();
  f.ContEvaluacionComboBox->setCurrentIndex(0);
  f.BotonBuscarClick();
  ASSERT_NE(f.Rejilla.Temporal(), nullptr) << sink.messages.value(0).text.toStdString();
  EXPECT_GT(f.Rejilla.Temporal()->recordCount(), 0);
  uitest::saveScreenshot(&f, "evaluacion-pendientes");
}

}  // namespace
