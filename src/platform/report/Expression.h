#pragma once
// Expressions of report elements, group breaks and check marks.
//
//   field references   NOMBRE, Alumnos.NOMBRE (source-qualified)
//   literals           12, 3.5, 'text', "text", TRUE, FALSE, .T., .F.
//   operators          + (numbers add, anything with text joins as text, date + days)
//                      - * /  = <> != < > <= >=  AND OR NOT (.AND. .OR. .NOT.)
//   functions          IIF UPPER LOWER TRIM ALLTRIM LTRIM RTRIM SUBSTR LEFT RIGHT LEN
//                      STR VAL DTOC YEAR MONTH DAY DATE TODAY
//   system values      (with or without "()")
//                      PAGENUMBER PAGECOUNT
//                      RECORDNUMBER   the row's place among the rows of the report's source
//                      DETAILCOUNT    detail rows printed so far, this one included: a row a
//                                     before-print hook leaves out is not counted
//                      TIME           the time the report was run (hh:mm:ss when printed)
//                      DATETIME       date and time as text, "dd/mm/yyyy hh:mm:ss"
//                      REPORTTITLE    the report's title (its name)
//   aggregates         SUM(x) COUNT() COUNT(x) AVG(x) MAX(x) MIN(x)
//
// Names of functions and fields are matched without regard to case.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <memory>
#include <vector>

namespace tav::report {

// Limits of an expression's text: a template or a stored setting past them is refused with a
// message instead of being worked through.
constexpr int kMaxExpressionLength = 8192;
constexpr int kMaxExpressionDepth = 100;

enum class AggregateKind { Sum, Count, Avg, Max, Min };

class ExprContext {
 public:
  virtual ~ExprContext() = default;
  // source is empty for an unqualified name.
  virtual QVariant field(const QString& source, const QString& name) const = 0;
  virtual QVariant aggregate(int index) const = 0;  // index within the expression
  virtual int pageNumber() const = 0;
  virtual int pageCount() const = 0;
  virtual int recordNumber() const = 0;
  virtual QDate today() const = 0;
  // Values only a running report knows; nothing where there is none.
  virtual int detailCount() const { return recordNumber(); }
  virtual QTime time() const { return {}; }
  virtual QString reportTitle() const { return {}; }
};

struct ExprNode;

struct FieldRef {
  QString source;
  QString name;
};

class Expression {
 public:
  Expression() = default;
  // Empty result and a Spanish message in *error when the text is not valid.
  static Expression parse(const QString& text, QString* error);
  static Expression fieldReference(const QString& qualifiedName);

  bool isValid() const { return root_ != nullptr; }
  QString text() const { return text_; }
  QVariant evaluate(const ExprContext& ctx) const;

  bool usesPageValues() const { return usesPage_; }  // PAGENUMBER or PAGECOUNT
  int aggregateCount() const { return int(aggregates_.size()); }
  AggregateKind aggregateKind(int index) const;
  // The argument of aggregate `index` for the current row (COUNT() gives 1).
  QVariant aggregateArgument(int index, const ExprContext& ctx) const;
  std::vector<FieldRef> fieldRefs() const;

 private:
  std::shared_ptr<const ExprNode> root_;
  std::vector<const ExprNode*> aggregates_;  // nodes inside root_
  QString text_;
  bool usesPage_ = false;
};

// Helpers shared with the layout (truthiness of a value, numeric test).
bool isTrue(const QVariant& v);
bool isNumber(const QVariant& v);

}  // namespace tav::report
