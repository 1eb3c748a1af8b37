#pragma once
// The layout engine's own types, shared by the files that make it up (preparation and rows,
// bands, pages): not for use outside the layout.
#include <QHash>
#include <QImage>
#include <memory>
#include <optional>
#include <vector>

#include "DataSource.h"
#include "Expression.h"
#include "Layout.h"
#include "TextMeasure.h"
#include "Variables.h"

namespace tav::report::engine {

// One running total of an aggregate found in an element.
struct Slot {
  const Expression* expr = nullptr;
  int index = 0;
  int scope = -1;        // -1 rows of the detail; i: rows of sub-detail i
  int resetGroup = -1;   // reset when this group level starts
  bool perPage = false;  // counts the rows laid on the page, reset as each page starts
  double sum = 0;
  qint64 count = 0;
  QVariant extreme;

  void reset() {
    sum = 0;
    count = 0;
    extreme = QVariant();
  }
  void add(const QVariant& v);
  QVariant value() const;
};

struct ElementPlan {
  QString text;  // the text the expression was made from
  Expression expr;
  int aggBase = -1;
};

struct BandPlan {
  std::vector<ElementPlan> elements;
};

// What the system values of an expression give at a point of the run.
struct RunValues {
  int record = 0;   // RECORDNUMBER
  int printed = 0;  // DETAILCOUNT
  QDate date;
  QTime time;
  QString title;
};

// Row values and totals as an expression sees them.
class RowContext : public ExprContext {
 public:
  const DataSources* sources = nullptr;
  QString primaryName;
  DataSource* primary = nullptr;   // the band's own row (may be a snapshot)
  DataSource* fallback = nullptr;  // the master row of a sub-detail
  const std::vector<Slot>* totals = nullptr;
  int aggBase = -1;
  RunValues run;

  QVariant field(const QString& source, const QString& name) const override {
    if (!source.isEmpty()) {
      if (primary && source.compare(primaryName, Qt::CaseInsensitive) == 0)
        return primary->value(name);
      for (auto it = sources->constBegin(); it != sources->constEnd(); ++it)
        if (it.key().compare(source, Qt::CaseInsensitive) == 0)
          return it.value() && !it.value()->eof() ? it.value()->value(name) : QVariant();
      return {};
    }
    if (primary) {
      QVariant v = primary->value(name);
      if (v.isValid()) return v;
    }
    if (fallback) {
      QVariant v = fallback->value(name);
      if (v.isValid()) return v;
    }
    // Not a field of the row: a named variable someone offers every report.
    return namedVariable(name);
  }
  QVariant aggregate(int index) const override {
    if (aggBase < 0 || !totals) return {};
    return (*totals)[aggBase + index].value();
  }
  int pageNumber() const override { return 0; }
  int pageCount() const override { return 0; }
  int recordNumber() const override { return run.record; }
  int detailCount() const override { return run.printed; }
  QDate today() const override { return run.date; }
  QTime time() const override { return run.time; }
  QString reportTitle() const override { return run.title; }
};

// The values an expression with PAGENUMBER or PAGECOUNT needs, kept until the page
// count is known.
class FrozenContext : public ExprContext {
 public:
  QHash<QString, QVariant> fields;
  QVariantList aggregates;
  RunValues run;
  int page = 0;
  int pages = 0;

  static QString key(const QString& source, const QString& name) {
    return source.toLower() + QLatin1Char('|') + name.toLower();
  }
  QVariant field(const QString& source, const QString& name) const override {
    return fields.value(key(source, name));
  }
  QVariant aggregate(int index) const override { return aggregates.value(index); }
  int pageNumber() const override { return page; }
  int pageCount() const override { return pages; }
  int recordNumber() const override { return run.record; }
  int detailCount() const override { return run.printed; }
  QDate today() const override { return run.date; }
  QTime time() const override { return run.time; }
  QString reportTitle() const override { return run.title; }
};

// When the totals of a band printed before its rows are complete: at the close of group
// level n (n >= 0), of the page, or of the report.
constexpr int kNoLookAhead = -1;
constexpr int kClosesWithPage = -2;
constexpr int kClosesWithReport = -3;
constexpr int kCloseAll = -4;

struct Deferred {
  int item = 0;  // index in BandOut::items, then in the page
  int page = 0;
  Expression expr;
  std::shared_ptr<FrozenContext> ctx;
  QString format;
  bool wrap = false;
  FontSpec font;
  double width = 0;  // of the text, for wrapping
};

// The totals a deferred text waits for, taken when their rows have all been counted.
struct Waiting {
  std::shared_ptr<FrozenContext> ctx;
  int aggBase = 0;
  int count = 0;
  int closes = kNoLookAhead;
};

// A wrapped text that may continue on the next page.
struct Flow {
  size_t at = 0, count = 0;  // its primitives in BandOut::items
  Element element;           // as laid out (a before-print hook may have changed it)
  QStringList lines;
  int from = 0;    // first line not drawn yet
  double top = 0;  // in the band
  double lineHeight = 0;
};

struct BandOut {
  double height = 0;
  double fixedBottom = 0;  // lowest edge of what cannot be split
  std::vector<Primitive> items;
  std::vector<Flow> flows;
  std::vector<Deferred> deferred;
  QVariantList pageValues;  // this row's share of the page totals
  Columns columns;
  bool breakBefore = false;   // a group that starts on a new page
  bool detailFollows = true;  // a page started for it carries the column header
};

// Where finished pages go.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void add(Page&& page) = 0;
  virtual void setLines(int page, int item, const QStringList& lines) = 0;
};

// Whether an element's text is an expression the layout evaluates.
inline bool usesExpression(const Element& e) {
  switch (e.kind) {
    case ElementKind::Field:
    case ElementKind::Expression:
    case ElementKind::Memo:
    case ElementKind::CheckMark:
      return true;
    case ElementKind::Image:
      return !e.text.trimmed().isEmpty();
    default:
      return false;
  }
}

class Engine {
 public:
  Engine(const Report& r, const DataSources& s, const LayoutOptions& o, PageSink& sink)
      : r_(r), sources_(s), opt_(o), sink_(sink), body_(r.page.body()) {}

  void run();

 private:
  // ---- preparation ----
  DataSource* source(const QString& name, bool required) const;
  void plan(const std::optional<Band>& band, int scope, int resetGroup, bool perPage = false);
  void checkFields(const Expression& e, int scope) const;
  const Expression& compiled(const QString& text);

  // ---- bands ----
  std::optional<BandOut> build(const Band& def, RowContext& ctx, DataSource* eventSource,
                               int closes = kNoLookAhead);
  void addElement(const Element& e, const ElementPlan* ep, RowContext& ctx, const Band& band,
                  int closes, BandOut& out, double* neededHeight);
  size_t textPrimitives(const Element& e, QStringList lines, double top, double height,
                        std::vector<Primitive>& out);
  void addFrame(const Element& e, double top, double height, std::vector<Primitive>& out);
  void addChart(const Element& e, RowContext& ctx, BandOut& out);
  QImage picture(const Element& e, const ElementPlan* ep, RowContext& ctx);
  QImage fileImage(const QString& file);

  RowContext context(DataSource* primary, const QString& name, DataSource* fallback = nullptr);
  const Expression* planned(const Band& def, const Band& used, int i, int* aggBase);

  // ---- pages ----
  void submit(BandOut out);
  void place(BandOut& out);
  void placeInColumns(BandOut& out);
  void placeInColumn(BandOut& out);
  void placeAt(BandOut& out, double x, double y);
  bool canSplit(const BandOut& out, double cut) const;
  double smallestCut(const BandOut& out) const;
  BandOut split(BandOut& out, double cut);
  bool pageHasContent() const { return y_ > contentTop_ + 1e-9; }
  void newPage(bool columnHeader);
  void startPage(bool columnHeader);
  void finishPage(bool last);
  void flushKept();
  void printBand(const std::optional<Band>& band, RowContext ctx, DataSource* eventSource,
                 bool detailFollows = true, bool breakBefore = false, int closes = kNoLookAhead,
                 QVariantList pageValues = {});

  // ---- rows ----
  QVariantList accumulate(int scope, RowContext& ctx);
  void countOnPage(const QVariantList& values);
  void resetGroupsFrom(int level);
  void close(int closes);
  void printSubDetails(DataSource* master);

  const Report& r_;
  const DataSources& sources_;
  LayoutOptions opt_;
  PageSink& sink_;
  TextMeasure measure_;
  QRectF body_;

  QHash<const Band*, BandPlan> plans_;
  std::vector<Slot> slots_;
  QHash<QString, std::shared_ptr<Expression>> cache_;
  QHash<QString, QImage> images_;         // by file name
  QHash<QByteArray, QImage> dataImages_;  // by the bytes of a template's own picture
  std::vector<Expression> groupExprs_;

  DataSource* main_ = nullptr;
  int recordCount_ = -1;
  int record_ = 0;   // detail rows placed so far
  int printed_ = 0;  // detail bands printed so far
  bool stopped_ = false;

  Page page_;           // the page being filled
  int pageNumber_ = 0;  // pages started
  bool pageOpen_ = false;
  double y_ = 0;  // below everything on the page so far
  double contentTop_ = 0;
  double bottom_ = 0;
  std::vector<Deferred> deferred_;
  std::vector<Waiting> waiting_;
  int keepDepth_ = -1;  // group level being kept together, -1 none
  std::vector<BandOut> kept_;

  // Bands in columns placed since the last band across the page.
  struct ColumnRun {
    bool active = false;
    int column = 0;
    double top = 0;        // where the run began on this page
    double y = 0;          // across: top of the row being filled; down: foot of the column
    double rowHeight = 0;  // across: tallest band of the row
    int filled = 0;        // across: lines begun on this page; down: bands in this column
  } run_;
  bool skipped_ = false;  // the empty places asked for at the start have been left
};

}  // namespace tav::report::engine
