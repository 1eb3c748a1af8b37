/*
 * Drives the TQRInform designer window as a user would: element buttons and mouse events on the
 * canvas, menu handlers, the property panel, and files written to and read from a temporary
 * folder. The fixture replaces the window's questions with hooks answered from queues, so a reply
 * must be queued before the action that asks. Modal dialogs and the blocking Crear and Editar
 * calls are handled by a zero timer set beforehand, which fires inside their event loop. Results
 * are read back from the designer's report, the title, the undo stack, the recorded steps and
 * reopened files.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>

#include "../platform/design/DesignTestUtil.h"
#include "BuildFolders.h"
#include "UiTestSupport.h"
#include "common/ContextoPrincipal.h"
#include "design/GridDialog.h"
#include "design/ReportDesigner.h"
#include "designer/EjecucionInforme.h"
#include "designer/TQRDesignGridBolet.h"
#include "designer/TQRInform.h"
#include "report/DesignGrid.h"
#include "report/PreviewWindow.h"
#include "report/TemplateXml.h"
#include "report/TextMeasure.h"
#include "ui/MessageBox.h"

namespace tav::designer {
namespace {

using design::ElementRef;
using design::Tool;
using report::Element;
using report::ElementKind;

// The runner as the window sees it: counts what it is asked and lays the model out over a
// source that answers any field.
class ProveedorPrueba : public ProveedorInforme {
 public:
  // What PedirSeleccion answers; with false the preview stops before Preparar, so preparados stays
  // at 0.
  bool seguir = true;
  int selecciones = 0, preparados = 0;
  bool PedirSeleccion(QWidget*) override {
    ++selecciones;
    return seguir;
  }
  report::Document Preparar(const report::Report& modelo) override {
    ++preparados;
    // Registered under the model's own source name, so it serves a model whatever that name is,
    // such as "TablaProf" for teacher labels.
    design::testing::AnyFieldSource fuente;
    return report::layoutReport(modelo, {{modelo.source, &fuente}});
  }
  QStringList Avisos() const override { return {}; }
  QStringList Campos() const override {
    // The order matters: the property panel test picks index 1 of the list and expects APELLIDO1.
    return {QStringLiteral("NOMBRE"), QStringLiteral("APELLIDO1"), QStringLiteral("FOTO")};
  }
};

// A stand-in of the grade grid: remembers its kind and the size it was given.
class RejillaPrueba : public report::ElementPlugin {
 public:
  int Tag = 0, filas = 0, columnas = 0;
  QString typeName() const override { return QString::fromLatin1(TQRDesignGridBolet::kTipo); }
  QMap<QString, QString> properties() const override {
    return {{QStringLiteral("Tag"), QString::number(Tag)},
            {QStringLiteral("Rows"), QString::number(filas)},
            {QStringLiteral("Columns"), QString::number(columnas)}};
  }
  // A missing or non-numeric value reads as 0, and a Tag of 0 counts as "no kind yet" in Preparar
  // below.
  void setProperties(const QMap<QString, QString>& p) override {
    Tag = p.value(QStringLiteral("Tag")).toInt();
    filas = p.value(QStringLiteral("Rows")).toInt();
    columnas = p.value(QStringLiteral("Columns")).toInt();
  }
  void layout(const report::PluginContext&, const QRectF& box,
              std::vector<report::Primitive>& out) const override {
    // Paints one rectangle equal to its box, whatever its rows and columns.
    report::RectItem r;
    r.rect = box;
    out.push_back(r);
  }
};

// The set of operations the window uses to make, identify and prepare grade grids, here over
// RejillaPrueba. Tipo and Preparar cast without checking, so they must be handed only plugins that
// came from Fabrica or Crear.
OperacionesRejilla rejillaPrueba() {
  OperacionesRejilla o;
  o.Fabrica = [](const QString& tipo) -> std::shared_ptr<report::ElementPlugin> {
    // Any other type name gives null, meaning this factory does not know it.
    if (tipo == QLatin1String(TQRDesignGridBolet::kTipo)) return std::make_shared<RejillaPrueba>();
    return nullptr;
  };
  o.Crear = [](int codigo) -> std::shared_ptr<report::ElementPlugin> {
    // Only code 110 yields a grid; it comes with Tag 0 and gets its kind later, in Preparar.
    return codigo == 110 ? std::make_shared<RejillaPrueba>() : nullptr;
  };
  o.Tipo = [](const report::ElementPlugin& p) { return static_cast<const RejillaPrueba&>(p).Tag; };
  o.Preparar = [](report::ElementPlugin& p, int armado) {
    auto& g = static_cast<RejillaPrueba&>(p);
    // The armed kind is taken only by a grid that has none. A grid prepared again, for instance on
    // being selected, keeps the kind it was dropped with.
    if (g.Tag == 0) g.Tag = armado;
    // Kind 1 becomes 10 rows by 10 columns, kind 2 becomes 10 by 2, and the rest 5 by 1. A grid
    // armed as 3 therefore ends with 5 rows and 1 column, as the drop test expects.
    g.filas = g.Tag == 1 || g.Tag == 2 ? 10 : 5;
    g.columnas = g.Tag == 1 ? 10 : g.Tag == 2 ? 2 : 1;
  };
  return o;
}

class TQRInformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::ensureApplication();
    principal = std::make_unique<common::ContextoPrincipal>(core::InstallRoot(raiz.path()));
    principal->PathPrograma = raiz.path() + QLatin1Char('/');
  }
  // Builds a window of the given kind with its questions answered by the fixture. The window is
  // owned by the test, so it is gone before the provider and the queues its hooks use.
  std::unique_ptr<TQRInform> ventana(int tipo) {
    auto v = std::make_unique<TQRInform>(*principal, tipo, proveedor);
    v->PonerRejilla(rejillaPrueba());
    // Off by default, because a dropped element would otherwise open a modal properties dialog and
    // block the test; tests about that dialog turn it on again.
    v->PropiedadesAlInsertar = false;
    v->PedirNombreModelo = [] { return QStringLiteral("Modelo de prueba"); };
    // Stands for the file dialog: notes whether it was asked to save (true) or open (false), then
    // hands out the next queued name. With the queue empty it returns an empty name, which the
    // window takes as a cancelled dialog.
    v->PedirNombreFichero = [this](bool guardar) {
      pedidos << guardar;
      return respuestas.isEmpty() ? QString() : respuestas.takeFirst();
    };
    return v;
  }
  // Clicks an element button and then a point of the detail band.
  ElementRef soltar(TQRInform& v, const QString& boton, const QPointF& mm) {
    // The button arms the tool and the canvas click drops it, so the order is fixed. The point is
    // in millimetres inside the detail band, not on the page.
    v.BotonElemento(boton)->click();
    auto* d = v.Disenador();
    QTest::mouseClick(d->canvas(), Qt::LeftButton, {},
                      d->canvasPoint(d->bandIndex(report::BandKind::Detail), mm));
    // Relies on a dropped element being left selected. If nothing was dropped the list may be
    // empty, and value(0) then gives a default reference instead of reading out of range.
    return d->selection().value(0);
  }
  QString fichero(const QString& nombre) const { return raiz.filePath(nombre); }

  QTemporaryDir raiz;
  std::unique_ptr<common::ContextoPrincipal> principal;
  ProveedorPrueba proveedor;
  // Stands in for message boxes: answers is the queue of buttons to press and messages the record
  // of what was asked.
  ui::MessageSink sink;
  QList<bool> pedidos;
  QStringList respuestas;
};

// BotonElemento returns null for a button the window does not have, which is how the absence of
// the grids is seen. The label button is checked for every kind as a control, so a lookup that
// always failed would not pass.
TEST_F(TQRInformTest, OnlyReportCardsOfferTheFourGradeGrids) {
  const QStringList rejillas = {
      QStringLiteral("NotasSpeedButton"), QStringLiteral("ObsSpeedButton"),
      QStringLiteral("ObsGenSpeedButton"), QStringLiteral("ComGenSpeedButton")};
  struct Caso {
    int tipo;
    bool conRejillas;
    QString titulo;
  };
  const Caso casos[] = {{1, true, QStringLiteral("Configurador de boletines")},
                        {9, true, QStringLiteral("Configurador de boletines")},
                        {2, false, QStringLiteral("Configurador de etiquetas")},
                        {3, false, QStringLiteral("Configurador de informes")},
                        {4, false, QStringLiteral("Configurador de etiquetas de profesores")}};
  for (const Caso& c : casos) {
    auto v = ventana(c.tipo);
    EXPECT_EQ(v->windowTitle(), c.titulo + QStringLiteral(" - Modelo nuevo"));
    for (const QString& b : rejillas)
      EXPECT_EQ(v->BotonElemento(b) != nullptr, c.conRejillas) << c.tipo << " " << b.toStdString();
    EXPECT_NE(v->BotonElemento(QStringLiteral("LabelSpeedButton")), nullptr);
  }
}

TEST_F(TQRInformTest, PageSetUpOfEachKind) {
  const report::Report boletin = TQRInform::ModeloVacio(1);
  // A4 height less top and bottom margins of 10 mm and 1 mm more: 276. The options test repeats
  // the sum with a top margin of 20 and gets 266.
  EXPECT_DOUBLE_EQ(boletin.detail->height, 297 - 10 - 10 - 1);
  const report::Report etiquetas = TQRInform::ModeloVacio(2);
  EXPECT_EQ(etiquetas.page.margins, report::Margins({0, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(etiquetas.detail->height, 50);
  EXPECT_EQ(etiquetas.detail->columns.count, 2);
  EXPECT_EQ(TQRInform::ModeloVacio(4).source, QStringLiteral("TablaProf"));
}

TEST_F(TQRInformTest, NewKeepsTheBandsAsksFirstAndSaveThenAsksForAName) {
  auto v = ventana(2);
  auto* d = v->Disenador();
  // 42 differs from the 50 of an empty label model, so finding 42 after "Nuevo" proves the band
  // was kept and not made again.
  d->changeReport([](report::Report& r) { r.detail->height = 42; }, QStringLiteral("alto"));
  soltar(*v, QStringLiteral("LabelSpeedButton"), {5, 5});
  ASSERT_EQ(d->band(0)->elements.size(), 1u);
  // Cancel keeps everything.
  sink.answers << ui::Button::Cancel;
  v->NewMIClick();
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages[0].text,
            QStringLiteral("Usted no ha grabado el reporte actual! Continuar ?"));
  EXPECT_EQ(sink.messages[0].defaultButton, ui::Button::Cancel);  // Enter keeps the model
  EXPECT_EQ(d->band(0)->elements.size(), 1u);
  sink.answers << ui::Button::Ok;
  v->NewMIClick();
  EXPECT_TRUE(d->band(0)->elements.empty());
  EXPECT_DOUBLE_EQ(d->band(0)->height, 42);
  // The emptied model counts as unmodified, although the band height came from an earlier change.
  EXPECT_FALSE(d->isModified());
  EXPECT_EQ(v->windowTitle(), QStringLiteral("Configurador de etiquetas - Modelo nuevo"));
  EXPECT_TRUE(v->FicheroActual().isEmpty());
  // "Salvar" now asks for a name; a cancelled dialog writes nothing.
  EXPECT_FALSE(v->SaveSpeedButtonClick());
  EXPECT_EQ(pedidos, QList<bool>({true}));
  respuestas << fichero(QStringLiteral("NUEVA.TEA"));
  EXPECT_TRUE(v->SaveSpeedButtonClick());
  EXPECT_TRUE(QFileInfo::exists(fichero(QStringLiteral("NUEVA.TEA"))));
  EXPECT_EQ(v->windowTitle(), QStringLiteral("Configurador de etiquetas - NUEVA.TEA"));
  EXPECT_EQ(v->Resultado().Salida, fichero(QStringLiteral("NUEVA.TEA")));
  // Only what took effect is a step: the cancelled "Nuevo" and the cancelled save leave no trace,
  // so four attempts give two entries.
  EXPECT_EQ(v->Resultado().Pasos,
            QList<PasoInforme>({{PasoInforme::Nuevo, {}},
                                {PasoInforme::Guardado, fichero(QStringLiteral("NUEVA.TEA"))}}));
}

TEST_F(TQRInformTest, CloseWithChangesAsksAndACancelledSaveKeepsTheWindow) {
  auto v = ventana(1);
  v->show();
  soltar(*v, QStringLiteral("LabelSpeedButton"), {5, 5});
  sink.answers << ui::Button::Ok;
  v->NewMIClick();  // asks: the file name is gone
  // "Nuevo" left an unmodified model, which would close without asking; this drop makes it
  // modified again.
  soltar(*v, QStringLiteral("LabelSpeedButton"), {5, 5});
  // Drops the question "Nuevo" asked, so that the count of 1 below belongs to the close alone.
  sink.messages.clear();
  // Yes with no file name: the save dialog is cancelled, the window stays with its model.
  sink.answers << ui::Button::Yes;
  v->close();
  ASSERT_EQ(sink.messages.size(), 1);
  EXPECT_EQ(sink.messages[0].text, QStringLiteral("Grabar reporte Modelo nuevo?"));
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(v->Disenador()->band(0)->elements.size(), 1u);
  // Cancel keeps it too; No closes without writing.
  sink.answers << ui::Button::Cancel;
  v->close();
  EXPECT_TRUE(v->isVisible());
  sink.answers << ui::Button::No;
  v->close();
  EXPECT_FALSE(v->isVisible());
  EXPECT_FALSE(v->Resultado().Guardado());
}

TEST_F(TQRInformTest, EditSavesToTheCallersFileAndSaveAsIsReported) {
  const QString modelo = fichero(QStringLiteral("BOLETIN.TBN"));
  report::Report r = TQRInform::ModeloVacio(1);
  r.detail->add(Element::label(QStringLiteral("Hola"), {{10, 10}, QSizeF(30, 5)}));
  ASSERT_TRUE(report::writeTemplate(r, modelo));
  auto v = ventana(1);
  // Editar returns only when the window closes, so the user's part is queued first and runs once
  // the window is open with the file loaded. Passing the window as context drops the timer if the
  // window is destroyed earlier.
  QTimer::singleShot(0, v.get(), [&] {
    auto* d = v->Disenador();
    // Band 0, element 0: the label written above at x 10. Moved by 5 it must be found at 15 when
    // the file is read back.
    d->setSelection({{0, 0}});
    d->moveSelection(5, 0);
    EXPECT_TRUE(v->SaveSpeedButtonClick());  // straight to the file, no dialog
    EXPECT_TRUE(pedidos.isEmpty());
    respuestas << fichero(QStringLiteral("OTRO.TBN"));
    // After this the window edits OTRO.TBN, so that is the file Salida names, while BOLETIN.TBN
    // keeps what the first save wrote.
    v->SaveAsMIClick();
    v->close();
  });
  const ResultadoInforme res = v->Editar(modelo);
  EXPECT_EQ(res.Salida, fichero(QStringLiteral("OTRO.TBN")));
  EXPECT_EQ(res.Pasos, QList<PasoInforme>({{PasoInforme::Guardado, modelo},
                                           {PasoInforme::Guardado, fichero("OTRO.TBN")}}));
  auto guardado = report::readTemplate(modelo, nullptr);
  ASSERT_TRUE(guardado);
  EXPECT_DOUBLE_EQ(guardado->detail->elements[0].rect.x(), 15);

  // "&Nuevo" and closing without saving: no file is returned, and none was written.
  auto otra = ventana(1);
  QTimer::singleShot(0, otra.get(), [&] {
    // The model just loaded has no changes, so neither "Nuevo" nor the close has anything to ask
    // and no answer is queued.
    otra->NewMIClick();
    otra->close();
  });
  // The caller must tell this from a plain close: Salida is empty in both the file and the saved
  // sense, but the "Nuevo" step remains in the list.
  const ResultadoInforme vacio = otra->Editar(modelo);
  EXPECT_TRUE(vacio.Salida.isEmpty());
  EXPECT_EQ(vacio.Pasos, QList<PasoInforme>({{PasoInforme::Nuevo, {}}}));
  EXPECT_FALSE(vacio.Guardado());
}

TEST_F(TQRInformTest, PropertyPanelFollowsTheSelection) {
  auto v = ventana(1);
  auto* d = v->Disenador();
  // With nothing selected the panel describes the report itself.
  EXPECT_EQ(v->TextoTipo(), QStringLiteral("Informe"));
  // The position is given in pixels turned into millimetres, because the status bar shows both. At
  // 96 pixels to the inch, 40 are 40 / 96 * 25.4 = 10.58 mm, shown as 1,06 cm, and 8 are 2.12 mm,
  // shown as 0,21 cm.
  const ElementRef texto =
      soltar(*v, QStringLiteral("LabelSpeedButton"),
             {design::ReportDesigner::millimetres(40), design::ReportDesigner::millimetres(8)});
  EXPECT_EQ(v->TextoTipo(), QStringLiteral("Texto"));
  EXPECT_EQ(v->TextoEstado(1), QStringLiteral("40 (1,06 cm)"));
  EXPECT_EQ(v->TextoEstado(2), QStringLiteral("8 (0,21 cm)"));
  auto* edit = v->findChild<QLineEdit*>(QStringLiteral("AllEdit"));
  edit->setText(QStringLiteral("Calificaciones"));
  // setText does not emit this signal, which Qt sends when the user leaves the field or presses
  // Enter, so the test sends it.
  emit edit->editingFinished();
  EXPECT_EQ(d->element(texto)->text, QStringLiteral("Calificaciones"));
  d->undoStack()->undo();
  EXPECT_NE(d->element(texto)->text, QStringLiteral("Calificaciones"));

  const ElementRef forma = soltar(*v, QStringLiteral("ShapeSpeedButton"), {10, 40});
  EXPECT_EQ(v->TextoTipo(), QStringLiteral("Forma"));
  auto* lista = v->findChild<QComboBox*>(QStringLiteral("AllComboBox"));
  EXPECT_EQ(lista->currentText(), QStringLiteral("Rectángulo"));
  lista->setCurrentIndex(1);  // "línea horizontal"
  // Changing the index from code does not emit activated, which is kept for a choice made by the
  // user. Both lines are needed: one sets the list, the other reports the choice.
  emit lista->activated(1);
  EXPECT_EQ(d->element(forma)->kind, ElementKind::Line);
  // A horizontal line has no height, so the rectangle's own height has to go when the kind
  // changes.
  EXPECT_EQ(d->element(forma)->rect.height(), 0);

  soltar(*v, QStringLiteral("DBTextSpeedButton"), {10, 60});
  // The same list now holds the provider's fields for the selected element; index 1 is APELLIDO1.
  emit lista->activated(1);
  EXPECT_EQ(d->element(d->selection()[0])->text, QStringLiteral("APELLIDO1"));
  d->setSelection({texto, forma});
  // Two elements of different kinds have no common name, so the panel and the status bar go blank
  // instead of keeping the last one.
  EXPECT_TRUE(v->TextoTipo().isEmpty());
  EXPECT_TRUE(v->TextoEstado(0).isEmpty());
}

// "Color" and "Marco" of the property panel. A grid has no font colour (its colours are those of
// its parts, chosen in its properties): with only grids selected "Color" is disabled and says so.
// "Marco" switches the grid's own frame, the one its dialog shows, as one undo step. On an ordinary
// element both act as before.
TEST_F(TQRInformTest, ColourAndFrameButtonsWithAGridSelected) {
  auto v = ventana(3);
  v->show();
  auto* d = v->Disenador();
  // Finds a button by the text it shows, as these two are not element buttons; null if there is
  // none.
  auto boton = [&](const QString& texto) -> QToolButton* {
    for (QToolButton* b : v->findChildren<QToolButton*>())
      if (b->text() == texto) return b;
    return nullptr;
  };
  QToolButton* color = boton(QStringLiteral("Color"));
  QToolButton* marco = boton(QStringLiteral("Marco"));
  ASSERT_NE(color, nullptr);
  ASSERT_NE(marco, nullptr);
  int pedidosColor = 0;
  // Replaces the colour dialog and counts the requests, so a click that must do nothing can be
  // told from one that asked.
  v->PedirColor = [&](const QColor&) {
    ++pedidosColor;
    return QColor(Qt::blue);
  };
  const ElementRef texto = soltar(*v, QStringLiteral("LabelSpeedButton"), {10, 5});
  const ElementRef rejilla = soltar(*v, QStringLiteral("GridSpeedButton"), {80, 5});
  // Looks the plugin up again on every call and returns a copy of its frame, so nothing is held
  // across an edit or an undo. The reference cast throws if the element's plugin is not a
  // DesignGrid.
  auto marcoRejilla = [&] {
    return dynamic_cast<const report::DesignGrid&>(*d->element(rejilla)->plugin).Frame;
  };
  // A new grid starts with a frame, so the first click on "Marco" below switches it off and the
  // second on.
  ASSERT_TRUE(marcoRejilla().any());

  d->setSelection({rejilla});
  EXPECT_FALSE(color->isEnabled());
  EXPECT_TRUE(color->toolTip().contains(QStringLiteral("propiedades")))
      << color->toolTip().toStdString();
  // click() on a disabled button does nothing in Qt, so the colour hook must not be reached.
  color->click();
  EXPECT_EQ(pedidosColor, 0);
  // Taken just before the click: the count must grow by exactly one, so that a single undo takes
  // the whole frame change back.
  const int pasos = d->undoStack()->count();
  marco->click();
  EXPECT_FALSE(marcoRejilla().any());
  EXPECT_FALSE(d->element(rejilla)->frame.any());  // nothing left to draw a frame around it
  EXPECT_EQ(d->undoStack()->count(), pasos + 1);
  marco->click();
  const report::FrameLines puesto = marcoRejilla();
  EXPECT_TRUE(puesto.top && puesto.bottom && puesto.left && puesto.right);
  // The grid draws its own frame, so the element's frame stays off even when the grid's is put on;
  // with both there would be two.
  EXPECT_FALSE(d->element(rejilla)->frame.any());
  // Undoes the second click only, leaving the grid without a frame. The last check of the test
  // depends on that state.
  d->undoStack()->undo();
  EXPECT_FALSE(marcoRejilla().any());

  // A text beside the grid: "Color" acts on the text, the grid keeps its frame switched alone.
  d->setSelection({rejilla, texto});
  EXPECT_TRUE(color->isEnabled());
  d->setSelection({texto});
  EXPECT_TRUE(color->isEnabled());
  EXPECT_EQ(color->toolTip(), QStringLiteral("Color fuente"));
  color->click();
  EXPECT_EQ(pedidosColor, 1);
  EXPECT_EQ(d->element(texto)->color, QColor(Qt::blue));
  // A text starts without a frame, so the click that follows must switch on all four sides.
  ASSERT_FALSE(d->element(texto)->frame.any());
  marco->click();
  const report::FrameLines f = d->element(texto)->frame;
  EXPECT_TRUE(f.top && f.bottom && f.left && f.right);
  EXPECT_FALSE(marcoRejilla().any());
}

TEST_F(TQRInformTest, GradeGridButtonsDropAGridOfTheirKind) {
  auto v = ventana(1);
  auto* d = v->Disenador();
  // The armed kind travels from the button to the new plugin through Preparar: this button gives
  // 3, hence 5 rows and 1 column.
  const ElementRef ref = soltar(*v, QStringLiteral("ObsGenSpeedButton"), {10, 10});
  ASSERT_TRUE(ref.valid());
  const auto* g = dynamic_cast<const RejillaPrueba*>(d->element(ref)->plugin.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Tag, 3);
  EXPECT_EQ(g->filas, 5);
  EXPECT_EQ(g->columnas, 1);
  EXPECT_EQ(v->TextoTipo(), QStringLiteral("Obs. generales"));
  // One step: undone, the grid is gone; redone, it is back with its kind.
  d->undoStack()->undo();
  EXPECT_TRUE(d->band(0)->elements.empty());
  d->undoStack()->redo();
  // The reference is still good after undo and redo because it names a band and a position, and
  // the grid returns to the same place.
  EXPECT_EQ(dynamic_cast<const RejillaPrueba*>(d->element(ref)->plugin.get())->Tag, 3);
}

TEST_F(TQRInformTest, AChartInAReportCardIsTheGradeChart) {
  auto v = ventana(1);
  const ElementRef ref = soltar(*v, QStringLiteral("TeechartSpeedButton"), {10, 10});
  const Element* e = v->Disenador()->element(ref);
  EXPECT_EQ(e->chartTitle, QStringLiteral("Gráfico de notas"));
  EXPECT_TRUE(e->chartHorizontal);
  EXPECT_EQ(e->chartMax, 10);
  // Two series, group and pupil, of eleven bars each checked on the second: "Asignatura 10" comes
  // first and "Media" last.
  ASSERT_EQ(e->chartSeries.size(), 2u);
  EXPECT_EQ(e->chartSeries[0].title, QStringLiteral("Grupo"));
  EXPECT_EQ(e->chartSeries[1].title, QStringLiteral("Alumno"));
  ASSERT_EQ(e->chartSeries[1].bars.size(), 11u);
  EXPECT_EQ(e->chartSeries[1].bars.front().label, QStringLiteral("Asignatura 10"));
  EXPECT_EQ(e->chartSeries[1].bars.back().label, QStringLiteral("Media"));
  // The same button in a label model gives a plain chart with no series, so the set-up belongs to
  // the kind of model and not to the tool.
  auto etiqueta = ventana(2);
  const ElementRef otro = soltar(*etiqueta, QStringLiteral("TeechartSpeedButton"), {10, 10});
  EXPECT_TRUE(etiqueta->Disenador()->element(otro)->chartSeries.empty());
}

TEST_F(TQRInformTest, PreviewAsksForTheSelectionAndLaysOutThroughTheRunner) {
  auto v = ventana(1);
  // The zoom returns to 100 even though the selection is then refused, so it is reset before the
  // question is acted upon.
  v->Disenador()->setZoom(200);
  proveedor.seguir = false;
  v->PreviewSpeedButtonClick();
  EXPECT_EQ(v->Disenador()->zoom(), 100);
  EXPECT_EQ(proveedor.selecciones, 1);
  EXPECT_EQ(proveedor.preparados, 0);
  proveedor.seguir = true;
  // The preview is modal and would hold the test for good; this closes it from inside its own
  // event loop.
  QTimer::singleShot(0, [] {
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  v->PreviewSpeedButtonClick();
  EXPECT_EQ(proveedor.preparados, 1);
}

// Leaves pictures of the window at each stage of an edit. It compares nothing, so it fails only if
// a step crashes.
TEST_F(TQRInformTest, Screenshots) {
  auto v = ventana(1);
  v->PonerRejilla(OperacionesRejillaPrograma());
  v->resize(1100, 800);
  v->show();
  auto* d = v->Disenador();
  const ElementRef ref = soltar(*v, QStringLiteral("LabelSpeedButton"), {20, 10});
  uitest::saveScreenshot(v.get(), QStringLiteral("disenador-1-colocado"));
  d->moveSelection(30, 20);
  uitest::saveScreenshot(v.get(), QStringLiteral("disenador-2-movido"));
  // Text, font and size change in one call and form one undo step, so the single undo below takes
  // them all back together.
  d->changeElements(
      {ref},
      [](Element& e) {
        e.text = QStringLiteral("Boletín de notas");
        e.font.size = 18;
        e.font.bold = true;
        e.rect.setWidth(80);
        e.rect.setHeight(10);
      },
      QStringLiteral("Propiedades"));
  uitest::saveScreenshot(v.get(), QStringLiteral("disenador-3-propiedad"));
  d->undoStack()->undo();
  uitest::saveScreenshot(v.get(), QStringLiteral("disenador-4-deshecho"));
  // Puts the formatted title back before more elements are dropped, so the last picture shows it
  // beside them.
  d->undoStack()->redo();
  soltar(*v, QStringLiteral("TeechartSpeedButton"), {20, 60});
  soltar(*v, QStringLiteral("NotasSpeedButton"), {20, 130});
  soltar(*v, QStringLiteral("DBTextSpeedButton"), {120, 10});
  uitest::saveScreenshot(v.get(), QStringLiteral("disenador-5-rehecho"));
  SUCCEED();
}

}  // namespace
}  // namespace tav::designer

namespace tav::designer {
namespace {

TEST_F(TQRInformTest, SaveInCreateWritesStraightToTheCallersFile) {
  const QString modelo = fichero(QStringLiteral("NUEVO.TEP"));
  auto v = ventana(4);
  // Crear holds the test until the window closes, so the work is queued first. The file does not
  // exist yet, but the save has its name from Crear and asks for none.
  QTimer::singleShot(0, v.get(), [&] {
    soltar(*v, QStringLiteral("LabelSpeedButton"), {5, 5});
    EXPECT_TRUE(v->SaveSpeedButtonClick());
    v->close();  // saved: nothing to ask
  });
  const ResultadoInforme r = v->Crear(modelo);
  EXPECT_TRUE(pedidos.isEmpty());
  EXPECT_TRUE(sink.messages.isEmpty());
  EXPECT_EQ(r.Salida, modelo);
  EXPECT_EQ(r.Pasos, QList<PasoInforme>({{PasoInforme::Guardado, modelo}}));
  auto guardado = report::readTemplate(modelo, nullptr);
  ASSERT_TRUE(guardado);
  EXPECT_EQ(guardado->detail->elements.size(), 1u);
  // Kind 4 starts from a set-up with two columns, and the saved file must keep it.
  EXPECT_EQ(guardado->detail->columns.count, 2);  // a teacher label's page set-up
}

TEST_F(TQRInformTest, ABandClickedShowsItsKindWhichCanBeChanged) {
  auto v = ventana(3);
  auto* d = v->Disenador();
  d->changeReport(
      [](report::Report& r) { r.pageHeader = report::Band(report::BandKind::PageHeader, 15); },
      QStringLiteral("cabecera"));
  const int cabecera = d->bandIndex(report::BandKind::PageHeader);
  d->insertElement(cabecera, Element::label(QStringLiteral("Listado"), {{5, 2}, QSizeF(30, 5)}));
  // The label covers x 5 to 35 and y 2 to 7, so a click at 150, 8 lands on the bare band and
  // selects the band, not the text.
  QTest::mouseClick(d->canvas(), Qt::LeftButton, {}, d->canvasPoint(cabecera, {150, 8}));
  EXPECT_EQ(d->selectedBand(), cabecera);
  EXPECT_EQ(v->TextoTipo(), QStringLiteral("Banda"));
  auto* lista = v->findChild<QComboBox*>(QStringLiteral("AllComboBox"));
  EXPECT_EQ(lista->currentText(), QStringLiteral("Encabezado de página"));
  // Into a kind the report has already: refused with a message.
  lista->setCurrentIndex(1);
  emit lista->activated(1);
  EXPECT_EQ(sink.messages.size(), 1);
  EXPECT_TRUE(d->report().pageHeader.has_value());
  // Into a title: the band and its text go there.
  const int titulo = lista->findText(QStringLiteral("Título"));
  lista->setCurrentIndex(titulo);
  emit lista->activated(titulo);
  ASSERT_TRUE(d->report().title.has_value());
  EXPECT_FALSE(d->report().pageHeader.has_value());
  EXPECT_EQ(d->report().title->elements.front().text, QStringLiteral("Listado"));
  EXPECT_EQ(d->report().title->kind, report::BandKind::Title);
  EXPECT_EQ(lista->currentText(), QStringLiteral("Título"));
  // Moving the band and its elements is one step: a single undo brings the page header back.
  d->undoStack()->undo();
  EXPECT_TRUE(d->report().pageHeader.has_value());
}

// The title follows the file: a named model opened from the program folder shows that file,
// and after "Salvar como..." the copy it now edits, as the office knows their places.
TEST_F(TQRInformTest, TheTitleNamesTheFileOpenedAndThenTheOneSavedAs) {
  // A folder "c" under the install root plays drive C, so a file in it is shown as C:\TAV32P\...
  // and not by its real path.
  ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("c/TAV32P")));
  const QString modelo = raiz.filePath(QStringLiteral("c/TAV32P/GRAL_PAD.TEA"));
  report::Report r = TQRInform::ModeloVacio(2);
  // Spelt differently from the file, so the title check can tell the file's path from the model's
  // name.
  r.name = QStringLiteral("Gral_Pad.TEA");
  ASSERT_TRUE(report::writeTemplate(r, modelo));
  auto v = ventana(2);
  ASSERT_TRUE(v->CargarFichero(modelo));
  EXPECT_EQ(v->windowTitle(),
            QStringLiteral("Configurador de etiquetas - C:\\TAV32P\\GRAL_PAD.TEA"));
  respuestas << raiz.filePath(QStringLiteral("c/TAV32P/PADGRUPO.TEA"));
  ASSERT_TRUE(v->SaveAsMIClick());
  EXPECT_EQ(v->windowTitle(),
            QStringLiteral("Configurador de etiquetas - C:\\TAV32P\\PADGRUPO.TEA"));
  ASSERT_TRUE(v->SaveSpeedButtonClick());  // "Salvar" writes to the copy, and the title stays
  EXPECT_EQ(v->windowTitle(),
            QStringLiteral("Configurador de etiquetas - C:\\TAV32P\\PADGRUPO.TEA"));
  EXPECT_EQ(v->FicheroActual(), raiz.filePath(QStringLiteral("c/TAV32P/PADGRUPO.TEA")));
}

// Each open and save is one step, in order: nothing of an earlier one lingers into a later one.
TEST_F(TQRInformTest, AFileOpenedIsReturnedAsOpenedNotAsSaved) {
  const QString modelo = fichero(QStringLiteral("A.TEA")), otro = fichero(QStringLiteral("B.TEA"));
  report::Report r = TQRInform::ModeloVacio(2);
  ASSERT_TRUE(report::writeTemplate(r, modelo));
  // A.TEA is written before this label is added and B.TEA after it, so one element on screen means
  // that B was loaded.
  r.detail->add(Element::label(QStringLiteral("B"), {{1, 1}, QSizeF(10, 5)}));
  ASSERT_TRUE(report::writeTemplate(r, otro));
  const QString copia = fichero(QStringLiteral("COPIA.TEA"));
  auto v = ventana(2);
  QTimer::singleShot(0, v.get(), [&] {
    // Taken in order: the first name goes to "Salvar como..." and the second to the open dialog,
    // which pedidos confirms as true, then false.
    respuestas << copia << otro;
    EXPECT_TRUE(v->SaveAsMIClick());
    v->LoadSpeedButtonClick();
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Configurador de etiquetas - B.TEA"));
    EXPECT_EQ(v->Disenador()->report().detail->elements.size(), 1u);
    v->close();
  });
  const ResultadoInforme res = v->Editar(modelo);
  EXPECT_EQ(pedidos, QList<bool>({true, false}));
  // The last file in use was opened and not saved, yet it is the one returned; the step list tells
  // the caller which of the two happened.
  EXPECT_EQ(res.Salida, otro);
  EXPECT_EQ(res.Pasos, QList<PasoInforme>({{PasoInforme::Guardado, copia},
                                           {PasoInforme::Abierto, otro}}));
  // A second call starts with no steps of the first.
  QTimer::singleShot(0, v.get(), [&] { v->close(); });
  EXPECT_TRUE(v->Editar(otro).Pasos.isEmpty());
}

TEST_F(TQRInformTest, ADroppedElementOpensItsPropertiesAndOneMadeByProgramDoesNot) {
  auto v = ventana(3);
  v->PropiedadesAlInsertar = true;
  auto* d = v->Disenador();
  QStringList dialogos;
  // Must be called before the drop, since the dialog opens inside it and blocks. It notes the
  // title and rejects the dialog, if one is open when the timer fires.
  auto cerrarDialogo = [&] {
    QTimer::singleShot(0, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        dialogos << w->windowTitle();
        static_cast<QDialog*>(w)->reject();
      }
    });
  };
  cerrarDialogo();
  soltar(*v, QStringLiteral("LabelSpeedButton"), {5, 5});
  // Rejecting the dialog does not take the element away: the final count of 2 is this one and the
  // one added by program.
  EXPECT_EQ(dialogos, QStringList({QStringLiteral("Propiedades: Texto")}));
  d->insertElement(0, Element::label(QStringLiteral("Por programa"), {{5, 15}, QSizeF(20, 5)}));
  // Lets queued events run, so a dialog opened late would also be noticed.
  QApplication::processEvents();
  EXPECT_EQ(dialogos.size(), 1);
  EXPECT_EQ(d->band(0)->elements.size(), 2u);
}

TEST_F(TQRInformTest, ShiftKeepsTheElementArmed) {
  auto v = ventana(3);
  auto* d = v->Disenador();
  auto* boton = v->BotonElemento(QStringLiteral("LabelSpeedButton"));
  const int detalle = d->bandIndex(report::BandKind::Detail);
  // With Shift the tool survives its drops, so two canvas clicks give two labels without going
  // back to the button.
  QTest::mouseClick(boton, Qt::LeftButton, Qt::ShiftModifier);
  QTest::mouseClick(d->canvas(), Qt::LeftButton, {}, d->canvasPoint(detalle, {10, 5}));
  QTest::mouseClick(d->canvas(), Qt::LeftButton, {}, d->canvasPoint(detalle, {10, 20}));
  EXPECT_EQ(d->band(detalle)->elements.size(), 2u);
  EXPECT_EQ(d->armedTool(), Tool::Label);
  // A plain click arms for a single drop: one more label, and the designer returns to Select.
  QTest::mouseClick(boton, Qt::LeftButton);
  QTest::mouseClick(d->canvas(), Qt::LeftButton, {}, d->canvasPoint(detalle, {60, 5}));
  EXPECT_EQ(d->band(detalle)->elements.size(), 3u);
  EXPECT_EQ(d->armedTool(), Tool::Select);
}

TEST_F(TQRInformTest, ReportOptionsKeepTheReportCardsBandOnThePageAndAddBands) {
  auto v = ventana(1);
  auto* d = v->Disenador();
  // Set before the options open, because that call blocks until the dialog closes. The fields are
  // found by object name, and an ASSERT in here leaves only this function, not the test.
  QTimer::singleShot(0, [] {
    QWidget* dialogo = QApplication::activeModalWidget();
    ASSERT_NE(dialogo, nullptr);
    dialogo->findChild<QDoubleSpinBox*>(QStringLiteral("MargenSuperior"))->setValue(20);
    dialogo->findChild<QCheckBox*>(QStringLiteral("Encabezado de página"))->setChecked(true);
    static_cast<QDialog*>(dialogo)->accept();
  });
  v->OptionsSpeedButtonClick();
  EXPECT_DOUBLE_EQ(d->report().page.margins.top, 20);
  // The detail band shrinks with the larger margin, 276 to 266, so that it still fits the page.
  EXPECT_DOUBLE_EQ(d->report().detail->height, 297 - 20 - 10 - 1);
  ASSERT_TRUE(d->report().pageHeader.has_value());
  EXPECT_EQ(d->bandCount(), 2);
  // The zoom items of "&Ver".
  d->setZoom(200);
  // The steps are not fixed amounts: 200 goes to 300, while 20 is the smallest zoom and stays
  // where it is.
  v->Accion(QStringLiteral("Incrementa"))->trigger();
  EXPECT_EQ(d->zoom(), 300);
  d->setZoom(20);
  v->Accion(QStringLiteral("Decrementa"))->trigger();
  EXPECT_EQ(d->zoom(), 20);
  v->Accion(QStringLiteral("Defecto"))->trigger();
  EXPECT_EQ(d->zoom(), 100);
}

}  // namespace
}  // namespace tav::designer

namespace tav::designer {
namespace {

// With the program's own grade grid: the kind, colours, pen and standard size of each button's
// grid, kept through saving and reading the model.
TEST_F(TQRInformTest, TheProgramsGradeGridTakesTheArmedKind) {
  auto v = ventana(1);
  v->PonerRejilla(OperacionesRejillaPrograma());
  auto* d = v->Disenador();
  const ElementRef ref = soltar(*v, QStringLiteral("ObsGenSpeedButton"), {10, 10});
  ASSERT_TRUE(ref.valid());
  // Gives null when the element holds some other plugin, which the assertions check before reading
  // its fields.
  auto rejilla = [&](ElementRef r) {
    return dynamic_cast<const TQRDesignGridBolet*>(d->element(r)->plugin.get());
  };
  ASSERT_NE(rejilla(ref), nullptr);
  EXPECT_EQ(rejilla(ref)->Tag, kRejillaObsGenerales);
  EXPECT_EQ(rejilla(ref)->Rows, 5);
  EXPECT_EQ(rejilla(ref)->Columns, 1);
  EXPECT_EQ(rejilla(ref)->PenStyle, 5);  // invisible
  EXPECT_EQ(rejilla(ref)->FirstRowColor, QColor(0xc0, 0xc0, 0xc0));
  EXPECT_EQ(v->TextoTipo(), QStringLiteral("Obs. generales"));

  const ElementRef notas = soltar(*v, QStringLiteral("NotasSpeedButton"), {10, 80});
  EXPECT_EQ(rejilla(notas)->Tag, kRejillaNotas);
  EXPECT_EQ(rejilla(notas)->Rows, 10);
  EXPECT_EQ(rejilla(notas)->Columns, 10);

  const ElementRef grafico = soltar(*v, QStringLiteral("TeechartSpeedButton"), {100, 10});
  respuestas << fichero(QStringLiteral("REJILLAS.TBN"));
  ASSERT_TRUE(v->SaveSpeedButtonClick());
  auto otra = ventana(1);
  otra->PonerRejilla(OperacionesRejillaPrograma());
  ASSERT_TRUE(otra->CargarFichero(fichero(QStringLiteral("REJILLAS.TBN"))));
  auto* d2 = otra->Disenador();
  // The reference came from the first window. It serves in the second because bands and elements
  // keep their order through saving and reading.
  const auto* leida = dynamic_cast<const TQRDesignGridBolet*>(d2->element(notas)->plugin.get());
  ASSERT_NE(leida, nullptr);
  EXPECT_EQ(leida->Tag, kRejillaNotas);
  // The grade chart keeps its set-up in the file.
  EXPECT_EQ(d2->element(grafico)->chartTitle, QStringLiteral("Gráfico de notas"));
  EXPECT_EQ(d2->element(grafico)->chartSeries.size(), 2u);
  EXPECT_TRUE(d2->element(grafico)->chartHorizontal);
  // A grades grid changed by hand goes back to its standard size when it is selected.
  d2->changeElements(
      {notas}, [](report::Element& e) { static_cast<TQRDesignGridBolet&>(*e.plugin).resize(3, 4); },
      QStringLiteral("a mano"));
  // Selecting prepares the grid again, and a grades grid has a fixed size: the 3 by 4 set by hand
  // returns to 10 by 10.
  d2->setSelection({notas});
  leida = dynamic_cast<const TQRDesignGridBolet*>(d2->element(notas)->plugin.get());
  EXPECT_EQ(leida->Rows, 10);
  EXPECT_EQ(leida->Columns, 10);
  EXPECT_EQ(otra->TextoTipo(), QStringLiteral("Notas"));
}

}  // namespace
}  // namespace tav::designer

namespace tav::designer {
namespace {

// What the grid paints in the designer, in millimetres of its band: the box its lines and
// backgrounds cover.
QRectF pintado(const design::ReportDesigner& d, int banda) {
  report::TextMeasure medida;
  QRectF caja;
  for (const report::Primitive& p : design::designLook(*d.band(banda), {}, medida)) {
    // normalized() puts right a line drawn from right to left or upwards. The added 1e-9 gives it
    // a nominal thickness, far below the 0.01 mm the callers allow.
    if (const auto* l = std::get_if<report::LineItem>(&p))
      caja |= QRectF(l->from, l->to).normalized().adjusted(0, 0, 1e-9, 1e-9);
    else if (const auto* r = std::get_if<report::RectItem>(&p))
      caja |= r->rect;
  }
  return caja;
}

// The move event is built by hand to carry the left button as held down while naming no button as
// changed, which is how a drag looks. It is sent directly, so it has been handled before the
// release follows.
void arrastrar(QWidget* lienzo, const QPoint& desde, const QPoint& hasta) {
  QTest::mousePress(lienzo, Qt::LeftButton, {}, desde);
  QMouseEvent mover(QEvent::MouseMove, hasta, lienzo->mapToGlobal(hasta), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(lienzo, &mover);
  QTest::mouseRelease(lienzo, Qt::LeftButton, {}, hasta);
}

// Compares the four edges and not position and size, so an error in one corner shows by itself.
void esperarCerca(const QRectF& a, const QRectF& b, double mm) {
  EXPECT_NEAR(a.left(), b.left(), mm);
  EXPECT_NEAR(a.top(), b.top(), mm);
  EXPECT_NEAR(a.right(), b.right(), mm);
  EXPECT_NEAR(a.bottom(), b.bottom(), mm);
}

// A grade grid drawn with the mouse is the rectangle drawn; one placed with a click is as large
// as its rows and columns. Either way what it paints, its handles and what is saved are one
// rectangle, also after it is selected again and after the model is read back.
TEST_F(TQRInformTest, AGradeGridIsTheRectangleDrawnAndItsHandlesAreItsBounds) {
  auto v = ventana(1);
  v->PonerRejilla(OperacionesRejillaPrograma());
  v->resize(1366, 768);
  v->show();
  auto* d = v->Disenador();
  const int detalle = d->bandIndex(report::BandKind::Detail);
  // One step of the drawing grid in millimetres: the most that snapping may move an edge of the
  // drawn rectangle.
  const double rejillaMm = design::ReportDesigner::millimetres(d->options().gridX);

  v->BotonElemento(QStringLiteral("NotasSpeedButton"))->click();
  const QPoint desde = d->canvasPoint(detalle, {10, 20}), hasta = d->canvasPoint(detalle, {121, 70});
  // A drag of 111 by 50 mm. Both corners are given, so the size must come from the mouse and not
  // from the grid's rows and columns.
  arrastrar(d->canvas(), desde, hasta);
  const ElementRef dibujada = d->selection().value(0);
  ASSERT_TRUE(dibujada.valid());
  const QRectF caja = d->element(dibujada)->rect;
  esperarCerca(caja, QRectF(QPointF(10, 20), QPointF(121, 70)), rejillaMm);
  esperarCerca(pintado(*d, detalle), caja, 0.01);
  const QRect asas = d->elementRectOnCanvas(dibujada);
  // The Manhattan length adds x and y, hence two steps: one of snapping in each direction.
  EXPECT_LE((asas.topLeft() - desde).manhattanLength(), 2 * d->options().gridX);
  EXPECT_LE((asas.bottomRight() - hasta).manhattanLength(), 2 * d->options().gridX);
  uitest::saveScreenshot(v.get(), QStringLiteral("disenador-rejilla-dibujada"));

  d->clearSelection();
  d->setSelection({dibujada});  // selected again: prepared again, its size kept
  EXPECT_EQ(d->element(dibujada)->rect, caja);
  respuestas << fichero(QStringLiteral("DIBUJADA.TBN"));
  v->PedirNombreModelo = [] { return QStringLiteral("Boletín dibujado"); };
  ASSERT_TRUE(v->SaveSpeedButtonClick());
  auto leida = ventana(1);
  leida->PonerRejilla(OperacionesRejillaPrograma());
  ASSERT_TRUE(leida->CargarFichero(fichero(QStringLiteral("DIBUJADA.TBN"))));
  EXPECT_EQ(leida->Disenador()->element(dibujada)->rect, caja);

  const ElementRef pulsada = soltar(*v, QStringLiteral("NotasSpeedButton"), {10, 150});
  const auto* g = dynamic_cast<const TQRDesignGridBolet*>(d->element(pulsada)->plugin.get());
  ASSERT_NE(g, nullptr);
  // Placed with a click there is no drawn size, so the element takes the plugin's own measure for
  // its rows and columns.
  EXPECT_NEAR(d->element(pulsada)->rect.width(), g->tamanoMm().width(), 1e-9);
  EXPECT_NEAR(d->element(pulsada)->rect.height(), g->tamanoMm().height(), 1e-9);
  // pintado joins everything in the band, so the earlier grids must go before the last one is
  // measured.
  d->removeAllElements();
  const ElementRef sola = soltar(*v, QStringLiteral("ObsSpeedButton"), {10, 20});
  esperarCerca(pintado(*d, detalle), d->element(sola)->rect, 0.01);
}

// The status bar and the property panel say what the selected element is and its name, in the
// user's words, whatever was selected before.
TEST_F(TQRInformTest, TheSelectedElementsKindAndNameAreShownInSpanish) {
  auto v = ventana(1);
  v->PonerRejilla(OperacionesRejillaPrograma());
  auto* d = v->Disenador();
  const ElementRef texto = soltar(*v, QStringLiteral("LabelSpeedButton"), {10, 10});
  const ElementRef campo = soltar(*v, QStringLiteral("DBTextSpeedButton"), {10, 30});
  const ElementRef memo = soltar(*v, QStringLiteral("MemoSpeedButton"), {10, 50});
  const ElementRef notas = soltar(*v, QStringLiteral("NotasSpeedButton"), {10, 80});
  // Dropped last, so the first round of the loop selects the text with another kind still showing.
  const ElementRef casilla = soltar(*v, QStringLiteral("CheckboxSpeedButton"), {150, 10});
  const struct {
    ElementRef ref;
    const char* tipo;
    // Names are numbered by kind, not over the whole model: five elements were dropped and all of
    // them end in 1.
    const char* estado;
  } casos[] = {{texto, "Texto", "Texto: Texto1"},
               {campo, "Campo", "Campo: Campo1"},
               {notas, "Notas", "Notas: Notas1"},
               {memo, "Memo", "Memo: Memo1"},
               {casilla, "Casilla", "Casilla: Casilla1"}};
  for (const auto& c : casos) {
    d->setSelection({c.ref});
    EXPECT_EQ(v->TextoTipo(), QString::fromUtf8(c.tipo));
    EXPECT_EQ(v->TextoEstado(0), QString::fromUtf8(c.estado));
  }
  // Tool tips are sentences in Spanish; the grid's hint is the one the designer has always
  // spelt in small letters.
  for (QToolButton* b : v->findChildren<QToolButton*>()) {
    const QString t = b->toolTip();
    if (t.isEmpty()) continue;
    if (b->objectName() != QLatin1String("GridSpeedButton")) {
      EXPECT_TRUE(t.front().isUpper()) << t.toStdString();
    }
    EXPECT_FALSE(t.contains(QStringLiteral("add new"))) << t.toStdString();
  }
}

// A new model is named in the title until it is first saved, when it gets the name the lists
// show; from then on the title names its file, never by its place on this machine.
TEST_F(TQRInformTest, TheTitleShowsTheModelsNameWhichANewModelIsAskedFor) {
  auto v = ventana(1);
  const QString modelo = fichero(QStringLiteral("INF77.TBN"));
  // Runs inside Crear, which opens the window and blocks until the close at the end of this block.
  QTimer::singleShot(0, [&] {
    EXPECT_FALSE(v->windowTitle().contains(raiz.path()));
    EXPECT_TRUE(v->windowTitle().contains(QStringLiteral("Modelo nuevo")));
    soltar(*v, QStringLiteral("LabelSpeedButton"), {10, 10});
    // The first question returns an empty name, as if cancelled, and the second a real one, so a
    // single hook covers both outcomes.
    int preguntas = 0;
    v->PedirNombreModelo = [&] {
      ++preguntas;
      return preguntas == 1 ? QString() : QStringLiteral("Boletín de 1º ESO");
    };
    EXPECT_FALSE(v->SaveSpeedButtonClick());  // no name, no save
    EXPECT_FALSE(QFileInfo::exists(modelo));
    EXPECT_TRUE(v->SaveSpeedButtonClick());
    EXPECT_EQ(preguntas, 2);
    // Under Crear the title begins "Configurador de boletines de notas"; the window that loads the
    // file itself, below, begins "Configurador de boletines".
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Configurador de boletines de notas - INF77.TBN"));
    EXPECT_TRUE(v->SaveSpeedButtonClick());  // named now: not asked again
    EXPECT_EQ(preguntas, 2);
    v->close();
  });
  const ResultadoInforme r = v->Crear(modelo);
  ASSERT_FALSE(r.Pasos.isEmpty());
  // The name typed by the user goes back to the caller with the step, so it need not be read from
  // the file.
  EXPECT_EQ(r.Pasos.front().Nombre, QStringLiteral("Boletín de 1º ESO"));

  auto otra = ventana(1);
  ASSERT_TRUE(otra->CargarFichero(modelo));
  EXPECT_EQ(otra->windowTitle(), QStringLiteral("Configurador de boletines - INF77.TBN"));
  // The file is missing on purpose. The message must give its place as the office knows it, on C:,
  // and not the temporary path.
  otra->CargarFichero(raiz.filePath(QStringLiteral("c/TAV32P/FALTA.TBN")));
  ASSERT_FALSE(sink.messages.isEmpty());
  EXPECT_EQ(sink.messages.last().text,
            QStringLiteral("Archivo de informe C:\\TAV32P\\FALTA.TBN no encontrado!"));
}

// The preview opens as wide as the screen with the page across it, through the report's own
// preview.
TEST_F(TQRInformTest, ThePreviewOpensAtPageWidth) {
  auto v = ventana(1);
  // Filled in by the timer, as the preview is gone when the click returns. They start at 0, so the
  // check on anchoVista fails if the preview was never measured.
  double anchoVista = 0, anchoPagina = 0, anchoVentana = 0;
  QTimer::singleShot(0, [&] {
    auto* vista = qobject_cast<report::PreviewWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(vista, nullptr);
    vista->show();
    // Lets the window settle to its final size before its viewport is measured.
    QApplication::processEvents();
    auto* pagina = vista->findChild<QAbstractScrollArea*>();
    anchoVista = pagina->viewport()->width();
    // The width of an A4 page on screen: 210 mm / 25.4 * 96 is about 794 pixels at zoom 1. The
    // checks below want it to fill between 90 and 100 per cent of the viewport.
    anchoPagina = vista->zoom() * 210 / 25.4 * 96;
    anchoVentana = double(vista->width()) / vista->screen()->availableGeometry().width();
    uitest::saveScreenshot(vista, QStringLiteral("disenador-vista-previa"));
    vista->close();
  });
  v->PreviewSpeedButtonClick();
  ASSERT_GT(anchoVista, 0);
  EXPECT_GT(anchoPagina, anchoVista * 0.9);
  EXPECT_LE(anchoPagina, anchoVista);
  EXPECT_GT(anchoVentana, 0.9);  // the window uses the screen's width, not the page's
}

// The designer's grid, offered for every kind of model beside the other elements whose hints
// stay in the office's Spanish.
TEST_F(TQRInformTest, TheGridButtonIsOfferedForEveryKind) {
  for (int tipo : {1, 2, 3, 4}) {
    auto v = ventana(tipo);
    // The window must be shown, or isVisible below would be false for every button.
    v->show();
    QToolButton* rejilla = v->BotonElemento(QStringLiteral("GridSpeedButton"));
    ASSERT_NE(rejilla, nullptr) << tipo;
    EXPECT_EQ(rejilla->toolTip(), QStringLiteral("añadir nueva rejilla"));
    EXPECT_TRUE(rejilla->isVisible()) << tipo;  // on the bar, not in its overflow
    EXPECT_EQ(v->BotonElemento(QStringLiteral("TeechartSpeedButton"))->toolTip(),
              QStringLiteral("Añadir gráfico"));
    EXPECT_EQ(v->BotonElemento(QStringLiteral("RichtextSpeedButton"))->toolTip(),
              QStringLiteral("Añadir texto enriquecido"));
    EXPECT_EQ(v->BotonElemento(QStringLiteral("CheckboxSpeedButton"))->toolTip(),
              QStringLiteral("Añadir casilla de verificación"));
  }
}

// Dropped, the grid opens its own dialog; what the user writes there is in the model, in the
// file saved, in the file opened again and in what the model prints.
TEST_F(TQRInformTest, AGridIsDroppedEditedSavedOpenedAndPrinted) {
  auto v = ventana(3);
  v->PropiedadesAlInsertar = true;
  v->resize(1100, 800);
  v->show();
  QStringList dialogos;
  // Queues the filling of the next grid dialog, so it must be called before the action that opens
  // it. The arguments are captured by value because the timer fires after this call has returned;
  // dialogos is captured by reference and outlives it.
  auto rellenar = [&](int filas, int columnas, const QStringList& textos) {
    QTimer::singleShot(0, [&dialogos, filas, columnas, textos] {
      auto* w = qobject_cast<design::GridDialog*>(QApplication::activeModalWidget());
      if (!w) return;
      dialogos << w->windowTitle();
      // The size goes in before the texts, since the table must have a row and column for each
      // item it is given.
      w->rowsSpin()->setValue(filas);
      w->columnsSpin()->setValue(columnas);
      // Texts run row by row: with three columns, index 4 is row 1, column 1, "Notable". The table
      // takes ownership of each item.
      for (int i = 0; i < textos.size(); ++i)
        w->cellTable()->setItem(i / columnas, i % columnas, new QTableWidgetItem(textos[i]));
      w->accept();
    });
  };
  rellenar(2, 3,
           {QStringLiteral("Asignatura"), QStringLiteral("1ª Ev."), QStringLiteral("2ª Ev."),
            QStringLiteral("Lengua"), QStringLiteral("Notable"), QStringLiteral("Bien")});
  const ElementRef ref = soltar(*v, QStringLiteral("GridSpeedButton"), {20, 5});
  ASSERT_TRUE(ref.valid());
  EXPECT_EQ(dialogos, QStringList({QStringLiteral("Propiedades: Rejilla")}));
  const auto* g =
      dynamic_cast<const report::DesignGrid*>(v->Disenador()->element(ref)->plugin.get());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Rows, 2);
  // cell takes the column first: 2, 1 is the third column of the second row.
  EXPECT_EQ(g->cell(2, 1)->text, QStringLiteral("Bien"));
  EXPECT_EQ(v->TextoTipo(), QStringLiteral("Rejilla"));
  EXPECT_EQ(v->TextoEstado(0), QStringLiteral("Rejilla: Rejilla1"));
  uitest::saveScreenshot(v.get(), QStringLiteral("disenador-rejilla"));
  // Its properties again, as a double click asks: one undo step.
  rellenar(2, 2, {QStringLiteral("Asignatura"), QStringLiteral("Final")});
  QTest::mouseDClick(v->Disenador()->canvas(), Qt::LeftButton, {},
                     v->Disenador()->elementRectOnCanvas(ref).center());
  ASSERT_EQ(dialogos.size(), 2);
  EXPECT_EQ(dynamic_cast<const report::DesignGrid&>(*v->Disenador()->element(ref)->plugin).Columns,
            2);
  // Brings back the three columns, so what is saved next is the grid as first filled in.
  v->Disenador()->undoStack()->undo();
  EXPECT_EQ(dynamic_cast<const report::DesignGrid&>(*v->Disenador()->element(ref)->plugin).Columns,
            3);

  respuestas << fichero(QStringLiteral("REJILLA.inf"));
  ASSERT_TRUE(v->SaveSpeedButtonClick());
  auto otra = ventana(3);
  ASSERT_TRUE(otra->CargarFichero(fichero(QStringLiteral("REJILLA.inf"))));
  const report::Element& leida = otra->Disenador()->report().detail->elements.at(0);
  ASSERT_TRUE(design::isDesignGrid(leida));
  // What the dialog set, read back as set: three columns of two rows and their texts.
  const auto& abierta = dynamic_cast<const report::DesignGrid&>(*leida.plugin);
  EXPECT_EQ(abierta.Columns, 3);
  EXPECT_EQ(abierta.Rows, 2);
  const char* puestos[] = {"Asignatura", "1ª Ev.", "2ª Ev.", "Lengua", "Notable", "Bien"};
  // i % 3 is the column and i / 3 the row, the same order in which the dialog was filled.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(abierta.cell(i % 3, i / 3)->text, QString::fromUtf8(puestos[i])) << i;
  // Lays out the model of the reopened window, so the printed texts have gone through the file and
  // not come from the first window.
  const report::Document impreso = proveedor.Preparar(otra->Disenador()->report());
  QStringList textos;
  for (const report::Page& p : impreso.pages) textos += p.texts();
  for (const char* t : {"Asignatura", "1ª Ev.", "2ª Ev.", "Lengua", "Notable", "Bien"})
    EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
}

// The band list offers every kind of band; a group header or footer asks for the expression the
// detail rows are grouped by, and offers it again when chosen once more.
TEST_F(TQRInformTest, ABandBecomesAGroupBandOfTheExpressionTheUserGives) {
  auto v = ventana(3);
  auto* d = v->Disenador();
  d->changeReport(
      [](report::Report& r) {
        r.title = report::Band(report::BandKind::Title, 12);
        r.title->add(Element::field(QStringLiteral("CURSO"), {{5, 2}, QSizeF(30, 5)}));
      },
      QStringLiteral("titulo"));
  QStringList ofrecidas;
  QString respuesta = QStringLiteral("CURSO");
  // Replaces the question for the expression: notes what it was offered and returns respuesta,
  // held by reference so the test can change the reply between choices.
  v->PedirExpresionGrupo = [&](const QString& actual) {
    ofrecidas << actual;
    return respuesta;
  };
  d->selectBand(d->bandIndex(report::BandKind::Title));
  auto* lista = v->findChild<QComboBox*>(QStringLiteral("AllComboBox"));
  QStringList tipos;
  for (int i = 0; i < lista->count(); ++i) tipos << lista->itemText(i);
  EXPECT_EQ(tipos,
            QStringList({"Encabezado de columna", "Detalle", "Pie de grupo", "Encabezado de grupo",
                         "Encabezado de página", "Pie de página", "Sumatoria", "Título"}));
  // Chooses in the list as a user does: setting the index alone does not emit activated, so the
  // signal is sent as well. It acts on the first window's list, also after the second is opened.
  auto elegir = [&](const QString& tipo) {
    const int i = lista->findText(tipo);
    lista->setCurrentIndex(i);
    emit lista->activated(i);
  };
  elegir(QStringLiteral("Encabezado de grupo"));
  // The title turned into the group's header, so the report has one group and no title.
  ASSERT_EQ(d->report().groups.size(), 1u);
  EXPECT_EQ(d->report().groups[0].expression, QStringLiteral("CURSO"));
  EXPECT_FALSE(d->report().title);
  EXPECT_EQ(v->TextoTipo(), QStringLiteral("Banda"));
  EXPECT_EQ(lista->currentText(), QStringLiteral("Encabezado de grupo"));
  // Chosen again: the present expression is offered; a cancelled question changes nothing.
  respuesta.clear();
  elegir(QStringLiteral("Encabezado de grupo"));
  // Nothing was offered the first time, as there was no group; the second time the present
  // expression was.
  EXPECT_EQ(ofrecidas, QStringList({QString(), QStringLiteral("CURSO")}));
  EXPECT_EQ(d->report().groups[0].expression, QStringLiteral("CURSO"));
  respuesta = QStringLiteral("GRUPO");
  elegir(QStringLiteral("Encabezado de grupo"));
  // A new expression changes the existing group and does not add a second one.
  ASSERT_EQ(d->report().groups.size(), 1u);
  EXPECT_EQ(d->report().groups[0].expression, QStringLiteral("GRUPO"));
  // Saved and opened, the group is there; back to a title, the group goes.
  respuestas << fichero(QStringLiteral("GRUPOS.inf"));
  ASSERT_TRUE(v->SaveSpeedButtonClick());
  auto otra = ventana(3);
  ASSERT_TRUE(otra->CargarFichero(fichero(QStringLiteral("GRUPOS.inf"))));
  ASSERT_EQ(otra->Disenador()->report().groups.size(), 1u);
  EXPECT_EQ(otra->Disenador()->report().groups[0].expression, QStringLiteral("GRUPO"));
  elegir(QStringLiteral("Título"));
  EXPECT_TRUE(d->report().groups.empty());
  // The field placed in the original title has followed the band to the group header and back.
  EXPECT_EQ(d->report().title->elements.size(), 1u);
}

// A model written before the designer had its own grid reads as it was: saved again it is the
// same file, byte for byte, and its report-card grid prints the same cells.
TEST_F(TQRInformTest, AnOlderModelReadsAndSavesUnchanged) {
  // The model comes from the source tree and is only read; the copy goes to the temporary folder.
  const QString origen =
      tavtest::sourceDir() + QStringLiteral("/tests/designer/datos/BOLETIN_ANTIGUO.TBN");
  QFile f(origen);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray antes = f.readAll();
  auto v = ventana(1);
  v->PonerRejilla(OperacionesRejillaPrograma());
  // Nothing is edited between loading and saving, so a difference in the copy can only come from
  // reading or writing.
  ASSERT_TRUE(v->CargarFichero(origen));
  const QString copia = fichero(QStringLiteral("COPIA.TBN"));
  respuestas << copia;
  ASSERT_TRUE(v->SaveAsMIClick());
  QFile g(copia);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(g.readAll()), QString::fromUtf8(antes));
  const auto& elementos = v->Disenador()->report().detail->elements;
  ASSERT_EQ(elementos.size(), 2u);
  const auto* notas = dynamic_cast<const TQRDesignGridBolet*>(elementos[1].plugin.get());
  ASSERT_NE(notas, nullptr);
  EXPECT_EQ(notas->Tag, kRejillaNotas);
  // Column 0, row 2: the grid was read with its cells and not merely carried through as text.
  EXPECT_EQ(notas->cell(0, 2)->text, QStringLiteral("Lengua"));
}

}  // namespace
}  // namespace tav::designer
