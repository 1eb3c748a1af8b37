// The two grade grids on the demonstration school, as a user first meets them: the first
// evaluation of a group and of the pending subjects of a course, failed grades in red. Pictures go
// to <build>/screenshots (evaluacion-grupo.png, evaluacion-pendientes.png).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <memory>

#include "DemoInstalacion.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "data/TableDataset.h"
#include "evaluation/TEvaluacionPendientesForm.h"
#include "evaluation/TEvaluacionPorGrupoForm.h"
#include "ui/DbGrid.h"
#include "ui/MessageBox.h"

using namespace tav::evaluation;

namespace {

class DemoRejillas : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    uitest::ensureApplication();
    dir_ = new QTemporaryDir;
    tav::demo::OpcionesDemo opciones;
    opciones.programa = QStringLiteral(TAV_BINARY_DIR "/programa");
    const tav::core::InstallRoot raiz(dir_->path());
    const QString datos = tav::demo::InstalarDemo(raiz, opciones).carpetaDatos;
    p_ = new tav::common::ContextoPrincipal(raiz);
    p_->PathPrograma = p_->Raiz.programFolder() + QLatin1Char('/');
    p_->PathTerminal = p_->Raiz.hostPath(tav::demo::kRutaTerminal);
    p_->PathDatos = datos;
    p_->ApuntarBases();
  }
  static void TearDownTestSuite() {
    delete p_;
    delete dir_;
  }
  void SetUp() override { sink_ = std::make_unique<tav::ui::MessageSink>(); }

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

  static QTemporaryDir* dir_;
  static tav::common::ContextoPrincipal* p_;
  std::unique_ptr<tav::ui::MessageSink> sink_;
};
QTemporaryDir* DemoRejillas::dir_ = nullptr;
tav::common::ContextoPrincipal* DemoRejillas::p_ = nullptr;

TEST_F(DemoRejillas, AGroupsFirstEvaluation) {
  TEvaluacionPorGrupoForm f(*p_);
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

TEST_F(DemoRejillas, ThePendingSubjectsOfACourse) {
  TEvaluacionPendientesForm f(*p_);
  f.show();
  f.TurnoEdit->setText("D");
  elegir(f.ComboBoxNiveles, "ESO");
  f.ComboBoxNivelesChange();
  elegir(f.CursoBoxEdit, "2");
  elegir(f.CursoAnteriorBoxEdit, "1");
  elegir(f.ComboBoxEvaluaciones, QString::fromUtf8("PRIMERA EVALUACIÓN"));
  f.ComboBoxEvaluacionesChange();
  f.ContEvaluacionComboBox->setCurrentIndex(0);
  f.BotonMostrarNotasClick();
  ASSERT_NE(f.Rejilla.Temporal(), nullptr) << sink_->messages.value(0).text.toStdString();
  EXPECT_GT(f.Rejilla.Temporal()->recordCount(), 0);
  uitest::saveScreenshot(&f, "evaluacion-pendientes");
}

}  // namespace
