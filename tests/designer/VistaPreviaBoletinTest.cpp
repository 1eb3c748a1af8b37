// A report card's preview from the designer window, over the demonstration school: it opens on
// the first card, as every other preview does.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include "EscuelaDemo.h"
#include "designer/AbrirInforme.h"
#include "designer/CamposAlumno.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRInform.h"
#include "report/PreviewWindow.h"

namespace tav::designer {
namespace {

// The runner with its selection made beforehand, in place of its dialog.
class SinDialogo : public ProveedorInforme {
 public:
  explicit SinDialogo(EjecucionInforme& e) : e_(e) {}
  bool PedirSeleccion(QWidget*) override { return true; }
  report::Document Preparar(const report::Report& m) override { return e_.Preparar(m); }
  report::PageFile PrepararEnFichero(const report::Report& m) override {
    return e_.PrepararEnFichero(m);
  }
  QStringList Avisos() const override { return e_.Avisos(); }
  QStringList Campos() const override { return e_.Campos(); }

 private:
  EjecucionInforme& e_;
};

class VistaPreviaBoletin : public tavtest::EscuelaDemoTest {};

TEST_F(VistaPreviaBoletin, OpensOnTheFirstCard) {
  EjecucionInforme e(p(), kBoletin);
  ConectarContenidoBoletin(e, p());
  e.Seleccion.Turno = QStringLiteral("D");
  e.Seleccion.Nivel = QStringLiteral("ESO");
  e.Seleccion.Curso = QStringLiteral("1");
  e.Seleccion.Evaluaciones[0] = QStringLiteral("1");
  e.Seleccion.Notas[0] = true;
  BuscarUltimaEvaluacion(p(), e.Seleccion);
  SinDialogo proveedor(e);
  TQRInform v(p(), kBoletin, proveedor);
  v.PonerRejilla(OperacionesRejillaPrograma());
  ASSERT_TRUE(v.CargarFichero(p().PathPrograma + QStringLiteral("INF1001.TBN")));

  int pagina = 0, paginas = 0;
  QString rotulo;
  QTimer::singleShot(0, [&] {
    auto* vista = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(vista, nullptr);
    QApplication::processEvents();
    pagina = vista->currentPage();
    paginas = vista->pages().pageCount();
    for (QLabel* l : vista->findChildren<QLabel*>())
      if (l->text().contains(QStringLiteral("Página"))) rotulo = l->text().trimmed();
    uitest::saveScreenshot(vista, QStringLiteral("boletin-vista-previa-primera-pagina"));
    vista->close();
  });
  v.PreviewSpeedButtonClick();
  ASSERT_GT(paginas, 3);  // one card per pupil of the course: enough to land anywhere
  EXPECT_EQ(pagina, 1);
  EXPECT_EQ(rotulo, QStringLiteral("Página 1 de %1").arg(paginas));
}

}  // namespace
}  // namespace tav::designer
