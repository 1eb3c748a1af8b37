// A report card's preview from the designer window, over the demonstration school: it opens on
// the first card, as every other preview does.
#include <QApplication>
#include <QLabel>
#include <QSet>
#include <QTimer>
#include <variant>

#include "CapturaMensaje.h"
#include "EscuelaDemo.h"
#include "design/ReportDesigner.h"
#include "designer/AbrirInforme.h"
#include "designer/CamposAlumno.h"
#include "designer/Designer.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRDesignGridBolet.h"
#include "designer/TQRInform.h"
#include "report/PreviewWindow.h"
#include "report/TextMeasure.h"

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

// Previewing the cards, the designer tells of a grades grid too narrow for its grades even in
// their abbreviations at the smallest size: the grid by its name, what the cards show and how
// wide it must be. A grid wide enough is not mentioned.
TEST_F(VistaPreviaBoletin, SaysWhichGradesGridIsTooNarrowForItsGrades) {
  for (const double ancho : {30.0, 190.0}) {
    SCOPED_TRACE(ancho);
    EjecucionInforme e(p(), kBoletin);
    ConectarContenidoBoletin(e, p());
    e.Seleccion.Turno = QStringLiteral("D");
    e.Seleccion.Nivel = QStringLiteral("ESO");
    e.Seleccion.Curso = QStringLiteral("1");
    e.Seleccion.Grupo = QStringLiteral("A");
    e.Seleccion.Evaluaciones[0] = QStringLiteral("1");
    e.Seleccion.Evaluaciones[1] = QStringLiteral("2");
    e.Seleccion.Notas[0] = e.Seleccion.Notas[1] = true;
    e.Seleccion.Recuperacion = true;
    BuscarUltimaEvaluacion(p(), e.Seleccion);
    SinDialogo proveedor(e);
    TQRInform v(p(), kBoletin, proveedor);
    v.PonerRejilla(OperacionesRejillaPrograma());
    auto g = std::make_shared<TQRDesignGridBolet>();
    g->valoresDeInsercion();
    g->Tag = kRejillaNotas;
    g->sustituirTamanos(true);
    report::Report modelo = TQRInform::ModeloVacio(kBoletin);
    report::Element rejilla = report::Element::custom(g, QRectF(5, 5, ancho, 40));
    rejilla.name = QStringLiteral("Notas1");
    modelo.detail->add(rejilla);
    v.Disenador()->setReport(modelo);

    sink.messages.clear();
    QTimer::singleShot(0, [] {
      if (auto* vista = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget()))
        vista->close();
    });
    v.PreviewSpeedButtonClick();
    QList<ui::Message> avisos;
    for (const ui::Message& m : sink.messages)
      if (m.text.contains(QStringLiteral("demasiado estrecha"))) avisos << m;
    if (ancho > 100) {
      EXPECT_TRUE(avisos.isEmpty()) << avisos.value(0).text.toStdString();
      continue;
    }
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0].icon, ui::Icon::Warning);
    const QString& texto = avisos[0].text;
    EXPECT_TRUE(texto.startsWith(
        QStringLiteral("La rejilla de notas «Notas1» es demasiado estrecha: mide 30 mm")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("se imprimen cortadas por el borde de la casilla")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Ensanche la rejilla en el diseñador hasta ")));
    uitest::saveMessageScreenshot(avisos[0], QStringLiteral("boletin-rejilla-estrecha-aviso"));
  }
}

// The cards the designer previews with a grades grid too narrow for its abbreviations: on the
// page the user sees, each grade of the level's scale is written whole on one line, cut by the
// edge of its cell where the cell is narrower ("SU", never "S" over "U").
TEST_F(VistaPreviaBoletin, ThePreviewedCardWritesEachGradeWholeInItsCell) {
  QSet<QString> abreviaturas;
  for (const QVariantMap& n : tabla("NOTAS"))
    if (n["NIVEL"].toString().trimmed() == "ESO")
      abreviaturas << n["ABREVNOTA"].toString().trimmed();
  ASSERT_TRUE(abreviaturas.contains("SU"));
  EjecucionInforme e(p(), kBoletin);
  ConectarContenidoBoletin(e, p());
  e.Seleccion.Turno = QStringLiteral("D");
  e.Seleccion.Nivel = QStringLiteral("ESO");
  e.Seleccion.Curso = QStringLiteral("1");
  e.Seleccion.Grupo = QStringLiteral("A");
  e.Seleccion.Evaluaciones[0] = QStringLiteral("1");
  e.Seleccion.Evaluaciones[1] = QStringLiteral("2");
  e.Seleccion.Notas[0] = e.Seleccion.Notas[1] = true;
  e.Seleccion.Recuperacion = true;
  BuscarUltimaEvaluacion(p(), e.Seleccion);
  SinDialogo proveedor(e);
  TQRInform v(p(), kBoletin, proveedor);
  v.PonerRejilla(OperacionesRejillaPrograma());
  auto g = std::make_shared<TQRDesignGridBolet>();
  g->valoresDeInsercion();
  g->Tag = kRejillaNotas;
  g->sustituirTamanos(true);
  report::Report modelo = TQRInform::ModeloVacio(kBoletin);
  report::Element rejilla = report::Element::custom(g, QRectF(5, 5, 30, 40));
  rejilla.name = QStringLiteral("Notas1");
  modelo.detail->add(rejilla);
  v.Disenador()->setReport(modelo);

  int notas = 0, cortadas = 0;
  QTimer::singleShot(0, [&] {
    auto* vista = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(vista, nullptr);
    ASSERT_GT(vista->pages().pageCount(), 0);
    report::TextMeasure medida;
    for (const report::Primitive& pr : vista->pages().page(0).items) {
      const auto* t = std::get_if<report::TextItem>(&pr);
      if (!t || !abreviaturas.contains(t->lines.join(QString()))) continue;
      SCOPED_TRACE(t->lines.join('|').toStdString());
      ++notas;
      EXPECT_EQ(t->lines.size(), 1);
      EXPECT_TRUE(t->clip);
      cortadas += medida.widthMm(t->font, t->lines.join(QString())) > t->rect.width();
    }
    uitest::saveScreenshot(vista, QStringLiteral("boletin-vista-previa-rejilla-estrecha"));
    vista->close();
  });
  v.PreviewSpeedButtonClick();
  EXPECT_GE(notas, 3);
  EXPECT_GT(cortadas, 0);  // the cells are narrower than the grades: the case in point
}

}  // namespace
}  // namespace tav::designer
