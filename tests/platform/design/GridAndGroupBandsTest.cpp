// The designer's grid as the designer inserts it and its dialog edits it, and the group bands a
// band of the report can be turned into.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>

#include "DesignTestUtil.h"
#include "design/GridDialog.h"
#include "design/ReportDesigner.h"
#include "report/DesignGrid.h"
#include "report/TemplateXml.h"
#include "ui/MessageBox.h"

namespace tav::design {
namespace {

using report::Band;
using report::BandKind;
using report::DesignGrid;
using report::Element;

const DesignGrid& rejilla(const Element& e) { return dynamic_cast<const DesignGrid&>(*e.plugin); }

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override { uitest::ensureApplication(); }
  ui::MessageSink sink;
};

// Dropped on a band, the grid is three rows of three columns with a silver first row, named for
// the user; saved and read again it is the same grid.
TEST_F(GridTest, TheGridToolInsertsAGridThatASavedModelKeeps) {
  ReportDesigner d;
  d.arm(Tool::Grid);
  const ElementRef ref = d.insertArmed(0, {10, 5});
  ASSERT_TRUE(ref.valid());
  const Element& e = *d.element(ref);
  ASSERT_TRUE(isDesignGrid(e));
  EXPECT_EQ(e.name, QStringLiteral("Rejilla1"));
  EXPECT_EQ(rejilla(e).Rows, 3);
  EXPECT_EQ(rejilla(e).Columns, 3);
  EXPECT_EQ(rejilla(e).FirstRowColor, QColor(0xc0, 0xc0, 0xc0));
  EXPECT_EQ(d.armedTool(), Tool::Select);
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("R.inf"));
  QString error;
  ASSERT_TRUE(d.save(file, &error)) << qPrintable(error);
  ReportDesigner otro;  // no program factory: the grid is the designer's own
  ASSERT_TRUE(otro.load(file, &error)) << qPrintable(error);
  const Element& leido = otro.band(0)->elements.at(0);
  ASSERT_TRUE(isDesignGrid(leido));
  // What the designer set on insertion, read back as set (not as the writer wrote it).
  const DesignGrid& g = rejilla(leido);
  EXPECT_EQ(g.Rows, 3);
  EXPECT_EQ(g.Columns, 3);
  EXPECT_EQ(g.FirstRowColor, QColor(0xc0, 0xc0, 0xc0));
  EXPECT_EQ(g.CellHorizAlignment, 1);
  EXPECT_EQ(g.CellVertAlignment, 1);
  EXPECT_TRUE(g.Frame.top && g.Frame.bottom && g.Frame.left && g.Frame.right);
  EXPECT_EQ(leido.rect, e.rect);
  // An undo step copies the grid, not a pointer to the one the model holds.
  otro.changeElements(
      {{0, 0}}, [](Element& x) { x.rect.translate(1, 0); }, QStringLiteral("m"));
  otro.undoStack()->undo();
  EXPECT_NE(otro.band(0)->elements.at(0).plugin.get(), leido.plugin.get());
  EXPECT_TRUE(isDesignGrid(otro.band(0)->elements.at(0)));
}

// The frame switch on a text and a grid selected together: the first one decides on or off for
// all; the grid's own frame (the one its dialog shows and the grid draws) is the one switched,
// the text's keeps its width and colour; one undo step.
TEST_F(GridTest, TheFrameSwitchSwitchesAGridsOwnFrame) {
  ReportDesigner d;
  Element texto = Element::label(QStringLiteral("Nota"), {{0, 0}, QSizeF(30, 6)});
  texto.frame.width = 0.6;
  texto.frame.color = Qt::red;
  const ElementRef t = d.insertElement(0, texto);
  d.arm(Tool::Grid);
  const ElementRef g = d.insertArmed(0, {50, 2});
  ASSERT_TRUE(rejilla(*d.element(g)).Frame.any());
  auto lados = [](const report::FrameLines& f) {
    return QList<bool>{f.top, f.bottom, f.left, f.right};
  };
  const QList<bool> todos(4, true), ninguno(4, false);

  d.setSelection({t, g});
  d.switchFrame();
  EXPECT_EQ(lados(d.element(t)->frame), todos);
  EXPECT_EQ(d.element(t)->frame.width, 0.6);
  EXPECT_EQ(d.element(t)->frame.color, QColor(Qt::red));
  EXPECT_EQ(lados(rejilla(*d.element(g)).Frame), todos);
  EXPECT_FALSE(d.element(g)->frame.any());
  d.switchFrame();
  EXPECT_EQ(lados(d.element(t)->frame), ninguno);
  EXPECT_EQ(lados(rejilla(*d.element(g)).Frame), ninguno);
  d.undoStack()->undo();
  EXPECT_EQ(lados(d.element(t)->frame), todos);
  EXPECT_EQ(lados(rejilla(*d.element(g)).Frame), todos);
}

TEST_F(GridTest, TheDialogSetsRowsColumnsSizesTextsAndLook) {
  auto g = std::make_shared<DesignGrid>();
  g->insertionValues();
  g->cell(0, 0).text = QStringLiteral("se queda");
  g->cell(2, 2).text = QStringLiteral("se va");
  Element e = Element::custom(g, {0, 0, 80, 30}).named(QStringLiteral("Rejilla1"));
  GridDialog dialog(e);
  dialog.chooseColor = [](QWidget*, QColor& c) {
    c = Qt::yellow;
    return true;
  };
  dialog.rowsSpin()->setValue(2);
  dialog.columnsSpin()->setValue(4);
  EXPECT_EQ(dialog.cellTable()->rowCount(), 2);
  EXPECT_EQ(dialog.cellTable()->columnCount(), 4);
  dialog.cellTable()->setItem(1, 3, new QTableWidgetItem(QStringLiteral("Sobresaliente")));
  dialog.columnSizesEdit()->setText(QStringLiteral("80; ;40"));
  dialog.rowSizesEdit()->setText(QStringLiteral("25"));
  dialog.penStyleCombo()->setCurrentIndex(5);
  dialog.penWidthSpin()->setValue(3);
  dialog.firstRowJoinedCheck()->setChecked(true);
  dialog.colorButton(QStringLiteral("Color 1a. columna..."))->click();
  dialog.apply(e);
  const DesignGrid& r = rejilla(e);
  EXPECT_NE(&r, g.get());  // the model's grid is not changed behind the undo stack
  EXPECT_EQ(r.Rows, 2);
  EXPECT_EQ(r.Columns, 4);
  EXPECT_EQ(r.cell(0, 0)->text, QStringLiteral("se queda"));
  EXPECT_EQ(r.cell(3, 1)->text, QStringLiteral("Sobresaliente"));
  EXPECT_EQ(r.ColumnSizes, QStringList({QStringLiteral("80"), QString(), QStringLiteral("40")}));
  EXPECT_EQ(r.RowSizes, QStringList({QStringLiteral("25")}));
  EXPECT_EQ(r.PenStyle, 5);
  EXPECT_EQ(r.PenWidth, 3);
  EXPECT_TRUE(r.FirstRowJoined);
  EXPECT_FALSE(r.FirstColumnJoined);
  EXPECT_EQ(r.FirstColumnColor, QColor(Qt::yellow));
  EXPECT_EQ(r.FirstRowColor, QColor(0xc0, 0xc0, 0xc0));
  EXPECT_EQ(g->Rows, 3);
}

TEST_F(GridTest, SizesThatAreNotNumbersAreRefusedWithAMessage) {
  for (const char* malo : {"80;x", "-5", "1,5"})
    EXPECT_FALSE(GridDialog::parseSizes(QString::fromUtf8(malo))) << malo;
  EXPECT_EQ(GridDialog::parseSizes(QStringLiteral(" 80 ;;40;;")),
            QStringList({QStringLiteral("80"), QString(), QStringLiteral("40")}));
  auto g = std::make_shared<DesignGrid>();
  g->insertionValues();
  GridDialog dialog(Element::custom(g, {0, 0, 80, 30}));
  dialog.show();
  dialog.columnSizesEdit()->setText(QStringLiteral("80;ancho"));
  QMetaObject::invokeMethod(&dialog, "accept");
  EXPECT_EQ(sink.messages.size(), 1);
  EXPECT_TRUE(dialog.isVisible());
}

// A report of a title, a detail and a summary, as the designer starts many.
report::Report informe() {
  report::Report r;
  r.source = QStringLiteral("Alumnos");
  r.title = Band(BandKind::Title, 8);
  r.title->add(Element::field(QStringLiteral("CURSO"), {0, 0, 30, 5}));
  r.detail = Band(BandKind::Detail, 5);
  r.detail->add(Element::field(QStringLiteral("NOMBRE"), {0, 0, 60, 5}));
  r.summary = Band(BandKind::Summary, 8);
  r.summary->add(Element::expression(QStringLiteral("'Fin ' + CURSO"), {0, 0, 60, 5}));
  r.pageFooter = Band(BandKind::PageFooter, 8);
  return r;
}

TEST_F(GridTest, BandsBecomeGroupBandsOfTheExpressionGivenAndBack) {
  ReportDesigner d;
  d.setReport(informe());
  auto indice = [&](BandKind k) { return d.bandIndex(k); };
  // No expression, no group band.
  EXPECT_FALSE(d.setBandKind(indice(BandKind::Title), BandKind::GroupHeader, QStringLiteral(" ")));
  EXPECT_TRUE(d.report().groups.empty());
  ASSERT_TRUE(
      d.setBandKind(indice(BandKind::Title), BandKind::GroupHeader, QStringLiteral("CURSO")));
  ASSERT_TRUE(
      d.setBandKind(indice(BandKind::Summary), BandKind::GroupFooter, QStringLiteral("CURSO")));
  ASSERT_EQ(d.report().groups.size(), 1u);
  const report::Group& g = d.report().groups[0];
  EXPECT_EQ(g.expression, QStringLiteral("CURSO"));
  ASSERT_TRUE(g.header && g.footer);
  EXPECT_EQ(g.header->elements.at(0).text, QStringLiteral("CURSO"));  // the band took its elements
  EXPECT_FALSE(d.report().title || d.report().summary);
  EXPECT_EQ(d.bandName(d.selectedBand()), QStringLiteral("Pie de grupo CURSO"));
  EXPECT_EQ(d.groupExpression(d.selectedBand()), QStringLiteral("CURSO"));
  // A second header of the same expression is a group of its own, inside the first.
  d.changeReport([](report::Report& r) { r.columnHeader = Band(BandKind::ColumnHeader, 4); },
                 QStringLiteral("cabecera"));
  ASSERT_TRUE(d.setBandKind(indice(BandKind::ColumnHeader), BandKind::GroupHeader,
                            QStringLiteral("CURSO")));
  ASSERT_EQ(d.report().groups.size(), 2u);
  EXPECT_FALSE(d.report().groups[1].footer);
  // Changing the expression of a group's only band moves it; the group left empty goes.
  const int interior = [&] {
    for (int b = 0; b < d.bandCount(); ++b)
      if (d.band(b)->kind == BandKind::GroupHeader && d.band(b)->elements.empty()) return b;
    return -1;
  }();
  ASSERT_TRUE(d.setBandKind(interior, BandKind::GroupHeader, QStringLiteral("GRUPO")));
  ASSERT_EQ(d.report().groups.size(), 2u);
  EXPECT_EQ(d.report().groups[1].expression, QStringLiteral("GRUPO"));
  // Back into a band of the report's own; a kind the report has is refused.
  EXPECT_FALSE(d.setBandKind(d.bandIndex(BandKind::GroupFooter), BandKind::PageFooter));
  ASSERT_TRUE(d.setBandKind(d.bandIndex(BandKind::GroupFooter), BandKind::Summary));
  EXPECT_TRUE(d.report().summary);
  EXPECT_FALSE(d.report().groups[0].footer);
  // A group band in a group band's place is one undo step.
  d.undoStack()->undo();
  EXPECT_TRUE(d.report().groups[0].footer);
  EXPECT_FALSE(d.report().summary);
}

// What the engine prints of a report whose bands were turned into group bands: the header at
// each change of the expression, the group's rows, its footer with the group's own values; no
// group band at all without rows.
TEST_F(GridTest, GroupBandsPrintAtEachChangeOfTheirExpression) {
  ReportDesigner d;
  d.setReport(informe());
  ASSERT_TRUE(
      d.setBandKind(d.bandIndex(BandKind::Title), BandKind::GroupHeader, QStringLiteral("CURSO")));
  ASSERT_TRUE(d.setBandKind(d.bandIndex(BandKind::Summary), BandKind::GroupFooter,
                            QStringLiteral("CURSO")));
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(d.save(dir.filePath(QStringLiteral("G.inf")), &error));
  const auto leido = report::readTemplate(dir.filePath(QStringLiteral("G.inf")), &error);
  ASSERT_TRUE(leido) << qPrintable(error);
  report::MemoryDataSource alumnos({QStringLiteral("CURSO"), QStringLiteral("NOMBRE")});
  const char* filas[][2] = {
      {"1A", "Ana"}, {"1A", "Íñigo"}, {"1B", "Begoña"}, {"2A", "Óscar"}, {"2A", "Lucía"}};
  for (const auto& f : filas) alumnos.addRow({QString::fromUtf8(f[0]), QString::fromUtf8(f[1])});
  report::DataSources fuentes{{QStringLiteral("Alumnos"), &alumnos}};
  QStringList textos;
  for (const report::Page& p : report::layoutReport(*leido, fuentes).pages) textos += p.texts();
  EXPECT_EQ(textos, QStringList({"1A", "Ana", "Íñigo", "Fin 1A", "1B", "Begoña", "Fin 1B", "2A",
                                 "Óscar", "Lucía", "Fin 2A"}));
  report::MemoryDataSource vacio({QStringLiteral("CURSO"), QStringLiteral("NOMBRE")});
  report::DataSources sinFilas{{QStringLiteral("Alumnos"), &vacio}};
  QStringList nada;
  for (const report::Page& p : report::layoutReport(*leido, sinFilas).pages) nada += p.texts();
  EXPECT_TRUE(nada.isEmpty()) << qPrintable(nada.join(QLatin1Char('|')));
}

}  // namespace
}  // namespace tav::design
