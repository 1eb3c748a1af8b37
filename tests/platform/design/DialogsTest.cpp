/*
 * Drives the element and data set dialogs through their own widgets, without a user, and checks
 * what they write back. An element dialog is built from an element and holds the edits in its
 * widgets until apply() puts them on the element it is given, so the tests apply to an element and
 * compare that. The data set dialog gets the stored sets, the allowed databases and a function
 * that lists a database's tables; its accept() must run before datasets() is read. Each test calls
 * ensureApplication() first, because Qt widgets cannot be built without an application object.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>

#include "UiTestSupport.h"
#include "design/DatasetDialog.h"
#include "design/ElementDialog.h"
#include "design/ReportDesigner.h"
#include "ui/MessageBox.h"

namespace tav::design {
namespace {

using report::Element;
using report::ElementKind;

TEST(ElementDialogTest, WritesWhatWasChangedAndKeepsTheRest) {
  uitest::ensureApplication();
  Element field = Element::field(QStringLiteral("NOMBRE"), {{10, 10}, QSizeF(40, 5)});
  // No widget is touched for the format, so finding it unchanged after apply() proves that the
  // dialog writes over the element and does not rebuild it.
  field.format = QStringLiteral("#,##0");
  ElementDialog d(field, {QStringLiteral("NOMBRE"), QStringLiteral("APELLIDO1")});
  ASSERT_NE(d.fieldCombo(), nullptr);
  EXPECT_EQ(d.textEdit(), nullptr);
  d.fieldCombo()->setCurrentText(QStringLiteral("APELLIDO1"));
  d.sizeSpin()->setValue(14);
  d.boldCheck()->setChecked(true);
  // The index depends on the order of the alignment list: 2 must stay Right, as checked below.
  d.alignCombo()->setCurrentIndex(2);
  Element out = field;
  d.apply(out);
  EXPECT_EQ(out.text, QStringLiteral("APELLIDO1"));
  EXPECT_EQ(out.font.size, 14);
  EXPECT_TRUE(out.font.bold);
  EXPECT_EQ(out.align, report::HAlign::Right);
  EXPECT_EQ(out.format, QStringLiteral("#,##0"));
  EXPECT_EQ(out.rect, field.rect);

  // A shape becomes the engine's element of the shape chosen.
  const Element box = Element::rectangle({{0, 0}, QSizeF(30, 10)});
  // Both line shapes share one kind and differ only in the side that is zero: the 30 x 10 box
  // loses its height as a horizontal line and its width as a vertical one.
  struct Case {
    Shape shape;
    ElementKind kind;
    bool zeroHeight, zeroWidth;
  };
  for (const Case& c : {Case{Shape::HorizontalLine, ElementKind::Line, true, false},
                        Case{Shape::VerticalLine, ElementKind::Line, false, true},
                        Case{Shape::LinesTopBottom, ElementKind::Label, false, false},
                        Case{Shape::Rectangle, ElementKind::Rectangle, false, false},
                        Case{Shape::Circle, ElementKind::Ellipse, false, false}}) {
    ElementDialog s(box, {});
    ASSERT_NE(s.shapeCombo(), nullptr);
    // The enum value serves as the list index, so the order of Shape and that of the captions must
    // change together.
    s.shapeCombo()->setCurrentIndex(int(c.shape));
    Element shaped = box;
    s.apply(shaped);
    EXPECT_EQ(shaped.kind, c.kind) << int(c.shape);
    EXPECT_EQ(shaped.rect.height() == 0, c.zeroHeight) << int(c.shape);
    EXPECT_EQ(shaped.rect.width() == 0, c.zeroWidth) << int(c.shape);
    // The way back: shapeOf() has to recover the shape from the element alone, even for the lines
    // above and below, whose kind is a plain Label.
    EXPECT_EQ(shapeOf(shaped), c.shape);
  }
}

// The shapes and the system values are offered by the captions users know, in their order;
// the page count, which models of page "n of m" use, comes after them.
TEST(ElementDialogTest, ShapesAndSystemValuesAreListedByTheirCaptions) {
  uitest::ensureApplication();
  const QStringList shapes = {"Círculo",
                              "línea horizontal",
                              "Rectángulo",
                              "líneas a la derecha y a la izquierda",
                              "líneas arriba y abajo",
                              "línea vertical"};
  const QStringList values = {"Fecha",      "Hora",      "Fecha/Hora", "Contador Detalle",
                              "Nº Detalle", "Nº Página", "Título",     "Nº de páginas"};
  // A null combo gives an empty list, so a missing one fails the comparison instead of crashing
  // here.
  auto items = [](const QComboBox* c) {
    QStringList out;
    for (int i = 0; c && i < c->count(); ++i) out << c->itemText(i);
    return out;
  };
  ElementDialog circle(Element::ellipse({{0, 0}, QSizeF(20, 20)}), {});
  ASSERT_NE(circle.shapeCombo(), nullptr);
  EXPECT_EQ(items(circle.shapeCombo()), shapes);
  EXPECT_EQ(circle.shapeCombo()->currentText(), QStringLiteral("Círculo"));

  // A system value is chosen from the list and kept as the engine's expression of it.
  Element hour = Element::expression(QStringLiteral("time"), {{0, 0}, QSizeF(20, 5)});
  ElementDialog d(hour, {});
  EXPECT_EQ(d.textEdit(), nullptr);
  ASSERT_NE(d.systemCombo(), nullptr);
  EXPECT_EQ(items(d.systemCombo()), values);
  EXPECT_EQ(d.systemCombo()->currentText(), QStringLiteral("Hora"));
  // One dialog and one element serve all the values, so apply() must replace what the previous
  // round left. Position i has to mean the same in the combo, systemValueIndex() and
  // systemValues().
  for (int i = 0; i < values.size(); ++i) {
    d.systemCombo()->setCurrentText(values[i]);
    d.apply(hour);
    EXPECT_EQ(systemValueIndex(hour), i) << values[i].toStdString();
    EXPECT_EQ(hour.text, systemValues()[i].expression);
  }
  // Any other expression keeps its text field.
  ElementDialog other(Element::expression(QStringLiteral("NOTA * 2"), {{0, 0}, QSizeF(20, 5)}),
                      {});
  EXPECT_EQ(other.systemCombo(), nullptr);
  EXPECT_NE(other.textEdit(), nullptr);
}

TEST(ElementDialogTest, AChartNamesItsDatasetAndExpressions) {
  uitest::ensureApplication();
  const Element chart = Element::barChart({{0, 0}, QSizeF(80, 50)});
  ElementDialog d(chart, {});
  ASSERT_NE(d.chartSourceEdit(), nullptr);
  d.chartSourceEdit()->setText(QStringLiteral("Medias"));
  Element out = chart;
  d.apply(out);
  EXPECT_EQ(out.chartSource, QStringLiteral("Medias"));
  EXPECT_EQ(out.kind, ElementKind::BarChart);
}

TEST(DatasetDialogTest, OffersTheAllowedDatabasesAndTheirTablesOnly) {
  uitest::ensureApplication();
  report::DatasetDef stored;
  stored.name = QStringLiteral("Alumnos");
  stored.database = QStringLiteral("C:\\OTRA");
  stored.table = QStringLiteral("SECRETA");
  // Stands in for the real table listing. A database it does not know, such as the stored C:\OTRA,
  // has no tables; the explicit QStringList keeps one return type for the lambda.
  auto tables = [](const QString& db) {
    if (db == QLatin1String("TavDatos"))
      return QStringList{QStringLiteral("ALUMNOS"), QStringLiteral("NOTAS")};
    if (db == QLatin1String("TavTerminal")) return QStringList{QStringLiteral("TEMPFA1")};
    return QStringList();
  };
  DatasetDialog d({stored}, {QStringLiteral("TavDatos"), QStringLiteral("TavTerminal")}, tables);
  // A stored database outside the list is shown as stored, to be replaced.
  EXPECT_EQ(d.databaseCombo()->currentText(), QStringLiteral("C:\\OTRA"));
  EXPECT_EQ(d.tableCombo()->currentText(), QStringLiteral("SECRETA"));
  // Changing the database refills the tables and selects the first: a count of 1 shows that
  // SECRETA was not carried over.
  d.databaseCombo()->setCurrentText(QStringLiteral("TavTerminal"));
  EXPECT_EQ(d.tableCombo()->count(), 1);
  EXPECT_EQ(d.tableCombo()->currentText(), QStringLiteral("TEMPFA1"));
  // The new set starts on the first allowed database and its first table, not on the TavTerminal
  // just chosen, and adding it must not lose the edit made to the first set.
  d.addDataset();
  d.accept();
  ASSERT_EQ(d.datasets().size(), 2u);
  EXPECT_EQ(d.datasets()[0].database, QStringLiteral("TavTerminal"));
  EXPECT_EQ(d.datasets()[0].table, QStringLiteral("TEMPFA1"));
  EXPECT_EQ(d.datasets()[1].database, QStringLiteral("TavDatos"));
  EXPECT_EQ(d.datasets()[1].table, QStringLiteral("ALUMNOS"));
  EXPECT_NE(d.datasets()[1].name, d.datasets()[0].name);
}

// The dialog obeys the rule the runner enforces: the rights table is never offered, and a data
// set it refuses (a stored one, not replaced) keeps the dialog open, on that data set, with the
// reason.
TEST(DatasetDialogTest, NeverOffersTheRightsTableNorAcceptsADataSetTheRunnerRefuses) {
  uitest::ensureApplication();
  ui::MessageSink sink;
  auto tables = [](const QString& db) {
    return db == QLatin1String("TavDatos")
               ? QStringList{QStringLiteral("ACCESOS"), QStringLiteral("ALUMNOS")}
               : QStringList();
  };
  report::DatasetDef bien{QStringLiteral("Alumnos"), QStringLiteral("TavDatos"),
                          QStringLiteral("ALUMNOS")};
  // The first name is the rights table in another case and with an extension; the others are paths
  // rather than plain table names.
  for (const char* table : {"accesos.dbf", "../ALUMNOS", "/etc/passwd", "C:\\x\\y"}) {
    SCOPED_TRACE(table);
    // The sink outlives each round, so without this the second one would count two messages.
    sink.messages.clear();
    report::DatasetDef malo{QStringLiteral("Claves"), QStringLiteral("TavDatos"),
                            QString::fromUtf8(table)};
    DatasetDialog d({bien, malo}, {QStringLiteral("TavDatos")}, tables);
    // Starting on the good set makes the later check of the name meaningful: accept() itself has
    // to move to the refused one.
    d.setCurrent(0);
    // MatchFixedString ignores case, so the table would be found in any spelling, although the
    // listing function does return it.
    EXPECT_EQ(d.tableCombo()->findText(QStringLiteral("ACCESOS"), Qt::MatchFixedString), -1);
    d.accept();
    EXPECT_NE(d.result(), QDialog::Accepted);
    ASSERT_EQ(sink.messages.size(), 1);
    EXPECT_TRUE(sink.messages[0].text.contains(QString::fromUtf8(table)))
        << sink.messages[0].text.toStdString();
    EXPECT_EQ(d.nameEdit()->text(), QStringLiteral("Claves"));
    // Replaced by a table it may read, it is accepted.
    d.tableCombo()->setCurrentText(QStringLiteral("ALUMNOS"));
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.datasets()[1].table, QStringLiteral("ALUMNOS"));
  }
}

}  // namespace
}  // namespace tav::design
