#include <gtest/gtest.h>

#include <QHash>

#include "report/Expression.h"
#include "report/Format.h"

using namespace tav::report;

namespace {

class Ctx : public ExprContext {
 public:
  QHash<QString, QVariant> fields{
      {"NOMBRE", QStringLiteral("  Íñigo  ")},
      {"NOTA", 7.5},
      {"FALTAS", 3},
      {"FECHA", QDate(2024, 2, 9)},
      {"REPITE", true},
      {"VACIO", QVariant()},
      {"notas.valor", 8.0},
  };
  QVariant field(const QString& source, const QString& name) const override {
    const QString key = source.isEmpty() ? name.toUpper() : source.toLower() + "." + name.toLower();
    return fields.value(key);
  }
  QVariant aggregate(int index) const override { return 100.0 + index; }
  int pageNumber() const override { return 3; }
  int pageCount() const override { return 12; }
  int recordNumber() const override { return 41; }
  QDate today() const override { return QDate(2025, 6, 30); }
};

QString show(const QString& text) {
  QString error;
  Expression e = Expression::parse(text, &error);
  if (!e.isValid()) return "ERROR: " + error;
  return formatValue(e.evaluate(Ctx()));
}

struct Case {
  const char* expr;
  const char* shown;
};

TEST(Expression, EvaluatesAsPrinted) {
  const Case cases[] = {
      {"NOTA", "7,5"},
      {"nota * 2", "15"},
      {"1 + 2 * 3", "7"},
      {"(1 + 2) * 3", "9"},
      {"-NOTA + 1", "-6,5"},
      {"10 / 4", "2,5"},
      {"10 / 0", ""},  // no infinity on paper
      {"'Faltas: ' + FALTAS", "Faltas: 3"},
      {"\"Nota \" + NOTA", "Nota 7,5"},
      {"TRIM(NOMBRE) + '.'", "Íñigo."},
      {"UPPER(TRIM(NOMBRE))", "ÍÑIGO"},
      {"LOWER('ÁRBOL')", "árbol"},
      {"LTRIM(NOMBRE) + '|'", "Íñigo  |"},
      {"RTRIM(NOMBRE) + '|'", "  Íñigo|"},
      {"SUBSTR('Begoña', 4, 2)", "oñ"},
      {"SUBSTR('Begoña', 4)", "oña"},
      {"LEFT('Begoña', 3)", "Beg"},
      {"RIGHT('Begoña', 3)", "oña"},
      {"LEN('año')", "3"},
      {"STR(7.456, 6, 2)", "  7,46"},
      {"STR(12345, 3)", "***"},
      {"STR(42)", "        42"},
      {"VAL('3,5') + 1", "4,5"},
      {"DTOC(FECHA)", "09/02/2024"},
      {"FECHA", "09/02/2024"},
      {"YEAR(FECHA) + MONTH(FECHA) + DAY(FECHA)", "2035"},
      {"FECHA + 30", "10/03/2024"},
      {"DTOC(DATE())", "30/06/2025"},
      {"TODAY", "30/06/2025"},
      {"'Página ' + STR(PAGENUMBER, 1) + ' de ' + STR(PAGECOUNT, 2)", "Página 3 de 12"},
      {"RECORDNUMBER", "41"},
      {"IIF(NOTA >= 5, 'Aprobado', 'Suspenso')", "Aprobado"},
      {"IIF(REPITE, 'Sí', 'No')", "Sí"},
      {"NOTA > 5 AND FALTAS < 3", "No"},
      {"NOTA > 5 .AND. .NOT. REPITE", "No"},
      {"NOTA > 5 OR FALTAS < 3", "Sí"},
      {"NOT (NOTA = 7.5)", "No"},
      {"NOTA <> 7.5", "No"},
      {"'abc' < 'abd'", "Sí"},
      {"FECHA > FECHA - 1", "Sí"},
      {"VACIO + 1", "1"},
      {"VACIO + 'x'", "x"},
      {"notas.VALOR + 1", "9"},
      {"SUM(NOTA) + COUNT()", "201"},
      {".T.", "Sí"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show(QString::fromUtf8(c.expr)), QString::fromUtf8(c.shown)) << c.expr;
}

// Counts, widths and days far outside any sensible range (a template typo, a wild field value)
// saturate: neither garbage from an out-of-range conversion nor a string of gigabytes.
TEST(Expression, OutOfRangeNumbersSaturate) {
  const Case cases[] = {
      {"LEFT('Begoña', 10000000000)", "Begoña"},    {"RIGHT('Begoña', 10000000000)", "Begoña"},
      {"LEFT('Begoña', -10000000000)", ""},         {"SUBSTR('Begoña', 2, 10000000000)", "egoña"},
      {"SUBSTR('Begoña', -10000000000, 3)", "Beg"}, {"SUBSTR('Begoña', 10000000000)", ""},
      {"STR(7, 3, 1000000000000)", "***"},          {"FECHA + 100000000000000000000", ""},
      {"FECHA - 100000000000000000000", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(show(QString::fromUtf8(c.expr)), QString::fromUtf8(c.shown)) << c.expr;
  EXPECT_EQ(show("STR(7, 1000000000000)"), QString(254, ' ') + '7');
}

TEST(Expression, RejectsBadTextWithAMessage) {
  const char* bad[] = {
      "",         "NOTA +",        "(NOTA", "'sin cerrar",    "FOO(1)",
      "UPPER()",  "LEFT('a')",     "SUM()", "SUM(SUM(NOTA))", "NOTA NOTA",
      "NOTA ! 3", "PAGENUMBER(1)", "1.2.3",
  };
  for (const char* text : bad) {
    QString error;
    EXPECT_FALSE(Expression::parse(QString::fromUtf8(text), &error).isValid()) << text;
    EXPECT_FALSE(error.isEmpty()) << text;
  }
}

// A template is outside input: deep nesting is refused with a message, and long runs of one
// operator (well inside the length limit) are worked through without one stack frame per term.
TEST(Expression, BoundsNestingAndLengthAndEvaluatesLongChainsFlat) {
  const QString deep = QString(kMaxExpressionDepth + 1, '(') + "1" +
                       QString(kMaxExpressionDepth + 1, ')');
  const QString deepCalls = QString("UPPER(").repeated(kMaxExpressionDepth + 1) + "'a'" +
                            QString(kMaxExpressionDepth + 1, ')');
  const QString deepNot = QString("NOT ").repeated(kMaxExpressionDepth + 1) + "REPITE";
  const QString tenThousandParens = QString(10000, '(') + "1" + QString(10000, ')');
  for (const QString& text : {deep, deepCalls, deepNot, tenThousandParens}) {
    QString error;
    EXPECT_FALSE(Expression::parse(text, &error).isValid()) << text.left(20).toStdString();
    EXPECT_TRUE(error.contains("demasiad")) << error.toStdString();
  }
  EXPECT_EQ(show(QString(kMaxExpressionDepth - 1, '(') + "1" + QString(kMaxExpressionDepth - 1, ')')),
            "1");

  QStringList terms(700, "REPITE");
  EXPECT_EQ(show(terms.join(" AND ")), "Sí");
  terms.last() = "NOT REPITE";
  EXPECT_EQ(show(terms.join(" AND ")), "No");
  EXPECT_EQ(show(QStringList(4000, "1").join("+")), "4000");
  EXPECT_EQ(show("10 - 2 - 3 + 1"), "6");  // still left to right
  EXPECT_EQ(show("100 / 10 / 5 * 2"), "4");

  QString error;
  EXPECT_FALSE(Expression::parse(QStringList(100000, "REPITE").join(" AND "), &error).isValid());
  EXPECT_TRUE(error.contains("demasiado larga")) << error.toStdString();
}

TEST(Expression, ReportsAggregatesFieldsAndPageUse) {
  QString error;
  Expression e = Expression::parse("SUM(NOTA * 2) + MAX(FALTAS) + COUNT() + Alumnos.EDAD", &error);
  ASSERT_TRUE(e.isValid()) << error.toStdString();
  ASSERT_EQ(e.aggregateCount(), 3);
  EXPECT_EQ(e.aggregateKind(0), AggregateKind::Sum);
  EXPECT_EQ(e.aggregateKind(1), AggregateKind::Max);
  EXPECT_EQ(e.aggregateKind(2), AggregateKind::Count);
  EXPECT_EQ(e.aggregateArgument(0, Ctx()).toDouble(), 15.0);
  EXPECT_EQ(e.aggregateArgument(2, Ctx()).toDouble(), 1.0);
  EXPECT_FALSE(e.usesPageValues());
  const auto refs = e.fieldRefs();
  ASSERT_EQ(refs.size(), 3u);
  EXPECT_EQ(refs[2].source, "Alumnos");
  EXPECT_EQ(refs[2].name, "EDAD");
  EXPECT_TRUE(Expression::parse("'Página ' + STR(PAGECOUNT)", &error).usesPageValues());
}

TEST(Format, SpanishWhateverTheLocale) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  struct F {
    QVariant value;
    const char* format;
    const char* shown;
  };
  const F cases[] = {
      {1234.5, "", "1234,5"},
      {1234.5, "#,##0.00", "1.234,50"},
      {1234567.0, "#,##0", "1.234.567"},
      {-0.001, "0.00", "0,00"},
      {-1234.5, "#,##0.0", "-1.234,5"},
      {7, "0.0", "7,0"},
      {2.675, "0", "3"},
      {QDate(2024, 1, 5), "", "05/01/2024"},
      {QDate(2024, 1, 5), "mm/yyyy", "01/2024"},
      {QDate(), "", ""},
      {true, "", "Sí"},
      {QVariant(), "0.00", ""},
      {QStringLiteral("¿Qué?"), "", "¿Qué?"},
  };
  for (const F& c : cases)
    EXPECT_EQ(formatValue(c.value, c.format), QString::fromUtf8(c.shown)) << c.shown;
  QLocale::setDefault(QLocale::c());
}

}  // namespace
